#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

// Custom scale of an icon for which the user chose none.
inline constexpr double NoIconCustomScale = 0.0;
// Picture icons are named by this prefix followed by the picture's hash.
inline constexpr char CustomIconNamePrefix[] = "#";

// Base of every icon a topic shows: a named picture with a display size in points.
class NodeIcon
{
public:
    virtual ~NodeIcon();
    NodeIcon(const NodeIcon &) = delete;
    NodeIcon &operator=(const NodeIcon &) = delete;

    // Same name and exactly the same custom scale.
    bool isEqualToIcon(const NodeIcon *icon) const;
    void setImageName(const QString &imageName);
    virtual void updateImage();
    // Shown for names that resolve to no picture.
    static QImage missingStockIconImage();
    virtual double customScale() const;
    virtual void setCustomScale(double scale);
    virtual bool hasCustomScale() const;

    // Display size including margins.
    QSizeF size() const { return m_size; }
    qreal hMargin() const { return m_hMargin; }
    qreal vMargin() const { return m_vMargin; }
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    const QString &imageName() const { return m_imageName; }

protected:
    NodeIcon() = default;
    void setSize(const QSizeF &size) { m_size = size; }
    void setMargins(qreal hMargin, qreal vMargin)
    {
        m_hMargin = hMargin;
        m_vMargin = vMargin;
    }

private:
    QString m_imageName;
    QImage m_image;
    QSizeF m_size {20, 20};
    qreal m_hMargin = 0;
    qreal m_vMargin = 0;
};
