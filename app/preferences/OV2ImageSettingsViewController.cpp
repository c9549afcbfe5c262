/*
 * Builds the picture page and stores the user's choices as they are made. The constructor fills
 * the controls from the shared CustomImageSettings and from getDefaultImageClipping, then connects
 * their signals. Size, density and the two high-resolution boxes share one slot, which writes
 * their values together, while the clipping shape goes through a slot and a storage function of
 * its own. A change of palette redraws the shape pictures in the new ink.
 */
#include "app/preferences/OV2ImageSettingsViewController.h"

#include "app/controls/StyleMenuPictures.h"
#include "app/editor/SegmentedControl.h"
#include "app/panels/ImageSizePopupButtons.h"
#include "core/model/elements/MindMapImage.h"
#include "core/model/images/CustomImageSettings.h"
#include "platform/foundation/Localized.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The row number is both the segment index and the code handed to setDefaultImageClipping:
// choosing the ellipse, row 2, stores 2. Reordering the rows or inserting one in the middle would
// change the meaning of codes already stored, so the order must stay as it is.
constexpr struct
{
    const char *image;
    const char *toolTip;
} ClippingShapes[] = {
    {"border_none_16", "node_border_style_none"},
    {"border_circle_16", "node_border_style_circle"},
    {"border_ellipse_16", "node_border_style_ellipse"},
    {"check_box_uncheck", "node_border_style_square"},
    {"border_round_rect_16", "node_border_style_rounded"},
    {"border_half_round_16", "node_border_style_half_round"},
};

// The shape pictures are drawn in black; they take the text colour so that a dark palette
// shows them too.
QIcon tinted(const QImage &image, const QColor &ink)
{
    // The conversion makes a copy with an alpha channel, which the composition below relies on,
    // and leaves the caller's image untouched.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceIn paints the ink with the alpha already in the picture. A transparent pixel stays
    // transparent and a half-covered edge pixel becomes half-covered ink, so the outline keeps its
    // smooth edges.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(copy.rect(), ink);
    // Painting ends before the copy is read, so that the pixmap is made from the finished picture.
    painter.end();
    return QIcon(QPixmap::fromImage(copy));
}

} // namespace

OV2ImageSettingsViewController::OV2ImageSettingsViewController(QWidget *parent)
    : PreferencesPage(parent)
{
    const CustomImageSettings &settings = CustomImageSettings::customImageSettings();
    auto *form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_thumbnailSizePopup = new QComboBox(this);
    ImageSizePopupButtons::applyThumbnailImageSizes(m_thumbnailSizePopup);
    ImageSizePopupButtons::setImageSize(settings.thumbnailSize(), m_thumbnailSizePopup);
    form->addRow(localized("default_image_size"), m_thumbnailSizePopup);

    auto *densities = new QWidget(this);
    auto *densityLayout = new QVBoxLayout(densities);
    densityLayout->setContentsMargins(0, 0, 0, 0);
    // The group is exclusive by default, so checking one radio clears the others, and it gives a
    // single signal for the four of them.
    auto *group = new QButtonGroup(this);
    m_densityRadio300dpi = new QRadioButton(localized("image_density_default"), densities);
    m_densityRadio240dpi = new QRadioButton(QStringLiteral("240 dpi"), densities);
    m_densityRadio160dpi = new QRadioButton(localized("image_density_default_160"), densities);
    m_densityRadio96dpi = new QRadioButton(QStringLiteral("96 dpi"), densities);
    for (QRadioButton *radio :
         {m_densityRadio300dpi, m_densityRadio240dpi, m_densityRadio160dpi, m_densityRadio96dpi}) {
        group->addButton(radio);
        densityLayout->addWidget(radio);
    }
    // The stored density need not be one of the four values: the nearest range is picked, and the
    // radio's own value is what the next change stores.
    setDefaultDensity(settings.defaultDensity());
    form->addRow(localized("image_density_caption"), densities);

    m_clippingSegments = new SegmentedControl(this);
    // One segment for each row of ClippingShapes keeps segment index and row index the same
    // number, which the pictures, the tool tips and the stored code depend on.
    m_clippingSegments->setSegmentCount(int(std::size(ClippingShapes)));
    m_clippingSegments->setTrackingMode(SegmentedControl::SelectOne);
    tintClippingPictures();
    for (int code = 0; code < int(std::size(ClippingShapes)); ++code)
        m_clippingSegments->setToolTip(localized(QLatin1String(ClippingShapes[code].toolTip)),
                                       code);
    m_clippingSegments->setSelectedSegment(int(getDefaultImageClipping()));
    form->addRow(localized("option_default_image_cropping"), m_clippingSegments);

    auto *highRes = new QWidget(this);
    auto *highResLayout = new QVBoxLayout(highRes);
    highResLayout->setContentsMargins(0, 0, 0, 0);
    m_highResImagesInExportCheck
        = new QCheckBox(localized("option_high_resolution_images_in_export"), highRes);
    m_highResImagesInExportCheck->setChecked(settings.highResImagesInExport());
    m_highResImagesInDesignerCheck
        = new QCheckBox(localized("option_high_resolution_images_in_editor"), highRes);
    m_highResImagesInDesignerCheck->setChecked(settings.highResImagesInDesigner());
    highResLayout->addWidget(m_highResImagesInExportCheck);
    highResLayout->addWidget(m_highResImagesInDesignerCheck);
    form->addRow(localized("option_high_resolution_images_title"), highRes);

    // The Qt signals connected here are sent for the user's actions and not for setChecked or
    // setCurrentIndex. A control set from code, for example through setDefaultDensity, therefore
    // changes what is shown without storing anything.
    connect(m_thumbnailSizePopup, &QComboBox::activated, this,
            &OV2ImageSettingsViewController::imageOptionsChanged);
    connect(group, &QButtonGroup::buttonClicked, this,
            &OV2ImageSettingsViewController::imageOptionsChanged);
    connect(m_highResImagesInExportCheck, &QCheckBox::clicked, this,
            &OV2ImageSettingsViewController::imageOptionsChanged);
    connect(m_highResImagesInDesignerCheck, &QCheckBox::clicked, this,
            &OV2ImageSettingsViewController::imageOptionsChanged);
    connect(m_clippingSegments, &SegmentedControl::segmentClicked, this,
            &OV2ImageSettingsViewController::imageClippingChanged);
}

