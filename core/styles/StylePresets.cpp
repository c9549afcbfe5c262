/*
 * Keeps four libraries of style presets, for labels, topics, relations and node groups, each
 * created on its first request and mirrored in its own XML file. The base class holds the list and
 * all the file work. The subclasses supply the file name, the kind of preset and the built-in set
 * through virtual methods. A request constructs the library, stores it and then calls
 * initialize(), which works out the path and loads the file, falling back to the built-ins if that
 * yields no presets. Adding, moving or deleting a preset changes the list in memory and then
 * rewrites the whole file.
 */
#include "core/styles/StylePresets.h"

#include "core/styles/KDColorScheme.h"
#include "core/styles/NodeGroupStyle.h"
#include "core/styles/NodeStyle.h"
#include "core/styles/RelationStyle.h"
#include "core/styles/StylePreset.h"
#include "core/styles/TextStyle.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/NamedColors.h"
#include "core/support/XmlElementUtils.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>

#include <cstring>

namespace {

// Both names are used for writing and for matching on load. If either is changed, existing files
// no longer yield any presets and the built-ins appear instead.
constexpr char RootElementName[] = "style-presets";
constexpr char PresetElementName[] = "preset";
// A library holds a few dozen presets; anything far larger is not one of ours.
constexpr qint64 MaximumLibraryFileSize = 4 * 1024 * 1024;

// Empty until the matching static getter is first called. The getters hand out references to these
// objects, so the objects must stay in place while such a reference is in use.
std::unique_ptr<TextStylePresets> sharedTextStylePresets;
std::unique_ptr<NodeStylePresets> sharedNodeStylePresets;
std::unique_ptr<RelationStylePresets> sharedRelationStylePresets;
std::unique_ptr<NodeGroupStylePresets> sharedNodeGroupStylePresets;

} // namespace

StylePresets::~StylePresets() = default;

// Nothing is saved here, because each change to a list has already been written by the method that
// made it. References obtained from the getters earlier dangle after this call.
void StylePresets::releaseStylePresets()
{
    sharedTextStylePresets.reset();
    sharedNodeStylePresets.reset();
    sharedRelationStylePresets.reset();
    sharedNodeGroupStylePresets.reset();
}

// Kept out of the constructor because it relies on virtual calls: while the base constructor runs,
// getPresetsFileName() and createPresetInstance() would still resolve to the base versions, which
// give an empty name and null.
void StylePresets::initialize()
{
    const QString folder = AppPaths::instance().documentsDirectory();
    const QString name = getPresetsFileName();
    // If either part is missing, m_fileName stays empty. The library then works in memory only:
    // loadFromFile() goes straight to the built-ins and saveToFile() returns false.
    if (!folder.isEmpty() && !name.isEmpty())
        m_fileName = QDir(folder).filePath(name);
    loadFromFile();
}

QString StylePresets::getPresetsFileName() const
{
    return {};
}

void StylePresets::insertDefaultPresets() { }

// Null means that this class has no preset kind. addPreset() then does nothing, and loadFromFile()
// stops reading at the first element.
std::shared_ptr<StylePreset> StylePresets::createPresetInstance() const
{
    return nullptr;
}

void StylePresets::addPreset(const ElementStyle *style)
{
    std::shared_ptr<StylePreset> preset = createPresetInstance();
    if (!preset)
        return;
    // User presets go to the front, while internalAddPreset() in the subclasses appends, so the
    // newest user preset comes before the older ones and the built-ins.
    m_presets.insert(0, preset);
    preset->assignStyle(style);
    saveToFile();
}

// The target is a gap between presets, numbered as before the move, so it may equal the count to
// mean the end. With A B C D, moving 3 to 1 gives A D B C, and moving 0 to 3 gives B C A D.
void StylePresets::movePresetFromIndex(qsizetype from, qsizetype to)
{
    const qsizetype count = m_presets.size();
    if (from < 0 || from >= count || to < 0)
        return;
    // Anything past the end is taken as the end. A negative target or a source outside the list
    // has already been refused without saving.
    to = std::min(to, count);
    if (from == to)
        return;
    if (to < from) {
        for (qsizetype index = from; index > to; --index)
            m_presets.swapItemsAt(index, index - 1);
    } else {
        // Stops one short of the target, because taking the preset out of its old place shifts the
        // gap down by one. For 0 to 3 the swaps are 0-1 and 1-2, which leaves the preset at index
        // 2, just before the former index 3.
        for (qsizetype index = from; index < to - 1; ++index)
            m_presets.swapItemsAt(index, index + 1);
    }
    saveToFile();
}

