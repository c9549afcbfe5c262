// The undo side of OvmxMindMapWriter: an undo state is its topics' pieces, taken over run by run
// from the state before it where its topics stand unchanged, and the document's bytes around
// them. Only the topics a change marked are written again.

#include "core/formats/OvmxMindMapWriter.h"

#include "core/formats/OvmxTopicOrder.h"
#include "core/formats/OvmxUndoPieces.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/elements/TopicTreeChanges.h"
#include "core/support/Parallel.h"
#include "core/support/XmlStreamWriter.h"

#include <algorithm>
#include <mutex>

namespace {

// Topics of one run a state writes; a run is taken over whole or written again.
constexpr qsizetype TopicsPerRun = 1024;

// The kept pieces of the maps edited last. A map that went may leave its pieces here until
// others push them out: they are only compared, never followed.
class UndoPieceStore
{
public:
    static UndoPieceStore &store()
    {
        static UndoPieceStore pieces;
        return pieces;
    }

    std::shared_ptr<const OvmxKeptPieces> take(const MindMap *map)
    {
        const std::lock_guard lock(m_mutex);
        return takeLocked(map);
    }

    // The map's pieces written ahead so far, new ones when it has none; null when it has those
    // of a state, which leave nothing to write ahead. Put back when written further.
    std::shared_ptr<OvmxKeptPieces> takeToPrepare(const MindMap *map)
    {
        const std::lock_guard lock(m_mutex);
        std::shared_ptr<OvmxKeptPieces> pieces = takeLocked(map);
        if (!pieces) {
            pieces = std::make_shared<OvmxKeptPieces>();
            pieces->preparedTo = 0;
        } else if (pieces->preparedTo < 0) {
            m_maps.insert(m_maps.begin(), {map, std::move(pieces)});
            return nullptr;
        }
        return pieces;
    }

    void put(const MindMap *map, std::shared_ptr<OvmxKeptPieces> pieces)
    {
        const std::lock_guard lock(m_mutex);
        m_maps.insert(m_maps.begin(), {map, std::move(pieces)});
        if (m_maps.size() > MapsKept)
            m_maps.pop_back();
    }

    // The map's pieces, left in the store.
    std::shared_ptr<const OvmxKeptPieces> find(const MindMap *map)
    {
        const std::lock_guard lock(m_mutex);
        for (const auto &[listed, pieces] : m_maps) {
            if (listed == map)
                return pieces;
        }
        return nullptr;
    }

    void forget(const MindMap *map)
    {
        // Released outside the lock: a big map's pieces take a while to free.
        std::shared_ptr<OvmxKeptPieces> pieces;
        const std::lock_guard lock(m_mutex);
        pieces = takeLocked(map);
    }

private:
    std::shared_ptr<OvmxKeptPieces> takeLocked(const MindMap *map)
    {
        for (auto it = m_maps.begin(); it != m_maps.end(); ++it) {
            if (it->first == map) {
                auto pieces = std::move(it->second);
                m_maps.erase(it);
                return pieces;
            }
        }
        return nullptr;
    }

    static constexpr std::size_t MapsKept = 8;
    std::mutex m_mutex;
    std::vector<std::pair<const MindMap *, std::shared_ptr<OvmxKeptPieces>>> m_maps;
};

// The state of the bytes written around the topics; null when they hold no topics.
std::shared_ptr<const OvmxUndoState> stateAround(const QByteArray &frame, qsizetype topicsAt,
                                                 OvmxPieceRuns runs, const QList<qint64> &parents)
{
    const qsizetype headSize = topicsAt - OvmxUndoState::TopicsOpen.size();
    if (topicsAt < 0 || headSize < 0
        || QByteArrayView(frame).sliced(headSize, OvmxUndoState::TopicsOpen.size())
            != OvmxUndoState::TopicsOpen)
        return nullptr;
    return std::make_shared<const OvmxUndoState>(frame.first(headSize), frame.sliced(topicsAt),
                                                 std::move(runs), parents);
}

// The map's themes, as an order of its topics was taken under them.
QList<const MindMapNode *> themesOf(const MindMap *mindMap)
{
    QList<const MindMapNode *> themes;
    themes.reserve(mindMap->centralThemes().size());
    for (const auto &theme : mindMap->centralThemes())
        themes.append(theme.get());
    return themes;
}

// Whether the order a snapshot wrote holds as many topics as the map, under the same themes.
bool orderFitsTheMap(const OvmxKeptPieces &kept, const MindMap *mindMap)
{
    return kept.writtenOrder.size() == mindMap->nodes().size() && kept.themes == themesOf(mindMap);
}

// Pieces written ahead of every topic become those of a state that kept its order.
void finishPreparedPieces(OvmxKeptPieces &kept)
{
    kept.writtenOrder = std::move(kept.order);
    kept.writtenParents = kept.orderParents;
    kept.treeGeneration = kept.orderGeneration;
    kept.themes = std::move(kept.orderThemes);
    kept.preparedTo = -1;
    kept.order.clear();
    kept.orderedTopics.clear();
    kept.orderParents.clear();
    kept.orderThemes.clear();
}

} // namespace

