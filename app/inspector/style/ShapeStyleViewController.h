#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

#include <QList>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class SegmentedControl;

// The Style page's section for the border shape, dash style and border width of topics and
// groups. Three segments show common shapes; a shape that is not among them takes the third
// segment's place, and a drop-down offers the full list.
class ShapeStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    static constexpr quint64 NoNodeBorderStyle = ~quint64(0);

    explicit ShapeStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    void viewDidLoad() override;
    void selectedTypeChanged(MindMapElement *element) override;
    void updateWithSelected(MindMapElement *element, bool readWrite) override;

    void setNodeBorderStyle(quint64 style);
    void setGroupBorderStyle(qint32 style);
    void setStrokeStyle(qint32 style);
    void setBorderWidth(double width);

    void borderStyleSegmentsClicked();
    void borderStyleDropDownClicked();
    void borderStyleMenuItemClicked(qint64 tag);
    void strokeStyleClicked();
    void borderWidthClicked();
    void defaultBorderStyleButtonClicked();
    void defaultStrokeStyleButtonClicked();
    void defaultBorderWidthButtonClicked();

    // The codes the three border segments stand for now.
    QList<qint64> borderSegmentCodes() const;
    QList<double> widthValues() const;
    SegmentedControl *borderStyleSegments() const { return m_borderStyleSegments; }
    QToolButton *borderStyleDropDownButton() const { return m_borderStyleDropDownButton; }
    SegmentedControl *strokeStyleSegments() const { return m_strokeStyleSegments; }
    QComboBox *borderWidthPopup() const { return m_borderWidthPopup; }
    QToolButton *defaultBorderStyleButton() const { return m_defaultBorderStyleButton; }
    QToolButton *defaultStrokeStyleButton() const { return m_defaultStrokeStyleButton; }
    QToolButton *defaultBorderWidthButton() const { return m_defaultBorderWidthButton; }

private:
    void loadWidths(bool group);
    void showBorderStyle(qint64 style, bool group);

    int m_elementType = 0;
    quint64 m_defaultNodeBorders[3] = {1, 11, 2};
    qint32 m_defaultGroupBorders[3] = {0, 1, 6};
    quint64 m_nodeBorderStyle = NoNodeBorderStyle;
    qint32 m_groupBorderStyle = -1;
    qint32 m_strokeStyle = -1;
    double m_borderWidth = -1.0;
    QLabel *m_shapeLabel = nullptr;
    SegmentedControl *m_borderStyleSegments = nullptr;
    QToolButton *m_borderStyleDropDownButton = nullptr;
    QToolButton *m_defaultBorderStyleButton = nullptr;
    SegmentedControl *m_strokeStyleSegments = nullptr;
    QToolButton *m_defaultStrokeStyleButton = nullptr;
    QComboBox *m_borderWidthPopup = nullptr;
    QToolButton *m_defaultBorderWidthButton = nullptr;
    QMenu *m_menu = nullptr;
};

// Index of the first entry at least as large as the value, else the last entry (-1 for none).
int firstEntryAtLeast(const QList<double> &entries, double value);
