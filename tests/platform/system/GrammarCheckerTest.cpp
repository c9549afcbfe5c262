/*
 * Runs short texts through the shared grammar checker and compares the sentences it marks with the
 * expected ones. A helper cuts the returned ranges out of the text, so the table can list
 * sentences instead of offsets. The test stops at once if the checker reports itself unavailable.
 */
#include "platform/system/GrammarChecker.h"

#include <gtest/gtest.h>

namespace {

QStringList marked(const QString &text)
{
    QStringList sentences;
    for (const SpellRange &range :
         GrammarChecker::sharedGrammarChecker().ungrammaticalSentences(text))
        sentences.append(text.mid(range.location, range.length));
    return sentences;
}

} // namespace

TEST(GrammarCheckerTest, MarksOnlySentencesTheEnglishGrammarCannotParse)
{
    ASSERT_TRUE(GrammarChecker::sharedGrammarChecker().isAvailable())
        << "link-grammar-dictionaries-en is a dependency (scripts/setup)";
    // A marked range leaves out the blanks around its sentence: in the third case it starts at 2
    // and covers 26 characters.
    const struct
    {
        const char *text;
        QStringList marked;
    } cases[] = {
        {"The cat sat on the mat.", {}},
        {"The cat sat on the mat. Dogs barks loudly the.",
         {QStringLiteral("Dogs barks loudly the.")}},
        {"  He go to school yesterday?  ", {QStringLiteral("He go to school yesterday?")}},
        // Keywords and fragments are no sentences: left alone.
        {"groceries milk eggs", {}},
        {"Buy milk.", {}},
        {"", {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(marked(QString::fromUtf8(testCase.text)), testCase.marked);
    }
    EXPECT_TRUE(GrammarChecker::checksLanguage(QStringLiteral("en_GB")));
    EXPECT_FALSE(GrammarChecker::checksLanguage(QStringLiteral("de_DE")));
}
