/*
 * Builds the form of outline settings and turns it into one number and back. Every check box
 * stands for the bit at its own index, so reading ORs the bits of the checked boxes and writing
 * sets each box from its bit. The constructor builds the boxes first, then applies the default
 * options, then lets stored settings replace them. Presets edit the same number. Storing happens
 * only when commitSettings is called, so a form dropped without that call leaves the stored
 * settings alone.
 */
#include "app/panels/OutlineOptionsViewController.h"

#include "app/importexport/PdfOutlineGenerator.h"
#include "app/kit/ModalPanelController.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString OptionsKey = QStringLiteral("OutlineOptions.Options1");
const QString PageFormatKey = QStringLiteral("OutlineOptions.PageFormat");

// The position of a title is the bit of its option: the first is 0x1, the eleventh 0x400. The
// presets and the stored number rely on this order, so inserting or moving a title changes what
// both mean.
const char *const CheckTitles[] = {
    "outline_options_show_hierarchy",       "outline_options_show_numbering",
    "outline_options_show_checkboxes",      "outline_options_show_notes",
    "outline_options_show_dates",           "outline_options_show_labels",
    "outline_options_filter_hidden_topics", "outline_options_filter_notes",
    "outline_options_filter_checkboxes",    "outline_options_filter_unchecked_checkbox",
    "outline_options_filter_dates",
};
// Indexes 0 to 5 go to the show group, 6 to 10 to the filter group.
constexpr int ShowChecks = 6;
// Bit 8 is 0x100 and bit 9 is 0x200 in the presets below.
constexpr int FilterCheckboxesIndex = 8;
constexpr int FilterUncheckedIndex = 9;

// A preset names the bits it turns on and those it turns off; bits in neither keep the user's
// choice. The check list preset, for example, leaves 0x200 as it was.
constexpr struct
{
    const char *title;
    quint64 set;
    quint64 cleared;
} Presets[] = {
    {"outline_options_hierarchy_outline", 0x1 | 0x40, 0x80 | 0x100 | 0x200 | 0x400},
    {"outline_options_notes_report", 0x2 | 0x8 | 0x80, 0x1 | 0x4 | 0x100 | 0x200 | 0x400},
    {"outline_options_check_list", 0x4 | 0x100, 0x1 | 0x8 | 0x80 | 0x400},
    {"outline_options_dates_report", 0x10 | 0x400, 0x1 | 0x80 | 0x100 | 0x200},
};

} // namespace

OutlineOptionsViewController::OutlineOptionsViewController(bool allowSelectionRange,
                                                           QWidget *parent)
    : QWidget(parent)
    , m_allowSelectionRange(allowSelectionRange)
{
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);

    const PrintRangeRadios ranges = addPrintRangeRadios(form, this, m_allowSelectionRange);
    m_rangeMindMapRadio = ranges.mindMap;
    m_rangeSelectionRadio = ranges.selection;

    m_outlinePresetPopup = new QComboBox(this);
    m_outlinePresetPopup->addItem(localized("outline_options_select_preset"));
    for (const auto &preset : Presets)
        m_outlinePresetPopup->addItem(localized(QLatin1String(preset.title)));
    connect(m_outlinePresetPopup, &QComboBox::activated, this,
            &OutlineOptionsViewController::outlinePresetSelected);
    form->addRow(localized("outline_options_outline_style"), m_outlinePresetPopup);

    auto *shows = new QWidget(this);
    auto *showLayout = new QVBoxLayout(shows);
    showLayout->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QWidget(this);
    auto *filterLayout = new QVBoxLayout(filters);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    // Appending in title order is what makes a box's index in m_checks equal its bit.
    for (int i = 0; i < int(std::size(CheckTitles)); ++i) {
        QWidget *box = i < ShowChecks ? shows : filters;
        auto *check = new QCheckBox(localized(QLatin1String(CheckTitles[i])), box);
        (i < ShowChecks ? showLayout : filterLayout)->addWidget(check);
        m_checks.append(check);
        if (i >= ShowChecks)
            connect(check, &QCheckBox::clicked, this,
                    &OutlineOptionsViewController::filterCheckboxClicked);
    }
    form->addRow(localized("outline_options_options"), shows);
    form->addRow(localized("outline_options_filter"), filters);

    m_pageFormatPopup = new QComboBox(this);
    fillPageFormatPopup(m_pageFormatPopup);
    form->addRow(localized("page_size_caption"), m_pageFormatPopup);

    // Both calls need the boxes and the page popup filled in above. Defaults come first because
    // loadSettings touches only what has been stored.
    setOutlineOptions(PdfOutlineGenerator::DefaultOptions);
    loadSettings();
}

