/*
 * Edits the global fonts, two font sizes and the editor's scale, saving each change at once. Font
 * changes go both ways: a selector reports to this page, which passes all five fonts to the style
 * sheet, while a notification about changed style-sheet fonts refills the selectors. m_fontsLock
 * is shared by both directions and keeps one from setting off the other. The note size also runs
 * both ways, through a change callback on its setting. The observer and the callback capture the
 * page, so the destructor must remove them.
 */
#include "app/preferences/GlobalFontsViewController.h"

#include "core/styles/StyleSheet.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString NoteFontSizeKey = QStringLiteral("NoteFontSize");
const QString ToolTipsFontSizeKey = QStringLiteral("NSToolTipsFontSize");
const QString GlobalScaleKey = QStringLiteral("editorGlobalScaleFactor");
// Put in front of numbers with a unit or percent sign, so that their parts keep their order in a
// right-to-left interface.
const QChar LeftToRightMark(0x200E);

// The slider holds log2 of the scale in hundredths: -1 to 1 is 50 % to 200 %.
constexpr int ScaleSliderSteps = 100;

QString percentText(double factor)
{
    // The factor 1.5 gives "150%"; the format rounds to whole percents.
    return LeftToRightMark + QString::asprintf("%.0f%%", factor * 100);
}

} // namespace

