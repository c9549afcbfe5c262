/*
 * Generates mind maps of a chosen shape and size, as a MindMap in memory or as the bytes of a
 * file. Most shapes rest on parentIndex, which computes a topic's parent from its index alone, so
 * a tree can be written or built without storing it first. shapedMapFile picks a writer by suffix:
 * the native format goes through a real map, while the OPML, iThoughts and PDF writers put text
 * together straight from the indices. Texts depend only on shape and index, so a map of words
 * reads the same in whichever format it is written.
 */
#include "WideMaps.h"

#include "FreemindBenchMaps.h"
#include "OffscreenFixtures.h"

#include "core/formats/OvmxArchiveWriter.h"
#include "core/formats/OvmxMindMapWriter.h"
#include "core/geometry/LayoutModes.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/support/PictureUtils.h"
#include "core/support/ZipArchive.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// Numbers the topics level by level, so a parent's index is below its child's and the map builder
// can look parents up among the nodes it has already made. In a spread map topics 1 to 10 hang
// from 0 and 11 to 20 from 1; in a map of words 1 to 6 hang from 0 and 7 to 12 from 1. A long text
// has no tree and gives -1 for any index, so it must not reach the tree writers.
int parentIndex(MapShape shape, int index)
{
    // The root is settled before the divisions: (0 - 1) / 10 rounds toward zero to 0, which would
    // make topic 0 its own parent.
    if (index == 0)
        return -1;
    switch (shape) {
    case MapShape::Spread:
        return (index - 1) / 10;
    case MapShape::Flat:
        return 0;
    case MapShape::Chain:
    case MapShape::Stacked:
        return index - 1;
    case MapShape::LongText:
        return -1;
    case MapShape::ChineseWords:
    case MapShape::AsciiWords:
        return (index - 1) / 6;
    }
    return -1;
}

bool wordsShape(MapShape shape)
{
    return shape == MapShape::ChineseWords || shape == MapShape::AsciiWords;
}

// Characters drawn from the generator: ideographs of the most used block with now and then a
// comma, or for the twin, with the same draws, lower-case letters with now and then a space.
QString words(MapShape shape, QRandomGenerator &generator, int length)
{
    const bool chinese = shape == MapShape::ChineseWords;
    QString text;
    text.reserve(length);
    for (int at = 0; at < length; ++at) {
        // The draw comes first in the condition, so the generator advances even where no pause is
        // allowed. The first and the last character are never a pause, which keeps spaces off the
        // ends of a text.
        const bool pause = generator.bounded(100) < 15 && at > 0 && at + 1 < length;
        // Drawn even when a pause discards it, so both shapes use two draws a character and stay
        // in step. A pick of 2999 gives the ideograph 0x59b7, a pick of 27 the letter b.
        const int pick = int(generator.bounded(3000));
        if (pause)
            text += chinese ? QChar(0xff0c) : QChar(u' ');
        else
            text += chinese ? QChar(char16_t(0x4e00 + pick)) : QChar(char16_t(u'a' + pick % 26));
    }
    return text;
}

// The text of a topic of a map of words, and its note (empty but on every eighth topic).
std::pair<QString, QString> wordsTopic(MapShape shape, int index)
{
    // Seeded from the index alone, with unsigned wrap-around, so a topic's text depends neither on
    // the order of the calls nor on the count of topics. Topic 0 gets the seed 17.
    QRandomGenerator generator(quint32(index) * 2654435761u + 17);
    // bounded(13) gives 0 to 12, hence 2 to 14 characters.
    const QString text = words(shape, generator, 2 + int(generator.bounded(13)));
    // Topics 7, 15, 23 and so on get a note of 20 to 80 characters. It is drawn after the text, so
    // it has no influence on the text of its topic.
    const QString note
        = index % 8 == 7 ? words(shape, generator, 20 + int(generator.bounded(61))) : QString();
    return {text, note};
}

// Writes the tree in document order without recursion: `open` writes a topic's start and
// attributes, `close` its end.
QByteArray treeText(MapShape shape, int topicCount, const std::function<QByteArray(int)> &open,
                    const QByteArray &close)
{
    // At least one topic is needed, because topic 0 is opened without a check. Appending in index
    // order leaves the children of a topic ascending, which is the order they are written in.
    QList<QList<int>> children(topicCount);
    for (int index = 1; index < topicCount; ++index)
        children[parentIndex(shape, index)].append(index);
    QByteArray text;
    // Holds the open topics from the root down, with the position of the next child to write. It
    // lives on the heap, so a chain as deep as the count of topics does not use up the call stack.
    QList<std::pair<int, qsizetype>> stack {{0, 0}};
    text += open(0);
    while (!stack.isEmpty()) {
        // These are references into the stack, and the append at the end of the loop may move its
        // storage. That is why next is advanced before the append and neither name is used after
        // it.
        auto &[topic, next] = stack.last();
        const QList<int> &below = children.at(topic);
        // A topic is closed only once its last child has been closed. A chain of three gives open
        // 0, open 1, open 2 and then three closes.
        if (next == below.size()) {
            text += close;
            stack.removeLast();
            continue;
        }
        const int child = below.at(next++);
        text += open(child);
        stack.append({child, 0});
    }
    return text;
}