// Starts from the named pictures on each call instead of recolouring the tinted ones, so it can be
// repeated whenever the palette changes. The control must exist and have its segments.
void OV2ImageSettingsViewController::tintClippingPictures()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    for (int code = 0; code < int(std::size(ClippingShapes)); ++code)
        m_clippingSegments->setImage(
            tinted(styleMenuImageNamed(QLatin1String(ClippingShapes[code].image)), ink), code);
}

void OV2ImageSettingsViewController::changeEvent(QEvent *event)
{
    PreferencesPage::changeEvent(event);
    // The control is null until the constructor has made it; a palette change that comes earlier
    // is passed over, and the constructor tints the pictures itself.
    if (event->type() == QEvent::PaletteChange && m_clippingSegments)
        tintClippingPictures();
}

// Matches the exact value, unlike setDefaultDensity, which works with ranges: 240 gives a radio,
// 250 gives null, so callers must be ready for null.
QRadioButton *OV2ImageSettingsViewController::densityRadio(qint64 dpi) const
{
    switch (dpi) {
    case 300:
        return m_densityRadio300dpi;
    case 240:
        return m_densityRadio240dpi;
    case 160:
        return m_densityRadio160dpi;
    case 96:
        return m_densityRadio96dpi;
    default:
        return nullptr;
    }
}

qint64 OV2ImageSettingsViewController::defaultDensity() const
{
    if (m_densityRadio300dpi->isChecked())
        return 300;
    if (m_densityRadio240dpi->isChecked())
        return 240;
    if (m_densityRadio96dpi->isChecked())
        return 96;
    return 160;
}

// The limits are inclusive lower bounds, tested from the top down: 270 gives 300 dpi, 269 gives
// 240, 130 gives 160 and 129 gives 96. Zero and negative values also end at 96 dpi. The button
// group clears the radio that was on before.
void OV2ImageSettingsViewController::setDefaultDensity(qint64 dpi)
{
    QRadioButton *radio = dpi >= 270 ? m_densityRadio300dpi
                        : dpi >= 200 ? m_densityRadio240dpi
                        : dpi >= 130 ? m_densityRadio160dpi
                                     : m_densityRadio96dpi;
    radio->setChecked(true);
}

// Serves four kinds of control and does not ask which one changed: the values are read from the
// widgets and written again together.
void OV2ImageSettingsViewController::imageOptionsChanged()
{
    CustomImageSettings &settings = CustomImageSettings::customImageSettings();
    settings.setHighResImagesInExport(m_highResImagesInExportCheck->isChecked());
    // Tells the open maps when the switch changes.
    settings.setHighResImagesInDesigner(m_highResImagesInDesignerCheck->isChecked());
    // Size and density go in one call. A density loaded as 250 was shown as 240, so it is 240 that
    // is written here, even if the user only clicked a check box.
    settings.setThumbnailSize(ImageSizePopupButtons::getImageSizeFromPopup(m_thumbnailSizePopup),
                              defaultDensity());
}

void OV2ImageSettingsViewController::imageClippingChanged()
{
    // A negative index means that no segment is selected. It must not reach the cast, which would
    // turn -1 into the largest 64-bit number and store that as the shape.
    const int segment = m_clippingSegments->selectedSegment();
    if (segment >= 0)
        setDefaultImageClipping(quint64(segment));
}
