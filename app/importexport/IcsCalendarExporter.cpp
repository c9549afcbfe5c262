/*
 * Turns the dated topics of a map into iCalendar text and saves it. exportToIcs asks for a path
 * and the options, doExportToIcs gets one list of lines per event from eventLines and puts the
 * calendar's head and foot around them, and joinLines folds and encodes the whole. Texts are
 * normalized and escaped while the lines are built; folding has to come last, since it counts the
 * bytes of finished lines. The object keeps no state between calls: options and time stamp travel
 * as arguments.
 */
#include "app/importexport/IcsCalendarExporter.h"

#include "app/importexport/CalendarExportOptionsViewController.h"
#include "app/kit/Presenters.h"
#include "app/storage/SafeFileWriter.h"
#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"

#include <charconv>

const QString IcsCalendarExporter::ProductIdentifier = QStringLiteral("-//Orvella//Orvella//EN");

namespace {

// Digits of a non-negative number, zero-padded to the width; no locale takes part.
void appendNumber(QString &text, qint64 value, int width)
{
    // Room enough for the 19 digits of the largest qint64. The sign is dropped, so a negative
    // value would come out as its positive twin. Width is a minimum: 987 at width 4 gives "0987",
    // 1234 at width 2 stays "1234", and width 0 pads nothing.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value);
    const int length = int(result.ptr - digits);
    for (int i = length; i < width; ++i)
        text += QLatin1Char('0');
    text += QLatin1String(digits, length);
}

QString dayText(const QDate &day)
{
    QString text;
    appendNumber(text, day.year(), 4);
    appendNumber(text, day.month(), 2);
    appendNumber(text, day.day(), 2);
    return text;
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

bool isControl(char16_t c)
{
    // Tabs count as control characters here, and so do CR and LF: a caller that wants to keep line
    // breaks has to ask isLineBreak first.
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

} // namespace

IcsCalendarExporter &IcsCalendarExporter::instance()
{
    static IcsCalendarExporter exporter;
    return exporter;
}

void IcsCalendarExporter::exportToIcs(MindMap *mindMap, const QString &title, QWidget *parent,
                                      const QString &directory)
{
    if (!mindMap)
        return;
    CalendarExportOptionsViewController accessory(mindMap->selectedNode() != nullptr);
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = localized("action_export_to_ics");
    panel.directory = directory;
    panel.fileName
        = stringWithSaneFileNameLength(stringByRemovingInvalidFileNameCharsAllowSpaces(title, true))
        + QStringLiteral(".ics");
    panel.nameFilters = {QStringLiteral("iCalendar (*.ics)")};
    panel.accessoryView = &accessory;
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, parent);
    if (chosen.isEmpty())
        return;
    // Reached only once a file was chosen, so a cancelled panel commits nothing.
    accessory.commitSelectedSettings();
    CalendarExportOptions options;
    options.mindMap = mindMap;
    options.title = title;
    options.selectionOnly = accessory.selectionOnly();
    options.allDayEvent = accessory.allDayEvent();
    options.eventTime = accessory.eventTime();
    options.reminderDays = accessory.reminderDays();
    const QByteArray data = instance().doExportToIcs(options);
    // Null means that doExportToIcs has already told the user why there is nothing to write; a
    // file already at the chosen path stays as it was.
    if (data.isNull())
        return;
    Error error;
    if (!SafeFileWriter::writeData(data, chosen.first(), &error))
        FeedbackCenter::feedbackCenter().showEditorNotification(localized("action_export_to_ics"),
                                                                error.localizedDescription(), 2);
}

QList<QStringList> IcsCalendarExporter::eventLines(const CalendarExportOptions &options,
                                                   const QString &timeStamp,
                                                   const DescriptionFunction &description,
                                                   qsizetype *leftOut)
{
    // Zeroed up front, so the count covers this call alone and holds even when no topic is
    // collected.
    if (leftOut)
        *leftOut = 0;
    QList<QStringList> events;
    const QString hour = [&] {
        QString text;
        appendNumber(text, options.eventTime, 2);
        return text;
    }();
    const QString endHour = [&] {
        QString text;
        appendNumber(text, options.eventTime + 1, 2);
        return text;
    }();
    for (MindMapNode *topic : collectExportTopics(options.mindMap, options.selectionOnly)) {
        // Topics without a date are passed over silently; only dates that cannot be written count
        // as left out.
        if (!topic->hasDate())
            continue;
        // Four digits of a year, as iCalendar writes dates.
        const int year = topic->date().toLocalTime().date().year();
        // The year is taken in local time because dateToString writes the local day; near New Year
        // the UTC year could differ. Without this check a negative year would lose its sign in
        // appendNumber and pass for a valid one.
        if (year < 1 || year > 9999) {
            if (leftOut)
                ++*leftOut;
            continue;
        }
        const QString day = dateToString(topic->date());
        const QString text = topic->textAsPlainText();
        const QString textDescription = escapeParam(text);
        const QString described = description ? description(topic) : text;
        const QString eventDescription = escapeParam(described);
        QStringList lines;
        lines << QStringLiteral("BEGIN:VEVENT")
              << QStringLiteral("UID:") + escapeParam(topic->guid());
        // An all-day event carries a bare date and no end. A timed one lasts an hour: eventTime 9
        // gives T090000 to T100000, without a "Z", so calendars read it as local time, matching
        // the local day.
        if (options.allDayEvent) {
            lines << QStringLiteral("DTSTART;VALUE=DATE:") + day
                  << QStringLiteral("X-MICROSOFT-CDO-ALLDAYEVENT:TRUE");
        } else {
            lines << QStringLiteral("DTSTART;VALUE=DATE-TIME:") + day + QLatin1Char('T') + hour
                    + QStringLiteral("0000")
                  << QStringLiteral("DTEND;VALUE=DATE-TIME:") + day + QLatin1Char('T') + endHour
                    + QStringLiteral("0000");
        }
        // The title is flattened before it is escaped. The other way round, its line breaks would
        // already be the two characters "\n" and could no longer become spaces.
        lines << QStringLiteral("TRANSP:TRANSPARENT")
              << QStringLiteral("SUMMARY:") + escapeParam(singleLineTitle(text))
              << QStringLiteral("CLASS:PUBLIC");
        // Without a function the line is written even for a topic without text. With one, a null
        // result drops the line, while an empty but non-null result still writes an empty
        // description.
        if (!description || !described.isNull())
            lines << QStringLiteral("DESCRIPTION:") + eventDescription;
        lines << QStringLiteral("DTSTAMP:") + timeStamp;
        if (options.reminderDays > 0) {
            const CalendarAlarmOffset offset
                = calendarAlarmOffset(options.allDayEvent, options.eventTime, options.reminderDays);
            // Width 0 keeps the numbers unpadded: an offset of 1 day and 15 hours gives
            // "TRIGGER:-P1DT15H". The minus sign puts the alarm before the start.
            QString trigger = QStringLiteral("TRIGGER:-P");
            appendNumber(trigger, offset.days, 0);
            trigger += QStringLiteral("DT");
            appendNumber(trigger, offset.hours, 0);
            trigger += QLatin1Char('H');
            // The alarm shows the topic's own text, even when the event's description comes from
            // the caller's function.
            lines << QStringLiteral("BEGIN:VALARM") << trigger << QStringLiteral("ACTION:DISPLAY")
                  << QStringLiteral("DESCRIPTION:") + textDescription
                  << QStringLiteral("END:VALARM");
        }
        lines << QStringLiteral("END:VEVENT");
        events.append(lines);
    }
    return events;
}

QString IcsCalendarExporter::leftOutMessage(qsizetype count)
{
    if (count <= 0)
        return QString();
    if (count == 1)
        return localized("calendar_export_one_date_left_out");
    return localizedFormat(QStringLiteral("calendar_export_dates_left_out"),
                           {QString::number(count)});
}

QByteArray IcsCalendarExporter::doExportToIcs(const CalendarExportOptions &options)
{
    qsizetype leftOut = 0;
    const QList<QStringList> events = eventLines(options, getTimeStamp(), {}, &leftOut);
    // Two cases end here: no topic had a date, or each dated topic fell outside the writable
    // years. The count tells them apart and picks the message.
    if (events.isEmpty()) {
        FeedbackCenter::feedbackCenter().showEditorNotification(
            localized("action_export_to_ics"),
            leftOut ? leftOutMessage(leftOut) : localized("calendar_export_error_no_dates_found"),
            2);
        return QByteArray();
    }
    // Some events remain, so the user is told about the missing ones and the export goes on.
    if (leftOut)
        FeedbackCenter::feedbackCenter().showEditorNotification(localized("action_export_to_ics"),
                                                                leftOutMessage(leftOut), 0);
    QStringList lines {QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                       QStringLiteral("PRODID:") + ProductIdentifier,
                       QStringLiteral("X-WR-CALNAME:")
                           + escapeParam(singleLineTitle(options.title))};
    for (const QStringList &event : events)
        lines += event;
    lines << QStringLiteral("END:VCALENDAR");
    return joinLines(lines);
}

QByteArray IcsCalendarExporter::joinLines(const QStringList &lines)
{
    // Folding yields its pieces as separate entries, so this one join puts CR LF at the folds as
    // well as between the lines.
    return wrapBuffer(lines).join(QByteArrayLiteral("\r\n"));
}

QString IcsCalendarExporter::dateToString(const QDateTime &date)
{
    if (!date.isValid())
        return QString(QLatin1String(""));
    return dayText(date.toLocalTime().date());
}

QString IcsCalendarExporter::timeStamp(const QDateTime &moment)
{
    // Converted once, so that day and time come from the same UTC moment; mixing in the local day
    // would be wrong around midnight.
    const QDateTime utc = moment.toUTC();
    QString text = dayText(utc.date()) + QLatin1Char('T');
    appendNumber(text, utc.time().hour(), 2);
    appendNumber(text, utc.time().minute(), 2);
    appendNumber(text, utc.time().second(), 2);
    text += QLatin1Char('Z');
    return text;
}

QString IcsCalendarExporter::getTimeStamp()
{
    return timeStamp(QDateTime::currentDateTimeUtc());
}

QString IcsCalendarExporter::normalizeLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Tested before isControl, which would otherwise swallow CR and LF. A CR takes a directly
        // following LF with it, so "a\r\n\rb" becomes "a\n\nb": the pair is one break, the lone CR
        // another.
        if (isLineBreak(c)) {
            result += QLatin1Char('\n');
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (!isControl(c)) {
            result += QChar(c);
        }
    }
    return result;
}