quint64 OutlineOptionsViewController::outlineOptions() const
{
    quint64 options = 0;
    for (qsizetype bit = 0; bit < m_checks.size(); ++bit) {
        if (m_checks.at(bit)->isChecked())
            options |= quint64(1) << bit;
    }
    return options;
}

// setChecked does not emit clicked, so filterCheckboxClicked does not run here and the enabled
// state of the open checkboxes filter has to be set by hand.
void OutlineOptionsViewController::setOutlineOptions(quint64 options)
{
    for (qsizetype bit = 0; bit < m_checks.size(); ++bit)
        m_checks.at(bit)->setChecked((options & (quint64(1) << bit)) != 0);
    m_checks.at(FilterUncheckedIndex)->setEnabled(m_checks.at(FilterCheckboxesIndex)->isChecked());
}

// Without a selection range the answer is false and the radio is not looked at.
bool OutlineOptionsViewController::selectionOnly() const
{
    return m_allowSelectionRange && m_rangeSelectionRadio->isChecked();
}

quint64 OutlineOptionsViewController::pageFormat() const
{
    // A popup without a current item has index -1, which is reported as format 0.
    return quint64(qMax(0, m_pageFormatPopup->currentIndex()));
}

void OutlineOptionsViewController::setPageFormat(quint64 format)
{
    // A negative stored number turns into a huge unsigned one and is refused here, leaving the
    // popup unchanged.
    if (format <= lastPageFormat())
        m_pageFormatPopup->setCurrentIndex(int(format));
}

void OutlineOptionsViewController::loadSettings()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Validity tells a missing entry from a stored 0, which means that all boxes are off. The mask
    // drops bits that are not known options.
    if (defaults.objectForKey(OptionsKey).isValid())
        setOutlineOptions(quint64(defaults.integerForKey(OptionsKey))
                          & PdfOutlineGenerator::KnownOptions);
    if (defaults.objectForKey(PageFormatKey).isValid())
        setPageFormat(quint64(defaults.integerForKey(PageFormatKey)));
}

void OutlineOptionsViewController::commitSettings() const
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(qint64(outlineOptions()), OptionsKey);
    defaults.setInteger(qint64(pageFormat()), PageFormatKey);
}

// Entry 0 is the prompt, so entry 1 is Presets[0]. With 0x188 on, the hierarchy preset gives
// (0x188 | 0x41) & ~0x780 = 0x49: notes stay on, while both active filters go off.
void OutlineOptionsViewController::outlinePresetSelected(int item)
{
    if (item <= 0 || item > int(std::size(Presets)))
        return;
    const auto &preset = Presets[item - 1];
    setOutlineOptions((outlineOptions() | preset.set) & ~preset.cleared);
    // Back to the prompt, so the same preset can be picked again. Setting the index in code does
    // not emit activated, so this does not call the method again.
    m_outlinePresetPopup->setCurrentIndex(0);
}

// Runs for a click on any filter box, and repeating it changes nothing more.
void OutlineOptionsViewController::filterCheckboxClicked()
{
    // Open checkboxes are a narrowing of the checkbox filter.
    const bool checkboxes = m_checks.at(FilterCheckboxesIndex)->isChecked();
    m_checks.at(FilterUncheckedIndex)->setEnabled(checkboxes);
    if (!checkboxes)
        m_checks.at(FilterUncheckedIndex)->setChecked(false);
}
