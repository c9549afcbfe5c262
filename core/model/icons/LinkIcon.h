#pragma once

#include "core/model/icons/NodeIcon.h"

// The mark of a topic's hyperlink, a picture of the application by name.
class LinkIcon final : public NodeIcon
{
public:
    static std::shared_ptr<LinkIcon> create(const QString &imageName);

    // Square of half the picture's pixel width.
    void updateImage() override;

private:
    LinkIcon() = default;
};
