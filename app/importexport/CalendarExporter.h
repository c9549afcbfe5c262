#pragma once

#include "app/importexport/CalendarExportOptions.h"

#include <QString>

class CalendarStore;
class QWidget;

// Exports the dated topics of a map as a new calendar, and its topics with a checkbox or progress
// bar as a new reminder list, into the desktop's calendar store when the session offers it, else
// into the user's calendar folders. Each export makes a new collection named after the map and
// reports the outcome in the editor's banner.
class CalendarExporter
{
public:
    static void exportToCalendar(MindMap *mindMap, const QString &title, QWidget *parent = nullptr);
    static void exportToReminders(MindMap *mindMap, const QString &title,
                                  QWidget *parent = nullptr);
    static CalendarExporter &instance();

    // Without the options panel or the confirmation: the collection's folder; empty when it goes
    // to the desktop's store, whose banner comes once the store has made it; null after the
    // error banner.
    QString doAddCalendarEvents(const CalendarExportOptions &options);
    QString doAddReminders(MindMap *mindMap, const QString &title);

    // The texts of the topic's ancestors from the central theme down, each on one line, joined
    // by " - "; null for a central theme.
    static QString getReminderNote(const MindMapNode *topic);

    static void showCalendarError(const QString &message);
    static void showReminderError(const QString &message);

private:
    CalendarExporter() = default;
    void addCalendarEvents(MindMap *mindMap, const QString &title, QWidget *parent);
    void addReminders(MindMap *mindMap, const QString &title, QWidget *parent);
};
