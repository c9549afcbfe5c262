#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class ColorWell;
class CustomStyleSheet;
class PatternInfo;
class QComboBox;
class QLabel;
class QPushButton;
class StyleSheet;

// The general page of the style-sheet editor: the map's background colour and pattern, the
// default text colour, the checkbox and note-indicator colours (fixed, or automatic: tinted by
// the topic colours) and how relations connect to topics.
class GeneralStyleOptionsController : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralStyleOptionsController(QWidget *parent = nullptr);
    ~GeneralStyleOptionsController() override;

    void loadFromStyleSheet(const StyleSheet *sheet);
    void saveToStyleSheet(CustomStyleSheet *sheet) const;

    QColor backgroundColor() const;
    QColor fontColor() const;
    const std::shared_ptr<PatternInfo> &selectedPattern() const { return m_selectedPattern; }
    void setSelectedPattern(const std::shared_ptr<PatternInfo> &pattern);

    void makeCheckboxColorTintedClicked();
    void makeNoteIndicatorColorTintedClicked();
    void notifyStyleModified();
    void markDocumentModified();
    // Cancelling the picker keeps the pattern; picking the blank pattern removes it.
    void backgroundPatternClicked();
    void updatePatternButton(const std::shared_ptr<PatternInfo> &pattern);

    QPushButton *backgroundPatternButton() const { return m_backgroundPatternButton; }
    ColorWell *checkboxColorWell() const { return m_checkboxColorWell; }
    ColorWell *noteIndicatorColorWell() const { return m_noteIndicatorColorWell; }
    QPushButton *makeNoteIndicatorTintedButton() const { return m_makeNoteIndicatorTintedButton; }
    QComboBox *connectionStylePopup() const { return m_connectionStylePopup; }

private:
    void viewDidLoad();

    QLabel *m_generalLabel = nullptr;
    QLabel *m_backgroundColorLabel = nullptr;
    QLabel *m_backgroundPatternLabel = nullptr;
    QLabel *m_fontColorLabel = nullptr;
    QLabel *m_checkboxColorLabel = nullptr;
    QLabel *m_noteIndicatorColorLabel = nullptr;
    QLabel *m_connectionLabel = nullptr;
    ColorWell *m_backgroundColorWell = nullptr;
    QPushButton *m_backgroundPatternButton = nullptr;
    ColorWell *m_fontColorWell = nullptr;
    ColorWell *m_checkboxColorWell = nullptr;
    QPushButton *m_makeCheckboxColorTintedBtn = nullptr;
    ColorWell *m_noteIndicatorColorWell = nullptr;
    QPushButton *m_makeNoteIndicatorTintedButton = nullptr;
    QComboBox *m_connectionStylePopup = nullptr;
    std::shared_ptr<PatternInfo> m_selectedPattern;
};