OvmxMindMapWriter::TopicPieces::TopicPieces(std::shared_ptr<const OvmxKeptPieces> keptPieces)
    : kept(std::move(keptPieces))
    , earlier(kept ? kept->state.get() : nullptr)
{ }

OvmxMindMapWriter::TopicPieces::Place OvmxMindMapWriter::TopicPieces::placeOf(qsizetype place) const
{
    const std::size_t run = earlier->runOf(place);
    return {qsizetype(run), place - earlier->runStarts()[run]};
}

const OvmxTopicPiece *OvmxMindMapWriter::TopicPieces::earlierPiece(qsizetype place) const
{
    if (place < 0)
        return nullptr;
    const Place at = placeOf(place);
    return &earlier->runs()[std::size_t(at.run)]->pieces[std::size_t(at.index)];
}

QByteArrayView OvmxMindMapWriter::TopicPieces::earlierBytes(qsizetype place) const
{
    const Place at = placeOf(place);
    const OvmxPieceRun &run = *earlier->runs()[std::size_t(at.run)];
    return run.bytesOf(run.pieces[std::size_t(at.index)]);
}

qsizetype OvmxMindMapWriter::TopicPieces::findEarlier(const MindMapNode *node, qsizetype guess)
{
    constexpr qsizetype Window = 64;
    const qsizetype count = earlierCount();
    if (count == 0)
        return -1;
    for (qsizetype step = 0; step <= 2 * Window; ++step) {
        const qsizetype place = guess + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
        if (place >= 0 && place < count && earlierPiece(place)->node == node)
            return place;
    }
    if (misses++ < Window)
        return -1;
    if (index.isEmpty()) {
        index.reserve(count);
        for (qsizetype place = 0; place < count; ++place)
            index.insert(earlierPiece(place)->node, place);
    }
    return index.value(node, -1);
}

qsizetype OvmxMindMapWriter::TopicPieces::keptRunLength(const QList<MindMapNode *> &nodes,
                                                        const std::vector<char> &marks,
                                                        qsizetype index, qsizetype place) const
{
    if (place < 0)
        return 0;
    const Place at = placeOf(place);
    if (at.index != 0)
        return 0;
    const OvmxPieceRun &run = *earlier->runs()[std::size_t(at.run)];
    const qsizetype length = qsizetype(run.pieces.size());
    if (index + length > nodes.size())
        return 0;
    for (qsizetype k = 0; k < length; ++k) {
        if (nodes.at(index + k) != run.pieces[std::size_t(k)].node
            || marks[std::size_t(index + k)] != 0)
            return 0;
    }
    return length;
}

void OvmxMindMapWriter::TopicPieces::plan(
    const QList<MindMapNode *> &nodes, const std::vector<char> &marks,
    const std::function<void(qsizetype, const OvmxTopicPiece &)> &checkKept)
{
    const qsizetype count = nodes.size();
    earlierPlaces.assign(std::size_t(count), -1);
    segments.clear();
    qsizetype pendingFrom = 0;
    qsizetype lastPlace = -1;
    for (qsizetype index = 0; index < count;) {
        const qsizetype place
            = findEarlier(nodes.at(index), lastPlace >= 0 ? lastPlace + 1 : index);
        if (place >= 0)
            lastPlace = place;
        const qsizetype length = keptRunLength(nodes, marks, index, place);
        if (length == 0) {
            earlierPlaces[std::size_t(index)] = place;
            ++index;
            continue;
        }
        if (index > pendingFrom)
            segments.push_back({nullptr, pendingFrom, index});
        const auto &run = earlier->runs()[std::size_t(placeOf(place).run)];
        if (checkKept) {
            for (qsizetype k = 0; k < length; ++k)
                checkKept(index + k, run->pieces[std::size_t(k)]);
        }
        segments.push_back({run, index, index + length});
        index += length;
        pendingFrom = index;
        lastPlace = place + length - 1;
    }
    if (count > pendingFrom)
        segments.push_back({nullptr, pendingFrom, count});
}