QByteArray topicText(int index)
{
    // Plain ASCII without quotes, brackets or backslashes, so the XML and PDF writers can insert
    // it without escaping.
    return "Topic number " + QByteArray::number(index);
}

QByteArray opmlFile(MapShape shape, int topicCount)
{
    // The start tag is left open, and treeText puts the children between it and the end tag, so
    // nesting alone carries the tree.
    const QByteArray outlines = treeText(
        shape, topicCount,
        [shape](int index) {
            if (!wordsShape(shape))
                return "<outline text=\"" + topicText(index) + "\">\n";
            const auto [text, note] = wordsTopic(shape, index);
            // The words hold only letters, spaces, ideographs and the wide comma, none of which
            // needs escaping in an attribute.
            QByteArray outline = "<outline text=\"" + text.toUtf8() + "\"";
            if (!note.isEmpty())
                outline += " _note=\"" + note.toUtf8() + "\"";
            return outline + ">\n";
        },
        "</outline>\n");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n<head><title>"
           "Generated</title></head>\n<body>\n"
        + outlines + "</body>\n</opml>\n";
}

QByteArray freemindFile(MapShape shape, int topicCount)
{
    // Spread maps come from the shared Freemind generator; the node text built below serves the
    // other shapes.
    if (shape == MapShape::Spread)
        return generatedFreemindFile(topicCount, true);
    const QByteArray nodes = treeText(
        shape, topicCount,
        [shape](int index) {
            const QByteArray id = "<node ID=\"ID_" + QByteArray::number(index) + "\" TEXT=\"";
            if (!wordsShape(shape))
                return id + topicText(index) + "\">\n";
            const auto [text, note] = wordsTopic(shape, index);
            QByteArray node = id + text.toUtf8() + "\">\n";
            // The note is written right after the start tag, so it stands inside its own node and
            // ahead of the child nodes.
            if (!note.isEmpty())
                node += "<richcontent TYPE=\"NOTE\"><html><head></head><body><p>" + note.toUtf8()
                    + "</p></body></html></richcontent>\n";
            return node;
        },
        "</node>\n");
    return "<map version=\"1.0.1\">\n" + nodes + "</map>\n";
}

// A small picture of a colour of its own, so that no two are the same file.
QByteArray picture(int index)
{
    QImage image(24, 16, QImage::Format_RGB32);
    // Multiplying by an odd number permutes the low 24 bits, which are the colour, so no colour
    // repeats within the first 16777216 indices. Index 0 gives black.
    image.fill(QColor::fromRgb(QRgb(0xff000000u | quint32(index) * 2654435761u)));
    return pngData(image);
}

