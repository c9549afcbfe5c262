#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

inline constexpr char BlankPatternKey[] = ".system.blank";
inline constexpr char SystemPatternKeyPrefix[] = ".system.";
inline constexpr char CustomPatternKeyPrefix[] = "#";

// One background pattern: its key, its picture and the colours derived from it. Built-in
// patterns name a picture that is made on first use.
class PatternInfo
{
public:
    static std::shared_ptr<PatternInfo> patternInfoWithKey(const QString &key,
                                                           const QString &resource);
    static std::shared_ptr<PatternInfo> blankPattern();

    PatternInfo(const QString &key, const QString &resource);
    PatternInfo(const QString &key, const QImage &image);
    virtual ~PatternInfo();
    PatternInfo(const PatternInfo &) = delete;
    PatternInfo &operator=(const PatternInfo &) = delete;

    bool isValid() const;
    virtual bool isCustomPattern() const;
    bool isBlank() const { return m_isBlank; }
    QString key() const { return m_key; }
    QImage image() const;
    void setImage(const QImage &image);
    // Invalid when there is no picture.
    QColor averageColor() const;
    void setAverageColor(const QColor &color);

    // A brush that tiles the picture; Qt::NoBrush without one.
    QBrush patternColor() const;
    // Null without a picture.
    QImage previewImageOfSize(const QSize &size, qreal radius) const;
    // Pictures of at least 1024 x 1024 cover the area instead of being tiled; false for smaller
    // ones, which the caller tiles.
    bool stretchDrawBackgroundImage(QPainter &painter, const QSizeF &area) const;
    // Where a picture of that size is drawn to cover the area; empty when it is not stretched.
    static QRectF stretchedImageRect(const QSize &imageSize, const QSizeF &area);
    // The mean of the picture's premultiplied 8-bit RGBA values; invalid without a picture.
    QColor calcAverageColor() const;

protected:
    struct BlankTag
    {
    };
    explicit PatternInfo(BlankTag);

private:
    bool m_isBlank = false;
    QString m_key;
    mutable QString m_resource;
    mutable QImage m_image;
    mutable std::optional<QColor> m_averageColor;
};

// A picture of the user's, kept in the user pattern folder under its hash.
class CustomPattern : public PatternInfo
{
public:
    static std::shared_ptr<CustomPattern> customPatternWithKey(const QString &key,
                                                               const QImage &image);

    CustomPattern(const QString &key, const QImage &image);

    bool isCustomPattern() const override;
    QString hashValue() const;
};
