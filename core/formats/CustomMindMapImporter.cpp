#include "core/formats/CustomMindMapImporter.h"

#include "core/model/MindMap.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// The XML reader knows UTF-8, UTF-16, UTF-32 and Latin-1 and reads any other declared encoding
// as UTF-8, which breaks every letter outside ASCII: a document declared in another encoding the
// system knows (windows-1252 from many outliners, KOI8-R, Shift_JIS...) is handed over as UTF-8.
QByteArray withUtf8Encoding(const QByteArray &data)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(data.left(256)));
    if (!match.hasMatch())
        return data;
    const QString name = match.captured(1).toLower();
    static const QStringList known
        = {QStringLiteral("utf-8"),  QStringLiteral("utf8"),       QStringLiteral("us-ascii"),
           QStringLiteral("ascii"),  QStringLiteral("iso-8859-1"), QStringLiteral("latin1"),
           QStringLiteral("latin-1")};
    if (known.contains(name) || name.startsWith(QLatin1String("utf-"))
        || name.startsWith(QLatin1String("ucs-")))
        return data;
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        return data;
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return data;
    // The declaration is ASCII in every such encoding, so its place is the same in the text.
    text.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("UTF-8"));
    return text.toUtf8();
}

} // namespace

bool CustomMindMapImporter::handleRootElement(const pugi::xml_document &)
{
    return false;
}

QString CustomMindMapImporter::formatName() const
{
    return QStringLiteral("XML");
}

unsigned int CustomMindMapImporter::parseOptions() const
{
    return pugi::parse_default;
}

bool CustomMindMapImporter::importMindMapFromData(const QByteArray &data, Error *error)
{
    if (!mindMap()->isEmpty())
        return false;
    // An empty file reads as null or empty bytes.
    if (data.isEmpty()) {
        setError(error,
                 OrvellaErrorWithDetails(1, localized("import_failed_error"),
                                         localized("import_empty_document_error")));
        return false;
    }
    // The options read no document type declaration and expand no entity beyond the
    // predefined ones and character references.
    pugi::xml_document document;
    const QByteArray text = withUtf8Encoding(data);
    const pugi::xml_parse_result result = document.load_buffer(
        text.constData(), size_t(text.size()), parseOptions(), pugi::encoding_auto);
    if (!result) {
        setError(error,
                 OrvellaErrorWithDetails(
                     qint64(result.status), localized("import_failed_error"),
                     localizedFormat(QStringLiteral("import_malformed_xml_error"),
                                     {formatName(), QString::fromUtf8(result.description()),
                                      QString::number(result.offset)})));
        return false;
    }
    if (!handleRootElement(document)) {
        setError(
            error,
            OrvellaErrorWithDetails(
                1, localized("import_failed_error"),
                localizedFormat(QStringLiteral("import_wrong_document_error"), {formatName()})));
        return false;
    }
    completeOutlineImport(false);
    return true;
}
