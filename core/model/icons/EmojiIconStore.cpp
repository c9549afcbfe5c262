/*
 * Keeps the palette of emojis offered as icons, along with the text splitting and drawing it
 * needs. The list is read from a property list when the store is made, or filled with defaults,
 * and edits go through insertEmoji() or direct list changes that end in changed(). That writes the
 * file and posts a notification, unless an update is open; then the outermost endUpdate() does it
 * once for the batch. The cluster functions split typed text into single emojis, and the drawing
 * functions render one into an image or onto a given painter.
 */
#include "core/model/icons/EmojiIconStore.h"

#include "core/support/AppPaths.h"
#include "core/support/PictureUtils.h"
#include "core/support/PropertyList.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Holds the store behind a pointer so that resetInstance() can drop it; the next instance() call
// then builds a new one, which reads the file again.
std::unique_ptr<EmojiIconStore> &sharedEmojiIconStore()
{
    static std::unique_ptr<EmojiIconStore> store;
    return store;
}

QStringList defaultEmojis()
{
    return {
        QStringLiteral("\U0001F600"), // grinning face
        QStringLiteral("\U0001F44D"), // thumbs up
        QStringLiteral("\u2600\uFE0F"), // sun
        QStringLiteral("\U0001F352"), // cherries
        QStringLiteral("\U0001F3C0"), // basketball
        QStringLiteral("\u221E"), // infinity
    };
}

bool isRegionalIndicator(char32_t code)
{
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

bool onlyRegionalIndicators(const QString &cluster)
{
    const QList<uint> codes = cluster.toUcs4();
    // all_of() is true for an empty range, so an empty cluster is ruled out first.
    return !codes.isEmpty() && std::all_of(codes.begin(), codes.end(), [](uint code) {
        return isRegionalIndicator(code);
    });
}

// The boundary finder does not pair the regional indicators of flags reliably; runs of them are
// paired here instead, two by two from the start of the run.
void appendRegionalIndicatorPairs(QStringList &clusters, const QString &run)
{
    const QList<uint> codes = run.toUcs4();
    for (qsizetype index = 0; index < codes.size(); index += 2) {
        // The last step may have a single code left: five indicators give two pairs and one alone.
        const qsizetype length = std::min<qsizetype>(2, codes.size() - index);
        clusters.append(QString::fromUcs4(
            reinterpret_cast<const char32_t *>(codes.constData() + index), length));
    }
}

} // namespace

// Clusters made only of regional indicators are gathered into a run, which is split into pairs as
// soon as another cluster follows. The letter A, the indicators D, E, F, R and the letter B thus
// give A, DE, FR, B, in the order of the text.
QStringList EmojiIconStore::graphemeClusters(const QString &text)
{
    QStringList clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    QString indicatorRun;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start) {
            const QString cluster = text.mid(start, end - start);
            if (onlyRegionalIndicators(cluster)) {
                indicatorRun.append(cluster);
            } else {
                appendRegionalIndicatorPairs(clusters, indicatorRun);
                indicatorRun.clear();
                clusters.append(cluster);
            }
        }
        start = end;
    }
    // Text that ends in flags leaves a run that no later cluster has flushed.
    appendRegionalIndicatorPairs(clusters, indicatorRun);
    return clusters;
}

namespace {

// The ranges of the emoji data's Extended_Pictographic property, coarsened where the gaps hold
// no letters, digits or punctuation; Qt does not expose the property itself.
constexpr std::pair<char32_t, char32_t> pictographicRanges[] = {
    {0x00A9, 0x00A9},   {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122},
    {0x2139, 0x2139},   {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328},
    {0x2388, 0x2388},   {0x23CF, 0x23CF}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA}, {0x24C2, 0x24C2},
    {0x25AA, 0x25AB},   {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x27BF},
    {0x2934, 0x2935},   {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x3030, 0x3030},   {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299}, {0x1F000, 0x1FAFF},
    {0x1FC00, 0x1FFFD},
};

constexpr char32_t CombiningEnclosingKeycap = 0x20E3;

// The early exit relies on the ranges being sorted and not overlapping, so a new range has to go
// in its place. For 0x2100 the search passes 0x2049 and stops at 0x2122, which is already larger.
bool isPictographic(char32_t code)
{
    for (const auto &[first, last] : pictographicRanges) {
        if (code < first)
            return false;
        if (code <= last)
            return true;
    }
    return false;
}

} // namespace

// One matching code is enough for the whole cluster. Flags count because the regional indicators
// lie within 0x1F000 to 0x1FAFF; the infinity sign among the defaults matches no range and does
// not count.
bool EmojiIconStore::isPictographicCluster(const QString &cluster)
{
    const QList<uint> codes = cluster.toUcs4();
    // A keycap ("1" + U+FE0F + U+20E3) is an emoji made of a digit.
    return std::any_of(codes.begin(), codes.end(), [](uint code) {
        return code == CombiningEnclosingKeycap || isPictographic(char32_t(code));
    });
}

namespace {

QImage drawnEmoji(const QString &emoji, qint64 size, bool yUpwards)
{
    // A size of zero or less gives a null image.
    if (size <= 0)
        return {};
    const double side = double(size);
    return unscaledImageWithDrawingBlock(
        [&](QPainter &painter) {
            EmojiIconStore::drawEmojiInCurrentContext(painter, emoji, QSizeF(side, side), yUpwards);
        },
        side, side);
}

} // namespace

EmojiIconStore &EmojiIconStore::instance()
{
    std::unique_ptr<EmojiIconStore> &store = sharedEmojiIconStore();
    if (!store)
        store = std::make_unique<EmojiIconStore>();
    return *store;
}

void EmojiIconStore::resetInstance()
{
    sharedEmojiIconStore().reset();
}

