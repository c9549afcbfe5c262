#include "core/model/images/PictureHandoff.h"

#include <QThreadPool>

namespace {

// As much as a store keeps decoded ahead of use.
constexpr qint64 HandoffBudget = 256 * 1024 * 1024;

// Each thread its own: a map read on another thread never looks at a handoff being filled.
thread_local PictureHandoff *currentHandoff = nullptr;

} // namespace

PictureHandoff::PictureHandoff()
    : m_previous(currentHandoff)
{
    currentHandoff = this;
}

PictureHandoff::~PictureHandoff()
{
    currentHandoff = m_previous;
    // Letting go of many pictures takes a while, and the window of the map just opened is about
    // to paint: a helper thread does it.
    if (m_pictures.size() >= 1000)
        QThreadPool::globalInstance()->start(
            [pictures = std::move(m_pictures)]() mutable { pictures.clear(); });
}

PictureHandoff *PictureHandoff::current()
{
    return currentHandoff;
}

void PictureHandoff::offer(const QByteArray &bytes, const QImage &image)
{
    if (bytes.isEmpty() || image.isNull() || m_heldBytes + image.sizeInBytes() > HandoffBudget)
        return;
    const auto known = m_pictures.constFind(bytes);
    if (known != m_pictures.cend())
        m_heldBytes -= known->sizeInBytes();
    m_pictures.insert(bytes, image);
    m_heldBytes += image.sizeInBytes();
}

QImage PictureHandoff::decoded(const QByteArray &bytes) const
{
    return m_pictures.value(bytes);
}
