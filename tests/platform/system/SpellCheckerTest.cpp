/*
 * Checks dictionary lookup, word splitting, searching for misspellings and per-document ignored
 * words. Searches return a range of location and length, and the end of one hit serves as the
 * start of the next search. Several tests share one static checker whose language is set again on
 * each use, while the language test builds its own because it needs to begin with nothing loaded.
 * The last test covers the process-wide instance and its preparation ahead of use.
 */
#include "platform/system/SpellChecker.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

QString fixtureFolder()
{
    return fixturePath(QStringLiteral("spelling"));
}

// The installed English dictionary and the tiny fixture one, in that order.
SpellChecker &englishChecker()
{
    // Being static, the checker keeps its state from one test to the next. Setting the language on
    // each call undoes a switch made by an earlier caller.
    static SpellChecker checker({fixtureFolder(), QStringLiteral("/usr/share/hunspell")});
    checker.setLanguage(QStringLiteral("en_US"));
    return checker;
}

QStringList words(const QString &text, qsizetype from = 0)
{
    QStringList result;
    for (const SpellRange &range : SpellChecker::wordRanges(text, from))
        result.append(text.mid(range.location, range.length));
    return result;
}

} // namespace

TEST(SpellCheckerTest, FindsDictionariesByLanguageAndSwitchesBetweenThem)
{
    // The last folder does not exist, and the languages of the other two must still be listed.
    SpellChecker checker({fixtureFolder(), QStringLiteral("/usr/share/hunspell"),
                          QStringLiteral("/no/such/folder")});
    // Tested with contains, not as an exact list, because the system folder may hold other
    // dictionaries. Listing the languages does not load one, as the checks below show.
    const QStringList languages = checker.availableLanguages();
    EXPECT_TRUE(languages.contains(QStringLiteral("en_US")));
    EXPECT_TRUE(languages.contains(QStringLiteral("xx_TEST")));

    EXPECT_FALSE(checker.hasDictionary());
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("qwzrtx"))); // nothing loaded: nothing flagged
    EXPECT_FALSE(checker.setLanguage(QStringLiteral("zz_ZZ")));
    // A language is a plain name, not a path. This one is refused even though it would lead from
    // the fixture folder back to a dictionary that exists.
    EXPECT_FALSE(checker.setLanguage(QStringLiteral("../spelling/xx_TEST")));
    EXPECT_FALSE(checker.hasDictionary());

    // The hyphen form is accepted and reported back with an underscore, so callers can pass either
    // spelling.
    ASSERT_TRUE(checker.setLanguage(QStringLiteral("xx-TEST")));
    EXPECT_EQ(checker.language(), QStringLiteral("xx_TEST"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("gamma")));
    // The fixture dictionary does not know this common English word. That makes it a probe for
    // which dictionary is active: wrong here, right after the switch to en_US.
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("house")));

    ASSERT_TRUE(checker.setLanguage(QStringLiteral("en_US")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("house")));
    EXPECT_FALSE(checker.setLanguage(QStringLiteral("zz_ZZ")));
    EXPECT_EQ(checker.language(), QStringLiteral("en_US")); // a failed switch keeps the old one

    // A language given for one search is used for that search only.
    const QString text = QStringLiteral("house zorblat");
    // With xx_TEST the first word is already unknown, giving location 0 and length 5. The next
    // search falls back to en_US, accepts that word and stops at 6 with length 7.
    EXPECT_EQ(checker.checkSpellingOfString(text, 0, QStringLiteral("xx_TEST")),
              (SpellRange {0, 5}));
    EXPECT_EQ(checker.checkSpellingOfString(text, 0), (SpellRange {6, 7}));
    EXPECT_EQ(checker.language(), QStringLiteral("en_US"));
}

