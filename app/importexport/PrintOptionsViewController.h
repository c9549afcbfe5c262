#pragma once

#include "app/importexport/PrintMatrix.h"

#include <QSizeF>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;

// A small picture of the page grid a print will use.
class PrintMatrixPreview : public QWidget
{
    Q_OBJECT

public:
    explicit PrintMatrixPreview(QWidget *parent = nullptr);

    const PrintMatrix &printMatrix() const { return m_printMatrix; }
    // Takes the grid's values, validated.
    void setPrintMatrix(const PrintMatrix &matrix);
    QSize sizeHint() const override { return QSize(180, 120); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PrintMatrix m_printMatrix;
};

// The options shown before a map is printed: mode, range, tile scale, page format, page border
// and background, with the scale and page grid they give. Settings are stored only by
// commitSettings, which the print command calls on OK.
class PrintOptionsViewController : public QWidget
{
    Q_OBJECT

public:
    // The visual-area sizes of the map and of the selection, in points.
    PrintOptionsViewController(const QSizeF &mapSize, const QSizeF &selectionSize,
                               QWidget *parent = nullptr);

    quint64 printMode() const;
    void setPrintMode(quint64 mode);
    bool selectionOnly() const;
    double tileScale() const;
    void setTileScale(double scale);
    quint64 pageFormat() const;
    void setPageFormat(quint64 format);
    quint64 printOptions() const;

    void loadSettings();
    void commitSettings() const;
    // Recomputes the scale text, the page grid and the preview.
    void tileScaleChanged();

    QRadioButton *modeRadio(quint64 mode) const;
    QRadioButton *rangeSelectionRadio() const { return m_rangeSelectionRadio; }
    QSlider *scaleSlider() const { return m_scaleSlider; }
    QLabel *scaleLabel() const { return m_scaleLabel; }
    QLabel *pagesLabel() const { return m_pagesLabel; }
    PrintMatrixPreview *preview() const { return m_preview; }
    QComboBox *pageBorderPopup() const { return m_pageBorderPopup; }
    QCheckBox *transparentBackgroundCheck() const { return m_transparentBackgroundCheck; }

private:
    void initPageFormatPopup();

    QSizeF m_mapSize;
    QSizeF m_selectionSize;
    bool m_allowSelectionRange;
    QList<QRadioButton *> m_modeRadios;
    QRadioButton *m_rangeMindMapRadio = nullptr;
    QRadioButton *m_rangeSelectionRadio = nullptr;
    QSlider *m_scaleSlider = nullptr;
    QLabel *m_scaleLabel = nullptr;
    QLabel *m_pagesLabel = nullptr;
    PrintMatrixPreview *m_preview = nullptr;
    QComboBox *m_pageFormatPopup = nullptr;
    QComboBox *m_pageBorderPopup = nullptr;
    QCheckBox *m_transparentBackgroundCheck = nullptr;
};