void StylePresets::deletePresetAtIndex(qsizetype index)
{
    // An index outside the list is ignored, and the file is not rewritten.
    if (index < 0 || index >= m_presets.size())
        return;
    // Removing the last remaining preset saves a file with no preset elements. The list stays
    // empty for this session, and the next load fills it with the built-ins.
    m_presets.removeAt(index);
    saveToFile();
}

void StylePresets::loadFromFile()
{
    // The old list goes first, whatever happens to the file, so a failed load ends with the
    // built-ins and not with the previous presets.
    m_presets.clear();
    QFile file(m_fileName);
    if (!m_fileName.isEmpty() && file.open(QIODevice::ReadOnly)
        && file.size() <= MaximumLibraryFileSize) {
        // The limit is repeated here so that the read stays bounded even if the file grows after
        // the size check. A file of exactly 4194304 bytes is still accepted; one byte more gives
        // the built-ins.
        const QByteArray data = file.read(MaximumLibraryFileSize);
        pugi::xml_document document;
        // parse_ws_pcdata keeps text that consists only of white space, which the parser would
        // otherwise drop. It also keeps the indentation between elements as text nodes, which the
        // loop below passes over because it looks elements up by name.
        const pugi::xml_parse_result result = document.load_buffer(
            data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata,
            pugi::encoding_utf8);
        const pugi::xml_node root = document.document_element();
        // pugixml can leave a partial tree after a parse error, so the result is tested as well as
        // the root name. A document without a root gives an empty name and fails the comparison
        // too.
        if (result && std::strcmp(root.name(), RootElementName) == 0) {
            for (pugi::xml_node element = root.child(PresetElementName); element;
                 element = element.next_sibling(PresetElementName)) {
                std::shared_ptr<StylePreset> preset = createPresetInstance();
                if (!preset)
                    break;
                // The preset joins the list before it is read and stays there whatever the element
                // holds, so one preset element always makes one entry, in file order.
                m_presets.append(preset);
                // The element belongs to the document, which is destroyed at the end of this
                // block. A preset must therefore copy what it needs and not keep the node.
                preset->readFromElement(element);
            }
        }
    }
    // Also reached when there is no path, the file cannot be opened, it is too large or its root
    // is wrong. The built-ins are not saved here.
    if (m_presets.isEmpty())
        insertDefaultPresets();
}

// Rebuilds the whole document from the list on each call, so anything in the old file that the
// presets do not write themselves is lost.
bool StylePresets::saveToFile()
{
    pugi::xml_document document;
    // Added by hand because the declaration pugixml writes by default names no encoding. As the
    // document already has one, pugixml does not add a second.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child(RootElementName);
    for (const std::shared_ptr<StylePreset> &preset : std::as_const(m_presets))
        preset->writeToElement(root.append_child(PresetElementName));
    XmlByteArrayWriter writer;
    document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);

    // Without a path the result is false, and the change lives only in memory.
    if (m_fileName.isEmpty())
        return false;
    return writeFileAtomically(m_fileName, writer.bytes);
}

// Labels.

TextStylePresets &TextStylePresets::textStylePresets()
{
    if (!sharedTextStylePresets) {
        // The library is stored before initialize() runs, so a request for it during the load
        // would find this object and not build another.
        sharedTextStylePresets.reset(new TextStylePresets());
        sharedTextStylePresets->initialize();
    }
    return *sharedTextStylePresets;
}

QString TextStylePresets::getPresetsFileName() const
{
    return QStringLiteral("text-style-presets.xml");
}

std::shared_ptr<StylePreset> TextStylePresets::createPresetInstance() const
{
    return std::make_shared<TextStylePreset>();
}

// Appends an empty preset and returns its style for the caller to fill in. It does not save, which
// lets insertDefaultPresets() build the set in display order without touching the file.
std::shared_ptr<TextStyle> TextStylePresets::internalAddPreset()
{
    auto preset = std::make_shared<TextStylePreset>();
    m_presets.append(preset);
    return preset->textStyle();
}

