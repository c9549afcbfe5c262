#pragma once

// A provider with a fixed id that accepts the map ids it is told, registered for a test.

#include "core/formats/MindMapProvider.h"
#include "core/formats/MindMapProviders.h"

#include <QImage>
#include <QSet>

class FakeHistoryProvider : public MindMapProvider
{
public:
    FakeHistoryProvider(const QString &id, const QSet<QString> &validIds)
        : MindMapProvider(Directory)
        , m_validIds(validIds)
        , m_id(id)
    { }

    QString id() const override { return m_id; }
    bool isValidMapId(const QString &mindMapId) const override
    {
        return m_validIds.contains(mindMapId);
    }
    QImage iconImage() const override
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    }

    QSet<QString> m_validIds;

private:
    QString m_id;
};

// Registers providers for one test and forgets them afterwards.
class RegisteredProviders
{
public:
    ~RegisteredProviders() { MindMapProviders::resetInstance(); }

    std::shared_ptr<FakeHistoryProvider> add(const QString &id, const QSet<QString> &validIds)
    {
        auto provider = std::make_shared<FakeHistoryProvider>(id, validIds);
        MindMapProviders::instance().registerProvider(provider);
        return provider;
    }
};
