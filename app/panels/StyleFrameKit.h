#pragma once

#include <QList>
#include <QSlider>
#include <QString>

class QCheckBox;
class QGridLayout;
class QImage;
class QLabel;
class QWidget;
class SegmentedControl;

// A horizontal slider over a range of decimal values, kept in hundredths. Values outside the
// range are clamped, as a slider's are.
class StyleFrameSlider : public QSlider
{
    Q_OBJECT

public:
    StyleFrameSlider(double minimum, double maximum, QWidget *parent = nullptr);

    double doubleValue() const { return value() / 100.0; }
    void setDoubleValue(double value);
};

// Shared pieces of the style frames: the topic, label, relation and group style editors.
namespace StyleFrameKit {

// The number after a left-to-right mark, so that it reads the same in right-to-left layouts.
QString numberTitle(double value, int decimals);

// A select-one segmented control with one picture and tool tip per segment, at the default
// segment widths.
SegmentedControl *newSegments(QWidget *parent, const QList<QImage> &images,
                              const QStringList &toolTips);
// Selects the segment whose tag (its entry in `tags`) is `tag`, or none.
void selectSegmentWithTag(SegmentedControl *control, const QList<int> &tags, qint64 tag);
// The tag of the selected segment, -1 for none.
int selectedSegmentTag(const SegmentedControl *control, const QList<int> &tags);

// Puts a caption with the text in the check box's grid cell, aligned with it, and hides the box.
QLabel *replaceCheckboxWithLabel(QCheckBox *checkBox, const QString &caption);

// Marks the window that hosts the frame as holding unsaved changes.
void markWindowEdited(QWidget *frame);

} // namespace StyleFrameKit
