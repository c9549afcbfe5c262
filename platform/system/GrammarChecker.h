#pragma once

#include "platform/system/SpellChecker.h"

#include <QHash>
#include <QList>
#include <QString>

struct Dictionary_s;
struct Parse_Options_s;

// Grammar of English text on link-grammar's English dictionary: a sentence is marked when the
// grammar finds no complete parse of it. Only what reads as a sentence is checked (at least three
// words, ending in ".", "!" or "?"): topics are mostly keywords, which are no sentences and must
// not be marked. Other languages are not checked. Main thread only.
class GrammarChecker
{
public:
    static GrammarChecker &sharedGrammarChecker();

    GrammarChecker();
    ~GrammarChecker();
    GrammarChecker(const GrammarChecker &) = delete;
    GrammarChecker &operator=(const GrammarChecker &) = delete;

    // False when the English dictionary is not installed: then nothing is marked.
    bool isAvailable() const { return m_dictionary != nullptr; }
    // Whether text in this spelling language ("en_US" style) is checked.
    static bool checksLanguage(const QString &language);

    // The sentences of the text that the grammar cannot parse.
    QList<SpellRange> ungrammaticalSentences(const QString &text);
    // True for a sentence that parses, and when the parse takes too long to tell.
    bool isGrammatical(const QString &sentence);

private:
    Dictionary_s *m_dictionary = nullptr;
    Parse_Options_s *m_options = nullptr;
    // Answers for sentences already parsed: highlighting asks again on every keystroke.
    QHash<QString, bool> m_answers;
};
