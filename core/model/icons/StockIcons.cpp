/*
 * Maps icon names to pictures and keeps two ordered catalogues of such names. The registry and the
 * catalogues are created on first use, and a catalogue enters its names in the registry while it
 * is constructed, so those names can be looked up once the catalogue exists. A lookup goes from
 * icon name to resource name to a cached picture, which is painted on the first request; the
 * number pictures are made in advance instead. The current catalogue also has a changeable order,
 * which is read from a property list and written back after each move.
 */
#include "core/model/icons/StockIcons.h"

#include "core/support/AppPaths.h"
#include "core/support/ListMoves.h"
#include "core/support/PictureUtils.h"
#include "core/support/PropertyList.h"

#include <QFont>
#include <QPainter>
#include <QSet>

#include <memory>

namespace {

// One lazily made, resettable instance per catalogue class (tests reset them between cases).
template<typename T> std::unique_ptr<T> &sharedSlot()
{
    // Being local to a template function, the slot exists once for each T, so resetting one class
    // leaves the others alone.
    static std::unique_ptr<T> slot;
    return slot;
}

// The reference is valid until the slot is reset, so callers should not keep it across a reset.
// The slot is filled after the constructor has returned, so T must not ask for its own instance
// while it is being constructed.
template<typename T> T &sharedInstance()
{
    std::unique_ptr<T> &slot = sharedSlot<T>();
    if (!slot)
        slot = std::make_unique<T>();
    return *slot;
}

// The order here is the default order of the catalogue. Each word becomes ic8_48_ and ic8_96_
// names and needs a recipe under the same word, otherwise its picture is null.
const char *const FlatStockIconWords[] = {
    "ok",
    "delete",
    "todo",
    "time",
    "hourglass",
    "calendar",
    "bell",
    "question",
    "information",
    "warning",
    "high_priority",
    "create",
    "favorite",
    "target",
    "green_flag",
    "yellow_flag",
    "red_flag",
    "finish_flag",
    "plus",
    "minus",
    "key",
    "lock",
    "unlock",
    "trash",
    "thumbs_up",
    "thumbs_down",
    "handshake",
    "arrow_up",
    "arrow_down",
    "arrow_left",
    "arrow_right",
    "arrow_divide",
    "arrow_join",
    "emoticon_happy",
    "emoticon_lol",
    "emoticon_wink",
    "neutral",
    "emoticon_sad",
    "emoticon_crying",
    "emoticon_heart",
    "cake",
    "party_baloon",
    "user_male",
    "user_male_2",
    "user_female",
    "user_female_2",
    "graduation_cap",
    "user_officer",
    "user_finance",
    "user_worker",
    "car",
    "truck",
    "airplane",
    "compass",
    "steering",
    "anchor",
    "find",
    "wall",
    "hammer",
    "sword",
    "crown",
    "bang",
    "award",
    "light_on",
    "light_off",
    "balance",
    "banknotes",
    "coins",
    "shopping_cart",
    "chart_pie",
    "chart_bar",
    "chart_up",
    "chart_down",
    "pencil",
    "measure",
    "calculator",
    "cut",
    "blackboard",
    "book_open",
    "film",
    "youtube",
    "music",
    "microphone",
    "camera",
    "tablet",
    "laptop",
    "home",
    "shop",
    "clinic",
    "pill",
    "football",
    "sport",
    "running",
    "id_card",
    "phone",
    "email",
    "attach",
    "folder",
    "document",
    "note",
    "tools",
    "puzzle",
    "gift",
    "roadworks",
    "recycle",
    "globe",
    "wine",
    "coffee",
    "food",
    "chili_pepper",
    "tree",
    "clover",
    "cat",
    "dog",
    "bird",
    "bug",
    "bumblebee",
    "dolphin",
    "elephant",
    "ladybird",
    "lion",
    "owl",
    "snail",
    "alligator",
    "flower",
    "summer",
    "autumn",
    "winter",
    "cloud",
    "partly_cloudy",
    "rain",
    "dry",
    "circled_0",
    "circled_1",
    "circled_2",
    "circled_3",
    "circled_4",
    "circled_5",
    "circled_6",
    "circled_7",
    "circled_8",
    "circled_9",
    "dropbox",
    "google_drive",
    "facebook",
    "linkedin",
    "instagram",
    "pinterest",
    "whatsapp",
    "snapchat",
    "print",
    "wifi",
    "black_hat",
    "blue_hat",
    "green_hat",
    "red_hat",
    "white_hat",
    "yellow_hat",
    "apple_fruit",
    "pear",
    "banana",
    "lighthouse",
    "sea_waves",
    "alps",
    "campfire",
    "swimming",
    "kicking",
    "family",
    "boy",
    "girl",
    "children",
    "baby",
    "briefcase",
    "cabinet",
    "filter",
    "firewall",
    "shield",
    "swiss_knife",
    "thermometer",
    "water",
    "construction",
};

// Still registered in both sizes, so the names resolve, but kept out of the list of icons.
const char *const DeprecatedFlatStockIconWords[] = {"twitter", "skype", "google_plus"};

// Icon names of the legacy catalogue in their listed order. They carry no prefix, so ok here and
// ic8_48_ok there can live in one registry.
const char *const NamedDiagramIconNames[] = {
    "ok",
    "cancel",
    "todo",
    "time",
    "question",
    "exclamation",
    "information",
    "warning",
    "error",
    "denied",
    "create",
    "favorite",
    "target",
    "greenflag",
    "yellowflag",
    "redflag",
    "plus",
    "minus",
    "key",
    "lock",
    "user_male",
    "user_female",
    "user_group",
    "user_finance",
    "user_officer",
    "user_worker",
    "user_student",
    "thumbs_up",
    "thumbs_down",
    "handshake",
    "arrow_up",
    "arrow_down",
    "arrow_left",
    "arrow_right",
    "arrow_divide",
    "arrow_join",
    "arrow_switch",
    "arrow_turn_left",
    "arrow_turn_right",
    "wall",
    "emotion_smile",
    "emotion_grin",
    "emotion_wink",
    "emoticon_oops",
    "emotion_angry",
    "emotion_too_sad",
    "cake",
    "steering",
    "anchor",
    "find",
    "chart_bar",
    "chart_pie",
    "chart_up",
    "chart_down",
    "milestone",
    "bomb",
    "ax",
    "sword",
    "crown",
    "heraldic_cross",
    "award",
    "rosette",
    "light_on",
    "light_off",
    "balance",
    "unbalance",
    "home",
    "shop",
    "money",
    "basket",
    "books",
    "book_open",
    "blackboard",
    "film",
    "music",
    "sound",
    "sport",
    "pill",
    "measure",
    "mathematics",
    "computer",
    "laptop",
    "tablet",
    "server",
    "database",
    "phone",
    "camera",
    "email",
    "attach",
    "mail",
    "bug",
    "shield",
    "puzzle",
    "construction",
    "roadworks",
    "dead_end",
    "traffic_lights",
    "recycle",
    "calendar",
    "cloud",
};

// Legacy icons whose picture has another name than the icon.
QString legacyResourceName(const QString &iconName)
{
    // Names not listed here get the suffix added: wall becomes wall_32, while ok becomes tick_32.
    // The words on the right must exist among the picture recipes.
    static const QHash<QString, QString> exceptions = {
        {QStringLiteral("ok"), QStringLiteral("tick_32")},
        {QStringLiteral("cancel"), QStringLiteral("cross_32")},
        {QStringLiteral("todo"), QStringLiteral("cog_32")},
        {QStringLiteral("create"), QStringLiteral("lightning_32")},
        {QStringLiteral("favorite"), QStringLiteral("star_32")},
        {QStringLiteral("greenflag"), QStringLiteral("flag_green_32")},
        {QStringLiteral("yellowflag"), QStringLiteral("flag_yellow_32")},
        {QStringLiteral("redflag"), QStringLiteral("flag_red_32")},
        {QStringLiteral("user_group"), QStringLiteral("group_32")},
        {QStringLiteral("thumbs_up"), QStringLiteral("thumb_up_32")},
        {QStringLiteral("thumbs_down"), QStringLiteral("thumb_down_32")},
        {QStringLiteral("tablet"), QStringLiteral("ipad_32")},
    };
    return exceptions.value(iconName, iconName + QStringLiteral("_32"));
}

constexpr int NumberImageSide = 32;

// Paints a digit in a white box with a black border, sized for a single figure.
QImage numberImage(int number)
{
    return unscaledImageWithDrawingBlock(
        [number](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(QPen(Qt::black, 2));
            painter.setBrush(Qt::white);
            // With half of the 2 pixel border outside the rectangle, the box covers 2 to 30 and
            // leaves 2 pixels free on each side.
            painter.drawRoundedRect(QRectF(3, 3, 26, 26), 5, 5);
            QFont font(QStringLiteral("Helvetica"));
            font.setBold(true);
            font.setPixelSize(22);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Centred on a square moved 3 pixels down, which centres the digit's cap height.
            painter.drawText(QRectF(0, 3, NumberImageSide, NumberImageSide), Qt::AlignCenter,
                             QString::number(number));
        },
        NumberImageSide, NumberImageSide);
}

} // namespace

