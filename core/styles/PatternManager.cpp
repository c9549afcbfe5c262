/*
 * Builds and keeps the ordered pattern list and mirrors the user's changes to disk. Construction
 * first collects the patterns, built-in ones and then the pictures in the user's folder, and only
 * then arranges them by the saved order, or by the shipped order when none can be read. Moving,
 * adding and deleting change the list in memory and then write the order file again. Pictures are
 * stored under the hash of their PNG data, and that file name also gives the pattern its key.
 * Without a store root the paths come back empty, and each disk step gives up on an empty path.
 */
#include "core/styles/PatternManager.h"

#include "core/styles/KDColorScheme.h"
#include "core/styles/PatternImages.h"
#include "core/styles/PatternInfo.h"
#include "core/support/AppPaths.h"
#include "core/support/DataUtils.h"
#include "core/support/PictureUtils.h"
#include "core/support/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace {

const QString OrderFileName = QStringLiteral("patterns-order.txt");
const QString PatternsFolderName = QStringLiteral("patterns");
const QString PngSuffix = QStringLiteral(".png");
// An order file names a few hundred keys at most; anything far larger is not one.
constexpr qint64 MaximumOrderFileSize = 1024 * 1024;

// A static inside a function is made on first use, so callers do not depend on the order in which
// static objects are initialised.
std::unique_ptr<PatternManager> &sharedManager()
{
    static std::unique_ptr<PatternManager> manager;
    return manager;
}

// Asks for the current manager at each call instead of holding one, so it still works after
// resetInstance() and a new instance().
std::shared_ptr<PatternInfo> lookUpPattern(const QString &key)
{
    return PatternManager::instance().patternOnKey(key);
}

// Lines of the order file, without blank lines or surrounding white space; an empty list when the
// file cannot be read.
QStringList orderFileKeys(const QByteArray &data)
{
    QStringList keys;
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString key = line.trimmed();
        if (!key.isEmpty())
            keys.append(key);
    }
    return keys;
}

bool readOrderFile(const QString &path, QByteArray &data)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    // An oversized file counts as unreadable, which makes the caller fall back to the shipped
    // order.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumOrderFileSize)
        return false;
    data = file.read(MaximumOrderFileSize);
    return true;
}

QImage loadImageFile(const QString &path)
{
    return decodePictureFile(path);
}

} // namespace

PatternManager &PatternManager::instance()
{
    std::unique_ptr<PatternManager> &manager = sharedManager();
    if (!manager) {
        manager = std::make_unique<PatternManager>(AppPaths::instance().storeRoot());
        // Registered only once the manager is in place, because the lookup itself calls
        // instance().
        setColorSchemePatternLookup(lookUpPattern);
    }
    return *manager;
}

void PatternManager::resetInstance()
{
    // The lookup goes first, so that colour schemes cannot call instance() through it and bring a
    // manager back after the reset.
    setColorSchemePatternLookup(nullptr);
    sharedManager().reset();
}

PatternManager::PatternManager(const QString &storeRoot)
    : m_storeRoot(storeRoot)
{
    // The order matters: loadPatternsOrder() only rearranges patterns already in the list, and
    // keys without a pattern are dropped.
    initPatterns();
    loadPatternsOrder();
}

PatternManager::~PatternManager() = default;

std::shared_ptr<PatternInfo> PatternManager::patternOnKey(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    for (const std::shared_ptr<PatternInfo> &pattern : m_patterns) {
        if (pattern->key() == key)
            return pattern;
    }
    return nullptr;
}

std::shared_ptr<PatternInfo> PatternManager::blankPattern() const
{
    return patternOnKey(QString::fromLatin1(BlankPatternKey));
}

// Appends without clearing, so it expects an empty list.
void PatternManager::initPatterns()
{
    m_patterns.append(PatternInfo::blankPattern());
    const QString prefix = QString::fromLatin1(SystemPatternKeyPrefix);
    const QStringList lines = QString::fromUtf8(bundledPatternsOrder()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.startsWith(prefix))
            continue;
        // The key's prefix is swapped for the resource's: ".system.dots" would become
        // "pattern_dots". Keys without a built-in picture are left out.
        const QString resource = QStringLiteral("pattern_") + line.mid(prefix.size());
        if (hasBuiltInPatternImage(resource))
            m_patterns.append(PatternInfo::patternInfoWithKey(line, resource));
    }
    loadCustomPatterns();
}

void PatternManager::loadCustomPatterns()
{
    const QString directory = customPatternsDirectory();
    if (directory.isEmpty())
        return;
    const QDir folder(directory);
    const QStringList entries = folder.entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        // The suffix must be lower case, as it is written when a picture is added. A file called
        // just ".png" would leave an empty name and is skipped.
        if (!entry.endsWith(PngSuffix, Qt::CaseSensitive) || entry.size() <= PngSuffix.size())
            continue;
        const QImage image = loadImageFile(folder.filePath(entry));
        if (image.isNull())
            continue;
        // "ab12.png" becomes the key "#ab12"; CustomPattern::hashValue() reverses this to find the
        // file again.
        const QString key = QLatin1String(CustomPatternKeyPrefix) + entry.chopped(PngSuffix.size());
        m_patterns.append(CustomPattern::customPatternWithKey(key, image));
    }
}

void PatternManager::loadPatternsOrder()
{
    QByteArray data;
    if (!readOrderFile(patternsOrderFilePath(), data))
        data = bundledPatternsOrder();
    // A readable but empty order file gives no keys, and the patterns then keep the order in which
    // they were collected.
    applyOrder(orderFileKeys(data));
}