qsizetype OvmxMindMapWriter::TopicPieces::averagePieceSize() const
{
    constexpr qsizetype Unknown = 256;
    if (!earlier || earlierCount() == 0)
        return Unknown;
    qsizetype bytes = 0;
    for (const auto &run : earlier->runs())
        bytes += run->bytes.size();
    return bytes / earlierCount() + 1;
}

MindMapUndoState OvmxMindMapWriter::captureUndoState(MindMap *mindMap, qsizetype *topicsWritten)
{
    OvmxMindMapWriter writer(mindMap);
    if (topicsWritten)
        *topicsWritten = 0;
    if (!mindMap)
        return MindMapUndoState::fromBytes(writer.writeMindMap());
    writer.m_pieces = std::make_shared<TopicPieces>(UndoPieceStore::store().take(mindMap));
    const quint64 marksBefore = MindMapNode::savedFormMarks();
    // The bytes around the topics; the topics went to the pieces.
    const QByteArray frame = writer.writeMindMap();
    TopicPieces &pieces = *writer.m_pieces;
    if (topicsWritten)
        *topicsWritten = pieces.rewritten;
    auto kept = std::make_shared<OvmxKeptPieces>();
    kept->state = stateAround(frame, pieces.topicsAt, std::move(pieces.runs), writer.m_parentIds);
    kept->writtenOrder = writer.m_nodes;
    kept->writtenParents = writer.m_parentIds;
    kept->treeGeneration = pieces.treeGeneration;
    kept->themes = themesOf(mindMap);
    kept->marksTakenAt = marksBefore;
    const std::shared_ptr<const OvmxUndoState> state = kept->state;
    writer.m_pieces.reset();
    UndoPieceStore::store().put(mindMap, std::move(kept));
    if (!state)
        return MindMapUndoState::fromBytes(frame);
    return MindMapUndoState(state);
}

void OvmxMindMapWriter::writeUndoTopics(XmlStreamNode topics)
{
    // Each topic's mark, taken once: the walk took them when it ran, else the few topics marked
    // since the earlier state took every mark tell, or every topic is looked at.
    if (m_marked.size() != std::size_t(m_nodes.size()) && !takeRecentMarks()) {
        m_marked.resize(std::size_t(m_nodes.size()));
        // Each topic is visited for its mark alone: a big map's on several threads.
        forRangesInParallel(
            m_nodes.size(), TopicsPerRun * 4, [this](qsizetype begin, qsizetype end) {
                for (qsizetype index = begin; index < end; ++index)
                    m_marked[std::size_t(index)] = char(m_nodes.at(index)->takeSavedFormChanged());
            });
    }
    std::function<void(qsizetype, const OvmxTopicPiece &)> checkKept;
    if (checkingUndoPieces()) {
        checkKept = [this](qsizetype index, const OvmxTopicPiece &piece) {
            checkKeptPiece(m_nodes.at(index), piece);
        };
    }
    m_pieces->plan(m_nodes, m_marked, checkKept);
    m_pieces->runs = writePieceRuns();
    // The topics' place in the document: the bytes around them go on as after the last one.
    XmlStreamWriter *out = topics.writer();
    out->closeTo(topics.depth());
    out->openForChildren();
    m_pieces->topicsAt = out->size();
}

bool OvmxMindMapWriter::takeRecentMarks()
{
    // Only where the topics are those whose marks the earlier state took: a topic that came
    // since starts marked without being counted.
    if (!m_pieces->orderKeptWhole)
        return false;
    const quint64 takenAt = m_pieces->kept->marksTakenAt;
    std::vector<const MindMapNode *> marked;
    if (takenAt == OvmxKeptPieces::MarksUnknown
        || !MindMapNode::markedBetween(takenAt, MindMapNode::savedFormMarks(), marked))
        return false;
    m_marked.assign(std::size_t(m_nodes.size()), 0);
    for (const MindMapNode *node : marked) {
        // Compared as a pointer: a topic marked since may be gone, never to come back as
        // another while the order stands.
        const auto at = std::find(m_nodes.cbegin(), m_nodes.cend(), node);
        if (at != m_nodes.cend())
            m_marked[std::size_t(at - m_nodes.cbegin())] |= char((*at)->takeSavedFormChanged());
    }
    return true;
}