// Registry.

StockIcons &StockIcons::instance()
{
    return sharedInstance<StockIcons>();
}

// The three objects go together: a catalogue that survived would not enter its names again, and
// the next registry would lack them.
void StockIcons::resetInstance()
{
    sharedSlot<FlatStockIcons>().reset();
    sharedSlot<NamedDiagramIcons>().reset();
    sharedSlot<StockIcons>().reset();
}

// Nothing is painted yet. Defining a name again replaces its resource and takes effect at once,
// since the cache is keyed by resource name and not by icon name.
void StockIcons::defineIcon(const QString &name, const QString &resourceName)
{
    m_iconResourceMap.insert(name, resourceName);
}

// For pictures that have no resource name. They stay outside the cache, so dropUnusedIcons does
// not remove them.
void StockIcons::defineRuntimeIcon(const QString &name, const QImage &image)
{
    m_runTimeImages.insert(name, image);
}

// Returns a null image for an empty or unknown name.
QImage StockIcons::iconNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    const auto resource = m_iconResourceMap.constFind(name);
    // A resource takes precedence: a runtime picture is found only if its name has no resource
    // defined.
    if (resource == m_iconResourceMap.constEnd())
        return m_runTimeImages.value(name);
    const auto cached = m_imageCache.constFind(resource.value());
    if (cached != m_imageCache.constEnd())
        return cached.value();
    const QImage image = bundleImageNamed(resource.value());
    // Failures are not cached, so a later request tries again. A cached picture shares its data
    // with the copy returned below, which is how dropUnusedIcons recognises pictures still in use.
    if (!image.isNull())
        m_imageCache.insert(resource.value(), image);
    return image;
}

