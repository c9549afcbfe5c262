/*
 * Gives the Style page's sections common button builders and writers for their controls. A writer
 * returns early when the control already has the wanted state; otherwise it makes the change and
 * raises one counter shared by all sections, which controlUpdates() reads. The builders go through
 * the virtual appearance methods, so a section that overrides one of those also changes the
 * buttons it builds.
 */
#include "app/controls/StyleInspectorSubViewController.h"

#include "app/editor/MindMapEditor.h"
#include "app/editor/SegmentedControl.h"
#include "app/kit/Presenters.h"
#include "core/support/PictureUtils.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include <cmath>

namespace {

// Nothing here resets the count, so a reader compares two readings to see how many writes lay
// between.
quint64 &updateCount()
{
    static quint64 count = 0;
    return count;
}

} // namespace

StyleInspectorSubViewController::StyleInspectorSubViewController(MindMapEditor *editor,
                                                                 const QString &nibName,
                                                                 QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
{
    // The name serves only as the object name; nothing is loaded by it.
    setObjectName(nibName);
}

MindMap *StyleInspectorSubViewController::mindMap() const
{
    // Asked of the editor on each call, so the answer follows a change of map. The editor is not
    // owned and has to outlive the section.
    return m_editor ? m_editor->mindMap() : nullptr;
}

void StyleInspectorSubViewController::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    // A section that goes out of use must not go on taking picks from the shared colour dialog.
    // The base version of the call does nothing; sections with wells override it.
    if (hidden)
        deactivateColorWells();
}

QString StyleInspectorSubViewController::getClearCustomizationTooltip() const
{
    return localized("default_button_title");
}

void StyleInspectorSubViewController::updateClearCustomizationButtonAppearance(QToolButton *button)
{
    if (!button)
        return;
    button->setAutoRaise(false);
    button->setToolTip(getClearCustomizationTooltip());
    button->setIcon(QIcon(QPixmap::fromImage(eraserImage())));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(24, 22);
}

void StyleInspectorSubViewController::updatePushButtonAppearance(QToolButton *button)
{
    if (button)
        button->setAutoRaise(false);
}

void StyleInspectorSubViewController::updateSegmentedControlAppearance(SegmentedControl *control)
{
    if (!control)
        return;
    // Every segment gets the default width.
    for (int i = 0; i < control->segmentCount(); ++i) {
        // A null button is skipped; the width is a minimum, so a segment with wider content can
        // still grow.
        if (QToolButton *button = control->segmentButton(i))
            button->setMinimumWidth(30);
    }
}

quint64 StyleInspectorSubViewController::controlUpdates()
{
    return updateCount();
}

void StyleInspectorSubViewController::countControlUpdate()
{
    ++updateCount();
}

QLabel *StyleInspectorSubViewController::addCaption(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("captionLabel"));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QToolButton *StyleInspectorSubViewController::newDefaultButton(const QString &objectName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    // A virtual call: made while a subclass constructor runs, it does not reach overrides in
    // classes derived further.
    updateClearCustomizationButtonAppearance(button);
    return button;
}

QToolButton *StyleInspectorSubViewController::newDropDownButton(const QString &objectName)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setArrowType(Qt::DownArrow);
    button->setFixedSize(22, 22);
    updatePushButtonAppearance(button);
    return button;
}

void StyleInspectorSubViewController::enableControl(QWidget *control, bool enabled)
{
    // Reads as (not disabled) == enabled. Qt also sets WA_Disabled on the children of a disabled
    // parent, so this compares the effective state.
    if (!control || !control->testAttribute(Qt::WA_Disabled) == enabled)
        return;
    control->setEnabled(enabled);
    countControlUpdate();
}

void StyleInspectorSubViewController::selectComboIndex(QComboBox *combo, int index)
{
    if (!combo || combo->currentIndex() == index)
        return;
    // This emits currentIndexChanged, so a section whose slot sends a command needs its
    // LoadingGuard in place before the call.
    combo->setCurrentIndex(index);
    countControlUpdate();
}

void StyleInspectorSubViewController::setControlVisible(QWidget *control, bool visible)
{
    // isHidden() is the control's own flag. isVisible() would also be false whenever the page
    // around it is not shown, and every update would then write again.
    if (!control || !control->isHidden() == visible)
        return;
    control->setVisible(visible);
    countControlUpdate();
}

void StyleInspectorSubViewController::popUpMenuBelow(QMenu *menu, QWidget *button)
{
    if (menu && button)
        MenuPresenter::presenter()->popUpMenu(menu,
                                              button->mapToGlobal(button->rect().bottomLeft()));
}

QString styleWidthTitle(double value)
{
    // 2 gives "2" and 1.5 gives "1.5", each after the invisible mark, which keeps its direction in
    // right-to-left text. Code that reads the number back has to skip that first character.
    const bool whole = std::floor(value) == value;
    return QChar(0x200E) + QString::number(value, 'f', whole ? 0 : 1);
}
