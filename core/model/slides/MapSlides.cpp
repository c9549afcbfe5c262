/*
 * Keeps the ordered slides of a map and turns edits of the list into notifications. An edit
 * changes the list, tells the presenter when slides go away, and ends in slidesChanged, which
 * reports at once or, between beginUpdate and endUpdate, sets a flag for the outermost endUpdate.
 * Loading calls the delegate directly, so reading slides does not mark the map as modified.
 */
#include "core/model/slides/MapSlides.h"

#include "core/model/MindMap.h"
#include "core/model/interfaces/MapSlidesDelegate.h"
#include "core/model/interfaces/MapSlidesPresenter.h"
#include "core/model/slides/MapSlide.h"

#include <algorithm>
#include <utility>

MapSlides::MapSlides(MindMap *mindMap)
    : m_mindMap(mindMap)
{ }

MapSlides::~MapSlides() = default;

void MapSlides::beginLoading()
{
    m_loading = true;
    // Kept alive until the presenter has let go of them.
    const QList<std::shared_ptr<MapSlide>> removed = std::exchange(m_slides, {});
    if (m_presenter)
        m_presenter->allSlidesDeleted();
    if (m_delegate)
        m_delegate->slidesChanged(this);
}

void MapSlides::endLoading()
{
    m_loading = false;
    if (m_delegate)
        m_delegate->slidesChanged(this);
}

void MapSlides::beginUpdate()
{
    if (m_updateCount == 0)
        m_modified = false;
    ++m_updateCount;
}

void MapSlides::endUpdate()
{
    // A call without a matching beginUpdate is ignored, which keeps the count from going negative.
    if (m_updateCount == 0)
        return;
    --m_updateCount;
    if (m_updateCount == 0 && m_modified)
        doSlidesChanged();
}

void MapSlides::slidesChanged()
{
    if (m_updateCount == 0)
        doSlidesChanged();
    else
        m_modified = true;
}

void MapSlides::doSlidesChanged()
{
    if (m_loading || !m_delegate)
        return;
    if (m_mindMap)
        m_mindMap->markModified();
    m_delegate->slidesChanged(this);
}

MapSlide *MapSlides::add()
{
    return insertAtIndex(m_slides.size());
}

MapSlide *MapSlides::insertAtIndex(qsizetype index)
{
    if (index < 0 || index > m_slides.size())
        return nullptr;
    auto slide = std::make_shared<MapSlide>(m_mindMap);
    m_slides.insert(index, slide);
    slidesChanged();
    return slide.get();
}

void MapSlides::removeAtIndex(qsizetype index)
{
    if (!isValidIndex(index))
        return;
    // The local reference keeps the slide alive until the presenter has been told, although the
    // list no longer holds it.
    const std::shared_ptr<MapSlide> slide = m_slides.takeAt(index);
    if (m_presenter)
        m_presenter->slideDeleted(slide.get());
    slidesChanged();
}

void MapSlides::removeAll()
{
    const QList<std::shared_ptr<MapSlide>> removed = std::exchange(m_slides, {});
    if (m_presenter)
        m_presenter->allSlidesDeleted();
    slidesChanged();
}

void MapSlides::exchangeIndex1(qsizetype index1, qsizetype index2)
{
    if (!isValidIndex(index1) || !isValidIndex(index2))
        return;
    m_slides.swapItemsAt(index1, index2);
    slidesChanged();
}

void MapSlides::moveFromIndex(qsizetype from, qsizetype to)
{
    if (!isValidIndex(from) || to < 0)
        return;
    to = std::min(to, m_slides.size());
    if (from == to)
        return;
    // Neighbours are exchanged one step at a time, as every reorderable list of the map does.
    if (to < from) {
        // Moving D from 3 to 1 in A B C D swaps it with C, then with B, giving A D B C.
        for (qsizetype index = from; index > to; --index)
            m_slides.swapItemsAt(index, index - 1);
    } else {
        // The loop stops at to - 1 because taking the slide out shifts its followers down: moving
        // B from 1 to 3 in A B C D gives A C B D, with B just before the slide that stood at 3.
        for (qsizetype index = from; index < to - 1; ++index)
            m_slides.swapItemsAt(index, index + 1);
    }
    slidesChanged();
}