OvmxPieceRuns OvmxMindMapWriter::writePieceRuns()
{
    // The topics to write are cut into runs of about equal length; each is written apart, on
    // several threads when there are many.
    struct Cut
    {
        qsizetype begin;
        qsizetype end;
        std::size_t slot;
    };
    TopicPieces &pieces = *m_pieces;
    OvmxPieceRuns runs;
    std::vector<Cut> cuts;
    for (const TopicPieces::Segment &segment : pieces.segments) {
        if (segment.kept) {
            runs.push_back(segment.kept);
            continue;
        }
        const qsizetype length = segment.end - segment.begin;
        const qsizetype parts = (length + TopicsPerRun - 1) / TopicsPerRun;
        for (qsizetype part = 0; part < parts; ++part) {
            cuts.push_back({segment.begin + length * part / parts,
                            segment.begin + length * (part + 1) / parts, runs.size()});
            runs.push_back(nullptr);
        }
    }
    // Pieces are written at the depth of a document's topics, whose bytes they stand for.
    XmlStreamWriter frame(XmlStreamWriter::Format::Indented);
    frame.startElement(cOrvellaRootTagName);
    frame.startElement("mindmap");
    frame.startElement("topics");
    const qsizetype perTopic = pieces.averagePieceSize();
    runInParallel(qsizetype(cuts.size()), [&](qsizetype c) {
        const Cut &cut = cuts[std::size_t(c)];
        XmlStreamWriter out = frame.continuation(perTopic * (cut.end - cut.begin) + 4096);
        auto run = std::make_shared<OvmxPieceRun>();
        run->pieces.resize(std::size_t(cut.end - cut.begin));
        for (qsizetype index = cut.begin; index < cut.end; ++index)
            writePiece(out, frame.depth(), index, run->pieces[std::size_t(index - cut.begin)]);
        run->bytes = out.finish();
        for (std::size_t piece = 0; piece < run->pieces.size(); ++piece) {
            if (run->pieces[piece].offGrid)
                run->offGrid.push_back(qint32(piece));
        }
        runs[cut.slot] = std::move(run);
    });
    return runs;
}

bool OvmxMindMapWriter::prepareUndoPieces(MindMap *mindMap, qsizetype topics)
{
    if (!mindMap)
        return true;
    std::shared_ptr<OvmxKeptPieces> kept = UndoPieceStore::store().takeToPrepare(mindMap);
    if (!kept)
        return true;
    // The order is taken again once topics came or went; pieces written in the earlier order
    // could hold two of one topic, the older one stale, so the writing begins again. A topic
    // that moved in it since is written again by the state.
    if (kept->order.isEmpty() || !kept->orderedTopics.isSharedWith(mindMap->nodes())) {
        if (!kept->order.isEmpty()) {
            kept->state.reset();
            kept->preparedTo = 0;
        }
        kept->orderedTopics = mindMap->nodes();
        kept->orderGeneration = MindMapNode::treeGeneration();
        OvmxTopicOrder::collect(mindMap, kept->order, kept->orderParents);
        kept->orderThemes = themesOf(mindMap);
    }
    const qsizetype count = kept->order.size();
    if (kept->preparedTo == 0)
        kept->marksTakenAt = MindMapNode::savedFormMarks();
    const qsizetype begin = std::min(kept->preparedTo, count);
    const qsizetype end = std::min(count, begin + std::max<qsizetype>(topics, 1));
    OvmxMindMapWriter writer(mindMap);
    writer.m_nodes = kept->order;
    writer.m_marked.assign(std::size_t(count), 0);
    writer.m_pieces = std::make_shared<TopicPieces>(nullptr);
    writer.m_pieces->earlierPlaces.assign(std::size_t(count), -1);
    if (end > begin)
        writer.m_pieces->segments.push_back({nullptr, begin, end});
    // What is written ahead stands for the topics as they are now.
    for (qsizetype index = begin; index < end; ++index)
        writer.m_nodes.at(index)->takeSavedFormChanged();
    OvmxPieceRuns runs = kept->state ? kept->state->runs() : OvmxPieceRuns();
    for (auto &run : writer.writePieceRuns())
        runs.push_back(std::move(run));
    const bool done = end >= count;
    kept->state = std::make_shared<const OvmxUndoState>(
        QByteArray(), QByteArray(), std::move(runs), done ? kept->orderParents : QList<qint64>());
    kept->preparedTo = end;
    if (done)
        finishPreparedPieces(*kept);
    UndoPieceStore::store().put(mindMap, kept);
    return done;
}

