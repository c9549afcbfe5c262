#pragma once

#include <QList>
#include <QWidget>

class ColorWell;
class ITextStyle;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QToolButton;
class SegmentedControl;

// Font style bits as the text styles keep them.
enum TextStyleFontAspect : quint64 {
    TextStyleFontBold = 1,
    TextStyleFontItalic = 2,
    TextStyleFontStrikeThrough = 4,
    TextStyleFontUnderline = 8,
};

// The editor of one text style's colours, alignment and font, shared by the topic and label
// frames. Every property has a check box that says whether the style sets it itself; a load
// shows values and check boxes, a commit writes both back. Edits change only the controls until
// the host commits.
class BaseTextStyleFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumFontSize = 8;
    static constexpr int MaximumFontSize = 30;
    // Shown for sizes above the list.
    static constexpr int FallbackFontSize = 9;

    ~BaseTextStyleFrame() override;

    // Takes the font row out of the frame. The row keeps what a load puts in it, and a commit
    // writes the font back exactly as it was loaded.
    virtual void hideFontControls();
    virtual void setCheckBox(QCheckBox *checkBox, bool checked);
    // Told after every edit the user makes.
    virtual void attributesChanged() { }
    virtual void loadFromITextStyle(const ITextStyle *style);
    virtual void commitToITextStyle(ITextStyle *style);

    // Control actions; while a load runs they change nothing.
    void fillColorSelected();
    void textColorSelected();
    void alignmentSelected();
    void fontChanged();
    void checkBoxClicked();
    void transparentButtonClicked();

    void setTrackDocumentChanges(bool track) { m_trackDocumentChanges = track; }
    bool isLoading() const { return m_loading > 0; }

    // The alignment segments' tags, left to right: automatic, left, centre, right.
    static QList<int> alignmentTags();
    // The pop-up's tag for a style's font size: the rounded size when listed, else the next
    // larger listed size, else the fall-back.
    static int fontSizeTagForSize(double fontSize);

    QLabel *fontGroupLabel() const { return m_fontGroupLabel; }
    QLabel *fontSizeLabel() const { return m_fontSizeLabel; }
    QCheckBox *alignmentCheck() const { return m_alignmentCheck; }
    SegmentedControl *alignmentSegments() const { return m_alignmentSegments; }
    QCheckBox *fillColorCheck() const { return m_fillColorCheck; }
    ColorWell *fillColorWell() const { return m_fillColorWell; }
    QToolButton *transparentButton() const { return m_transparentButton; }
    QCheckBox *textColorCheck() const { return m_textColorCheck; }
    ColorWell *textColorWell() const { return m_textColorWell; }
    QCheckBox *fontCheck() const { return m_fontCheck; }
    QCheckBox *boldFontCheck() const { return m_boldFontCheck; }
    QCheckBox *italicFontCheck() const { return m_italicFontCheck; }
    QCheckBox *strikeThroughFontCheck() const { return m_strikeThroughFontCheck; }
    QCheckBox *underlineFontCheck() const { return m_underlineFontCheck; }
    QComboBox *fontSizePopup() const { return m_fontSizePopup; }

protected:
    explicit BaseTextStyleFrame(QWidget *parent = nullptr);

    // Fills and wires the controls once every control of the frame exists.
    virtual void loadView();
    virtual void localizeControls();

    // Rows of the grid; each answers the next free row.
    int addStyleRows(QGridLayout *grid, int row);
    int addColorRows(QGridLayout *grid, int row);
    int addFontRows(QGridLayout *grid, int row);
    static QWidget *rowOf(QWidget *parent, const QList<QWidget *> &widgets);
    // The property's check box goes on, then the frame is told of the edit.
    void userEdited(QCheckBox *checkBox);

    qint64 m_loading = 0;
    bool m_trackDocumentChanges = false;

    QGridLayout *m_grid = nullptr;
    QLabel *m_styleLabel = nullptr;
    QLabel *m_fontGroupLabel = nullptr;
    QLabel *m_fontSizeLabel = nullptr;
    QCheckBox *m_alignmentCheck = nullptr;
    SegmentedControl *m_alignmentSegments = nullptr;
    QCheckBox *m_fillColorCheck = nullptr;
    ColorWell *m_fillColorWell = nullptr;
    QToolButton *m_transparentButton = nullptr;
    QCheckBox *m_textColorCheck = nullptr;
    ColorWell *m_textColorWell = nullptr;
    QCheckBox *m_fontCheck = nullptr;
    QCheckBox *m_boldFontCheck = nullptr;
    QCheckBox *m_italicFontCheck = nullptr;
    QCheckBox *m_strikeThroughFontCheck = nullptr;
    QCheckBox *m_underlineFontCheck = nullptr;
    QComboBox *m_fontSizePopup = nullptr;

private:
    bool m_fontControlsHidden = false;
    // The font as loaded, written back while the font row is hidden.
    bool m_loadedFontCustomized = false;
    quint64 m_loadedFontStyle = 0;
    double m_loadedFontScale = 1.0;
};
