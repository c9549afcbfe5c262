/*
 * Turns bytes or pasted text into topics by way of m_buffer, which holds the text split into
 * lines. A file import decodes the bytes, fills the buffer, lets convertTextLines build the tree
 * and then lets detectPlainTextFile look for a flat result. A paste fills the same buffer but
 * links the topics below the selected one, then selects, styles and places them inside one map
 * update. The buffer must be filled before convertTextLines runs, since that method takes its
 * lines from there.
 */
#include "core/formats/PlainTextImporter.h"

#include "core/geometry/NodeLayoutParams.h"
#include "core/model/MindMap.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/interfaces/MindMapLayoutEngine.h"
#include "core/styles/StyleSheet.h"
#include "core/text/LineBreaks.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace {

constexpr quint64 PlainTextFormat = 1;

// Spaces and tabs at both ends; other white space stays part of the text.
QString trimBlanks(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t');
    };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

// Broader than trimBlanks: a line holding nothing but, say, no-break spaces counts as blank here
// and yields no topic, although trimBlanks would leave it as it is.
bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// A null result means that decoding failed, while empty input gives an empty string that is not
// null. Callers test isNull to tell the two apart, so the last line must not let a null string
// through for valid data.
QString decodeWith(QStringDecoder decoder, const QByteArray &data)
{
    if (!decoder.isValid())
        return {};
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    return text.isNull() ? QStringLiteral("") : text;
}

// Text without byte-order mark that has a zero in every other byte is taken as UTF-16.
std::optional<QStringConverter::Encoding> guessUtf16(const QByteArray &data)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    // The zeros are counted by position in the pair. The bytes 48 00 E9 00 make 2 pairs with 2 odd
    // zeros and no even ones; 2 * 2 > 2 holds, so they are taken as little endian. A single zero
    // on the other side rules the guess out.
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        evenZeros += data.at(i) == 0;
        oddZeros += data.at(i + 1) == 0;
    }
    const qsizetype pairs = data.size() / 2;
    if (oddZeros * 2 > pairs && evenZeros == 0)
        return QStringConverter::Utf16LE;
    if (evenZeros * 2 > pairs && oddZeros == 0)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

} // namespace

QString PlainTextImporter::decodeText(const QByteArray &data)
{
    QString text;
    // A mark other than UTF-8's is final: if decoding then fails, the result is null and no other
    // encoding is tried. Data with a UTF-8 mark goes on to the next branch, which can still fall
    // through to the later ones.
    if (const std::optional<QStringConverter::Encoding> bom
        = QStringConverter::encodingForData(data);
        bom && *bom != QStringConverter::Utf8) {
        text = decodeWith(QStringDecoder(*bom), data);
    } else if (!(text = decodeWith(QStringDecoder(QStringConverter::Utf8), data)).isNull()) {
        // Valid UTF-8, with or without its byte-order mark.
    } else if (const std::optional<QStringConverter::Encoding> utf16 = guessUtf16(data)) {
        text = decodeWith(QStringDecoder(*utf16), data);
    } else {
        // The decoder is asked for by name and may not be available, in which case decodeWith
        // returns null. Latin 1 is built in and maps every byte, so it serves as the last resort.
        text = decodeWith(QStringDecoder("windows-1252"), data);
        if (text.isNull())
            text = decodeWith(QStringDecoder(QStringConverter::Latin1), data);
    }
    if (text.contains(QChar(0)))
        return {};
    return text;
}

bool PlainTextImporter::importMindMapFromData(const QByteArray &data, Error *error)
{
    // These two refusals leave the error untouched; it is set just for text that cannot be
    // decoded.
    if (data.isNull() || !mindMap()->isEmpty())
        return false;
    const QString text = decodeText(data);
    if (text.isNull()) {
        setError(error,
                 OrvellaErrorWithDetails(1, localized("import_failed_error"),
                                         localized("import_text_encoding_error")));
        return false;
    }
    m_buffer = normalizeLineBreaks(text).split(QLatin1Char('\n'));
    convertTextLines(nullptr);
    detectPlainTextFile();
    completeOutlineImport(true);
    return true;
}

