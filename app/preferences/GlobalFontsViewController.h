#pragma once

#include "app/controls/FontSelectorView.h"
#include "app/preferences/PreferencesPage.h"

class QComboBox;
class QLabel;
class QSlider;

// The fonts page: the five global style-sheet fonts, the note pane's font size, the tool-tip
// font size and the map editor's global scale.
class GlobalFontsViewController : public PreferencesPage, public FontSelectorViewDelegate
{
    Q_OBJECT

public:
    explicit GlobalFontsViewController(QWidget *parent = nullptr);
    ~GlobalFontsViewController() override;

    QString identifier() const override { return QStringLiteral("GlobalFonts"); }
    QString toolbarImageName() const override { return QStringLiteral("textformat.size"); }
    QString toolbarLabelKey() const override { return QStringLiteral("global_fonts_tab_title"); }

    void fontSelectorView(FontSelectorView *view, const QFont &font) override;
    void restoreDefaults();

    void setNotePanelFontSize(qint64 size);

    // The sizes the pop-ups offer, in points; 0 is the default size.
    static QList<int> fontSizeTags();

    // Central themes, main branches, sub-branches, labels, outline.
    const QList<FontSelectorView *> &fontSelectors() const { return m_fontSelectors; }
    QComboBox *noteFontPopup() const { return m_noteFontPopup; }
    QComboBox *toolTipFontPopup() const { return m_toolTipFontPopup; }
    QSlider *globalScaleSlider() const { return m_globalScaleSlider; }
    QLabel *scaleLabel() const { return m_scaleLabel; }

    // The tool-tip font size the user chose, applied once at start.
    static void applyToolTipFontSize();

protected:
    // The font dialog opens for a click on a well or on the fonts button, and closes with the
    // page.
    void hideEvent(QHideEvent *event) override;

private:
    void styleSheetFontsChanged();
    void globalScaleFactorChanged();
    void changeToolTipFontSize();
    static void fillSizes(QComboBox *popup);

    QList<FontSelectorView *> m_fontSelectors;
    QComboBox *m_noteFontPopup = nullptr;
    QComboBox *m_toolTipFontPopup = nullptr;
    QSlider *m_globalScaleSlider = nullptr;
    QLabel *m_scaleLabel = nullptr;
    qint64 m_fontsLock = 0;
    qint64 m_notePanelFontSize = 0;
    int m_noteFontSizeCallback = 0;
};