GlobalFontsViewController::GlobalFontsViewController(QWidget *parent)
    : PreferencesPage(parent)
    , m_notePanelFontSize(UserDefaults::standardUserDefaults().integerForKey(NoteFontSizeKey))
{
    auto *layout = new QVBoxLayout(this);

    auto *fontsBox = new QGroupBox(localized("global_fonts_message"), this);
    auto *fontsGrid = new QGridLayout(fontsBox);
    // The order of the rows becomes the order of m_fontSelectors. fontSelectorView and
    // styleSheetFontsChanged address the selectors by that position, so a row moved here must be
    // moved there too.
    const struct
    {
        QFont (*font)();
        const char *caption;
    } wells[] = {
        {StyleSheet::centralThemeFont, "mindmap_central_themes"},
        {StyleSheet::mainBranchFont, "mindmap_main_branches"},
        {StyleSheet::subBranchFont, "mindmap_sub_branches"},
        {StyleSheet::textFont, "map_style_labels_style"},
        {StyleSheet::outlineFont, "node_style_dialog_outline"},
    };
    auto *outlineBox = new QGroupBox(localized("outline_export_font_message"), this);
    auto *outlineGrid = new QGridLayout(outlineBox);
    int row = 0;
    for (const auto &well : wells) {
        // The outline font gets a group of its own and sits in that grid's row 0. It does not
        // advance the row counter, which counts only the rows of the first group.
        const bool outline = well.font == StyleSheet::outlineFont;
        QGridLayout *grid = outline ? outlineGrid : fontsGrid;
        auto *selector = new FontSelectorView(outline ? outlineBox : fontsBox);
        // The font is set before the delegate, so that filling a selector cannot call back into
        // fontSelectorView, which reads positions 0 to 4 while the list is still being built.
        selector->setSelectorFont(well.font());
        selector->setText(localized(QLatin1String(well.caption)));
        selector->setDelegate(this);
        selector->setMinimumWidth(260);
        grid->addWidget(selector, outline ? 0 : row++, 0);
        m_fontSelectors.append(selector);
    }
    auto *buttons = new QHBoxLayout;
    auto *fontButton = new QPushButton(localized("font_selector_button_title"), fontsBox);
    connect(fontButton, &QPushButton::clicked, this, [] { FontSelectorView::orderFrontFontPanel(); });
    auto *defaultsButton
        = new QPushButton(localized("global_style_options_restore_defaults"), fontsBox);
    connect(defaultsButton, &QPushButton::clicked, this, &GlobalFontsViewController::restoreDefaults);
    buttons->addWidget(fontButton);
    buttons->addStretch();
    buttons->addWidget(defaultsButton);
    // After the loop the counter is 4, the first free row below the four selectors at 0 to 3.
    fontsGrid->addLayout(buttons, row, 0);
    layout->addWidget(fontsBox);
    layout->addWidget(outlineBox);

    auto *sizes = new QHBoxLayout;
    auto *noteBox = new QGroupBox(localized("note_panel_font_size_title"), this);
    auto *noteLayout = new QVBoxLayout(noteBox);
    m_noteFontPopup = new QComboBox(noteBox);
    fillSizes(m_noteFontPopup);
    // findData returns -1 for a size that is not offered, such as 17, and the pop-up then shows no
    // selection.
    m_noteFontPopup->setCurrentIndex(m_noteFontPopup->findData(int(m_notePanelFontSize)));
    // activated comes only from a choice by the user. The setCurrentIndex call in
    // setNotePanelFontSize therefore does not write the setting again.
    connect(m_noteFontPopup, &QComboBox::activated, this, [this](int index) {
        UserDefaults::standardUserDefaults().setInteger(m_noteFontPopup->itemData(index).toInt(),
                                                        NoteFontSizeKey);
    });
    noteLayout->addWidget(m_noteFontPopup);
    // The note pane changes the size too; the pop-up follows it.
    m_noteFontSizeCallback = UserDefaults::standardUserDefaults().addChangeCallback(
        NoteFontSizeKey, [this](const QString &) {
            setNotePanelFontSize(UserDefaults::standardUserDefaults().integerForKey(NoteFontSizeKey));
        });

    auto *toolTipBox = new QGroupBox(localized("tool_tip_font_size_title"), this);
    auto *toolTipLayout = new QVBoxLayout(toolTipBox);
    m_toolTipFontPopup = new QComboBox(toolTipBox);
    fillSizes(m_toolTipFontPopup);
    const int toolTipIndex = m_toolTipFontPopup->findData(
        int(UserDefaults::standardUserDefaults().integerForKey(ToolTipsFontSizeKey)));
    // Unlike the note size, a size that is not offered is shown here as item 0, the default.
    m_toolTipFontPopup->setCurrentIndex(qMax(0, toolTipIndex));
    connect(m_toolTipFontPopup, &QComboBox::activated, this,
            &GlobalFontsViewController::changeToolTipFontSize);
    toolTipLayout->addWidget(m_toolTipFontPopup);
    sizes->addWidget(noteBox);
    sizes->addWidget(toolTipBox);
    layout->addLayout(sizes);

    auto *scaleHint = new QLabel(localized("global_style_editor_scale_message"), this);
    scaleHint->setWordWrap(true);
    layout->addWidget(scaleHint);
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(new QLabel(localized("global_style_editor_scale"), this));
    m_globalScaleSlider = new QSlider(Qt::Horizontal, this);
    m_globalScaleSlider->setRange(-ScaleSliderSteps, ScaleSliderSteps);
    m_globalScaleSlider->setTickPosition(QSlider::TicksBelow);
    m_globalScaleSlider->setTickInterval(ScaleSliderSteps / 2);
    const double stored = UserDefaults::standardUserDefaults().doubleForKey(GlobalScaleKey);
    // The inverse of the calculation in globalScaleFactorChanged: 2.0 gives 100, 0.5 gives -100
    // and 1.0 gives 0. A missing setting reads as 0, which has no logarithm, so it is shown as 100
    // %.
    m_globalScaleSlider->setValue(stored > 0 ? qRound(std::log2(stored) * ScaleSliderSteps) : 0);
    connect(m_globalScaleSlider, &QSlider::valueChanged, this,
            &GlobalFontsViewController::globalScaleFactorChanged);
    m_scaleLabel = new QLabel(this);
    m_scaleLabel->setMinimumWidth(48);
    scaleRow->addWidget(m_globalScaleSlider, 1);
    scaleRow->addWidget(m_scaleLabel);
    layout->addLayout(scaleRow);
    layout->addStretch();
    // The slider got its value before its signal was connected, so the label is still empty. This
    // call fills it, and also stores the factor that belongs to the slider's position.
    globalScaleFactorChanged();

    NotificationCenter::defaultCenter().addObserver(
        this, OrvellaStyleFontsChangeNotification, nullptr,
        [this](const Notification &) { styleSheetFontsChanged(); });
}

GlobalFontsViewController::~GlobalFontsViewController()
{
    // Both registrations call into this page, so neither may outlive it.
    NotificationCenter::defaultCenter().removeObserver(this);
    UserDefaults::standardUserDefaults().removeChangeCallback(m_noteFontSizeCallback);
}

QList<int> GlobalFontsViewController::fontSizeTags()
{
    // The 0 must stay first: the tool-tip pop-up falls back to item 0 as its default size.
    return {0, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20};
}