QString IcsCalendarExporter::singleLineTitle(const QString &text)
{
    return normalizeLineBreaks(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString IcsCalendarExporter::escapeParam(const QString &text)
{
    // Returns the text itself, so a null string stays null.
    if (text.isEmpty())
        return text;
    const QString normalized = normalizeLineBreaks(text);
    QString result;
    result.reserve(normalized.size() + 8);
    for (const QChar c : normalized) {
        if (c == QLatin1Char('\n')) {
            result += QStringLiteral("\\n");
            continue;
        }
        // One pass over the text, so the backslashes added here are not escaped again: "a,b"
        // becomes "a\,b", and a single backslash becomes two.
        if (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

QList<QByteArray> IcsCalendarExporter::wrapBuffer(const QStringList &lines)
{
    QList<QByteArray> result;
    result.reserve(lines.size());
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        // The limit counts UTF-8 bytes, not characters, so the line is encoded before it is
        // measured.
        if (bytes.size() <= FoldLimit) {
            result.append(bytes);
            continue;
        }
        qsizetype start = 0;
        qsizetype position = 0;
        bool first = true;
        // Moves the start to the cut, so the pieces join up without gap or overlap. The leading
        // space of a continuation is what lets a reader undo the fold.
        const auto cut = [&](qsizetype end) {
            QByteArray piece = first ? QByteArray() : QByteArray(" ");
            piece += bytes.mid(start, end - start);
            result.append(piece);
            first = false;
            start = end;
        };
        while (position < bytes.size()) {
            // Compared as unsigned, since a plain char may be signed and would then never reach
            // 0xc2. The lead byte gives the length of the whole character, so a cut never splits
            // one.
            const auto lead = static_cast<unsigned char>(bytes.at(position));
            qsizetype length = 1;
            if (lead >= 0xc2 && lead <= 0xdf)
                length = 2;
            else if (lead >= 0xe0 && lead <= 0xef)
                length = 3;
            else if (lead >= 0xf0 && lead <= 0xf7)
                length = 4;
            else if (lead >= 0xf8 && lead <= 0xfb)
                length = 5;
            else if (lead == 0xfc || lead == 0xfd)
                length = 6;
            position = std::min(position + length, bytes.size());
            // At most 70 bytes are pending before a character of at most four is added, so a piece
            // has 74 bytes at most, or 75 with its space. A line of 100 ASCII letters gives 71
            // bytes, then a space and 29.
            if (position - start >= 71)
                cut(position);
        }
        // Skipped when the last cut fell on the line's end, as with 142 ASCII bytes; otherwise a
        // lone space would follow.
        if (start < bytes.size())
            cut(bytes.size());
    }
    return result;
}
