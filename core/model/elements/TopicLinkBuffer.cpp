/*
 * Holds one buffer for the whole process; after clear(), the next assureLink() makes a fresh link.
 */
#include "core/model/elements/TopicLinkBuffer.h"

#include "core/model/elements/DiagramLink.h"

TopicLinkBuffer &TopicLinkBuffer::instance()
{
    static TopicLinkBuffer buffer;
    return buffer;
}

DiagramLink *TopicLinkBuffer::assureLink()
{
    if (!m_link)
        m_link = std::make_shared<DiagramLink>(nullptr);
    return m_link.get();
}
