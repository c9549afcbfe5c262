#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class Popover;
class QCalendarWidget;
class QPushButton;

// Told the day picked in a date popover, or nothing when the date was cleared.
class PopoverDatePickerDelegate
{
public:
    virtual ~PopoverDatePickerDelegate() = default;
    virtual void popoverDatePicked(Popover *popover, const std::optional<QDate> &date) = 0;
};

// The content of the date popover: a calendar with OK and Clear.
class DatePickerViewController : public QWidget
{
    Q_OBJECT

public:
    DatePickerViewController(PopoverDatePickerDelegate *delegate, const QDate &initialDate,
                             QWidget *parent = nullptr);

    QCalendarWidget *calendar() const { return m_calendar; }
    // The buttons' actions.
    void pickDate();
    void clearDate();

private:
    // The popover holding this content, if any.
    Popover *popover() const;

    PopoverDatePickerDelegate *m_delegate; // not owned: the view outlives its popover
    QCalendarWidget *m_calendar;
    QPushButton *m_ok;
    QPushButton *m_clear;
};
