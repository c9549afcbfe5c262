/*
 * Decides whether a misspelt word may be replaced without asking. One function picks a guess that
 * leaves no doubt, the other tells whether the word stands in code, a link or an address; both
 * work only on the strings passed in.
 */
#include "app/editor/text/AutomaticCorrection.h"

#include <algorithm>

namespace {

// Words made of the same letters get the same key: "Teh" and "the" both give "eht".
QString sortedLetters(const QString &word)
{
    QString letters = word.toLower();
    std::sort(letters.begin(), letters.end());
    return letters;
}

} // namespace

QString AutomaticCorrection::unambiguousCorrection(const QString &word, const QStringList &guesses)
{
    if (guesses.isEmpty() || word.isEmpty())
        return {};
    const QString &top = guesses.first();
    if (top.isEmpty() || top == word
        || std::any_of(top.begin(), top.end(), [](QChar c) { return c.isSpace(); }))
        return {};
    if (guesses.size() == 1 || top.compare(word, Qt::CaseInsensitive) == 0)
        return top;
    const QString letters = sortedLetters(word);
    if (sortedLetters(top) != letters)
        return {};
    // A second guess with the same letters makes the choice unclear: for "tca", the guesses "cat"
    // and "act" both match, so nothing is replaced.
    const bool another = std::any_of(guesses.begin() + 1, guesses.end(), [&](const QString &guess) {
        return sortedLetters(guess) == letters;
    });
    return another ? QString() : top;
}

bool AutomaticCorrection::isProtected(const QString &paragraph, qsizetype start, qsizetype end)
{
    const QStringView before = QStringView(paragraph).left(start);
    if (before.count(QLatin1Char('`')) % 2 == 1)
        return true;
    // Inside "[...]" not yet closed, or inside the "(...)" that follows "]".
    const qsizetype open = before.lastIndexOf(QLatin1Char('['));
    // Only the nearest "[" before the word counts, and a "]" between it and the word ends the
    // protection.
    if (open >= 0 && before.indexOf(QLatin1Char(']'), open) < 0)
        return true;
    const qsizetype target = before.lastIndexOf(QLatin1String("]("));
    if (target >= 0 && before.indexOf(QLatin1Char(')'), target) < 0)
        return true;
    // The whitespace-separated token around the word.
    qsizetype tokenStart = start;
    // The token grows both ways to whitespace, so a word in the middle of an address is judged by
    // the whole address.
    while (tokenStart > 0 && !paragraph.at(tokenStart - 1).isSpace())
        --tokenStart;
    qsizetype tokenEnd = end;
    while (tokenEnd < paragraph.size() && !paragraph.at(tokenEnd).isSpace())
        ++tokenEnd;
    const QStringView token = QStringView(paragraph).mid(tokenStart, tokenEnd - tokenStart);
    return token.contains(QLatin1String("://")) || token.startsWith(QLatin1String("www."))
        || token.contains(QLatin1Char('@'));
}
