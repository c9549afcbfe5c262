/*
 * Holds the user's picture preferences in one process-wide object that is created and filled from
 * the user defaults on first use. Loading replaces only the values found there, so the member
 * defaults stand in for missing ones. The setters change memory only, except the one taking both
 * size and density, which also writes everything back; after the others saveSettings has to be
 * called for a change to last.
 */
#include "core/model/images/CustomImageSettings.h"

#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

const QString ThumbnailSizeKey = QStringLiteral("Images.2.ThumbnailSize");
const QString DefaultDensityKey = QStringLiteral("Images.2.DefaultDensity");
const QString HighResImagesInExportKey = QStringLiteral("Images.2.HighResImagesInExport");
const QString HighResImagesInDesignerKey = QStringLiteral("Images.2.HighResImagesInDesigner");

std::unique_ptr<CustomImageSettings> &sharedSettings()
{
    static std::unique_ptr<CustomImageSettings> settings;
    return settings;
}

// A value that reads as a whole number; the INI file hands numbers back as text.
bool readInteger(const QVariant &value, qint64 *result)
{
    // An absent key gives an invalid value, and returning false lets the caller keep its present
    // setting.
    if (!value.isValid())
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return false;
    // Keep the conversion defined for absurd stored values.
    *result = static_cast<qint64>(std::clamp(number, -1.0e15, 1.0e15));
    return true;
}

} // namespace

CustomImageSettings &CustomImageSettings::customImageSettings()
{
    // Painting threads of the extension programs ask at the same time.
    static std::mutex creation;
    const std::lock_guard<std::mutex> lock(creation);
    std::unique_ptr<CustomImageSettings> &settings = sharedSettings();
    if (!settings) {
        // The lock is still held while the settings load, so loadSettings must not call
        // customImageSettings(): the mutex is not recursive and the thread would wait for itself.
        settings = std::make_unique<CustomImageSettings>();
        settings->loadSettings();
    }
    return *settings;
}

void CustomImageSettings::resetCustomImageSettings()
{
    // References obtained earlier dangle after this, so callers have to ask for the settings
    // again.
    sharedSettings().reset();
}

CustomImageSettings::CustomImageSettings() = default;

void CustomImageSettings::loadSettings()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    qint64 number = 0;
    // The setter brings the stored number into range, so a stored 10 becomes 24.
    if (readInteger(defaults.objectForKey(ThumbnailSizeKey), &number))
        setThumbnailSize(number);
    // Stored as found, without the setter's range check.
    if (readInteger(defaults.objectForKey(DefaultDensityKey), &number))
        m_defaultDensity = number;
    // Presence is tested first because an absent key must leave the member default of true in
    // place.
    if (defaults.objectForKey(HighResImagesInExportKey).isValid())
        m_highResImagesInExport = defaults.boolForKey(HighResImagesInExportKey);
    if (defaults.objectForKey(HighResImagesInDesignerKey).isValid())
        m_highResImagesInDesigner = defaults.boolForKey(HighResImagesInDesignerKey);
}

void CustomImageSettings::saveSettings() const
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setInteger(m_thumbnailSize, ThumbnailSizeKey);
    defaults.setInteger(m_defaultDensity, DefaultDensityKey);
    defaults.setBool(m_highResImagesInExport, HighResImagesInExportKey);
    defaults.setBool(m_highResImagesInDesigner, HighResImagesInDesignerKey);
}

void CustomImageSettings::setHighResImagesInDesigner(bool enabled)
{
    // Setting the same value again posts nothing, so observers react to real changes only.
    if (enabled == m_highResImagesInDesigner)
        return;
    m_highResImagesInDesigner = enabled;
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(CustomImageSettingsChangedNotification), this);
}

void CustomImageSettings::setThumbnailSize(qint64 pixels)
{
    m_thumbnailSize = std::min(std::max(MinimumThumbnailSize, pixels), ThumbnailImageSizeLimit);
}

void CustomImageSettings::setDefaultDensity(qint64 dpi)
{
    m_defaultDensity = std::clamp(dpi, MinimumDensity, MaximumDensity);
}

void CustomImageSettings::setThumbnailSize(qint64 pixels, qint64 dpi)
{
    setThumbnailSize(pixels);
    setDefaultDensity(dpi);
    saveSettings();
}

double CustomImageSettings::defaultImageScale() const
{
    // A density read unchecked from the settings file may be zero or negative.
    const qint64 density = m_defaultDensity > 0 ? m_defaultDensity : 160;
    // A density of 300 gives 1.0, the default of 160 gives 1.875 and 96 gives 3.125.
    return 300.0 / static_cast<double>(density);
}