QByteArray iThoughtsArchive(MapShape shape, int topicCount)
{
    const bool pictures = shape != MapShape::Stacked;
    const QByteArray topics = treeText(
        shape, topicCount,
        [pictures](int index) {
            QByteArray topic = "<topic uuid=\"U" + QByteArray::number(index) + "\" text=\""
                + topicText(index) + "\"";
            // The id names the folder of the picture in the archive: topic 5 refers to P5, stored
            // below as assets/P5/picture.png. The two spellings must stay in step.
            if (pictures)
                topic += " att-id=\"P" + QByteArray::number(index) + "\"";
            return topic + ">\n";
        },
        "</topic>\n");
    const QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<iThoughts version=\"5\">\n<topics>\n"
        + topics + "</topics>\n</iThoughts>\n";
    // Declared before the archive and the file, so the folder is removed only after both are gone.
    // The bytes are read into memory before that, and a failure at any step returns an empty
    // array.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("map.itmz"));
    ZipArchive archive;
    if (!archive.CreateZipFile2(path)
        || !archive.addDataToZip(xml, QDateTime(), QStringLiteral("mapdata.xml")))
        return {};
    for (int index = 0; pictures && index < topicCount; ++index) {
        const QString name
            = QStringLiteral("assets/P") + QString::number(index) + QStringLiteral("/picture.png");
        if (!archive.addDataToZip(picture(index), QDateTime(), name, false))
            return {};
    }
    // Closed before the file is read back, since a zip keeps its directory of entries at the end.
    if (!archive.CloseZipFile2())
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A one-page PDF whose outline holds every topic but the first, which stands for the outline
// itself; each item leads to the page.
QByteArray pdfFile(MapShape shape, int topicCount)
{
    QList<QList<int>> children(topicCount);
    for (int index = 1; index < topicCount; ++index)
        children[parentIndex(shape, index)].append(index);
    // Objects 1 to 3: catalog, pages, page; topic T is object 4 + T.
    const auto object = [](int topic) {
        // Topic 0 becomes object 4, the one the catalog names as its outlines.
        return QByteArray::number(4 + topic) + " 0 R";
    };
    QList<qsizetype> offsets;
    QByteArray pdf = "%PDF-1.4\n";
    // The number of an object is the count of offsets once its own is added, so the order of the
    // calls sets the numbers. Catalog, pages and page must come first and the topics follow in
    // index order, or the references point at the wrong objects. The offset is taken before the
    // body is appended; the first is 9, the length of the header line.
    const auto add = [&](const QByteArray &body) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    add("<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>");
    add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>");
    // The position of a topic among its siblings, worked out once so that the links to neighbours
    // need no search. In a flat map a search per topic would take quadratic time.
    QList<int> rank(topicCount, 0);
    for (const QList<int> &below : std::as_const(children)) {
        for (qsizetype at = 0; at < below.size(); ++at)
            rank[below.at(at)] = int(at);
    }
    for (int topic = 0; topic < topicCount; ++topic) {
        const QList<int> &below = children.at(topic);
        QByteArray body = topic == 0 ? QByteArray("<< /Type /Outlines")
                                     : "<< /Title (" + topicText(topic) + ") /Parent "
                + object(parentIndex(shape, topic)) + " /Dest [3 0 R /Fit]";
        // In a flat map of four topics, topic 2 is object 6 and gets /Prev 5 0 R and /Next 7 0 R.
        // The first sibling has no /Prev and the last no /Next.
        if (topic > 0) {
            const QList<int> &siblings = children.at(parentIndex(shape, topic));
            const int at = rank.at(topic);
            if (at > 0)
                body += " /Prev " + object(siblings.at(at - 1));
            if (at + 1 < siblings.size())
                body += " /Next " + object(siblings.at(at + 1));
        }
        // For that flat map the root gets /First 5 0 R, /Last 7 0 R and /Count 3. A topic without
        // children gets none of the three keys.
        if (!below.isEmpty())
            body += " /First " + object(below.first()) + " /Last " + object(below.last())
                + " /Count " + QByteArray::number(below.size());
        add(body + " >>");
    }
    const qsizetype table = pdf.size();
    // The size counts the free entry 0 as well, so four topics make seven objects and a size of 8.
    // An entry must be exactly 20 bytes, hence the padding to ten digits and the space before the
    // line break.
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : std::as_const(offsets))
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1)
        + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// One topic whose text has about that many bytes, in lines of words as pasted text has them.
