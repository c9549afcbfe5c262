/*
 * Keeps a map's title and texts in a folded form, so that matching is a plain substring test
 * against a query folded the same way. The title is folded when it is set; the texts are fetched
 * through the provider on first need and stay until they are cleared. Date and availability must
 * be set before the texts can load.
 */
#include "app/storage/search/MindMapSearchInfo.h"

#include "core/formats/MindMapProvider.h"
#include "core/formats/OvmxDataExtractor.h"

#include <atomic>

namespace {

std::atomic<quint64> loads {0};

} // namespace

MindMapSearchInfo::MindMapSearchInfo(const QString &mindMapId, MindMapProvider *provider)
    : m_provider(provider)
    , m_mindMapId(mindMapId)
{ }

QString MindMapSearchInfo::foldForSearch(const QString &text)
{
    // Plain ASCII is the common case: folding is lower-casing there.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // NUL is itself ASCII, so this shortcut has to drop it just as the long way does.
    if (ascii) {
        QString lower = text.toLower();
        lower.remove(QChar(0));
        return lower;
    }
    // Decomposing first splits "É" into "E" and a combining accent; the loop drops the accent and
    // case folding leaves "e". A composed letter is not a mark and would keep its accent.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!c.isMark())
            result.append(c);
    }
    // NUL separates the texts of a map; a query never matches across two of them.
    result.remove(QChar(0));
    return result.toCaseFolded();
}

quint64 MindMapSearchInfo::fullTextLoadCount()
{
    return loads.load();
}

void MindMapSearchInfo::setTitle(const QString &title)
{
    m_title = title;
    m_foldedTitle = foldForSearch(title);
}

void MindMapSearchInfo::clearFullText()
{
    m_fullText.reset();
    m_foldedFullText.clear();
}

void MindMapSearchInfo::assureDetailsLoaded()
{
    if (!m_available || !m_timestamp || m_fullText)
        return;
    // The list exists before anything is read, so each early return below leaves it empty but
    // present, and the guard above then stops another try until clearFullText().
    m_fullText.emplace();
    if (!m_provider)
        return;
    ++loads;
    const QByteArray xml = m_provider->getMindMapXmlScanData(m_mindMapId);
    if (xml.isEmpty())
        return;
    OvmxDataExtractor extractor;
    if (!extractor.readFromData(xml, OvmxDataExtractorTexts))
        return;
    *m_fullText = extractor.fullText();
    QStringList folded;
    folded.reserve(m_fullText->size());
    for (const QString &text : *m_fullText)
        folded.append(foldForSearch(text));
    // The texts "ab" and "cd" become "ab", NUL, "cd", so the query "bc" does not match across the
    // border.
    m_foldedFullText = folded.join(QChar(0));
    m_foldedFullText.squeeze();
}

bool MindMapSearchInfo::isFoldedSearchMatch(const QString &foldedText, bool fullTextSearch)
{
    if (foldedText.isEmpty())
        return false;
    // A title hit answers without loading the texts.
    if (m_foldedTitle.contains(foldedText))
        return true;
    if (!fullTextSearch)
        return false;
    assureDetailsLoaded();
    return m_foldedFullText.contains(foldedText);
}
