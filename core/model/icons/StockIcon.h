#pragma once

#include "core/model/icons/NodeIcon.h"

// An icon of the application's stock catalogues, by name.
class StockIcon final : public NodeIcon
{
public:
    static std::shared_ptr<StockIcon> create(const QString &imageName);

    // Square: 0.625 points per pixel up to 32 pixels, 0.5 above.
    void updateImage() override;

private:
    StockIcon() = default;
};