EmojiIconStore::EmojiIconStore()
{
    // Loading does not go through changed(), so creating the store neither writes the file nor
    // posts a notification.
    loadEmojiIcons();
}

QString EmojiIconStore::emojiFilePath()
{
    const QString folder = AppPaths::instance().appSupportDirectory();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QStringLiteral("emoji-icons.plist"));
}

void EmojiIconStore::loadEmojiIcons()
{
    const QString path = emojiFilePath();
    if (!path.isEmpty()) {
        if (std::optional<QStringList> emojis = readStringArrayPropertyList(path))
            m_emojis = *emojis;
    }
    // The defaults step in whenever the list is still empty, be it for want of a readable file or
    // because the file lists nothing.
    if (m_emojis.isEmpty())
        m_emojis = defaultEmojis();
}

// Updates may be nested; each call needs its own endUpdate(), since nothing is written or posted
// while the count is above zero.
void EmojiIconStore::beginUpdate()
{
    ++m_updateLock;
}

void EmojiIconStore::endUpdate()
{
    // An endUpdate() without a matching beginUpdate() is ignored, which keeps the count from going
    // negative.
    if (m_updateLock <= 0)
        return;
    if (--m_updateLock == 0)
        changed();
}

void EmojiIconStore::changed()
{
    if (m_updateLock > 0)
        return;
    // The file is written before the notification goes out, so an observer that reads it finds the
    // new list if the write succeeded.
    const QString path = emojiFilePath();
    // A failed write keeps the palette in memory; the next change tries again.
    if (!path.isEmpty())
        writeStringArrayPropertyList(path, m_emojis);
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(EmojiIconsChangedNotification), this);
}

QImage EmojiIconStore::emojiImage(const QString &emoji, qint64 size) const
{
    return drawnEmoji(emoji, size, false);
}

QImage EmojiIconStore::unscaledEmojiImage(const QString &emoji, qint64 size) const
{
    return drawnEmoji(emoji, size, true);
}

void EmojiIconStore::drawEmojiInCurrentContext(QPainter &painter, const QString &emoji,
                                               const QSizeF &iconSize, bool yUpwards)
{
    const double width = iconSize.width();
    const double height = iconSize.height();
    // The font is smaller than the box: a height of 100 gives 85 pixels.
    const int pixelSize = int(std::round(0.85 * height));
    if (pixelSize <= 0 || emoji.isEmpty())
        return;
    QFont font;
    // The colour emoji font first: the text fonts carry black outlines of some emoji, which
    // would win otherwise. Characters it lacks come from the text font.
    font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
    font.setPixelSize(pixelSize);
    const QFontMetricsF metrics(font);
    const QSizeF textSize = metrics.size(Qt::TextSingleLine, emoji);
    // Centres the text vertically and shifts it by a further 1/32 of the height. With height 100
    // and text 80 high this is 3.125 + 10 = 13.125, used as the top as it is or, with yUpwards, as
    // -13.125.
    const double lift = height / 32 + (height - textSize.height()) / 2;
    // The offset is measured from the context's origin edge: the top, or the bottom when y
    // counts upwards.
    const double top = yUpwards ? height - lift - height : lift;
    // The painter belongs to the caller, who gets its font and pen back through restore().
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF((width - textSize.width()) / 2, top, width, height),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, emoji);
    painter.restore();
}

// Neither writes nor notifies, so a caller has to finish with changed() or endUpdate(). An index
// outside the list is moved to the nearer end.
void EmojiIconStore::insertEmoji(const QString &emoji, qsizetype index)
{
    index = std::clamp<qsizetype>(index, 0, m_emojis.size());
    m_emojis.insert(index, emoji);
}

void EmojiIconStore::addEmojis(const QString &emojis, qsizetype index)
{
    beginUpdate();
    // Counting the index up keeps the emojis in text order; a start beyond the end is clamped on
    // each insert and simply appends them one after another.
    for (const QString &emoji : graphemeClusters(emojis))
        insertEmoji(emoji, index++);
    endUpdate();
}

void EmojiIconStore::addEmojiList(const QStringList &emojis, qsizetype index)
{
    beginUpdate();
    for (const QString &emoji : emojis)
        insertEmoji(emoji, index++);
    endUpdate();
}

void EmojiIconStore::addEmoji(const QString &emoji, qsizetype index)
{
    insertEmoji(emoji, index);
    changed();
}

void EmojiIconStore::addEmoji(const QString &emoji)
{
    addEmoji(emoji, m_emojis.size());
}

void EmojiIconStore::deleteEmojiAtIndex(qsizetype index)
{
    // An index outside the list changes nothing and causes no write or notification.
    if (index < 0 || index >= m_emojis.size())
        return;
    m_emojis.removeAt(index);
    changed();
}

// Here `to` names the gap before an entry in the old order, with the count meaning the end. In A B
// C D, moving 0 to 3 puts A before D, giving B C A D, while moving 3 to 1 gives A D B C.
bool EmojiIconStore::moveEmojiFromIndex(qsizetype from, qsizetype to)
{
    const qsizetype count = m_emojis.size();
    if (count == 0 || from < 0 || to < 0)
        return false;
    to = std::min(to, count);
    from = std::min(from, count - 1);
    if (from == to)
        return false;
    beginUpdate();
    if (to < from) {
        // Swapping neighbours step by step shifts the entries in between by one place and keeps
        // their order.
        for (qsizetype index = from; index > to; --index)
            m_emojis.swapItemsAt(index, index - 1);
    } else {
        // Stops one short of `to`, because taking the emoji out moves the gap down by one.
        for (qsizetype index = from; index < to - 1; ++index)
            m_emojis.swapItemsAt(index, index + 1);
    }
    endUpdate();
    return true;
}
