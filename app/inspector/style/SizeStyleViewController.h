#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

#include <QSpinBox>

class QLabel;
class QToolButton;

// A number field with its stepper: the arrows report through stepped, typing through
// editingFinished, and values set by the program report nothing.
class MinSizeField : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override;

Q_SIGNALS:
    void stepped();
};

// The Style page's section for the minimum width and height of topics. The first step up on a
// topic without its own minimum starts from the topic's present size.
class SizeStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    static constexpr int Increment = 10;
    static constexpr int Maximum = 1200;

    explicit SizeStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void updateWithSelected(MindMapElement *element, bool readWrite) override;

    void setMinWidth(qint64 width);
    void setMinHeight(qint64 height);
    void minWidthEditChange();
    void minHeightEditChange();
    void minWidthStepperChange();
    void minHeightStepperChange();
    void defaultMinWidthClicked();
    void defaultMinHeightClicked();

    MinSizeField *minWidthEdit() const { return m_minWidthEdit; }
    MinSizeField *minHeightEdit() const { return m_minHeightEdit; }
    QToolButton *defaultMinWidthButton() const { return m_defaultMinWidthButton; }

private:
    qint64 snappedStep(qint64 value, bool width) const;

    qint64 m_minWidth = -1;
    qint64 m_minHeight = -1;
    QLabel *m_captionLabel = nullptr;
    MinSizeField *m_minWidthEdit = nullptr;
    MinSizeField *m_minHeightEdit = nullptr;
    QToolButton *m_defaultMinWidthButton = nullptr;
    QToolButton *m_defaultMinHeightButton = nullptr;
};

// The stepper's value after a step on a topic whose minimum is not its own: the next multiple of
// the increment strictly above the topic's present size.
qint64 nextStepAbove(double size, double increment);
