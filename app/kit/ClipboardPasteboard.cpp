/*
 * Translates between the application's pasteboard types and the MIME formats of a QMimeData, and
 * builds two pasteboards on that translation. Three static methods of MimeDataPasteboard do the
 * work: listing types, reading one type and writing one type; ClipboardPasteboard calls the same
 * three, so a drop and a paste read alike. The clipboard version reads from the live clipboard but
 * writes into m_pending, and hands a fresh copy to the clipboard after each type. A copy should
 * therefore begin with declareTypes, which starts an empty set, and go on with one setData per
 * type.
 */
#include "app/kit/ClipboardPasteboard.h"

#include "core/formats/OvmxMindMapWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

const QString PasteboardTypeColor = QStringLiteral("application/x-color");
const QString PasteboardTypeURLName = QStringLiteral("text/x-moz-url-desc");

namespace {

const QString PlainMime = QStringLiteral("text/plain");
const QString ApplicationRtfMime = QStringLiteral("application/rtf");
const QString QtImageMime = QStringLiteral("application/x-qt-image");
// Both directions of the type mapping build on this prefix, and typesOfMimeData uses it to list
// the application's own types first.
const QString OwnTypePrefix = QStringLiteral("application/x-orvella-");

// Browsers write these two as UTF-16 (little-endian, usually without a byte-order mark); our
// own pasteboard strings are UTF-8.
bool looksLikeUtf16(const QByteArray &data)
{
    // A byte-order mark of either kind settles the question before any counting.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return true;
    // UTF-16 needs two bytes per code unit, so an odd length is taken as UTF-8, and so is empty
    // data.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    // ASCII text in UTF-16LE has a zero in every odd byte.
    qsizetype zeros = 0;
    for (qsizetype i = 1; i < data.size(); i += 2)
        zeros += data.at(i) == '\0';
    // True when at least half of the code units have a zero high byte. Four ASCII letters make 8
    // bytes with 4 zeros: 4 * 2 >= 8 / 2 holds. The same letters in UTF-8 have no zeros, and 0 >=
    // 2 fails.
    return zeros * 2 >= data.size() / 2;
}

QString decodeBrowserString(const QByteArray &data)
{
    if (!looksLikeUtf16(data))
        return QString::fromUtf8(data);
    // Big-endian data is recognised by its mark alone, so decoding starts at byte 2. The high byte
    // comes first: 00 41 becomes 0x0041, the letter A. The uchar casts matter because a signed
    // char above 0x7F would spread its sign bit into the other half.
    if (data.startsWith("\xFE\xFF")) {
        QString text;
        for (qsizetype i = 2; i + 1 < data.size(); i += 2)
            text.append(QChar(char16_t((uchar(data.at(i)) << 8) | uchar(data.at(i + 1)))));
        return text;
    }
    const qsizetype skip = data.startsWith("\xFF\xFE") ? 2 : 0;
    QString text;
    // The bound i + 1 < size drops a lone last byte, which can occur when data with a mark has an
    // odd length.
    for (qsizetype i = skip; i + 1 < data.size(); i += 2)
        text.append(QChar(char16_t(uchar(data.at(i)) | (uchar(data.at(i + 1)) << 8))));
    // Some browsers end the string with a NUL character.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// Writes little-endian code units without a mark, so the letter A becomes 41 00. Characters
// outside the basic plane go out as their two surrogates.
QByteArray encodeBrowserString(const QString &text)
{
    QByteArray data;
    data.reserve(text.size() * 2);
    for (QChar c : text) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return data;
}

bool isImageMime(const QString &type)
{
    return type.startsWith(QLatin1String("image/"));
}

// The result is empty when the image can't be saved, as with a null QImage.
QByteArray pngOfImage(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The lines of a URI list, without comments and blank lines.
QStringList uriListLines(const QByteArray &data)
{
    QStringList lines;
    const QString text = QString::fromUtf8(data);
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Splitting on the line feed leaves the carriage return of a CRLF list at the end of the
        // line; trimming removes it.
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            lines.append(trimmed);
    }
    return lines;
}

// The address is the first line of the browser format, whose second line is the title. If that
// format is present its first line is returned even when blank; otherwise the first entry of the
// URL list is used, provided it is valid.
QString urlLine(const QMimeData &mimeData)
{
    const QString mozUrl = PasteboardTypeURL;
    if (mimeData.hasFormat(mozUrl))
        return decodeBrowserString(mimeData.data(mozUrl))
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    if (mimeData.hasUrls()) {
        const QList<QUrl> urls = mimeData.urls();
        if (!urls.isEmpty() && urls.first().isValid())
            return urls.first().toString(QUrl::FullyEncoded);
    }
    return {};
}

// A separate title format wins unless it is blank; then the second line of the browser format is
// used. section gives an empty string when there is no second line.
QString urlTitle(const QMimeData &mimeData)
{
    if (mimeData.hasFormat(PasteboardTypeURLName)) {
        const QString title = decodeBrowserString(mimeData.data(PasteboardTypeURLName)).trimmed();
        if (!title.isEmpty())
            return title;
    }
    if (mimeData.hasFormat(PasteboardTypeURL))
        return decodeBrowserString(mimeData.data(PasteboardTypeURL))
            .section(QLatin1Char('\n'), 1, 1)
            .trimmed();
    return {};
}

} // namespace

// Opaque red gives "#ffff0000". The text is nine characters long, so it can't be confused with the
// eight-byte binary form that colorFromPasteboardData also reads. An invalid colour gives empty
// data.
QByteArray pasteboardDataForColor(const QColor &color)
{
    return color.isValid() ? color.name(QColor::HexArgb).toLatin1() : QByteArray();
}

QColor colorFromPasteboardData(const QByteArray &data)
{
    if (data.size() == 8 && !data.startsWith('#')) {
        // Four native-endian 16-bit channels.
        quint16 channel[4];
        // Copied rather than read through a cast pointer, because the bytes need not be aligned
        // for quint16. Full intensity is 65535 in each channel.
        memcpy(channel, data.constData(), sizeof channel);
        return QColor::fromRgba64(channel[0], channel[1], channel[2], channel[3]);
    }
    const QColor color = QColor::fromString(QString::fromLatin1(data).trimmed());
    return color.isValid() ? color : QColor();
}

// The application's two fixed names are tested first, and a name with a slash passes through as a
// MIME type. Other names are percent-encoded, so "a b" ends in "type.a%20b" and the result stays
// ASCII.
QString mimeTypeForPasteboardType(const QString &type)
{
    if (type == QLatin1String(MindMapPasteboardType))
        return OwnTypePrefix + QStringLiteral("mindmap");
    if (type == QLatin1String(StyleSheetRefPasteboardType))
        return OwnTypePrefix + QStringLiteral("stylesheet-key");
    if (type == PasteboardTypeString)
        return PlainMime;
    if (type.contains(QLatin1Char('/')))
        return type;
    // Any other name of our own: kept readable, and never mistaken for a real MIME type.
    return OwnTypePrefix + QStringLiteral("type.")
        + QString::fromLatin1(QUrl::toPercentEncoding(type));
}

// Not a strict inverse: plain text with a parameter, such as "text/plain;charset=utf-8", also
// becomes the string type, and application/rtf becomes the RTF type. Unrecognised MIME types come
// back unchanged.
QString pasteboardTypeForMimeType(const QString &mimeType)
{
    if (mimeType == OwnTypePrefix + QStringLiteral("mindmap"))
        return QString::fromLatin1(MindMapPasteboardType);
    if (mimeType == OwnTypePrefix + QStringLiteral("stylesheet-key"))
        return QString::fromLatin1(StyleSheetRefPasteboardType);
    const QString generic = OwnTypePrefix + QStringLiteral("type.");
    if (mimeType.startsWith(generic))
        return QUrl::fromPercentEncoding(mimeType.mid(generic.size()).toLatin1());
    if (mimeType == PlainMime || mimeType.startsWith(PlainMime + QLatin1Char(';')))
        return PasteboardTypeString;
    if (mimeType == ApplicationRtfMime)
        return PasteboardTypeRTF;
    return mimeType;
}

MimeDataPasteboard::MimeDataPasteboard(QMimeData *mimeData)
    : m_mimeData(mimeData)
{
    if (!m_mimeData) {
        m_owned = std::make_unique<QMimeData>();
        m_mimeData = m_owned.get();
    }
}

// Defined here because the header only forward-declares QMimeData, and destroying m_owned needs
// the complete type.
MimeDataPasteboard::~MimeDataPasteboard() = default;

// The list of types is ignored: a type appears once data is written for it. Old content is
// cleared, and only this call moves the count; setData does not.
qint64 MimeDataPasteboard::declareTypes(const QStringList &)
{
    m_mimeData->clear();
    return ++m_changeCount;
}

QStringList MimeDataPasteboard::types() const
{
    return typesOfMimeData(*m_mimeData);
}

bool MimeDataPasteboard::setData(const QByteArray &data, const QString &type)
{
    writeToMimeData(*m_mimeData, data, type);
    return true;
}

QByteArray MimeDataPasteboard::dataForType(const QString &type) const
{
    return dataOfMimeData(*m_mimeData, type);
}

QStringList MimeDataPasteboard::typesOfMimeData(const QMimeData &mimeData)
{
    QStringList types;
    // Several tests below can yield the same type, for example an encoded PNG and a Qt image, so
    // duplicates are dropped and the first position is kept.
    auto add = [&types](const QString &type) {
        if (!types.contains(type))
            types.append(type);
    };
    const QStringList formats = mimeData.formats();
    // The application's own types first, as its copy declared them.
    for (const QString &format : formats)
        if (format.startsWith(OwnTypePrefix))
            add(pasteboardTypeForMimeType(format));
    if (mimeData.hasColor() || formats.contains(PasteboardTypeColor))
        add(PasteboardTypeColor);
    if (mimeData.hasText())
        add(PasteboardTypeString);
    if (formats.contains(PasteboardTypeRTF) || formats.contains(ApplicationRtfMime))
        add(PasteboardTypeRTF);
    if (mimeData.hasHtml())
        add(PasteboardTypeHTML);
    for (const QString &format : formats)
        if (isImageMime(format))
            add(format);
    // Offered even without encoded PNG bytes, since dataOfMimeData encodes the Qt image on
    // request.
    if (mimeData.hasImage())
        add(PasteboardTypePNG);
    if (!urlLine(mimeData).isEmpty())
        add(PasteboardTypeURL);
    if (!urlTitle(mimeData).isEmpty())
        add(PasteboardTypeURLName);
    // hasUrls doesn't look at the scheme, so web addresses are listed under this type too.
    if (mimeData.hasUrls())
        add(PasteboardTypeFileURL);
    return types;
}

// Must be able to serve what typesOfMimeData lists, so a type added there needs its reading here.
// Content that isn't present gives empty data.
QByteArray MimeDataPasteboard::dataOfMimeData(const QMimeData &mimeData, const QString &type)
{
    if (type == PasteboardTypeString)
        return mimeData.hasText() ? mimeData.text().toUtf8() : QByteArray();
    if (type == PasteboardTypeColor) {
        // A QColor when a Qt program wrote it, else the raw bytes of another toolkit.
        const QVariant color = mimeData.colorData();
        // The variant may hold something other than a QColor, hence the check of its type first.
        // Both branches end in the same "#AARRGGBB" text.
        if (color.metaType() == QMetaType::fromType<QColor>() && color.value<QColor>().isValid())
            return pasteboardDataForColor(color.value<QColor>());
        return pasteboardDataForColor(colorFromPasteboardData(mimeData.data(PasteboardTypeColor)));
    }
    if (type == PasteboardTypeRTF) {
        const QByteArray rtf = mimeData.data(PasteboardTypeRTF);
        return rtf.isEmpty() ? mimeData.data(ApplicationRtfMime) : rtf;
    }
    if (type == PasteboardTypeHTML)
        return mimeData.hasHtml() ? mimeData.html().toUtf8() : QByteArray();
    if (type == PasteboardTypeURL) {
        const QString url = urlLine(mimeData);
        if (url.isEmpty())
            return {};
        const QString title = urlTitle(mimeData);
        // Address and title are joined by a line feed, the layout urlLine and urlTitle split;
        // without a title there is no line feed.
        return (title.isEmpty() ? url : url + QLatin1Char('\n') + title).toUtf8();
    }
    if (type == PasteboardTypeURLName)
        return urlTitle(mimeData).toUtf8();
    if (type == PasteboardTypeFileURL) {
        if (!mimeData.hasUrls())
            return {};
        QStringList lines;
        for (const QUrl &url : mimeData.urls())
            if (url.isValid())
                lines.append(url.toString(QUrl::FullyEncoded));
        return lines.join(QStringLiteral("\r\n")).toUtf8();
    }
    if (isImageMime(type)) {
        // Bytes already encoded in the requested format are returned as they are; only PNG is
        // produced from a Qt image.
        if (mimeData.hasFormat(type))
            return mimeData.data(type);
        if (type == PasteboardTypePNG && mimeData.hasImage())
            return pngOfImage(qvariant_cast<QImage>(mimeData.imageData()));
        return {};
    }
    return mimeData.data(mimeTypeForPasteboardType(type));
}

// The write side of dataOfMimeData: it takes UTF-8 for strings and converts to the MIME form. It
// adds to what the QMimeData already holds, so several types can be written one after another.
void MimeDataPasteboard::writeToMimeData(QMimeData &mimeData, const QByteArray &data,
                                         const QString &type)
{
    if (type == PasteboardTypeString) {
        mimeData.setText(QString::fromUtf8(data));
    } else if (type == PasteboardTypeColor) {
        const QColor color = colorFromPasteboardData(data);
        // Data that doesn't parse as a colour leaves the QMimeData as it was.
        if (color.isValid())
            mimeData.setColorData(color);
    } else if (type == PasteboardTypeRTF) {
        // Stored under both RTF names, so that a program looking for either one finds it.
        mimeData.setData(PasteboardTypeRTF, data);
        mimeData.setData(ApplicationRtfMime, data);
    } else if (type == PasteboardTypeHTML) {
        mimeData.setHtml(QString::fromUtf8(data));
    } else if (type == PasteboardTypeURL || type == PasteboardTypeURLName) {
        mimeData.setData(type, encodeBrowserString(QString::fromUtf8(data)));
    } else if (type == PasteboardTypeFileURL) {
        QList<QUrl> urls;
        for (const QString &line : uriListLines(data))
            urls.append(QUrl(line));
        mimeData.setUrls(urls);
    } else {
        mimeData.setData(mimeTypeForPasteboardType(type), data);
    }
}

ClipboardPasteboard::ClipboardPasteboard(QClipboard *clipboard, QClipboard::Mode mode)
    : m_clipboard(clipboard)
    , m_mode(mode)
{
    if (m_clipboard) {
        m_connection
            = QObject::connect(m_clipboard, &QClipboard::changed, [this](QClipboard::Mode changed) {
                  // Changes caused by our own clear and publish are skipped, because declareTypes
                  // has already counted the new content. Changes of another clipboard mode, such
                  // as the selection, are skipped as well.
                  if (changed == m_mode && !m_publishing)
                      ++m_changeCount;
              });
    }
}

ClipboardPasteboard::~ClipboardPasteboard()
{
    // The lambda captures this and was connected without a context object, so the clipboard would
    // go on calling it after destruction. Without a clipboard the connection is empty and this
    // does nothing.
    QObject::disconnect(m_connection);
}

// Drops the types gathered for the previous copy and counts once. The flag is set around clear so
// that a change signal sent during the call isn't counted a second time.
qint64 ClipboardPasteboard::declareTypes(const QStringList &)
{
    m_pending = std::make_unique<QMimeData>();
    ++m_changeCount;
    if (m_clipboard) {
        m_publishing = true;
        m_clipboard->clear(m_mode);
        m_publishing = false;
    }
    return m_changeCount;
}

// Reads the live clipboard rather than m_pending, so content from other programs shows up too.
QStringList ClipboardPasteboard::types() const
{
    const QMimeData *data = m_clipboard ? m_clipboard->mimeData(m_mode) : nullptr;
    return data ? MimeDataPasteboard::typesOfMimeData(*data) : QStringList();
}

bool ClipboardPasteboard::setData(const QByteArray &data, const QString &type)
{
    if (!m_clipboard)
        return false;
    // Writing without declareTypes still works, but later calls keep adding to the same set until
    // declareTypes replaces it.
    if (!m_pending)
        m_pending = std::make_unique<QMimeData>();
    MimeDataPasteboard::writeToMimeData(*m_pending, data, type);
    // Each publish replaces the whole clipboard content, so it sends everything gathered so far:
    // after text and then RTF, the second publish carries both.
    publish();
    return true;
}

QByteArray ClipboardPasteboard::dataForType(const QString &type) const
{
    const QMimeData *data = m_clipboard ? m_clipboard->mimeData(m_mode) : nullptr;
    return data ? MimeDataPasteboard::dataOfMimeData(*data, type) : QByteArray();
}

void ClipboardPasteboard::publish()
{
    // The clipboard takes ownership of what it is given, so it gets a copy and the pending
    // data stays ours for the next type.
    auto copy = std::make_unique<QMimeData>();
    for (const QString &format : m_pending->formats())
        copy->setData(format, m_pending->data(format));
    // Set again as a value, because the loop above copies bytes while dataOfMimeData looks for a
    // QColor first.
    if (m_pending->hasColor())
        copy->setColorData(m_pending->colorData());
    m_publishing = true;
    m_clipboard->setMimeData(copy.release(), m_mode);
    m_publishing = false;
}

void registerClipboardPasteboard()
{
    // Lives as long as the process: the core may reach the pasteboard until the very end.
    static ClipboardPasteboard *pasteboard = new ClipboardPasteboard(QGuiApplication::clipboard());
    ServiceRegistry<Pasteboard>::registerService(pasteboard);
}