// Takes the named patterns first, then the rest in their present order, then brings the blank
// entry to the front. With blank, a, b, c in the list and the keys c, a, x, c, this gives c, a,
// blank, b and finally blank, c, a, b.
void PatternManager::applyOrder(const QStringList &keys)
{
    QList<std::shared_ptr<PatternInfo>> ordered;
    ordered.reserve(m_patterns.size());
    for (const QString &key : keys) {
        // A key listed twice keeps its first place; the list never holds a pattern twice.
        std::shared_ptr<PatternInfo> pattern = patternOnKey(key);
        if (pattern && !ordered.contains(pattern))
            ordered.append(std::move(pattern));
    }
    // Patterns the order file does not name, such as a picture copied into the folder by hand,
    // must not get lost.
    for (const std::shared_ptr<PatternInfo> &pattern : std::as_const(m_patterns)) {
        if (!ordered.contains(pattern))
            ordered.append(pattern);
    }
    m_patterns = std::move(ordered);

    const std::shared_ptr<PatternInfo> blank = blankPattern();
    if (!blank) {
        m_patterns.insert(0, PatternInfo::blankPattern());
        return;
    }
    // Swapping step by step moves the blank entry to the front without changing the order of the
    // others.
    for (qsizetype index = m_patterns.indexOf(blank); index > 0; --index)
        m_patterns.swapItemsAt(index, index - 1);
}

void PatternManager::savePatternsOrder() const
{
    const QString path = patternsOrderFilePath();
    if (path.isEmpty())
        return;
    QStringList keys;
    keys.reserve(m_patterns.size());
    for (const std::shared_ptr<PatternInfo> &pattern : m_patterns)
        keys.append(pattern->key());
    writeFileAtomically(path, keys.join(QLatin1Char('\n')).toUtf8());
}

QString PatternManager::patternsOrderFilePath() const
{
    if (m_storeRoot.isEmpty())
        return {};
    const QString directory = AppPaths(m_storeRoot).appSupportDirectory();
    if (directory.isEmpty())
        return {};
    return QDir(directory).filePath(OrderFileName);
}

QString PatternManager::customPatternsDirectory() const
{
    if (m_storeRoot.isEmpty())
        return {};
    return AppPaths(m_storeRoot).orvellaStoreSubDirPath(PatternsFolderName);
}

bool PatternManager::movePatternFromIndex(qsizetype sourceIndex, qsizetype targetIndex)
{
    const qsizetype count = m_patterns.size();
    if (count == 0)
        return false;
    // The target may equal the count, meaning the end, while the source must be an existing entry.
    const qsizetype target = std::clamp<qsizetype>(targetIndex, 0, count);
    qsizetype source = std::clamp<qsizetype>(sourceIndex, 0, count - 1);
    if (source == target)
        return false;
    if (source > target) {
        for (; source > target; --source)
            m_patterns.swapItemsAt(source, source - 1);
    } else {
        // The pattern ends at the target index itself: moving 1 to 3 in A B C D E gives A C D B E.
        // A target equal to the count stops at the last entry.
        for (const qsizetype last = std::min(target, count - 1); source < last; ++source)
            m_patterns.swapItemsAt(source, source + 1);
    }
    savePatternsOrder();
    return true;
}

std::shared_ptr<PatternInfo> PatternManager::addCustomPatterns(const QStringList &imageFiles)
{
    std::shared_ptr<PatternInfo> added;
    for (const QString &path : imageFiles) {
        // Pictures that cannot be read or are already stored give null and are passed over, so the
        // result stays the last one really added.
        if (std::shared_ptr<PatternInfo> pattern = addCustomPatternWithImage(loadImageFile(path)))
            added = std::move(pattern);
    }
    return added;
}

std::shared_ptr<PatternInfo> PatternManager::addCustomPatternWithImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    // Transparent parts of the picture show white, as on paper.
    QImage canvas(image.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return nullptr;
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the canvas is encoded.
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, image);
    }
    const QByteArray png = pngData(canvas);
    if (png.isEmpty())
        return nullptr;
    // The hash is taken from the encoded canvas, not from the user's file, so two files that
    // encode to the same PNG data share one name and the second is turned away below.
    const QString name = QString::fromLatin1(SHA1(png).toHex());
    const QString directory = customPatternsDirectory();
    if (directory.isEmpty())
        return nullptr;
    const QString path = QDir(directory).filePath(name + PngSuffix);
    if (QFile::exists(path))
        return nullptr;
    // The file is written before the list changes, so a failed write leaves no pattern without a
    // picture on disk.
    if (!writeFileAtomically(path, png))
        return nullptr;

    std::shared_ptr<PatternInfo> pattern
        = CustomPattern::customPatternWithKey(QLatin1String(CustomPatternKeyPrefix) + name, canvas);
    m_patterns.append(pattern);
    savePatternsOrder();
    return pattern;
}

void PatternManager::deleteCustomPattern(const std::shared_ptr<PatternInfo> &pattern)
{
    if (!pattern || !pattern->isCustomPattern())
        return;
    // The isCustomPattern() check above is what permits this cast.
    const QString hash = static_cast<const CustomPattern &>(*pattern).hashValue();
    const QString directory = customPatternsDirectory();
    // The name can come from any file found in the folder, so it is checked before it becomes part
    // of a path to delete. The pattern leaves the list even when no file is removed.
    if (!directory.isEmpty() && isSafeFileNameComponent(hash))
        QFile::remove(QDir(directory).filePath(hash + PngSuffix));
    m_patterns.removeAll(pattern);
    savePatternsOrder();
}
