/*
 * Checks spelling with hunspell. `wordRanges` cuts a text into words and `isCorrect` judges each
 * one; `checkSpellingOfString` stops at the first failure, while `misspelledRanges` collects them
 * all. Both depend on the dictionary that `setLanguage` loaded, and on `m_utf8`, which tells
 * `encode` and `decode` what bytes that dictionary expects. The shared checker is built either by
 * a background task begun in `prepareShared` or on first use, and ends up in `sharedSlot` in both
 * cases.
 */
#include "platform/system/SpellChecker.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <future>
#include <system_error>

const QString SpellChecker::DefaultLanguage = QStringLiteral("en_US");

namespace {

// Hunspell refuses longer words anyway; checking them would only underline noise.
constexpr qsizetype MaximumWordLength = 100;

// Null until `sharedSpellChecker` fills it; from then on it owns the checker until the program
// ends.
std::unique_ptr<SpellChecker> &sharedSlot()
{
    static std::unique_ptr<SpellChecker> shared;
    return shared;
}

// Gives the form used in dictionary file names: " en-US " becomes "en_US". Letter case is left as
// it is.
QString normalizedLanguage(const QString &language)
{
    QString name = language.trimmed();
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name;
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// Whitespace-separated chunks that are web or mail addresses; their words are not checked.
QList<SpellRange> addressChunks(const QString &text)
{
    QList<SpellRange> chunks;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        while (i < size && text.at(i).isSpace())
            ++i;
        const qsizetype start = i;
        while (i < size && !text.at(i).isSpace())
            ++i;
        // Only white space was left, so the end of the text is reached.
        if (i == start)
            break;
        const QStringView chunk = QStringView(text).mid(start, i - start);
        if (chunk.contains(QLatin1String("://")) || chunk.contains(QLatin1Char('@'))
            || chunk.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            chunks.append({start, i - start});
    }
    return chunks;
}

} // namespace

namespace {

// May run on the background thread, so it works on a checker of its own and leaves the slots
// alone. With a "de_DE" system and only "fr_FR" installed, the first two choices fail and "fr_FR"
// is loaded; with nothing installed the checker comes back without a dictionary.
std::unique_ptr<SpellChecker> makeSharedChecker()
{
    auto checker = std::make_unique<SpellChecker>();
    const QStringList available = checker->availableLanguages();
    const QString systemLanguage = QLocale::system().name();
    if (!(available.contains(systemLanguage) && checker->setLanguage(systemLanguage))
        && !checker->setLanguage(SpellChecker::DefaultLanguage) && !available.isEmpty())
        checker->setLanguage(available.first());
    return checker;
}

// Valid only from `prepareShared` until `sharedSpellChecker` takes the result.
std::future<std::unique_ptr<SpellChecker>> &preparedSlot()
{
    static std::future<std::unique_ptr<SpellChecker>> prepared;
    return prepared;
}

} // namespace

void SpellChecker::prepareShared()
{
    if (sharedSlot() || preparedSlot().valid())
        return;
    try {
        // The explicit launch policy forces a thread at once; the default one could put off the
        // load until `get()`. The future has to be kept, because destroying one made by
        // `std::async` waits for its task.
        preparedSlot() = std::async(std::launch::async, makeSharedChecker);
    } catch (const std::system_error &) {
        // No thread to spare: the checker is made when first asked, as without preparing.
    }
}

SpellChecker &SpellChecker::sharedSpellChecker()
{
    std::unique_ptr<SpellChecker> &shared = sharedSlot();
    if (!shared) {
        std::future<std::unique_ptr<SpellChecker>> &prepared = preparedSlot();
        // `get()` waits for a load still running and leaves the future invalid, so the result can
        // be taken only once; later calls find `shared` set.
        shared = prepared.valid() ? prepared.get() : makeSharedChecker();
    }
    return *shared;
}

QStringList SpellChecker::defaultDictionaryFolders()
{
    QStringList folders;
    const QString dicPath = qEnvironmentVariable("DICPATH");
    // An unset variable gives an empty string and so no entries. The order matters:
    // `dictionaryBase` takes the first folder that has the language.
    for (const QString &entry : dicPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(entry);
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!userData.isEmpty())
        folders.append(userData + QStringLiteral("/hunspell"));
    folders.append(QStringLiteral("/usr/share/hunspell"));
    folders.append(QStringLiteral("/usr/share/myspell/dicts"));
    return folders;
}

SpellChecker::SpellChecker(const QStringList &dictionaryFolders)
    : m_folders(dictionaryFolders)
{ }

SpellChecker::~SpellChecker() = default;

QStringList SpellChecker::availableLanguages() const
{
    QStringList languages;
    for (const QString &folder : m_folders) {
        const QDir dir(folder);
        const QStringList dictionaries
            = dir.entryList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable);
        for (const QString &file : dictionaries) {
            const QString language = QFileInfo(file).completeBaseName();
            // Hyphenation and thesaurus files share the folder; only spelling pairs count.
            if (language.startsWith(QLatin1String("hyph_")) || language.contains(QLatin1Char('/')))
                continue;
            // A language found in several folders is listed once.
            if (dir.exists(language + QStringLiteral(".aff")) && !languages.contains(language))
                languages.append(language);
        }
    }
    languages.sort();
    return languages;
}

