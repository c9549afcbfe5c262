#pragma once

#include <QDialog>
#include <QList>

#include <optional>

class ImageLinkData;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The modal question how a large picture added to a map keeps its full size: embedded in the
// map, linked to its file, saved in the map's folder, or not at all, and up to which size.
class OV2ImageLinkPanelController : public QDialog
{
    Q_OBJECT

public:
    // The link modes of the radios; the first three are ImageLinkData's.
    enum Mode { Embed = 0, LinkSource = 1, SaveInFolder = 2, NoFullSize = 3 };

    explicit OV2ImageLinkPanelController(QWidget *parent = nullptr);

    // Runs the dialog on the record; on OK fills it in, remembers the choice and answers true.
    static bool executeWithImageLinkData(ImageLinkData *data);

    void setLinkData(const ImageLinkData &data);
    void commitToLinkData(ImageLinkData *data) const;
    // The mode of the radio that is on, NoFullSize when none is.
    int selectedLinkMode() const;
    void setSelectedLinkMode(int mode);
    // The size limit chosen in the pop-up.
    qint64 selectedImageSize() const;

    QRadioButton *modeRadio(int mode) const { return m_radios.value(mode); }
    QComboBox *sizePopup() const { return m_sizePopup; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void updateSizeControls();

    QList<QRadioButton *> m_radios; // by mode
    QLabel *m_sizeLabel = nullptr;
    QComboBox *m_sizePopup = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    std::optional<int> m_defaultLinkMode;
    qint64 m_defaultImageSize = 0;
};
