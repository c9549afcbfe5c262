#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QRadioButton;

// The calendar export options: the whole map or the selected topics, all-day events or a start
// hour, and how many days before an event an alert fires. The iCalendar export shows it below its
// save panel, the calendar export in a modal panel; after OK the caller reads the choices and
// calls commitSelectedSettings.
class CalendarExportOptionsViewController : public QWidget
{
    Q_OBJECT

public:
    static const QString EventTimeDefaultsKey;
    static const QString ReminderDaysDefaultsKey;

    explicit CalendarExportOptionsViewController(bool allowSelectionRange,
                                                 QWidget *parent = nullptr);

    bool allowSelectionRange() const { return m_allowSelectionRange; }

    bool selectionOnly() const;
    bool allDayEvent() const;
    // The start hour of timed events; 0 for all-day events.
    qint64 eventTime() const;
    qint64 reminderDays() const;
    // Stores the chosen time and alert for the next export.
    void commitSelectedSettings();

    QRadioButton *rangeMindMapRadio() const { return m_rangeMindMapRadio; }
    QRadioButton *rangeSelectionRadio() const { return m_rangeSelectionRadio; }
    QComboBox *timePopup() const { return m_timePopup; }
    QComboBox *remindersPopup() const { return m_remindersPopup; }

private:
    void loadView();

    bool m_allowSelectionRange;
    QLabel *m_rangeLabel = nullptr;
    QRadioButton *m_rangeMindMapRadio = nullptr;
    QRadioButton *m_rangeSelectionRadio = nullptr;
    QLabel *m_timeLabel = nullptr;
    QComboBox *m_timePopup = nullptr;
    QLabel *m_remindersLabel = nullptr;
    QComboBox *m_remindersPopup = nullptr;
};
