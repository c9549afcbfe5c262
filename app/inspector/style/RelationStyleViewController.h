/*
 * Declares the inspector section that shows and edits how a selected cross-link or parent relation
 * is drawn. The owning page creates it without a parent, moves it into its container and calls
 * viewDidLoad once, then calls updateWithSelected at each refresh while a relation is selected.
 * The setters take a value to show, and the handlers without arguments stand for the user's
 * clicks. The segments rest on code tables held by each instance, so what a segment stands for can
 * change while the section lives.
 */
#pragma once

#include "app/controls/StyleInspectorSubViewController.h"

class ColorWell;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class SegmentedControl;

// The Style page's section for relations and cross-links: path, line style, width, the arrows at
// both ends and the line colour. Line styles and arrows show three common choices on segments; a
// value not among them takes the third segment, and drop-downs offer the full lists. Arrows at the
// source end are drawn mirrored.
class RelationStyleViewController : public StyleInspectorSubViewController
{
    Q_OBJECT

public:
    explicit RelationStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    // Runs once from the page's addSection, after the parent is set and before any update.
    void viewDidLoad() override;
    // Called at every refresh of a visible page, not just when the selection changes, so the same
    // element with the same values arrives again and again.
    void updateWithSelected(MindMapElement *element, bool readWrite) override;
    bool isColorWellActive() const override;
    // The page calls this on its sections, shown or not, when another window of the application
    // takes the focus.
    void deactivateColorWells() override;

    void setPathStyle(qint32 style);
    void setLineStyle(qint32 style);
    void setLineWidth(double width);
    void setSourceArrow(qint32 arrow);
    void setTargetArrow(qint32 arrow);

    void pathStyleSegmentsClicked();
    void lineStyleSegmentsClicked();
    void lineStyleDropDownClicked();
    void lineWidthClicked();
    void sourceArrowStyleSegmentsClicked();
    void targetArrowStyleSegmentsClicked();
    void sourceArrowDropDownClicked();
    void targetArrowDropDownClicked();
    void lineColorSelected();
    void defaultPathStyleButtonClicked();
    void defaultLineStyleButtonClicked();
    void defaultLineWidthButtonClicked();
    void defaultSourceArrowButtonClicked();
    void defaultTargetArrowButtonClicked();
    void defaultColorButtonClicked();

    QList<qint32> lineStyleCodes() const;
    QList<qint32> sourceArrowCodes() const;

    // These accessors return the bare pointers, which are null until the controls have been made.
    SegmentedControl *pathStyleSegments() const { return m_pathStyleSegments; }
    SegmentedControl *lineStyleSegments() const { return m_lineStyleSegments; }
    QToolButton *lineStyleDropDown() const { return m_lineStyleDropDown; }
    QComboBox *lineWidthPopup() const { return m_lineWidthPopup; }
    SegmentedControl *sourceArrowSegments() const { return m_sourceArrowSegments; }
    QToolButton *sourceArrowDropDown() const { return m_sourceArrowDropDown; }
    SegmentedControl *targetArrowSegments() const { return m_targetArrowSegments; }
    QToolButton *targetArrowDropDown() const { return m_targetArrowDropDown; }
    ColorWell *colorWell() const { return m_colorWell; }
    QToolButton *defaultSourceArrowButton() const { return m_defaultSourceArrowButton; }

private:
    // Shows a value on three segments whose third one takes any other value.
    void showOnSegments(SegmentedControl *segments, qint32 *codes, qint32 value, int kind);
    void popUpMenu(int kind, QToolButton *button);

    MindMapElement *m_loadedElement = nullptr;
    // The codes behind the three segments. They are not constants because the third entry gives
    // way: with {0, 3, 4}, a style of 1 matches none, so the third segment takes it.
    qint32 m_defaultLineStyles[3] = {0, 3, 4};
    qint32 m_defaultSourceArrows[3] = {1, 0, 2};
    qint32 m_defaultTargetArrows[3] = {1, 0, 2};
    // These start at -1, which is none of the segment codes above.
    qint32 m_pathStyle = -1;
    qint32 m_lineStyle = -1;
    qint32 m_sourceArrow = -1;
    qint32 m_targetArrow = -1;
    double m_lineWidth = -1.0;
    QLabel *m_captionLabel = nullptr;
    SegmentedControl *m_pathStyleSegments = nullptr;
    QToolButton *m_defaultPathStyleButton = nullptr;
    SegmentedControl *m_lineStyleSegments = nullptr;
    QToolButton *m_lineStyleDropDown = nullptr;
    QToolButton *m_defaultLineStyleBtn = nullptr;
    QComboBox *m_lineWidthPopup = nullptr;
    QToolButton *m_defaultLineWidthBtn = nullptr;
    SegmentedControl *m_sourceArrowSegments = nullptr;
    QToolButton *m_sourceArrowDropDown = nullptr;
    QToolButton *m_defaultSourceArrowButton = nullptr;
    SegmentedControl *m_targetArrowSegments = nullptr;
    QToolButton *m_targetArrowDropDown = nullptr;
    QToolButton *m_defaultTargetArrowButton = nullptr;
    ColorWell *m_colorWell = nullptr;
    QToolButton *m_defaultColorBtn = nullptr;
    QMenu *m_menu = nullptr;
};
