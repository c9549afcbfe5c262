#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

// Base of the icon catalogues.
class StockIconStore
{
public:
    virtual ~StockIconStore() = default;
    // Null in the base.
    virtual QStringList iconNames() const { return {}; }
};

// The registry of stock icon names: each resolves to a resource picture (drawn by the
// application on first use and cached) or to a picture made at run time.
class StockIcons
{
public:
    static StockIcons &instance();
    // Tests only: drops the registry and the catalogues that defined names in it.
    static void resetInstance();

    // A later definition of a name replaces the earlier one.
    void defineIcon(const QString &name, const QString &resourceName);
    void defineRuntimeIcon(const QString &name, const QImage &image);
    // Null for an empty or unknown name, or a resource without picture.
    QImage iconNamed(const QString &name);
    // Forgets cached pictures that nobody else holds.
    void dropUnusedIcons();

    // The application's picture of that resource name; null when there is none.
    static QImage bundleImageNamed(const QString &resourceName);
    // Shown for icon names that resolve to nothing.
    static QImage missingStockIconImage();

    const QHash<QString, QString> &iconResourceMap() const { return m_iconResourceMap; }
    const QHash<QString, QImage> &imageCache() const { return m_imageCache; }
    const QHash<QString, QImage> &runTimeImages() const { return m_runTimeImages; }

private:
    QHash<QString, QString> m_iconResourceMap;
    QHash<QString, QImage> m_imageCache;
    QHash<QString, QImage> m_runTimeImages;
};

// The current catalogue: flat pictures at 48 and 96 pixels, offered in the user's order.
class FlatStockIcons : public StockIconStore
{
public:
    static FlatStockIcons &flatStockIcons();
    // Tests only.
    static void resetInstance();

    FlatStockIcons();

    QStringList iconNames() const override { return m_iconNames; }
    QStringList orderedIconNames() const { return m_orderedIconNames; }

    // size 1 (large) turns every "48" into "96"; any other size every "96" into "48".
    static QString iconNameForBaseName(const QString &name, qint64 iconSize);

    void addImage(const QString &name);
    // Defined so old maps keep showing it, but not offered.
    void addDeprecatedImage(const QString &name);
    void initializeImages();

    // Null when the store has no support folder.
    static QString stockIconsFilePath();
    void loadOrderedIcons();
    void saveOrderedIcons() const;
    bool moveIconFromIndex(qsizetype from, qsizetype to);

private:
    QStringList m_iconNames;
    QStringList m_orderedIconNames;
};

// The legacy catalogue: named icons of older maps and ten number icons drawn at run time.
class NamedDiagramIcons : public StockIconStore
{
public:
    static NamedDiagramIcons &namedDiagramIcons();

    NamedDiagramIcons();

    QStringList iconNames() const override { return m_orderedIcons; }

    void addImage(const QString &resourceName, const QString &iconName);
    void initializeImages();
    void createNumberImages();

private:
    QStringList m_orderedIcons;
};
