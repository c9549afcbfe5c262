/*
 * Shows and edits the minimum width and height of the selected topic. Loading and editing share
 * the setters: updateWithSelected calls them under a loading guard, so they only fill the fields,
 * while a typed or stepped value also goes on to the map. A step first passes through snappedStep,
 * which may replace the field's value by one derived from the topic's present size. The remembered
 * minimums stop repeated values at the top of the setters.
 */
#include "app/inspector/style/SizeStyleViewController.h"

#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/styles/NodeStyle.h"
#include "platform/foundation/Localized.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

// The base class changes the value first, so a slot connected to stepped reads the new number.
void MinSizeField::stepBy(int steps)
{
    QSpinBox::stepBy(steps);
    Q_EMIT stepped();
}

// With an increment of 10, a size of 43 gives 43 + 10 - 3 = 50, and 40 gives 40 + 10 - 0 = 50, so
// a size already on a multiple still moves up. The size is rounded first: 40.4 counts as 40. The
// lower bound of 1 on the increment keeps the remainder from dividing by zero.
qint64 nextStepAbove(double size, double increment)
{
    const qint64 d = qint64(std::round(size));
    const qint64 s = std::max<qint64>(1, qint64(std::round(increment)));
    return d + s - (d % s);
}

SizeStyleViewController::SizeStyleViewController(MindMapEditor *editor, QWidget *parent)
    : StyleInspectorSubViewController(editor, QStringLiteral("SizeStyleViewController"), parent)
{ }

void SizeStyleViewController::viewDidLoad()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(6);
    m_captionLabel = addCaption(localized("node_style_minimum_size"));
    grid->addWidget(m_captionLabel, 0, 0, 1, 4);
    const auto newField = [this](const char *name, const char *toolTip) {
        auto *field = new MinSizeField(this);
        field->setObjectName(QLatin1String(name));
        field->setToolTip(localized(toolTip));
        field->setRange(0, Maximum);
        field->setSingleStep(Increment);
        field->setKeyboardTracking(false);
        // The field takes the keyboard on a click, but not by Tab or the mouse wheel.
        field->setFocusPolicy(Qt::ClickFocus);
        return field;
    };
    m_minWidthEdit = newField("minWidthEdit", "node_style_minimum_width");
    m_minHeightEdit = newField("minHeightEdit", "node_style_minimum_height");
    // Steps and finished typing are kept apart because only steps are snapped to the topic's size;
    // a typed number is taken as it is.
    connect(m_minWidthEdit, &MinSizeField::stepped, this, [this] { minWidthStepperChange(); });
    connect(m_minHeightEdit, &MinSizeField::stepped, this, [this] { minHeightStepperChange(); });
    connect(m_minWidthEdit, &QSpinBox::editingFinished, this, [this] { minWidthEditChange(); });
    connect(m_minHeightEdit, &QSpinBox::editingFinished, this, [this] { minHeightEditChange(); });
    m_defaultMinWidthButton = newDefaultButton(QStringLiteral("defaultMinWidthButton"));
    m_defaultMinHeightButton = newDefaultButton(QStringLiteral("defaultMinHeightButton"));
    connect(m_defaultMinWidthButton, &QToolButton::clicked, this,
            [this] { defaultMinWidthClicked(); });
    connect(m_defaultMinHeightButton, &QToolButton::clicked, this,
            [this] { defaultMinHeightClicked(); });
    auto *times = new QLabel(QStringLiteral("\u00D7"), this);
    grid->addWidget(m_minWidthEdit, 1, 0);
    grid->addWidget(m_defaultMinWidthButton, 1, 1);
    grid->addWidget(times, 1, 2);
    grid->addWidget(m_minHeightEdit, 1, 3);
    grid->addWidget(m_defaultMinHeightButton, 1, 4);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
}

void SizeStyleViewController::updateWithSelected(MindMapElement *element, bool readWrite)
{
    if (!element || element->elementType() != ElementTypeNode)
        return;
    NodeStyle *style = static_cast<MindMapNode *>(element)->style();
    if (!style)
        return;
    // Keeps the setters below from sending the topic's own values back to the map as if the user
    // had changed them.
    LoadingGuard guard(m_loading);
    setMinWidth(qint64(style->minWidth()));
    setMinHeight(qint64(style->minHeight()));
    enableControl(m_minWidthEdit, readWrite);
    enableControl(m_minHeightEdit, readWrite);
    // 512 stands for the minimum width and 1024 for the minimum height, here as in snappedStep and
    // the reset handlers.
    enableControl(m_defaultMinWidthButton, readWrite && style->isPropCustomized(512));
    enableControl(m_defaultMinHeightButton, readWrite && style->isPropCustomized(1024));
}

// Takes values from loading, typing and stepping alike. An unchanged one ends at the first check,
// so leaving the field without an edit changes nothing in the map.
void SizeStyleViewController::setMinWidth(qint64 width)
{
    if (width == m_minWidth)
        return;
    m_minWidth = width;
    // The field already holds a typed value; it differs after loading, or when a step was snapped
    // to another number.
    if (m_minWidthEdit->value() != width) {
        m_minWidthEdit->setValue(int(width));
        countControlUpdate();
    }
    if (!isLoading()) {
        if (MindMap *map = mindMap())
            map->changeMinWidth(double(width));
    }
}

void SizeStyleViewController::setMinHeight(qint64 height)
{
    if (height == m_minHeight)
        return;
    m_minHeight = height;
    if (m_minHeightEdit->value() != height) {
        m_minHeightEdit->setValue(int(height));
        countControlUpdate();
    }
    if (!isLoading()) {
        if (MindMap *map = mindMap())
            map->changeMinHeight(double(height));
    }
}

void SizeStyleViewController::minWidthEditChange()
{
    setMinWidth(m_minWidthEdit->value());
}

void SizeStyleViewController::minHeightEditChange()
{
    setMinHeight(m_minHeightEdit->value());
}

// Returns the value as it is unless exactly one topic without its own minimum is selected. For
// such a topic 60 wide, a step that leaves 10 in the field yields 70 instead, as a minimum of 10
// would have no visible effect.
qint64 SizeStyleViewController::snappedStep(qint64 value, bool width) const
{
    MindMap *map = mindMap();
    // A step that ends at 0 is kept, so the minimum can still be brought down to nothing.
    if (value <= 0 || !map || map->selection().size() != 1)
        return value;
    MindMapElement *element = map->selectedElement();
    if (!element || element->elementType() != ElementTypeNode)
        return value;
    auto *node = static_cast<MindMapNode *>(element);
    if (!node->style() || node->style()->isPropCustomized(width ? 512 : 1024))
        return value;
    const QSizeF size = node->requiredSize();
    // Near the upper end the result is capped: a size of 1200 would give 1210, beyond the field's
    // range.
    return std::min<qint64>(Maximum,
                            nextStepAbove(width ? size.width() : size.height(), Increment));
}

void SizeStyleViewController::minWidthStepperChange()
{
    // The setter writes the snapped number back into the field.
    setMinWidth(snappedStep(m_minWidthEdit->value(), true));
}

void SizeStyleViewController::minHeightStepperChange()
{
    setMinHeight(snappedStep(m_minHeightEdit->value(), false));
}

void SizeStyleViewController::defaultMinWidthClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(512);
}

void SizeStyleViewController::defaultMinHeightClicked()
{
    if (MindMap *map = mindMap())
        map->clearStyleCustomizationAspects(1024);
}