void TextStylePresets::insertDefaultPresets()
{
    // The mask passed to setCustomizedProps() names what the preset is about. These four customise
    // the font alone, so their other properties do not count as customised.
    const auto addFont = [this](quint64 fontStyle, double size) {
        const std::shared_ptr<TextStyle> style = internalAddPreset();
        style->setFontStyle(fontStyle);
        style->setFontSize(size);
        style->setCustomizedProps(TextStylePropFont);
    };
    addFont(0, 8);
    addFont(1, 11);
    addFont(1, 14);
    addFont(1, 20);

    const std::shared_ptr<TextStyle> gray = internalAddPreset();
    gray->setTextColor(normalizedGrayColor());
    gray->setCustomizedProps(TextStylePropTextColor);

    for (const QColor &fill : {QColor(252, 252, 173), QColor(208, 225, 125), QColor(54, 169, 206),
                               QColor(239, 90, 161), QColor(174, 134, 188), QColor(255, 223, 37)}) {
        const std::shared_ptr<TextStyle> style = internalAddPreset();
        style->setFillColor(fill);
        style->setCustomizedProps(TextStylePropFillColor);
    }

    for (const quint64 callOut : {quint64(callOutTapered), quint64(callOutLine)}) {
        const std::shared_ptr<TextStyle> style = internalAddPreset();
        style->setCallOut(callOut);
        style->setCustomizedProps(TextStylePropCallOut);
    }

    // White text belongs to these strong fills, so both colours are marked as customised, unlike
    // the pale fills above, which mark the fill alone.
    for (const QColor &fill : {QColor(210, 0, 0), QColor(255, 142, 17), QColor(0, 160, 0)}) {
        const std::shared_ptr<TextStyle> style = internalAddPreset();
        style->setTextColor(normalizedWhiteColor());
        style->setFillColor(fill);
        style->setCustomizedProps(TextStylePropTextColor | TextStylePropFillColor);
    }
}

// Topics.

NodeStylePresets &NodeStylePresets::nodeStylePresets()
{
    if (!sharedNodeStylePresets) {
        sharedNodeStylePresets.reset(new NodeStylePresets());
        sharedNodeStylePresets->initialize();
    }
    return *sharedNodeStylePresets;
}

QString NodeStylePresets::getPresetsFileName() const
{
    return QStringLiteral("node-style-presets.xml");
}

std::shared_ptr<StylePreset> NodeStylePresets::createPresetInstance() const
{
    return std::make_shared<NodeStylePreset>();
}

std::shared_ptr<NodeStyle> NodeStylePresets::internalAddPreset()
{
    auto preset = std::make_shared<NodeStylePreset>();
    m_presets.append(preset);
    return preset->nodeStyle();
}

// Fill, text and stroke are set together because NodeStylePropColors marks them as one group.
// Border width and style stay outside the mask.
void NodeStylePresets::addPresetWithFillColor(const QColor &fill, const QColor &stroke)
{
    const std::shared_ptr<NodeStyle> style = internalAddPreset();
    style->setFillColor(fill);
    style->setTextColor(normalizedBlackColor());
    style->setStrokeColor(stroke);
    style->setCustomizedProps(NodeStylePropColors);
}

void NodeStylePresets::addPresetWithFillColor(const QColor &fill)
{
    addPresetWithFillColor(fill, KDColorScheme::getReducedLuminanceStrokeColor(fill));
}

void NodeStylePresets::insertDefaultPresets()
{
    // Thick coloured borders: only width and stroke are marked, so fill and text colour are not
    // customised by these three.
    for (const QColor &stroke : {QColor(0, 160, 0), QColor(255, 142, 17), QColor(210, 0, 0)}) {
        const std::shared_ptr<NodeStyle> style = internalAddPreset();
        style->setStrokeColor(stroke);
        style->setBorderWidth(7);
        style->setCustomizedProps(NodeStylePropBorderWidth | NodeStylePropStrokeColor);
    }

    // The one built-in topic preset that also customises the border style, so all five properties
    // it sets have to appear in the mask.
    const std::shared_ptr<NodeStyle> orange = internalAddPreset();
    orange->setFillColor(QColor(255, 124, 68));
    orange->setStrokeColor(QColor(162, 48, 0));
    orange->setTextColor(QColor(254, 250, 0));
    orange->setBorderWidth(1);
    orange->setBorderStyle(sbsRoundRect);
    orange->setCustomizedProps(NodeStylePropBorderStyle | NodeStylePropBorderWidth
                               | NodeStylePropFillColor | NodeStylePropStrokeColor
                               | NodeStylePropTextColor);

    addPresetWithFillColor(QColor(255, 124, 66));
    addPresetWithFillColor(QColor(246, 216, 105));
    addPresetWithFillColor(QColor(173, 213, 85));
    addPresetWithFillColor(QColor(103, 208, 158));
    // This entry and the last one name their stroke. The others get one from
    // getReducedLuminanceStrokeColor().
    addPresetWithFillColor(QColor(156, 235, 222), QColor(6, 230, 183));
    addPresetWithFillColor(QColor(211, 190, 255));
    addPresetWithFillColor(QColor(255, 114, 243));
    addPresetWithFillColor(QColor(222, 154, 245), QColor(206, 3, 255));
}