QString SpellChecker::dictionaryBase(const QString &language) const
{
    // The name becomes part of a file path; a slash or ".." could lead out of the dictionary
    // folders.
    if (language.isEmpty() || language.contains(QLatin1Char('/'))
        || language.contains(QLatin1String("..")))
        return {};
    for (const QString &folder : m_folders) {
        const QString base = folder + QLatin1Char('/') + language;
        // Both files must be readable in the same folder; a lone ".dic" in an earlier folder does
        // not hide a full pair in a later one.
        if (QFileInfo(base + QStringLiteral(".aff")).isReadable()
            && QFileInfo(base + QStringLiteral(".dic")).isReadable())
            return base;
    }
    return {};
}

bool SpellChecker::setLanguage(const QString &language)
{
    const QString name = normalizedLanguage(language);
    // Loading is slow, so asking for the loaded language again costs nothing.
    if (m_hunspell && name == m_language)
        return true;
    const QString base = dictionaryBase(name);
    // Nothing has been changed yet, so the current dictionary stays in use.
    if (base.isEmpty())
        return false;
    const QByteArray aff = QFile::encodeName(base + QStringLiteral(".aff"));
    const QByteArray dic = QFile::encodeName(base + QStringLiteral(".dic"));
    auto hunspell = std::make_unique<Hunspell>(aff.constData(), dic.constData());
    const QString encoding = QString::fromStdString(hunspell->get_dict_encoding()).toUpper();
    // Set together with `m_hunspell`: a flag left from the previous dictionary would make `encode`
    // pass bytes in the wrong charset.
    m_utf8 = encoding.isEmpty() || encoding == QLatin1String("UTF-8");
    m_hunspell = std::move(hunspell);
    m_language = name;
    return true;
}

std::string SpellChecker::encode(const QString &word) const
{
    // Dictionaries are UTF-8 or ISO 8859-1 in practice; others are read as Latin-1.
    return m_utf8 ? word.toStdString() : word.toLatin1().toStdString();
}

