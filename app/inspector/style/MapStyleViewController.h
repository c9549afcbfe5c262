#pragma once

#include "app/controls/StyleInspectorSubViewController.h"
#include "app/panels/PatternsWindow.h"

#include <QString>

class ColorWell;
class QComboBox;
class QLabel;
class QToolButton;

// The Style page's section for the map as a whole, shown while nothing is selected: numbering,
// roll-up detection, how relations connect, the background colour or pattern, and the colours of
// checkboxes and note indicators. Each control is one undoable map command. The background
// pattern is picked in the pattern picker, which applies each click at once.
class MapStyleViewController : public StyleInspectorSubViewController, public PatternSelectedHandler
{
    Q_OBJECT

public:
    explicit MapStyleViewController(MindMapEditor *editor, QWidget *parent = nullptr);

    void viewDidLoad() override;
    // Loads the map's values when the element is null; any element leaves the section alone.
    void updateWithSelected(MindMapElement *element, bool readWrite) override;
    bool isColorWellActive() const override;
    void deactivateColorWells() override;

    void setAutoNumberStyle(qint32 style);
    void setAutoRollUpDetection(bool detection);
    void setConnectionStyle(qint32 style);

    void autoNumberingSelected();
    void autoRollUpSelected();
    void connectionStyleSelected();
    void defaultConnectionStyleButtonClicked();
    void backgroundColorSelected();
    void defaultBackgroundButtonClicked();
    void patternButtonClicked();
    void patternSelected(const std::shared_ptr<PatternInfo> &pattern) override;
    void checkboxColorSelected();
    void makeCheckboxColorTintedClicked();
    void defaultCheckboxButtonClicked();
    void noteIndicatorColorSelected();
    void makeNoteIndicatorTintedClicked();
    void defaultNoteIndicatorButtonClicked();
    void mindMapStyleButtonClicked();

    QComboBox *autonumberingPopup() const { return m_autonumberingPopup; }
    QComboBox *autoRollUpPopup() const { return m_autoRollUpPopup; }
    QComboBox *connectionStylePopup() const { return m_connectionStylePopup; }
    QToolButton *defaultConnectionStyleButton() const { return m_defaultConnectionStyleButton; }
    ColorWell *backgroundColorWell() const { return m_backgroundColorWell; }
    QToolButton *backgroundPatternButton() const { return m_backgroundPatternButton; }
    QToolButton *defaultBackgroundColorButton() const { return m_defaultBackgroundColorButton; }
    ColorWell *checkboxColorWell() const { return m_checkboxColorWell; }
    QToolButton *makeCheckboxColorTintedBtn() const { return m_makeCheckboxColorTintedBtn; }
    QToolButton *defaultCheckboxColorButton() const { return m_defaultCheckboxColorButton; }
    ColorWell *noteIndicatorColorWell() const { return m_noteIndicatorColorWell; }
    QToolButton *makeNoteIndicatorTintedButton() const { return m_makeNoteIndicatorTintedButton; }
    QToolButton *defaultNoteIndicatorButton() const { return m_defaultNoteIndicatorButton; }
    QToolButton *mindMapStyleButton() const { return m_mindMapStyleButton; }

private:
    void showPatternPicture(const std::shared_ptr<PatternInfo> &pattern);

    qint32 m_autoNumberStyle = -1;
    bool m_autoRollUpDetection = false;
    qint32 m_connectionStyle = -1;
    // The key of the pattern the pattern button shows; null before the first load.
    QString m_shownPatternKey;

    QLabel *m_mindMapStyleLabel = nullptr;
    QComboBox *m_autonumberingPopup = nullptr;
    QComboBox *m_autoRollUpPopup = nullptr;
    QComboBox *m_connectionStylePopup = nullptr;
    QToolButton *m_defaultConnectionStyleButton = nullptr;
    ColorWell *m_backgroundColorWell = nullptr;
    QToolButton *m_backgroundPatternButton = nullptr;
    QToolButton *m_defaultBackgroundColorButton = nullptr;
    ColorWell *m_checkboxColorWell = nullptr;
    QToolButton *m_makeCheckboxColorTintedBtn = nullptr;
    QToolButton *m_defaultCheckboxColorButton = nullptr;
    ColorWell *m_noteIndicatorColorWell = nullptr;
    QToolButton *m_makeNoteIndicatorTintedButton = nullptr;
    QToolButton *m_defaultNoteIndicatorButton = nullptr;
    QToolButton *m_mindMapStyleButton = nullptr;
};
