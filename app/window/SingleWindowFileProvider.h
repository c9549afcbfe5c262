#pragma once

#include "app/storage/OV2Provider.h"

// The files provider of the one-window style: each storage reads its native file when opened
// and writes it back in place on commit.
class SingleWindowFileProvider : public OV2Provider
{
public:
    std::shared_ptr<MindMapStorage> createStorage(const QString &mindMapId) override;
    QString getSourceFileURL(const QString &mindMapId) const override { return mindMapId; }
};
