#pragma once

#include <QtGlobal>

// Posted with the settings as object when the editor's full-size picture switch changes.
inline constexpr char CustomImageSettingsChangedNotification[]
    = "CustomImageSettingsChangedNotification";

// The user's picture preferences, kept in the user defaults.
class CustomImageSettings
{
public:
    static constexpr qint64 MinimumThumbnailSize = 24;
    static constexpr qint64 MinimumDensity = 96;
    static constexpr qint64 MaximumDensity = 300;

    // The process-wide settings, read from the user defaults on first use.
    static CustomImageSettings &customImageSettings();
    // Tests only: the next customImageSettings() reads the user defaults afresh.
    static void resetCustomImageSettings();

    CustomImageSettings();

    void loadSettings();
    void saveSettings() const;

    bool highResImagesInExport() const { return m_highResImagesInExport; }
    void setHighResImagesInExport(bool enabled) { m_highResImagesInExport = enabled; }
    bool highResImagesInDesigner() const { return m_highResImagesInDesigner; }
    void setHighResImagesInDesigner(bool enabled);
    // Size limit of newly stored pictures, in pixels.
    qint64 thumbnailSize() const { return m_thumbnailSize; }
    void setThumbnailSize(qint64 pixels);
    // Density of newly embedded pictures, in dots per inch.
    qint64 defaultDensity() const { return m_defaultDensity; }
    void setDefaultDensity(qint64 dpi);
    // Sets both and saves.
    void setThumbnailSize(qint64 pixels, qint64 dpi);

    // Scale of newly embedded pictures: 300 / density.
    double defaultImageScale() const;
    qint64 defaultEmbeddedImageSize() const { return m_thumbnailSize; }

private:
    bool m_highResImagesInExport = true;
    bool m_highResImagesInDesigner = true;
    qint64 m_thumbnailSize = 240;
    qint64 m_defaultDensity = 160;
};
