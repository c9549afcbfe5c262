#pragma once

#include <QByteArray>
#include <QtGlobal>

// Tells native, OPML and Freemind data apart by their first element and zipped native documents
// by the zip signature. Only the first `detectionPrefixLength` bytes are looked at.
class MindMapFormatDetector
{
public:
    static constexpr qsizetype detectionPrefixLength = 64 * 1024;

    // Import format code of the last detection; 0 before the first.
    qint32 format() const { return m_format; }

    // Answers an import format code; unknown when the data is none of the three.
    qint32 detectMindMapFormat(const QByteArray &data);

private:
    qint32 m_format = 0;
};