void GlobalFontsViewController::fillSizes(QComboBox *popup)
{
    popup->clear();
    for (int size : fontSizeTags()) {
        // The size is stored as the item's data, and the handlers and findData work with that, so
        // the visible text can be translated freely.
        popup->addItem(size == 0 ? localized("node_style_dialog_default_font")
                                 : LeftToRightMark + QStringLiteral("%1 pts").arg(size),
                       size);
    }
}

void GlobalFontsViewController::fontSelectorView(FontSelectorView *, const QFont &)
{
    // Set while styleSheetFontsChanged fills the selectors. Without this test, the first selector
    // filled could send the other four, still holding old fonts, back to the style sheet.
    if (m_fontsLock)
        return;
    ++m_fontsLock;
    // The style sheet takes the five fonts together, so all are read from the selectors, whichever
    // one changed.
    StyleSheet::changeStyleSheetFonts(
        m_fontSelectors.at(0)->selectorFont(), m_fontSelectors.at(1)->selectorFont(),
        m_fontSelectors.at(2)->selectorFont(), m_fontSelectors.at(3)->selectorFont(),
        m_fontSelectors.at(4)->selectorFont());
    --m_fontsLock;
}

void GlobalFontsViewController::styleSheetFontsChanged()
{
    // Set while fontSelectorView passes on the user's choice. The selectors already show those
    // fonts and need no refill.
    if (m_fontsLock)
        return;
    ++m_fontsLock;
    // All five are read before the first selector is touched, in the order of m_fontSelectors.
    const QFont fonts[] = {StyleSheet::centralThemeFont(), StyleSheet::mainBranchFont(),
                           StyleSheet::subBranchFont(), StyleSheet::textFont(),
                           StyleSheet::outlineFont()};
    for (qsizetype i = 0; i < m_fontSelectors.size(); ++i)
        m_fontSelectors.at(i)->setSelectorFont(fonts[i]);
    --m_fontsLock;
}

void GlobalFontsViewController::restoreDefaults()
{
    // No selector is changed here. They are refilled by styleSheetFontsChanged when the
    // notification about changed fonts arrives.
    StyleSheet::restoreDefaultFonts();
}

void GlobalFontsViewController::setNotePanelFontSize(qint64 size)
{
    // Only the display follows; the setting is not written, since this is called in answer to its
    // change.
    m_notePanelFontSize = size;
    m_noteFontPopup->setCurrentIndex(m_noteFontPopup->findData(int(size)));
}

void GlobalFontsViewController::changeToolTipFontSize()
{
    const int size = m_toolTipFontPopup->currentData().toInt();
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The default is stored as no entry at all. applyToolTipFontSize then finds no size to apply.
    if (size == 0)
        defaults.removeObjectForKey(ToolTipsFontSizeKey);
    else
        defaults.setInteger(size, ToolTipsFontSizeKey);
    runRestartAlert(QStringLiteral("change_effective_after_restart_message"));
}

void GlobalFontsViewController::globalScaleFactorChanged()
{
    // Equal slider steps multiply the scale by equal factors, so halving and doubling lie equally
    // far from the middle. Position 50 gives 2 to the power 0.5, about 1.4142, which is rounded to
    // 1.41 and shown as 141%.
    const double exact = std::pow(2.0, double(m_globalScaleSlider->value()) / ScaleSliderSteps);
    // Whole percents, halves away from zero.
    const double factor = std::round(exact * 100) / 100;
    UserDefaults::standardUserDefaults().setObject(QVariant::fromValue(float(factor)),
                                                   GlobalScaleKey);
    m_scaleLabel->setText(percentText(factor));
}

void GlobalFontsViewController::applyToolTipFontSize()
{
    const qint64 size = UserDefaults::standardUserDefaults().integerForKey(ToolTipsFontSizeKey);
    // A missing setting reads as 0, and the tool tips then keep the font they have.
    if (size <= 0)
        return;
    // Starting from the current tool-tip font changes the size alone and keeps family and weight.
    QFont font = QToolTip::font();
    font.setPointSize(int(size));
    QToolTip::setFont(font);
}

void GlobalFontsViewController::hideEvent(QHideEvent *event)
{
    // Hiding also happens when another page is shown, not just when the window closes, so the font
    // dialog does not stay open without its selectors.
    PreferencesPage::hideEvent(event);
    FontSelectorView::closeFontPanel();
}
