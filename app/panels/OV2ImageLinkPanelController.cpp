/*
 * Runs the dialog that decides how an added picture keeps its full size, and writes the answer
 * into an ImageLinkData. executeWithImageLinkData drives it: the constructor reads the remembered
 * mode and size, setLinkData fits them to the picture, and commitToLinkData copies the choice out
 * after OK. The radios are the only store of the chosen mode, and their place in m_radios is the
 * Mode value. The size row follows the mode through updateSizeControls.
 */
#include "app/panels/OV2ImageLinkPanelController.h"

#include "app/kit/PanelButtons.h"
#include "app/panels/ImageSizePopupButtons.h"
#include "core/model/images/CustomImageSettings.h"
#include "core/model/images/ImageLinkData.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString LinkModeKey = QStringLiteral("ImageLinkPanel.2.linkMode");
const QString ImageSizeKey = QStringLiteral("ImageLinkPanel.2.imageSize");

} // namespace

OV2ImageLinkPanelController::OV2ImageLinkPanelController(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(localized("action_add_linked_image"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(localized("image_picker_full_size_image_mode"), this));
    // Indexed by Mode, so the order must match the enum.
    const char *titles[] = {"image_picker_embed_full_size_image", "image_picker_link_source",
                            "image_picker_save_in_mindmap_directory", "node_border_style_none"};
    auto *group = new QButtonGroup(this);
    for (int mode = Embed; mode <= NoFullSize; ++mode) {
        auto *radio = new QRadioButton(localized(titles[mode]), this);
        group->addButton(radio, mode);
        m_radios.append(radio);
    }
    // Listed as the user weighs them: embed, link, save beside the map, none.
    for (int mode : {Embed, LinkSource, SaveInFolder, NoFullSize})
        layout->addWidget(m_radios.at(mode));
    // idClicked reports only clicks by the user, which is why setSelectedLinkMode calls
    // updateSizeControls itself.
    connect(group, &QButtonGroup::idClicked, this, [this](int) { updateSizeControls(); });

    auto *sizeRow = new QHBoxLayout;
    m_sizeLabel = new QLabel(localized("image_picker_full_size_image_limit"), this);
    m_sizePopup = new QComboBox(this);
    ImageSizePopupButtons::applyUploadImageSizes(m_sizePopup);
    sizeRow->addWidget(m_sizeLabel);
    sizeRow->addWidget(m_sizePopup);
    sizeRow->addStretch();
    layout->addLayout(sizeRow);

    const PanelButtons buttons = addPanelButtons(this, layout);
    m_okButton = buttons.ok;
    m_cancelButton = buttons.cancel;

    // No zoom: the panel has nothing to grow into.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    rememberWindowFrame(this, QStringLiteral("OV2ImageLinkPanelFrame"));

    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // Read as a QVariant so that a missing entry can be told from a stored 0, which is Embed. The
    // size needs no such care: setLinkData treats a value below 1 as not remembered.
    const QVariant storedMode = defaults.objectForKey(LinkModeKey);
    if (storedMode.isValid())
        m_defaultLinkMode = storedMode.toInt();
    m_defaultImageSize = defaults.integerForKey(ImageSizeKey);
}

void OV2ImageLinkPanelController::setLinkData(const ImageLinkData &data)
{
    const quint64 options = data.options();
    const qint64 wanted = m_defaultImageSize >= 1 ? m_defaultImageSize : data.uploadSize();
    ImageSizePopupButtons::setImageSize(wanted, m_sizePopup);

    m_radios.at(LinkSource)->setEnabled(options & ImageLinkData::FilePathKnown);
    m_radios.at(SaveInFolder)->setEnabled(!(options & ImageLinkData::CloudLinkAvailable));
    // With nothing remembered, linking to the source is tried first. A remembered LinkSource turns
    // into SaveInFolder when the picture has no cloud link: stored 1 without CloudLinkAvailable
    // gives 2, whose radio was enabled above. A remembered SaveInFolder with a cloud link meets a
    // disabled radio and ends as Embed.
    int mode = LinkSource;
    if (m_defaultLinkMode) {
        mode = *m_defaultLinkMode;
        if (mode == LinkSource)
            mode = (options & ImageLinkData::CloudLinkAvailable) ? LinkSource : SaveInFolder;
    }
    // A remembered choice this picture does not allow would start on a disabled radio.
    if (mode < Embed || mode > NoFullSize || !m_radios.at(mode)->isEnabled())
        mode = Embed;
    setSelectedLinkMode(mode);
}

void OV2ImageLinkPanelController::commitToLinkData(ImageLinkData *data) const
{
    data->setLinkMode(selectedLinkMode());
    // The thumbnail size comes from the shared image settings, as the panel has no control for it.
    data->setThumbnailSize(CustomImageSettings::customImageSettings().thumbnailSize());
    data->setUploadSize(selectedImageSize());
    data->setConvertToPng(false);
}

int OV2ImageLinkPanelController::selectedLinkMode() const
{
    for (int mode = Embed; mode <= NoFullSize; ++mode) {
        if (m_radios.at(mode)->isChecked())
            return mode;
    }
    return NoFullSize;
}

void OV2ImageLinkPanelController::setSelectedLinkMode(int mode)
{
    // In an exclusive group the radio that is on ignores setChecked(false); it goes off when the
    // wanted one goes on. A mode outside the range therefore leaves the selection as it was.
    for (int i = Embed; i <= NoFullSize; ++i)
        m_radios.at(i)->setChecked(i == mode);
    updateSizeControls();
}

qint64 OV2ImageLinkPanelController::selectedImageSize() const
{
    return ImageSizePopupButtons::getImageSizeFromPopup(m_sizePopup);
}

void OV2ImageLinkPanelController::updateSizeControls()
{
    const int mode = selectedLinkMode();
    // A size limit applies only where the panel offers to embed or save a copy. The pop-up keeps
    // its value while hidden, and commitToLinkData still reads it.
    const bool sized = mode == Embed || mode == SaveInFolder;
    m_sizePopup->setHidden(!sized);
    m_sizeLabel->setHidden(!sized);
}

bool OV2ImageLinkPanelController::executeWithImageLinkData(ImageLinkData *data)
{
    if (!data)
        return false;
    // The window may be destroyed while the dialog runs; the QPointer then turns null and the
    // activation below is skipped.
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    bool confirmed = false;
    {
        // The inner block destroys the panel before the former window is activated again.
        OV2ImageLinkPanelController panel(keyWindow);
        panel.setLinkData(*data);
        confirmed = panel.exec() == QDialog::Accepted;
        if (confirmed) {
            // Must come before the defaults are saved, since they are read back from the record.
            // After a cancel both the record and the defaults stay untouched.
            panel.commitToLinkData(data);
            UserDefaults &defaults = UserDefaults::standardUserDefaults();
            defaults.setInteger(data->linkMode(), LinkModeKey);
            defaults.setInteger(data->uploadSize(), ImageSizeKey);
        }
    }
    if (keyWindow)
        keyWindow->activateWindow();
    return confirmed;
}
