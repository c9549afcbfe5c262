#pragma once

#include <QString>
#include <QStringList>

// What "Correct Spelling Automatically" may change: a misspelt word is replaced only when the
// checker's top suggestion is unambiguous, and never inside a link or a code span.
namespace AutomaticCorrection {

// The top guess when it is the only one, differs from the word only in letter case, or is the
// only guess made of the word's own letters (a slip of the fingers: "teh", "recieve");
// otherwise empty. A guess of several words is never taken.
QString unambiguousCorrection(const QString &word, const QStringList &guesses);

// Whether the word at [start, end) of a paragraph's text is part of a code span (an odd number
// of backticks before it), of a link's text or address in markup ("[text](address)"), or of a
// web or mail address.
bool isProtected(const QString &paragraph, qsizetype start, qsizetype end);

} // namespace AutomaticCorrection
