/*
 * Builds the form for a calendar export and translates between its popups and plain numbers. Each
 * popup entry carries a number as its item data, the tag, and the getters compute their answers
 * from the current tags instead of keeping copies. loadView selects the entries from the tags in
 * the user defaults, and commitSelectedSettings writes them back there.
 */
#include "app/importexport/CalendarExportOptionsViewController.h"

#include "app/kit/ModelessPanelController.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTime>

const QString CalendarExportOptionsViewController::EventTimeDefaultsKey
    = QStringLiteral("Calendar.IcsExport.EventTime");
const QString CalendarExportOptionsViewController::ReminderDaysDefaultsKey
    = QStringLiteral("Calendar.IcsExport.ReminderDays");

namespace {

// Start hours offered for timed events; an item's tag is the hour plus this offset, so that tag 0
// stays free for all-day events.
constexpr int eventHours[] = {0, 3, 6, 7, 8, 9, 12, 15, 18, 21};
// Midnight gets tag 10 and nine o'clock tag 19, so midnight differs from the all-day entry.
constexpr int hourTagOffset = 10;

// The number of days serves both as the entry's tag and as the stored default, so a changed number
// no longer matches what was saved earlier.
struct ReminderItem
{
    const char *titleKey;
    int days;
};

constexpr ReminderItem reminderItems[] = {
    {"option_add_alert_no_alert", 0},
    {"option_add_alert_one_day_before", 1},
    {"option_add_alert_two_days_before", 2},
    {"option_add_alert_one_week_before", 7},
};

qint64 selectedTag(const QComboBox *popup)
{
    // A popup without a current entry has no valid data and counts as 0.
    const QVariant tag = popup->currentData();
    return tag.isValid() ? tag.toLongLong() : 0;
}

void selectTag(QComboBox *popup, qint64 tag)
{
    // The first entry is the fallback for a number the popup does not offer: a stored 15 would be
    // five o'clock, which is not in the list, so the event becomes all-day.
    popup->setCurrentIndex(0);
    const int index = popup->findData(tag);
    if (index >= 0)
        popup->setCurrentIndex(index);
}

// The locale's short time form without its seconds, which some locales (the C locale among
// them) keep even there and which an hour of the day never needs: "HH:mm:ss" becomes "HH:mm".
// Quoted text stays as it is.
QString hourFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    // The first alternative swallows quoted text whole, so an "s" inside it cannot match the
    // second, which takes the seconds along with the separators before them: "h:mm:ss AP" becomes
    // "h:mm AP".
    static const QRegularExpression parts(QStringLiteral("('[^']*'?)|([^A-Za-z']*s+)"));
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = parts.globalMatch(format); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Only quoted text matched. As from does not move, that text is copied along with the next
        // piece.
        if (match.capturedLength(2) == 0)
            continue;
        result += format.mid(from, match.capturedStart(2) - from);
        from = match.capturedEnd(2);
    }
    // The rest after the last seconds, or the whole format when it had none.
    return result + format.mid(from);
}

} // namespace

CalendarExportOptionsViewController::CalendarExportOptionsViewController(bool allowSelectionRange,
                                                                         QWidget *parent)
    : QWidget(parent)
    , m_allowSelectionRange(allowSelectionRange)
{
    loadView();
}

void CalendarExportOptionsViewController::loadView()
{
    auto *layout = new QGridLayout(this);

    m_rangeLabel = new QLabel(localized("share_dialog_export_range"), this);
    m_rangeMindMapRadio = new QRadioButton(localized("share_dialog_print_range_mindmap"), this);
    m_rangeSelectionRadio = new QRadioButton(localized("export_range_selected_topics"), this);
    auto *range = new QButtonGroup(this);
    range->addButton(m_rangeMindMapRadio);
    range->addButton(m_rangeSelectionRadio);
    auto *radios = new QHBoxLayout;
    radios->addWidget(m_rangeMindMapRadio);
    radios->addWidget(m_rangeSelectionRadio);
    radios->addStretch();
    layout->addWidget(m_rangeLabel, 0, 0, Qt::AlignRight);
    layout->addLayout(radios, 0, 1);

    // The hours in the user's clock format, without a date.
    m_timeLabel = new QLabel(localized("calendar_event_time"), this);
    m_timePopup = new QComboBox(this);
    // Must stay the first entry, since selectTag falls back to index 0.
    m_timePopup->addItem(localized("calendar_all_day_event"), 0);
    const QLocale locale;
    const QString format = hourFormat(locale);
    for (int hour : eventHours)
        m_timePopup->addItem(locale.toString(QTime(hour, 0), format), hour + hourTagOffset);
    layout->addWidget(m_timeLabel, 1, 0, Qt::AlignRight);
    layout->addWidget(m_timePopup, 1, 1);

    m_remindersLabel = new QLabel(localized("option_add_alert_title"), this);
    m_remindersPopup = new QComboBox(this);
    for (const ReminderItem &item : reminderItems)
        m_remindersPopup->addItem(localized(item.titleKey), item.days);
    layout->addWidget(m_remindersLabel, 2, 0, Qt::AlignRight);
    layout->addWidget(m_remindersPopup, 2, 1);
    layout->setColumnStretch(1, 1);

    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Both popups must be filled by now, because selectTag searches their entries.
    selectTag(m_timePopup, defaults.integerForKey(EventTimeDefaultsKey));
    selectTag(m_remindersPopup, defaults.integerForKey(ReminderDaysDefaultsKey));

    // The range is not remembered: each form starts with the whole map, and the other choice can
    // be clicked only when a selection range is allowed.
    m_rangeMindMapRadio->setChecked(true);
    m_rangeSelectionRadio->setEnabled(m_allowSelectionRange);

    updateButtonImagePositions(this, true);
    adjustSize();
}

bool CalendarExportOptionsViewController::selectionOnly() const
{
    return m_rangeSelectionRadio->isChecked();
}

bool CalendarExportOptionsViewController::allDayEvent() const
{
    return selectedTag(m_timePopup) <= 0;
}

qint64 CalendarExportOptionsViewController::eventTime() const
{
    const qint64 tag = selectedTag(m_timePopup);
    // Tag 19 gives 9. Midnight's tag 10 gives 0, the same as an all-day event, so callers need
    // allDayEvent() to tell the two apart.
    return tag > hourTagOffset ? tag - hourTagOffset : 0;
}

qint64 CalendarExportOptionsViewController::reminderDays() const
{
    // A negative tag counts as no alert.
    return std::max<qint64>(selectedTag(m_remindersPopup), 0);
}

void CalendarExportOptionsViewController::commitSelectedSettings()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The raw tag is stored, not eventTime(), which is 0 for midnight and all-day alike; the tags
    // 10 and 0 let loadView select the right entry again.
    defaults.setInteger(selectedTag(m_timePopup), EventTimeDefaultsKey);
    defaults.setInteger(reminderDays(), ReminderDaysDefaultsKey);
}
