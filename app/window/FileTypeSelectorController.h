#pragma once

#include "app/kit/Presenters.h"

#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QRadioButton;

// The accessory under the export panel: the format, and for bitmaps the pixel density and a
// transparent background, for formats that allow it whether only the selection is exported. The
// panel's file type follows the chosen format; the resulting image size is shown, in red when the
// bitmap would be too large; the choices are remembered for the next export.
class FileTypeSelectorController : public QWidget, public FilePanelAccessory
{
    Q_OBJECT

public:
    static const QString FormatDefaultsKey;
    static const QString QualityDefaultsKey;
    static const QString TransparentDefaultsKey;

    // Sizes in points of the whole map's image and of the selection's (empty without one).
    FileTypeSelectorController(const QSizeF &imageSize, const QSizeF &selectionSize,
                               QWidget *parent = nullptr);

    // The pop-up's formats by their extensions, in its order.
    static const QStringList &fileExtensions();

    // Keeps the panel (null when it has finished) and gives it the selected format at once.
    void setSavePanel(QFileDialog *panel) override;
    // The type pop-up's action: the panel's name filter and suffix follow the format.
    void fileTypeFilterChanged();
    // The selected format's extension; null without a panel or a selection.
    QString selectedExtension() const;
    // Shows, hides and enables the controls that depend on the format.
    void imageFormatChanged();

    // The density tag: 2, 3, 4 or 6; the image scale is half of it.
    int selectedImageQuality() const;
    double imageScaleFactor() const { return selectedImageQuality() * 0.5; }
    bool selectionOnly() const;
    bool transparentBackground() const;
    // Remembers the export's extension, density and background for the next export.
    void commitSelectedExportFormat(const QString &extension) const;

    QComboBox *typePopup() const { return m_typePopup; }
    QLabel *qualityLabel() const { return m_qualityLabel; }
    QComboBox *qualityPopup() const { return m_qualityPopup; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QRadioButton *rangeMindMapRadio() const { return m_rangeMindMapRadio; }
    QRadioButton *rangeSelectionRadio() const { return m_rangeSelectionRadio; }
    QCheckBox *transparentCheck() const { return m_transparentCheck; }

private:
    void loadView();

    QSizeF m_imageSize;
    QSizeF m_selectionSize;
    bool m_allowSelectionRange;
    QPointer<QFileDialog> m_savePanel;
    QLabel *m_typeLabel = nullptr;
    QComboBox *m_typePopup = nullptr;
    QLabel *m_qualityLabel = nullptr;
    QComboBox *m_qualityPopup = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QRadioButton *m_rangeMindMapRadio = nullptr;
    QRadioButton *m_rangeSelectionRadio = nullptr;
    QCheckBox *m_transparentCheck = nullptr;
};
