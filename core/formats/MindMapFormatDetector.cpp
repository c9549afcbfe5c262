#include "core/formats/MindMapFormatDetector.h"

#include "core/formats/MindMapFormats.h"
#include "core/support/DataUtils.h"

#include <QXmlStreamReader>

namespace {

qint32 formatOfRootElement(QStringView name)
{
    if (name == u"orvella-mindmaps")
        return ImportFormatNativeXML;
    if (name.compare(u"opml", Qt::CaseInsensitive) == 0)
        return ImportFormatOPML;
    if (name.compare(u"map", Qt::CaseInsensitive) == 0)
        return ImportFormatFreemind;
    return ImportFormatUnknown;
}

} // namespace

qint32 MindMapFormatDetector::detectMindMapFormat(const QByteArray &data)
{
    // Each detection stands alone, so a reused detector never answers an earlier input's format.
    m_format = ImportFormatUnknown;
    if (data.isEmpty())
        return m_format;
    if (hasPKZIPSignature(data)) {
        m_format = ImportFormatNativeZip;
        return m_format;
    }

    // The root element comes after at most a declaration, comments and a DOCTYPE, so a prefix is
    // enough; a cut-off prefix ends in a parse error like any other malformed data. External
    // entities are never fetched and nothing is expanded before the first element.
    QXmlStreamReader reader(
        QByteArray::fromRawData(data.constData(), qMin(data.size(), detectionPrefixLength)));
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            m_format = formatOfRootElement(reader.qualifiedName());
            break;
        }
    }
    return m_format;
}
