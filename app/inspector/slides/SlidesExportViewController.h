#pragma once

#include <QWidget>

class QComboBox;
class QLabel;

// The accessory of the slides export's save panel: the pixel density of the PNG pictures. The
// choice is not remembered; each export starts at the normal density.
class SlidesExportViewController : public QWidget
{
    Q_OBJECT

public:
    // The controls are built on first show or on loadView().
    explicit SlidesExportViewController(QWidget *parent = nullptr);

    void loadView();
    bool isViewLoaded() const { return m_qualityPopup != nullptr; }

    // The selected density tag (2, 3, 4 or 6); 2 before the view is loaded.
    int selectedImageQuality() const;
    double imageScaleFactor() const { return selectedImageQuality() * 0.5; }

    QComboBox *qualityPopup() const { return m_qualityPopup; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *m_qualityPopup = nullptr;
    QLabel *m_qualityLabel = nullptr;
};