void OvmxMindMapWriter::forgetUndoPieces(const MindMap *mindMap)
{
    UndoPieceStore::store().forget(mindMap);
}

bool OvmxMindMapWriter::keptUndoOrder(const MindMap *mindMap, const MindMapUndoState &state,
                                      QList<MindMapNode *> &order, QList<qint64> &parents)
{
    const std::shared_ptr<const OvmxKeptPieces> kept = UndoPieceStore::store().find(mindMap);
    if (!kept || !kept->state || kept->state.get() != state.data() || kept->writtenOrder.isEmpty()
        || kept->treeGeneration != MindMapNode::treeGeneration()
        || !orderFitsTheMap(*kept, mindMap))
        return false;
    order = kept->writtenOrder;
    parents = kept->writtenParents;
    return parents.size() == order.size();
}

void OvmxMindMapWriter::keepReloadedOrder(const MindMap *mindMap, const MindMapUndoState &state,
                                          const QList<MindMapNode *> &order)
{
    // The pieces stay those of the state taken just before the reload, which the topics it
    // kept still match; only the order is the reloaded one.
    const auto *reloaded = dynamic_cast<const OvmxUndoState *>(state.data());
    const std::shared_ptr<const OvmxKeptPieces> earlier = UndoPieceStore::store().find(mindMap);
    if (!mindMap || !reloaded || !earlier || earlier->preparedTo >= 0
        || reloaded->parents().size() != order.size() || order.size() != mindMap->nodes().size())
        return;
    auto kept = std::make_shared<OvmxKeptPieces>(*earlier);
    kept->writtenOrder = order;
    kept->writtenParents = reloaded->parents();
    kept->treeGeneration = MindMapNode::treeGeneration();
    kept->themes = themesOf(mindMap);
    // Topics the reload made start marked without a count of marks telling.
    kept->marksTakenAt = OvmxKeptPieces::MarksUnknown;
    UndoPieceStore::store().forget(mindMap);
    UndoPieceStore::store().put(mindMap, std::move(kept));
}

bool OvmxMindMapWriter::takeKeptOrder()
{
    if (!m_mindMap || !m_pieces || !m_pieces->kept || !m_pieces->earlier)
        return false;
    const OvmxKeptPieces &earlier = *m_pieces->kept;
    const quint64 generation = MindMapNode::treeGeneration();
    if (earlier.preparedTo >= 0 || earlier.writtenOrder.isEmpty()
        || earlier.writtenOrder.size() != earlier.writtenParents.size())
        return false;
    if (earlier.treeGeneration == generation) {
        if (!orderFitsTheMap(earlier, m_mindMap))
            return false;
        m_nodes = earlier.writtenOrder;
        m_parentIds = earlier.writtenParents;
        m_pieces->orderKeptWhole = true;
    } else {
        // A command changes the children of a few topics: only the branches holding those are
        // walked again.
        QList<std::shared_ptr<const MindMapNode>> held;
        if (!TopicTreeChanges::parentsChangedSince(earlier.treeGeneration, held))
            return false;
        QList<const MindMapNode *> changed;
        changed.reserve(held.size());
        for (const auto &parent : std::as_const(held))
            changed.append(parent.get());
        if (!OvmxTopicOrder::update(m_mindMap, earlier.writtenOrder, earlier.writtenParents,
                                    changed, m_nodes, m_parentIds))
            return false;
    }
    m_marked.clear();
    m_nodeIndexMap.clear();
    m_nodeIndexMapBuilt = false;
    m_nodeLookups = 0;
    m_pieces->treeGeneration = generation;
    return true;
}
