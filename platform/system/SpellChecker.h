#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

// A found word: its position and length in UTF-16 units; location -1 when nothing was found.
struct SpellRange
{
    qsizetype location = -1;
    qsizetype length = 0;

    bool found() const { return location >= 0; }
    qsizetype end() const { return location + length; }
    bool operator==(const SpellRange &other) const = default;
};

// Spelling on hunspell dictionaries. Words are checked in the current language's dictionary;
// words ignored for one spell document (a running check) are accepted in that document only.
// Main thread only.
class SpellChecker
{
public:
    // The dictionary used when the user's locale has none installed.
    static const QString DefaultLanguage; // "en_US"

    // The shared checker in the user's language, else en_US, else any installed dictionary.
    static SpellChecker &sharedSpellChecker();
    // Starts loading the shared checker's dictionary on another thread (tens of milliseconds),
    // so that the first sharedSpellChecker() soon after does not wait for it. Does nothing once
    // the checker is loaded or loading.
    static void prepareShared();

    // Folders searched for "<language>.aff" and "<language>.dic", in order: $DICPATH's entries,
    // the user's data folder "hunspell", /usr/share/hunspell, /usr/share/myspell/dicts.
    static QStringList defaultDictionaryFolders();

    explicit SpellChecker(const QStringList &dictionaryFolders = defaultDictionaryFolders());
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // Languages with both files present in a folder, sorted; "en_US" style names.
    QStringList availableLanguages() const;
    // Loads the language's dictionary ("en-US" counts as "en_US"); false, keeping the current
    // one, when it is not installed or cannot be read.
    bool setLanguage(const QString &language);
    QString language() const { return m_language; }
    bool hasDictionary() const { return m_hunspell != nullptr; }

    // True for a correctly spelled word, for words without letters and while no dictionary is
    // loaded (nothing is underlined without a dictionary).
    bool isCorrect(const QString &word, qint64 documentTag = 0) const;
    QStringList guessesForWord(const QString &word) const;

    // Spell documents: a running check's own list of ignored words.
    qint64 uniqueSpellDocumentTag();
    void closeSpellDocumentWithTag(qint64 tag);
    void ignoreWord(const QString &word, qint64 documentTag);
    QStringList ignoredWordsInSpellDocumentWithTag(qint64 tag) const;

    // The first misspelled word at or after `startingAt`; a start past the text's end finds
    // nothing. `language` empty means the current one; another installed language is loaded
    // for the call. With `wrap`, the text before the start is searched next. `wordCount`, when
    // given, receives the number of words looked at.
    SpellRange checkSpellingOfString(const QString &text, qsizetype startingAt,
                                     const QString &language = QString(), bool wrap = false,
                                     qint64 documentTag = 0, qint64 *wordCount = nullptr);
    // Every misspelled word of the text (underlining while typing).
    QList<SpellRange> misspelledRanges(const QString &text, qint64 documentTag = 0) const;

    // The words of a text as the checker sees them: runs of letters (with inner apostrophes and
    // digits), leaving out web and mail addresses and words made only of digits.
    static QList<SpellRange> wordRanges(const QString &text, qsizetype from = 0);

private:
    QString dictionaryBase(const QString &language) const;
    std::string encode(const QString &word) const;
    QString decode(const std::string &bytes) const;

    QStringList m_folders;
    QString m_language;
    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    qint64 m_nextTag = 1;
    QHash<qint64, QSet<QString>> m_ignored;
};
