/*
 * Offers a calendar whose outcome goes to the delegate: a day for OK, or no value for Clear. Both
 * paths look up the enclosing popover at that moment and pass it along. Neither closes the popover
 * here, so that is left to the delegate.
 */
#include "app/editor/actionbars/DatePickerViewController.h"

#include "app/editor/Popover.h"
#include "platform/foundation/Localized.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DatePickerViewController::DatePickerViewController(PopoverDatePickerDelegate *delegate,
                                                   const QDate &initialDate, QWidget *parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_calendar(new QCalendarWidget(this))
    , m_ok(new QPushButton(localized("ok_button_title"), this))
    , m_clear(new QPushButton(localized("clear_date_caption"), this))
{
    // An invalid initial date, as for an element without one, starts the calendar at today.
    m_calendar->setSelectedDate(initialDate.isValid() ? initialDate : QDate::currentDate());
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_clear);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &DatePickerViewController::pickDate);
    connect(m_clear, &QPushButton::clicked, this, &DatePickerViewController::clearDate);
    // Activating a day in the calendar, by double click or Return, picks it at once without the OK
    // button.
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePickerViewController::pickDate);
}

// Searched at each call and not stored, because the widget can be placed in a popover after
// construction. The result is null when no parent is one, and the delegate then receives null.
Popover *DatePickerViewController::popover() const
{
    for (QWidget *widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *found = qobject_cast<Popover *>(widget))
            return found;
    }
    return nullptr;
}

void DatePickerViewController::pickDate()
{
    if (m_delegate)
        m_delegate->popoverDatePicked(popover(), m_calendar->selectedDate());
}

void DatePickerViewController::clearDate()
{
    if (m_delegate)
        m_delegate->popoverDatePicked(popover(), std::nullopt);
}
