#pragma once

#include <memory>

class DiagramLink;

// Carries one topic hyperlink from the editor window's link copy to its link paste.
class TopicLinkBuffer
{
public:
    // Created on first use and kept for the life of the process.
    static TopicLinkBuffer &instance();

    DiagramLink *link() const { return m_link.get(); }
    void clear() { m_link.reset(); }
    bool hasLink() const { return m_link != nullptr; }
    // The held link, or a new one that belongs to no topic.
    DiagramLink *assureLink();

private:
    std::shared_ptr<DiagramLink> m_link;
};
