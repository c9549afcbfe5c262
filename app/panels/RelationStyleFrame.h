#pragma once

#include <QWidget>

class ColorWell;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class RelationStyle;
class SegmentedControl;
class StyleFrameSlider;

// The editor of a relation style (parent relations or cross-links): line style, line width,
// path style, both arrows and the colour, each with the check box that says whether the style
// sets it itself.
class RelationStyleFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LineStyleCount = 10;
    static constexpr int ArrowStyleCount = 9;
    static constexpr int PathStyleCount = 4;
    static constexpr double MaximumLineWidth = 20.0;

    explicit RelationStyleFrame(QWidget *parent = nullptr);

    void loadFromRelationStyle(const RelationStyle *style);
    void commitToRelationStyle(RelationStyle *style);
    void setCheckBox(QCheckBox *checkBox, bool checked);
    void attributesChanged();
    // The slider's value to the nearest half point.
    double getLineWidth() const;
    // For styles that define every property: line style, path style and both arrows are always
    // written, and their check boxes become plain captions. Runs once.
    void makeImplicitCustomProps();

    void lineStyleSelected();
    void pathStyleSelected();
    void sourceArrowStyleSelected();
    void targetArrowStyleSelected();
    void colorSelected();
    void lineWidthSelected();
    void checkBoxClicked();

    void setTrackDocumentChanges(bool track) { m_trackDocumentChanges = track; }
    bool isLoading() const { return m_loading > 0; }

    QCheckBox *lineWidthCheck() const { return m_lineWidthCheck; }
    StyleFrameSlider *lineWidthSlider() const { return m_lineWidthSlider; }
    QLabel *lineWidthLabel() const { return m_lineWidthLabel; }
    QCheckBox *pathStyleCheck() const { return m_pathStyleCheck; }
    SegmentedControl *pathStyleSegments() const { return m_pathStyleSegments; }
    QComboBox *sourceArrowPopup() const { return m_sourceArrowPopup; }
    QCheckBox *targetArrowStyleCheck() const { return m_targetArrowStyleCheck; }
    QComboBox *targetArrowPopup() const { return m_targetArrowPopup; }
    QCheckBox *colorCheck() const { return m_colorCheck; }
    ColorWell *colorWell() const { return m_colorWell; }

private:
    void loadView();
    void userEdited(QCheckBox *checkBox);

    qint64 m_loading = 0;
    bool m_implicitCustomProps = false;
    bool m_trackDocumentChanges = false;
    QGridLayout *m_grid = nullptr;
    QCheckBox *m_lineStyleCheck = nullptr;
    QComboBox *m_lineStylePopup = nullptr;
    QCheckBox *m_lineWidthCheck = nullptr;
    StyleFrameSlider *m_lineWidthSlider = nullptr;
    QLabel *m_lineWidthLabel = nullptr;
    QCheckBox *m_pathStyleCheck = nullptr;
    SegmentedControl *m_pathStyleSegments = nullptr;
    QCheckBox *m_sourceArrowStyleCheck = nullptr;
    QComboBox *m_sourceArrowPopup = nullptr;
    QCheckBox *m_targetArrowStyleCheck = nullptr;
    QComboBox *m_targetArrowPopup = nullptr;
    QCheckBox *m_colorCheck = nullptr;
    ColorWell *m_colorWell = nullptr;
};
