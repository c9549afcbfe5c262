/*
 * Turns link text into a file path and page number, and keeps a registry of preview windows keyed
 * by normalized path. A link is parsed first; only if that succeeds does the singleton reuse or
 * create the path's window and bring it to the front. The registry holds guarded pointers, so a
 * destroyed window reads as null and counts as absent.
 */
#include "app/importexport/PdfPreviewManager.h"

#include "app/importexport/PdfPreviewWindowController.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

#include <limits>

namespace {

// Gives -1 for a character that is not a hex digit, which makes percentDecoded() refuse the whole
// text.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict percent-decoding: a stray "%" or bytes that are not UTF-8 make it fail.
std::optional<QString> percentDecoded(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray decoded;
    decoded.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '%') {
            decoded.append(bytes.at(i));
            continue;
        }
        // Two digits must follow the sign: in "a%4", i is 1 and i + 2 equals the size 3, so the
        // text is refused.
        if (i + 2 >= bytes.size())
            return std::nullopt;
        const int high = hexValue(bytes.at(i + 1));
        const int low = hexValue(bytes.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%2F" gives 2 * 16 + 15 = 47, a slash. The digits are skipped here, the "%" by the
        // loop's own step.
        decoded.append(char(high * 16 + low));
        i += 2;
    }
    // Decoded only once all bytes are joined, as one character may span several escapes, such as
    // "%C3%A4". Stateless makes a sequence cut off at the end an error, and hasError() is valid
    // only after the conversion to QString has run.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8(decoded);
    if (utf8.hasError())
        return std::nullopt;
    return result;
}

// The integer at the start of the text, 0 when there is none; values past the integer range
// are clamped.
int leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i) {
        // Cannot overflow: value is at most the int maximum here, and ten times that plus 9 fits
        // in 64 bits.
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

} // namespace

PdfPreviewManager &PdfPreviewManager::instance()
{
    static PdfPreviewManager manager;
    return manager;
}

std::optional<PdfLinkParams> PdfPreviewManager::extractFilePdfLinkParams(const QString &link)
{
    QString path;
    QString pagePart;
    if (link.contains(QLatin1String("://"))) {
        const QUrl url(link);
        if (!url.isValid() || !url.isLocalFile())
            return std::nullopt;
        path = url.toLocalFile();
        pagePart = url.fragment(QUrl::FullyDecoded);
    } else {
        // Decoding comes before the marker search, so an encoded "%23" also works as the "#".
        const std::optional<QString> decoded = percentDecoded(link);
        if (!decoded)
            return std::nullopt;
        qsizetype marker = decoded->indexOf(QLatin1String(".pdf#"), 0, Qt::CaseInsensitive);
        if (marker < 0)
            marker = decoded->indexOf(QLatin1String(".pdf?"), 0, Qt::CaseInsensitive);
        if (marker < 0)
            return std::nullopt;
        // For "/a/b.pdf#page=3" the marker is 4: the path is the first 8 characters, and the rest
        // starts at 9, past the "#".
        path = decoded->left(marker + 4);
        pagePart = decoded->mid(marker + 5);
    }
    // Found anywhere in the rest, so "zoom=2&page=7" gives 7. A "page=" without a number gives
    // page 0, which still counts as a link; the window then ignores the page.
    const qsizetype page = pagePart.indexOf(QLatin1String("page="), 0, Qt::CaseInsensitive);
    if (page < 0)
        return std::nullopt;
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return std::nullopt;
    return PdfLinkParams {path, leadingInteger(pagePart.mid(page + 5))};
}

bool PdfPreviewManager::openPdfLink(const QString &link)
{
    const std::optional<PdfLinkParams> params = extractFilePdfLinkParams(link);
    if (!params)
        return false;
    openPdfFile(params->path, params->pageNumber);
    return true;
}

void PdfPreviewManager::openPdfFile(const QString &path, int pageNumber)
{
    instance().openControllerForFile(path, pageNumber);
}

PdfPreviewWindowController *PdfPreviewManager::openControllerForFile(const QString &path,
                                                                      int pageNumber)
{
    const QString key = normalizeKey(path);
    PdfPreviewWindowController *controller = m_controllers.value(key);
    if (controller) {
        controller->gotoPageNumber(pageNumber);
    } else {
        // No owner is needed: the window deletes itself on closing, and the hash only watches it.
        controller = new PdfPreviewWindowController(path, pageNumber);
        m_controllers.insert(key, controller);
    }
    controller->show();
    controller->raise();
    controller->activateWindow();
    return controller;
}

void PdfPreviewManager::removeController(PdfPreviewWindowController *controller)
{
    // Also sweeps out entries whose window is already gone. erase() returns the next entry, so
    // only the other branch advances.
    for (auto it = m_controllers.begin(); it != m_controllers.end();) {
        if (!it.value() || it.value() == controller)
            it = m_controllers.erase(it);
        else
            ++it;
    }
}

PdfPreviewWindowController *PdfPreviewManager::controllerForFile(const QString &path) const
{
    return m_controllers.value(normalizeKey(path));
}

qsizetype PdfPreviewManager::controllerCount() const
{
    // Not simply the hash's size, as entries of destroyed windows stay until the next
    // removeController().
    qsizetype count = 0;
    for (const auto &controller : m_controllers) {
        if (controller)
            ++count;
    }
    return count;
}

QString PdfPreviewManager::normalizeKey(const QString &path)
{
    const QFileInfo file(path);
    // Resolves symbolic links, so two routes to one file share a window. It is empty for a file
    // that does not exist, hence the absolute path instead.
    const QString canonical = file.canonicalFilePath();
    return (canonical.isEmpty() ? file.absoluteFilePath() : canonical)
        .normalized(QString::NormalizationForm_D);
}