void PlainTextImporter::pasteTextAsList()
{
    MindMap *map = mindMap();
    const Pasteboard &pasteboard = Pasteboard::generalPasteboard();
    if (pasteboard.availableTypeFromArray({PasteboardTypeString}).isNull())
        return;
    const QString text = normalizeLineBreaks(pasteboard.stringForType(PasteboardTypeString));
    if (text.isEmpty())
        return;
    map->forceSingleSelection();
    MindMapNode *selected = map->selectedNode();
    if (!selected)
        return;

    m_buffer = text.split(QLatin1Char('\n'));
    map->beginUpdate();
    map->prepareUndoableOperation(localized("action_paste_text_as_list"));
    selected->setCollapsed(false);
    // Taken before any topic is added: everything from this index to the end of the list is
    // treated as pasted, for selection, wrapping and placing alike.
    const qsizetype firstNew = map->nodes().size();
    // A childless free-form topic gets its list laid out once as a tree; otherwise every new
    // topic is placed on its own.
    const bool placeEach = !(selected->childCount() == 0 && !selected->isAutoLayout()
                             && (selected->layoutMode() == 0 || selected->layoutMode() == 1));
    convertTextLines(selected);

    QList<MindMapNode *> added;
    for (qsizetype i = firstNew; i < map->nodes().size(); ++i)
        added.append(map->nodes().at(i).get());
    // The first topic replaces the selection and the others join it. With no topic added, the
    // selection stays where it was.
    for (qsizetype i = 0; i < added.size(); ++i) {
        if (i == 0)
            map->setSelectedElement(added.at(i));
        else
            map->toggleSelection(added.at(i), false);
    }
    nodesLoadedFromIndex(firstNew);
    if (const std::shared_ptr<StyleSheet> sheet = map->styleSheet())
        sheet->applyStyleToDiagram(map);
    map->validateElementStates();
    if (UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("applyDefaultWordWrap"))) {
        for (MindMapNode *node : std::as_const(added))
            node->applyDefaultWrap();
    }
    map->validateElementStates();
    if (placeEach) {
        for (MindMapNode *node : std::as_const(added)) {
            if (!node->isAutoLayout())
                MindMapLayoutEngine::layoutEngine().assignDefaultNodeLocation(node);
        }
    } else {
        // The parameters are captured before the mode changes and put back after
        // validateElementStates has run with mode 2 in force. Restoring them earlier would lose
        // the one layout pass this branch exists for.
        const NodeLayoutParams former = NodeLayoutParams::createWithNode(*selected);
        selected->setDefaultLayoutMode(2);
        map->validateElementStates();
        selected->setLayout(former);
    }
    map->endUpdate();
}

// Spaces do not count and end the run, so a line indented with spaces has level 0.
qsizetype PlainTextImporter::leadTabCount(const QString &line)
{
    qsizetype count = 0;
    while (count < line.size() && line.at(count) == QLatin1Char('\t'))
        ++count;
    return count;
}

// This is subtracted from every line's indentation when there is no parent, so text indented as a
// whole still starts at level 0: lines with 2, 3 and 2 tabs give 2, and levels 0, 1 and 0. Without
// a line that counts, it is 0.
qsizetype PlainTextImporter::detectLevelOffset() const
{
    qsizetype offset = 100000;
    bool found = false;
    for (const QString &line : m_buffer) {
        if (isBlank(line))
            continue;
        offset = found ? std::min(offset, leadTabCount(line)) : leadTabCount(line);
        found = true;
    }
    return found ? offset : 0;
}