// Frees cached pictures that nobody else holds. The names stay defined, so a dropped picture is
// simply painted again on the next request.
void StockIcons::dropUnusedIcons()
{
    // A detached picture is shared with nobody: the cache holds the only reference.
    m_imageCache.removeIf(
        [](const QHash<QString, QImage>::iterator &it) { return it.value().isDetached(); });
}

// Goes around both the name lookup and the cache, so it works before a catalogue has been created.
QImage StockIcons::missingStockIconImage()
{
    return bundleImageNamed(QStringLiteral("missing_32"));
}

// Current catalogue.

FlatStockIcons &FlatStockIcons::flatStockIcons()
{
    return sharedInstance<FlatStockIcons>();
}

// The registry keeps the names already entered. The next access defines the same ones again and
// reads the saved order anew.
void FlatStockIcons::resetInstance()
{
    sharedSlot<FlatStockIcons>().reset();
}

FlatStockIcons::FlatStockIcons()
{
    // Must come first: loading the order accepts only names that are already in m_iconNames.
    initializeImages();
    loadOrderedIcons();
}

// Size 1 means the 96 pixel name, any other value the 48 pixel one: ic8_48_wall with 1 gives
// ic8_96_wall. Each occurrence of the digits is replaced, so a word must not contain 48 or 96
// itself.
QString FlatStockIcons::iconNameForBaseName(const QString &name, qint64 iconSize)
{
    QString result = name;
    if (iconSize == 1)
        return result.replace(QStringLiteral("48"), QStringLiteral("96"));
    return result.replace(QStringLiteral("96"), QStringLiteral("48"));
}