QString SpellChecker::decode(const std::string &bytes) const
{
    return m_utf8 ? QString::fromStdString(bytes)
                  : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

bool SpellChecker::isCorrect(const QString &word, qint64 documentTag) const
{
    // What cannot be judged counts as correct, so it is never underlined.
    if (!m_hunspell || word.isEmpty() || word.size() > MaximumWordLength)
        return true;
    if (!std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
        return true;
    // Tag 0 means no document. The match is exact, so ignoring "Foo" does not cover "foo".
    if (documentTag != 0 && m_ignored.value(documentTag).contains(word))
        return true;
    if (!m_utf8) {
        // A word the dictionary's charset cannot hold cannot be judged.
        for (QChar c : word)
            if (c.unicode() > 0xFF && !isApostrophe(c))
                return true;
    }
    return m_hunspell->spell(encode(word));
}

QStringList SpellChecker::guessesForWord(const QString &word) const
{
    QStringList guesses;
    if (!m_hunspell || word.isEmpty() || word.size() > MaximumWordLength)
        return guesses;
    for (const std::string &guess : m_hunspell->suggest(encode(word)))
        guesses.append(decode(guess));
    return guesses;
}

qint64 SpellChecker::uniqueSpellDocumentTag()
{
    // Tags start at 1, which keeps 0 free for "no document", and are not handed out again after
    // closing.
    return m_nextTag++;
}

void SpellChecker::closeSpellDocumentWithTag(qint64 tag)
{
    // Without this call the document's ignored words stay in memory as long as the checker.
    m_ignored.remove(tag);
}

void SpellChecker::ignoreWord(const QString &word, qint64 documentTag)
{
    // The first ignored word creates the document's set; repeated words are kept once.
    if (documentTag != 0 && !word.isEmpty())
        m_ignored[documentTag].insert(word);
}

QStringList SpellChecker::ignoredWordsInSpellDocumentWithTag(qint64 tag) const
{
    QStringList words = m_ignored.value(tag).values();
    // A set has no fixed order; sorting makes the result repeatable.
    words.sort();
    return words;
}

QList<SpellRange> SpellChecker::wordRanges(const QString &text, qsizetype from)
{
    QList<SpellRange> words;
    // Also covers an empty text, since `from` is then at or past its size.
    if (from >= text.size())
        return words;
    from = std::max<qsizetype>(from, 0);
    const QList<SpellRange> addresses = addressChunks(text);
    auto insideAddress = [&](qsizetype position) {
        return std::any_of(addresses.begin(), addresses.end(), [&](const SpellRange &chunk) {
            return position >= chunk.location && position < chunk.end();
        });
    };

    // Segments between word boundaries, trimmed of the punctuation around them (quotes,
    // Markdown's underscores); inner apostrophes and hyphens stay.
    auto isWordEdge = [](QChar c) {
        // Marks count so that a letter written with a separate combining accent at a word's edge
        // keeps it.
        return c.isLetterOrNumber() || c.isMark();
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    while (finder.position() >= 0 && finder.position() < text.size()) {
        const qsizetype start = finder.position();
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        // The segment ends before the search begins; a later one may still qualify.
        if (next <= from)
            continue;
        qsizetype wordStart = start;
        qsizetype wordEnd = next;
        // "_word_" is a single segment from 0 to 6; trimming both ends leaves {1, 4}.
        while (wordStart < wordEnd && !isWordEdge(text.at(wordStart)))
            ++wordStart;
        while (wordEnd > wordStart && !isWordEdge(text.at(wordEnd - 1)))
            --wordEnd;
        // Drops segments of pure punctuation or space, and a word that begins before `from` even
        // if it reaches past it: from 2 in "hello world" only {6, 5} is returned.
        if (wordStart >= wordEnd || wordStart < from)
            continue;
        const QStringView word = QStringView(text).mid(wordStart, wordEnd - wordStart);
        bool hasLetter = false;
        bool hasDigit = false;
        for (QChar c : word) {
            hasLetter = hasLetter || c.isLetter();
            hasDigit = hasDigit || c.isDigit();
        }
        // One digit is enough to leave a word out, so "mp3" is not checked.
        if (!hasLetter || hasDigit || insideAddress(wordStart))
            continue;
        words.append({wordStart, wordEnd - wordStart});
    }
    return words;
}

SpellRange SpellChecker::checkSpellingOfString(const QString &text, qsizetype startingAt,
                                               const QString &language, bool wrap,
                                               qint64 documentTag, qint64 *wordCount)
{
    // Set first, so that the early return below also leaves a defined count.
    if (wordCount)
        *wordCount = 0;
    const QString previous = m_language;
    // Compares normalized names, so "en-US" causes no reload while "en_US" is loaded.
    const bool switchLanguage = !language.isEmpty() && normalizedLanguage(language) != m_language;
    if (switchLanguage && !setLanguage(language))
        return {};
    SpellRange found;
    // A start past the end becomes the text's size: the first pass then finds no words, but with
    // `wrap` the whole text is still searched.
    const qsizetype start = std::clamp<qsizetype>(startingAt, 0, text.size());
    qint64 counted = 0;
    for (const SpellRange &word : wordRanges(text, start)) {
        ++counted;
        if (!isCorrect(text.mid(word.location, word.length), documentTag)) {
            found = word;
            break;
        }
    }
    if (!found.found() && wrap && start > 0) {
        // The left part begins at 0, so its positions hold for the full text without an offset.
        // `counted` runs on across both passes.
        for (const SpellRange &word : wordRanges(text.left(start))) {
            ++counted;
            if (!isCorrect(text.mid(word.location, word.length), documentTag)) {
                found = word;
                break;
            }
        }
    }
    if (wordCount)
        *wordCount = counted;
    // Puts the caller's language back. If none was loaded before, the new dictionary stays.
    if (switchLanguage && !previous.isEmpty())
        setLanguage(previous);
    return found;
}

QList<SpellRange> SpellChecker::misspelledRanges(const QString &text, qint64 documentTag) const
{
    QList<SpellRange> misspelled;
    // `isCorrect` would accept every word anyway; this saves cutting up the text.
    if (!m_hunspell)
        return misspelled;
    for (const SpellRange &word : wordRanges(text))
        if (!isCorrect(text.mid(word.location, word.length), documentTag))
            misspelled.append(word);
    return misspelled;
}
