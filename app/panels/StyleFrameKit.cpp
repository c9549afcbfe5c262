/*
 * Supplies the slider, the segmented controls and the small helpers that style frames build on.
 * The slider stores decimals as whole hundredths, and the segment helpers translate between
 * positions and tags, with -1 for none.
 */
#include "app/panels/StyleFrameKit.h"

#include "app/editor/SegmentedControl.h"
#include "app/editor/UIStylingUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cmath>

StyleFrameSlider::StyleFrameSlider(double minimum, double maximum, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    // A range of 0 to 20 becomes 0 to 2000, so the steps below are 0.25 and 1.
    setRange(int(std::lround(minimum * 100)), int(std::lround(maximum * 100)));
    setSingleStep(25);
    setPageStep(100);
    setMinimumWidth(140);
}

// Rounds instead of truncating: 0.29 * 100 is slightly below 29 in floating point and would
// otherwise become 28.
void StyleFrameSlider::setDoubleValue(double value)
{
    setValue(int(std::lround(value * 100)));
}

namespace StyleFrameKit {

QString numberTitle(double value, int decimals)
{
    return QChar(0x200E) + QString::number(value, 'f', decimals);
}

SegmentedControl *newSegments(QWidget *parent, const QList<QImage> &images,
                              const QStringList &toolTips)
{
    auto *control = new SegmentedControl(parent);
    control->setTrackingMode(SegmentedControl::SelectOne);
    control->setSegmentCount(int(images.size()));
    for (int i = 0; i < images.size(); ++i) {
        control->setImage(QIcon(QPixmap::fromImage(images.at(i))), i);
        // A shorter tool tip list is allowed; the remaining segments get none.
        if (i < toolTips.size())
            control->setToolTip(toolTips.at(i), i);
    }
    UIStylingUtils::applyDefaultSegmentedControlWidths(control);
    return control;
}

void selectSegmentWithTag(SegmentedControl *control, const QList<int> &tags, qint64 tag)
{
    const qsizetype index = tags.indexOf(int(tag));
    // A tag beyond the control's segments counts as unknown and clears the selection.
    control->setSelectedSegment(index < 0 || index >= control->segmentCount() ? -1 : int(index));
}

int selectedSegmentTag(const SegmentedControl *control, const QList<int> &tags)
{
    const int segment = control->selectedSegment();
    return segment >= 0 && segment < tags.size() ? tags.at(segment) : -1;
}

QLabel *replaceCheckboxWithLabel(QCheckBox *checkBox, const QString &caption)
{
    auto *label = new QLabel(caption, checkBox->parentWidget());
    label->setObjectName(checkBox->objectName() + QStringLiteral("Caption"));
    label->setTextFormat(Qt::PlainText);
    QWidget *parent = checkBox->parentWidget();
    auto *grid = parent ? qobject_cast<QGridLayout *>(parent->layout()) : nullptr;
    const int index = grid ? grid->indexOf(checkBox) : -1;
    if (index >= 0) {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        grid->addWidget(label, row, column, rowSpan, columnSpan, Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        // Without a grid cell to share, the caption takes the box's place directly.
        label->setGeometry(checkBox->geometry());
    }
    // The box is hidden, not deleted, so pointers that callers hold stay valid.
    checkBox->hide();
    // Qt does not show a child added to a visible parent by itself; a hidden parent will show the
    // label along with itself.
    if (parent && parent->isVisible())
        label->show();
    return label;
}

void markWindowEdited(QWidget *frame)
{
    if (QWidget *window = frame->window())
        window->setWindowModified(true);
}

} // namespace StyleFrameKit