// Only the 48 pixel name is listed; its large counterpart is registered but does not appear as an
// icon of its own.
void FlatStockIcons::addImage(const QString &name)
{
    addDeprecatedImage(name);
    m_iconNames.append(name);
}

void FlatStockIcons::addDeprecatedImage(const QString &name)
{
    StockIcons &registry = StockIcons::instance();
    registry.defineIcon(name, name);
    const QString largeName = iconNameForBaseName(name, 1);
    registry.defineIcon(largeName, largeName);
}

void FlatStockIcons::initializeImages()
{
    const QString prefix = QStringLiteral("ic8_48_");
    for (const char *word : FlatStockIconWords)
        addImage(prefix + QLatin1String(word));
    for (const char *word : DeprecatedFlatStockIconWords)
        addDeprecatedImage(prefix + QLatin1String(word));
}

// Gives an empty path if there is no support folder.
QString FlatStockIcons::stockIconsFilePath()
{
    const QString folder = AppPaths::instance().appSupportDirectory();
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/stock-icons.plist");
}

// Merges the saved order with the catalogue so that each catalogue name ends up in the list once.
// With a catalogue of A, B, C and a saved list of C, X, C, A the result is C, A, B: X is unknown
// and the second C is a repeat.
void FlatStockIcons::loadOrderedIcons()
{
    m_orderedIconNames.clear();
    const QSet<QString> catalogue(m_iconNames.cbegin(), m_iconNames.cend());
    QSet<QString> taken;
    if (const std::optional<QStringList> names
        = readStringArrayPropertyList(stockIconsFilePath())) {
        for (const QString &name : *names) {
            if (catalogue.contains(name) && !taken.contains(name)) {
                m_orderedIconNames.append(name);
                taken.insert(name);
            }
        }
    }
    // Names the saved list does not mention follow in catalogue order, so newly added icons show
    // up at the end. Without a saved list this loop supplies the whole order.
    for (const QString &name : std::as_const(m_iconNames)) {
        if (!taken.contains(name))
            m_orderedIconNames.append(name);
    }
}

void FlatStockIcons::saveOrderedIcons() const
{
    writeStringArrayPropertyList(stockIconsFilePath(), m_orderedIconNames);
}

// Returns false, with list and file unchanged, if clampListMove rejects the move.
bool FlatStockIcons::moveIconFromIndex(qsizetype from, qsizetype to)
{
    if (!clampListMove(m_orderedIconNames.size(), from, to))
        return false;
    // The target is capped at the last index: in a list of five, a target of 5 becomes 4.
    moveByExchangingNeighbours(m_orderedIconNames, from,
                               std::min(to, m_orderedIconNames.size() - 1));
    saveOrderedIcons();
    return true;
}

// Legacy catalogue.

NamedDiagramIcons &NamedDiagramIcons::namedDiagramIcons()
{
    return sharedInstance<NamedDiagramIcons>();
}

NamedDiagramIcons::NamedDiagramIcons()
{
    initializeImages();
}

// Takes the resource name first, whereas defineIcon takes the icon name first; both are strings,
// so a mix-up would compile.
void NamedDiagramIcons::addImage(const QString &resourceName, const QString &iconName)
{
    StockIcons::instance().defineIcon(iconName, resourceName);
    m_orderedIcons.append(iconName);
}

void NamedDiagramIcons::initializeImages()
{
    for (const char *name : NamedDiagramIconNames) {
        const QString iconName = QLatin1String(name);
        addImage(legacyResourceName(iconName), iconName);
    }
    // Called last, so the digits follow the named icons in the list.
    createNumberImages();
}

void NamedDiagramIcons::createNumberImages()
{
    StockIcons &registry = StockIcons::instance();
    for (int number = 0; number <= 9; ++number) {
        // The names run from white.0 to white.9. They have no resource behind them, so iconNamed
        // finds them among the runtime pictures.
        const QString name = QStringLiteral("white.") + QString::number(number);
        registry.defineRuntimeIcon(name, numberImage(number));
        m_orderedIcons.append(name);
    }
}