void PlainTextImporter::convertTextLines(MindMapNode *parent)
{
    MindMap *map = mindMap();
    const qsizetype lineCount = m_buffer.size();
    QList<qsizetype> tabs(lineCount);
    for (qsizetype i = 0; i < lineCount; ++i)
        tabs[i] = leadTabCount(m_buffer.at(i));
    // For each line, the next line closing a note block that starts there: the first "]" among
    // the following lines of the same indentation, or -1. Worked out once from the end, so that a
    // text full of "[" lines is not scanned again for every one of them.
    QList<qsizetype> closingLine(lineCount, -1);
    for (qsizetype i = lineCount - 2; i >= 0; --i) {
        if (tabs.at(i + 1) != tabs.at(i))
            continue;
        closingLine[i]
            = trimBlanks(m_buffer.at(i + 1)) == QLatin1String("]") ? i + 1 : closingLine.at(i + 1);
    }

    const qsizetype parentLevel = parent ? parent->nodeLevel() : -1;
    // The base shifts tree levels so that a direct child of the parent counts as 0, like a line
    // without tabs. For a parent at level 2 the base is -3, and its child at level 3 becomes 0.
    const qsizetype base = parent ? -(parentLevel + 1) : 0;
    const qsizetype offset = parent ? 0 : detectLevelOffset();
    const QPointF location = parent ? parent->location() : QPointF(0, 0);
    const bool inheritCheckbox = parent && parent->showCheckbox();

    // The topics that may still become a parent, with their level plus the base: the nearest
    // earlier topic of a smaller level is always on this stack, so the search back over every
    // added topic costs nothing.
    struct Candidate
    {
        MindMapNode *node;
        qsizetype level;
    };
    QList<Candidate> candidates;
    qsizetype previousLevel = 0;
    MindMapNode *lastNode = nullptr;
    for (qsizetype i = 0; i < lineCount; ++i) {
        const QString &line = m_buffer.at(i);
        if (isBlank(line))
            continue;
        const qsizetype level = tabs.at(i) - offset;
        const QString text = trimBlanks(line);
        // A block becomes a note only at the same indentation as the topic before it and with a
        // closing line. Otherwise the "[" line is an ordinary topic.
        if (lastNode && text.startsWith(QLatin1Char('[')) && level == previousLevel
            && closingLine.at(i) >= 0) {
            const qsizetype end = closingLine.at(i);
            QStringList noteLines;
            for (qsizetype j = i + 1; j < end; ++j)
                noteLines.append(trimBlanks(m_buffer.at(j)));
            lastNode->setNote(noteLines.join(QLatin1Char('\n')), PlainTextFormat);
            // Stops on the closing line; the loop's own increment then steps past it.
            i = end;
            continue;
        }
        MindMapNode *node = map->addNodeLoadingAtLocation(location);
        node->setText(text, PlainTextFormat);
        if (inheritCheckbox)
            node->setShowCheckbox(true);
        while (!candidates.isEmpty() && candidates.last().level >= level)
            candidates.removeLast();
        MindMapNode *nodeParent = candidates.isEmpty() ? parent : candidates.last().node;
        node->linkToParent(nodeParent);
        // The stack stores the depth in the tree, not the indentation, so a jump of several tabs
        // counts as one level. Indents 0, 3 and 1 give levels 0, 1 and 1: the third line pops the
        // second and becomes its sibling.
        const qsizetype treeLevel
            = candidates.isEmpty() ? parentLevel + 1 : candidates.last().level - base + 1;
        candidates.append({node, treeLevel + base});
        lastNode = node;
        previousLevel = level;
    }
}

void PlainTextImporter::detectPlainTextFile()
{
    MindMap *map = mindMap();
    // A copy taken before the theme is added, so the linking loop below does not meet the theme
    // itself.
    const QList<std::shared_ptr<MindMapNode>> nodes = map->nodes();
    if (nodes.size() < 2)
        return;
    // One topic with a parent is enough to show that the text had a structure of its own, and the
    // map is then left alone.
    for (const auto &node : nodes) {
        if (node->parent())
            return;
    }
    MindMapNode *theme = map->addNodeLoadingAtLocation(QPointF(0, 0));
    theme->setText(localized("import_text_central_theme_title"), PlainTextFormat);
    for (const auto &node : nodes)
        node->linkToParent(theme);
}
