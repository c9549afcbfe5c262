#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

class ColorWell;
class CustomStyleSheet;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class SegmentedControl;
class StyleSheet;

// One fill and stroke pair of the palette being edited, with its picture for the list.
class ColorPaletteEntry
{
public:
    static constexpr int PreviewWidth = 108;
    static constexpr int PreviewHeight = 40;

    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    void assign(const ColorPaletteEntry &entry);

    // Drawn on first request after a colour changed.
    QImage getPreviewImage();
    QImage createPalettePreviewImage() const;

private:
    QColor m_fillColor = Qt::white;
    QColor m_strokeColor = Qt::black;
    QImage m_previewImage;
};

// The colour palette page of the style-sheet editor: an ordered list of at least two fill and
// stroke pairs and whether they go by branch or by level. The page keeps its own copy of the
// palette between loading a sheet and saving into one.
class ColorSchemeViewController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 48;
    enum EntrySegment { AddSegment = 0, DeleteSegment, MoveUpSegment, MoveDownSegment };

    explicit ColorSchemeViewController(QWidget *parent = nullptr);
    ~ColorSchemeViewController() override;

    const QList<std::shared_ptr<ColorPaletteEntry>> &colorEntries() const { return m_colorEntries; }

    void loadFromStyleSheet(const StyleSheet *sheet);
    void saveToStyleSheet(CustomStyleSheet *sheet) const;

    // The wells' colours as stored: a fill that is not opaque is the shared clear colour.
    QColor fillColor() const;
    QColor strokeColor() const;
    bool isLevelBased() const;
    void setIsLevelBased(bool levelBased);

    std::shared_ptr<ColorPaletteEntry> currentEntry() const;
    qsizetype selectedIndex() const;
    void selectEntryAtIndex(qsizetype index);
    void loadEntryProperties(const std::shared_ptr<ColorPaletteEntry> &entry);

    void entrySegmentsClicked(int segment);
    // Without a selected row, adding appends at the end and deleting does nothing.
    void addPaletteEntry();
    void deletePaletteEntry();
    void moveEntryUp();
    void moveEntryDown();

    void fillColorSelected();
    void transparentButtonClicked();
    void strokeColorSelected();
    void deriveStrokeColorCheckboxClicked();
    void levelBasedChanged();
    void paletteEntryChanged(const std::shared_ptr<ColorPaletteEntry> &entry);
    void markDocumentModified();

    QListWidget *colorsTable() const { return m_colorsTable; }
    SegmentedControl *entrySegments() const { return m_entrySegments; }
    ColorWell *fillColorWell() const { return m_fillColorWell; }
    ColorWell *strokeColorWell() const { return m_strokeColorWell; }
    QCheckBox *transparentCheck() const { return m_transparentCheck; }
    QCheckBox *deriveStrokeColorBox() const { return m_deriveStrokeColorBox; }

private:
    void viewDidLoad();
    void initPaletteStyleSelector();
    void reloadTable();
    void selectRowQuietly(qsizetype index);
    void tableViewSelectionDidChange();

    QList<std::shared_ptr<ColorPaletteEntry>> m_colorEntries;
    QListWidget *m_colorsTable = nullptr;
    SegmentedControl *m_entrySegments = nullptr;
    QLabel *m_topicColorLabel = nullptr;
    QLabel *m_fillColorLabel = nullptr;
    QLabel *m_strokeColorLabel = nullptr;
    QLabel *m_colorStyleLabel = nullptr;
    ColorWell *m_fillColorWell = nullptr;
    ColorWell *m_strokeColorWell = nullptr;
    QCheckBox *m_transparentCheck = nullptr;
    QCheckBox *m_deriveStrokeColorBox = nullptr;
    QComboBox *m_levelBasedPopup = nullptr;
    // Raised while the page changes the list's selection itself.
    int m_changingSelection = 0;
};
