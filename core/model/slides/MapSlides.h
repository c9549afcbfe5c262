#pragma once

#include <QList>

#include <memory>

class MapSlide;
class MapSlidesDelegate;
class MapSlidesPresenter;
class MindMap;

// The ordered slides of one map. Changes reach the delegate once per batch and never while the
// list is being loaded.
class MapSlides
{
public:
    explicit MapSlides(MindMap *mindMap);
    ~MapSlides();
    MapSlides(const MapSlides &) = delete;
    MapSlides &operator=(const MapSlides &) = delete;

    qsizetype count() const { return m_slides.size(); }
    const QList<std::shared_ptr<MapSlide>> &slides() const { return m_slides; }
    MapSlidesDelegate *delegate() const { return m_delegate; }
    void setDelegate(MapSlidesDelegate *delegate) { m_delegate = delegate; }
    MapSlidesPresenter *presenter() const { return m_presenter; }
    void setPresenter(MapSlidesPresenter *presenter) { m_presenter = presenter; }
    bool loading() const { return m_loading; }
    qint64 updateCount() const { return m_updateCount; }

    // Empties the list for a read of the slides document; endLoading reports the result once.
    void beginLoading();
    void endLoading();
    void beginUpdate();
    void endUpdate();
    void slidesChanged();
    void doSlidesChanged();

    MapSlide *add();
    // Null (and nothing changed) for an index outside 0 to count.
    MapSlide *insertAtIndex(qsizetype index);
    // Indexes that name no slide change nothing.
    void removeAtIndex(qsizetype index);
    void removeAll();
    void exchangeIndex1(qsizetype index1, qsizetype index2);
    // A target index counts in the list before the move (0 to count).
    void moveFromIndex(qsizetype from, qsizetype to);

private:
    bool isValidIndex(qsizetype index) const { return index >= 0 && index < m_slides.size(); }

    QList<std::shared_ptr<MapSlide>> m_slides;
    qint64 m_updateCount = 0;
    bool m_modified = false;
    bool m_loading = false;
    MindMap *m_mindMap = nullptr;
    MapSlidesDelegate *m_delegate = nullptr;
    MapSlidesPresenter *m_presenter = nullptr;
};
