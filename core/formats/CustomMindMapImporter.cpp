#include "core/formats/CustomMindMapImporter.h"

#include "core/model/MindMap.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

bool CustomMindMapImporter::handleRootElement(const pugi::xml_document &)
{
    return false;
}

QString CustomMindMapImporter::formatName() const
{
    return QStringLiteral("XML");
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
    // The default options read no document type declaration and expand no entity beyond the
    // predefined ones and character references.
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(
        data.constData(), size_t(data.size()), pugi::parse_default, pugi::encoding_auto);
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
