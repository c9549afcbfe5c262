#pragma once

#include "app/importexport/CalendarExportOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Writes the dated topics of a map as the events of an iCalendar file, each optionally with an
// alarm. The command asks for the file and the options in a save panel.
class IcsCalendarExporter
{
public:
    static constexpr qsizetype FoldLimit = 75;

    // Runs the command: the save panel (starting in `directory` when given), then the file.
    static void exportToIcs(MindMap *mindMap, const QString &title, QWidget *parent = nullptr,
                            const QString &directory = QString());
    static IcsCalendarExporter &instance();

    // The file's content, or null when no collected topic has a date; then the error banner
    // is shown.
    QByteArray doExportToIcs(const CalendarExportOptions &options);
    // The events of the collected topics, one list of unfolded lines each; the calendar export
    // writes each into a file of its own. The time stamp is the one of the whole export. The
    // description is the topic's text unless `description` is given; a null one leaves it out.
    // A date outside the years 1 to 9999 has no iCalendar form: such topics are left out and
    // counted in `leftOut`.
    using DescriptionFunction = std::function<QString(const MindMapNode *)>;
    QList<QStringList> eventLines(const CalendarExportOptions &options, const QString &timeStamp,
                                  const DescriptionFunction &description = {},
                                  qsizetype *leftOut = nullptr);
    // The sentence that tells of `count` dates left out; empty for none.
    static QString leftOutMessage(qsizetype count);
    // The lines folded, joined with CR LF and encoded.
    static QByteArray joinLines(const QStringList &lines);

    // "yyyyMMdd" of the day in local time; empty for an invalid date.
    static QString dateToString(const QDateTime &date);
    // The moment in UTC: "yyyyMMdd'T'HHmmss'Z'".
    static QString timeStamp(const QDateTime &moment);
    // The current moment as above.
    static QString getTimeStamp();
    // CR LF, CR, LF, U+2028 and U+2029 become "\n"; other control characters are dropped.
    static QString normalizeLineBreaks(const QString &text);
    // Every line break becomes a space.
    static QString singleLineTitle(const QString &text);
    // Line breaks as the two characters "\n"; commas, semicolons and backslashes escaped.
    static QString escapeParam(const QString &text);
    // Lines of 76 bytes or more are cut after the first character that passes 70 bytes since the
    // last cut; the continuation lines start with a space.
    static QList<QByteArray> wrapBuffer(const QStringList &lines);

    // The product identifier after "PRODID:".
    static const QString ProductIdentifier;

private:
    IcsCalendarExporter() = default;
};
