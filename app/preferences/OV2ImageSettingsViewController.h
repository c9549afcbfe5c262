#pragma once

#include "app/preferences/PreferencesPage.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class SegmentedControl;

// The picture page: the size new pictures are reduced to, their density, full-resolution
// pictures in exports and in the editor, and the clipping shape of new pictures.
class OV2ImageSettingsViewController : public PreferencesPage
{
    Q_OBJECT

public:
    explicit OV2ImageSettingsViewController(QWidget *parent = nullptr);

    QString identifier() const override { return QStringLiteral("ImageOptions"); }
    QString toolbarImageName() const override { return QStringLiteral("photo.on.rectangle"); }
    QString toolbarLabelKey() const override
    {
        return QStringLiteral("image_settings_dialog_title");
    }

    // 300, 240 or 96 when that radio is on, else 160.
    qint64 defaultDensity() const;
    // Switches on the radio whose range holds the density.
    void setDefaultDensity(qint64 dpi);

    QComboBox *thumbnailSizePopup() const { return m_thumbnailSizePopup; }
    QRadioButton *densityRadio(qint64 dpi) const;
    SegmentedControl *clippingSegments() const { return m_clippingSegments; }
    QCheckBox *highResImagesInDesignerCheck() const { return m_highResImagesInDesignerCheck; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // The shape pictures in the palette's text colour.
    void tintClippingPictures();
    void imageOptionsChanged();
    void imageClippingChanged();

    QComboBox *m_thumbnailSizePopup = nullptr;
    QRadioButton *m_densityRadio300dpi = nullptr;
    QRadioButton *m_densityRadio240dpi = nullptr;
    QRadioButton *m_densityRadio160dpi = nullptr;
    QRadioButton *m_densityRadio96dpi = nullptr;
    SegmentedControl *m_clippingSegments = nullptr;
    QCheckBox *m_highResImagesInExportCheck = nullptr;
    QCheckBox *m_highResImagesInDesignerCheck = nullptr;
};