std::unique_ptr<MindMap> longTextMap(int bytes)
{
    QString text;
    // The spare room takes the word that runs past the wanted length before the text is cut.
    text.reserve(bytes + 64);
    for (int word = 0; text.size() < bytes; ++word) {
        text += QStringLiteral("word") + QString::number(word);
        // Words 11, 23, 35 and so on end a line, which makes twelve words a line.
        text += word % 12 == 11 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    // The cut may fall inside a word. All characters are ASCII, so the length in characters equals
    // that in UTF-8 bytes.
    text.truncate(bytes);
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    MindMapNode *node = map->addNodeLoadingAtLocation(QPointF());
    node->setText(text, 1);
    map->nodesLoadedFromIndex(0);
    map->rethinkCentralThemes();
    map->loadingCompleted();
    return map;
}

std::unique_ptr<MindMap> shapedMapInFreeForm(MapShape shape, int topicCount)
{
    if (shape == MapShape::Spread)
        return spreadMap(topicCount);
    // For a long text the count is the number of bytes, not of topics.
    if (shape == MapShape::LongText)
        return longTextMap(topicCount);
    auto map = std::make_unique<MindMap>();
    map->beginLoading();
    QList<MindMapNode *> nodes;
    nodes.reserve(topicCount);
    for (int index = 0; index < topicCount; ++index) {
        // The chain runs down a diagonal; a flat map's topics are placed afresh below.
        const int parent = parentIndex(shape, index);
        const bool chain = shape == MapShape::Chain;
        // Topic 3 of a chain lands at (660, 108). In the other shapes placed by this formula the
        // children share one column, with topic 3 at (220, 72).
        const double level = chain ? index : (parent < 0 ? 0 : 1);
        const double row = chain ? index : (parent < 0 ? 0 : index - 1);
        const QPointF at
            = shape == MapShape::Stacked ? QPointF() : QPointF(level * 220.0, row * 36.0);
        MindMapNode *node = map->addNodeLoadingAtLocation(at);
        if (wordsShape(shape)) {
            const auto [text, note] = wordsTopic(shape, index);
            node->setText(text, 1);
            if (!note.isEmpty())
                node->setNote(note, 1);
        } else {
            node->setText(QString::fromLatin1(topicText(index)), 1);
        }
        // The parent is already in the list, because its index is lower.
        if (parent >= 0)
            node->setParent(nodes.at(parent));
        nodes.append(node);
    }
    map->nodesLoadedFromIndex(0);
    map->rethinkCentralThemes();
    map->loadingCompleted();
    if (shape == MapShape::Flat)
        placeAsUsersDo(map.get());
    return map;
}

// Builds the real map and has the native writer serialise it, so the file holds what shapedMap
// gives for the same arguments.
QByteArray nativeContainer(MapShape shape, int topicCount, int themeLayoutMode)
{
    const std::unique_ptr<MindMap> map = shapedMap(shape, topicCount, themeLayoutMode);
    std::unique_ptr<OvmxArchiveWriter> writer = OvmxArchiveWriter::createWithTempFile();
    writer->addMindMapDocumentData(OvmxMindMapWriter::writeMindMap(map.get()));
    return writer->getArchiveData();
}

} // namespace

// The match is case-sensitive, and an unknown name leaves the shape as the caller set it.
bool mapShapeFromName(const QString &name, MapShape *shape)
{
    if (name == QLatin1String("spread"))
        *shape = MapShape::Spread;
    else if (name == QLatin1String("flat"))
        *shape = MapShape::Flat;
    else if (name == QLatin1String("chain"))
        *shape = MapShape::Chain;
    else if (name == QLatin1String("stacked"))
        *shape = MapShape::Stacked;
    else if (name == QLatin1String("text"))
        *shape = MapShape::LongText;
    else if (name == QLatin1String("chinese"))
        *shape = MapShape::ChineseWords;
    else if (name == QLatin1String("ascii"))
        *shape = MapShape::AsciiWords;
    else
        return false;
    return true;
}

std::unique_ptr<MindMap> shapedMap(MapShape shape, int topicCount, int themeLayoutMode)
{
    std::unique_ptr<MindMap> map = shapedMapInFreeForm(shape, topicCount);
    // Runs on the finished map, and the direction and flow are the defaults of the chosen mode.
    // Mode 0 leaves the layout as built.
    if (themeLayoutMode != 0) {
        for (const auto &theme : map->centralThemes())
            theme->setLayout(themeLayoutMode, defaultLayoutDirection2(themeLayoutMode),
                             defaultLayoutFlow(themeLayoutMode));
    }
    return map;
}

QByteArray shapedMapFile(MapShape shape, int topicCount, const QString &fileName,
                         int themeLayoutMode)
{
    // Suffixes are compared with their case, so a name in capitals falls through to the null
    // result. A spread map without a layout mode has a container function of its own; with one it
    // must go through nativeContainer, which passes the mode on.
    if (fileName.endsWith(QLatin1String(".ovmx")))
        return shape == MapShape::Spread && themeLayoutMode == 0
            ? spreadMapContainer(topicCount)
            : nativeContainer(shape, topicCount, themeLayoutMode);
    // A long text and a theme's layout are written to native maps only, maps of words to
    // Freemind and OPML as well.
    if (shape == MapShape::LongText || themeLayoutMode != 0)
        return {};
    if (fileName.endsWith(QLatin1String(".mm")))
        return freemindFile(shape, topicCount);
    if (fileName.endsWith(QLatin1String(".opml")))
        return opmlFile(shape, topicCount);
    // Placed after the Freemind and OPML cases and before the other two, whose writers label
    // topics with topicText and know nothing of words or notes.
    if (wordsShape(shape))
        return {};
    if (fileName.endsWith(QLatin1String(".itmz")))
        return iThoughtsArchive(shape, topicCount);
    if (fileName.endsWith(QLatin1String(".pdf")))
        return pdfFile(shape, topicCount);
    return {};
}