// Relations.

RelationStylePresets &RelationStylePresets::relationStylePresets()
{
    if (!sharedRelationStylePresets) {
        sharedRelationStylePresets.reset(new RelationStylePresets());
        sharedRelationStylePresets->initialize();
    }
    return *sharedRelationStylePresets;
}

QString RelationStylePresets::getPresetsFileName() const
{
    return QStringLiteral("relation-style-presets.xml");
}

std::shared_ptr<StylePreset> RelationStylePresets::createPresetInstance() const
{
    return std::make_shared<RelationStylePreset>();
}

std::shared_ptr<RelationStyle> RelationStylePresets::internalAddPreset()
{
    auto preset = std::make_shared<RelationStylePreset>();
    m_presets.append(preset);
    return preset->relationStyle();
}

void RelationStylePresets::insertDefaultPresets()
{
    // The only built-in relation preset. Just the colour is marked, so line style and width do not
    // count as customised.
    const std::shared_ptr<RelationStyle> red = internalAddPreset();
    red->setColor(QColor(255, 0, 0));
    red->setCustomizedProps(RelationStylePropColor);
}

// Node groups.

NodeGroupStylePresets &NodeGroupStylePresets::nodeGroupStylePresets()
{
    if (!sharedNodeGroupStylePresets) {
        sharedNodeGroupStylePresets.reset(new NodeGroupStylePresets());
        sharedNodeGroupStylePresets->initialize();
    }
    return *sharedNodeGroupStylePresets;
}

QString NodeGroupStylePresets::getPresetsFileName() const
{
    return QStringLiteral("group-border-style-presets.xml");
}

std::shared_ptr<StylePreset> NodeGroupStylePresets::createPresetInstance() const
{
    return std::make_shared<NodeGroupStylePreset>();
}

std::shared_ptr<NodeGroupStyle> NodeGroupStylePresets::internalAddPreset()
{
    auto preset = std::make_shared<NodeGroupStylePreset>();
    m_presets.append(preset);
    return preset->nodeGroupStyle();
}

void NodeGroupStylePresets::insertDefaultPresets()
{
    // The defaults let most rows below give only two colours. For example, {clear,
    // materialBlue800()} becomes a solid rounded rectangle of cDefaultGroupBorderWidth without a
    // fill, while the cloud rows spell out all five values.
    struct Entry
    {
        QColor fill;
        QColor stroke;
        qint32 borderStyle = groupBorderRoundRect;
        qint32 strokeStyle = borderStrokeSolid;
        double borderWidth = cDefaultGroupBorderWidth;
    };
    const QColor clear = normalizedClearColor();
    const Entry entries[] = {
        {clear, materialBlue800()},
        {clear, materialAmber700()},
        {clear, materialGreen700()},
        {clear, materialRed600()},
        {clear, materialBlue800(), groupBorderCloud, borderStrokeDashMedium, 6},
        {materialBlue100(), materialBlue800(), groupBorderCloud, borderStrokeSolid, 6},
        {materialAmber100(), materialAmberA700(), groupBorderCloudHull, borderStrokeDashMedium, 6},
        {materialIndigo100(), materialIndigo800()},
        {materialTeal100(), materialTealA700()},
        {materialLime100(), materialLimeA700()},
        {materialOrange100(), materialOrange700()},
        {materialBrown100(), materialBrown700()},
    };
    // Every entry sets all five properties. No customised mask is set here, unlike in the other
    // three libraries.
    for (const Entry &entry : entries) {
        const std::shared_ptr<NodeGroupStyle> style = internalAddPreset();
        style->setFillColor(entry.fill);
        style->setStrokeColor(entry.stroke);
        style->setBorderStyle(entry.borderStyle);
        style->setStrokeStyle(entry.strokeStyle);
        style->setBorderWidth(entry.borderWidth);
    }
}