TEST(SpellCheckerTest, SplitsTextIntoCheckableWords)
{
    struct Case
    {
        QString text;
        // Index into the text where the scan begins.
        qsizetype from;
        QStringList expected;
    };
    // Apostrophes stay inside a word, straight or curly, but quotes around it are dropped. Web and
    // mail addresses vanish whole instead of leaving pieces such as "exampel", and tokens with
    // digits such as "3rd" give no word. Start 10 in "alpha beta" is exactly the text length, the
    // first position with nothing left.
    const Case cases[] = {
        {QStringLiteral("The quick  brown"), 0, {"The", "quick", "brown"}},
        {QStringLiteral("don't 'quoted' it’s"), 0, {"don't", "quoted", "it’s"}},
        {QStringLiteral("see https://exampel.org/paeg or mail me@exmaple.com now"),
         0,
         {"see", "or", "mail", "now"}},
        {QStringLiteral("www.exampel.com 42 3rd x"), 0, {"x"}},
        {QStringLiteral("**bold** _it_ #tag"), 0, {"bold", "it", "tag"}},
        {QStringLiteral("Grüße, naïve café"), 0, {"Grüße", "naïve", "café"}},
        // A start inside a word skips that word; a start past the end finds nothing.
        {QStringLiteral("alpha beta gamma"), 2, {"beta", "gamma"}},
        {QStringLiteral("alpha beta"), 10, {}},
        {QStringLiteral("alpha beta"), 99, {}},
        {QString(), 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(words(c.text, c.from), c.expected) << c.text.toStdString() << " from " << c.from;
}

TEST(SpellCheckerTest, FindsMisspelledWordsInOrderWithoutRunningPastTheEnd)
{
    SpellChecker &checker = englishChecker();
    ASSERT_TRUE(checker.hasDictionary());
    const QString text = QStringLiteral("This sentense has two mistaks.");
    qint64 count = 0;
    const SpellRange first = checker.checkSpellingOfString(text, 0, {}, false, 0, &count);
    EXPECT_EQ(first, (SpellRange {5, 8}));
    EXPECT_EQ(count, 2);
    // The first hit ends at 5 + 8 = 13, so the search resumes on the blank after it and does not
    // report the same word again.
    const SpellRange second = checker.checkSpellingOfString(text, first.end());
    EXPECT_EQ(text.mid(second.location, second.length), QStringLiteral("mistaks"));
    // The second hit covers 22 to 29, which leaves only the full stop to search.
    EXPECT_FALSE(checker.checkSpellingOfString(text, second.end()).found());
    // Without wrapping nothing before the start is found; with it the first word comes back.
    EXPECT_EQ(checker.checkSpellingOfString(text, second.end(), {}, true), first);
    // Starts beyond the text (shortened since the last search) and negative starts are safe.
    EXPECT_FALSE(checker.checkSpellingOfString(text, text.size() + 50).found());
    // A negative start counts as the beginning of the text.
    EXPECT_EQ(checker.checkSpellingOfString(text, -3), first);

    EXPECT_EQ(checker.misspelledRanges(text), (QList<SpellRange> {{5, 8}, {second.location, 7}}));
    EXPECT_TRUE(checker.misspelledRanges(QStringLiteral("All good here, isn’t it?")).isEmpty());
    // Only membership is checked, since the order and number of guesses depend on the installed
    // dictionary.
    EXPECT_TRUE(checker.guessesForWord(QStringLiteral("sentense")).contains("sentence"));
}

TEST(SpellCheckerTest, IgnoredWordsHoldInTheirOwnDocumentUntilItCloses)
{
    SpellChecker &checker = englishChecker();
    // Each tag stands for one open document, and ignored words are stored under it, so two tags
    // from the same checker must differ.
    const qint64 tag = checker.uniqueSpellDocumentTag();
    const qint64 other = checker.uniqueSpellDocumentTag();
    EXPECT_NE(tag, other);
    const QString text = QStringLiteral("a frobnix here");
    checker.ignoreWord(QStringLiteral("frobnix"), tag);
    EXPECT_FALSE(checker.checkSpellingOfString(text, 0, {}, false, tag).found());
    EXPECT_TRUE(checker.checkSpellingOfString(text, 0, {}, false, other).found());
    // A search that names no document does not see the ignored word either.
    EXPECT_TRUE(checker.checkSpellingOfString(text, 0).found());
    EXPECT_EQ(checker.ignoredWordsInSpellDocumentWithTag(tag), QStringList {"frobnix"});
    // Closing discards the list held for the tag, so the same search flags the word again.
    checker.closeSpellDocumentWithTag(tag);
    EXPECT_TRUE(checker.checkSpellingOfString(text, 0, {}, false, tag).found());
}

TEST(SpellCheckerTest, SharedCheckerPreparedAheadIsTheOneHandedOut)
{
    // Prepared on another thread, handed out once; preparing again changes nothing.
    SpellChecker::prepareShared();
    SpellChecker &shared = SpellChecker::sharedSpellChecker();
    SpellChecker::prepareShared();
    EXPECT_EQ(&SpellChecker::sharedSpellChecker(), &shared);
    // Without a dictionary isCorrect accepts everything, so the check on "house" would prove
    // nothing.
    ASSERT_TRUE(shared.hasDictionary());
    EXPECT_TRUE(shared.isCorrect(QStringLiteral("house")));
    EXPECT_FALSE(shared.isCorrect(QStringLiteral("zorblat")));
}
