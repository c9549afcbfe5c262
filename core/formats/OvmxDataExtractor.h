#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

// What a read gathers besides title, identity and version.
enum OvmxDataExtractorOption : quint64 {
    OvmxDataExtractorTexts = 0x1,
    OvmxDataExtractorImages = 0x2,
    // OPML and Freemind documents are recognised by their root element; nothing is read from them.
    OvmxDataExtractorOutlineFormats = 0x4,
};

// Reads title, identity, version, plain texts and referenced picture hashes of a native document
// (zip container or bare XML) without building a map. The element tree is only ever walked along
// the fixed paths of the format, so deeply nested input cannot exhaust the stack.
class OvmxDataExtractor
{
public:
    OvmxDataExtractor();
    ~OvmxDataExtractor();
    OvmxDataExtractor(const OvmxDataExtractor &) = delete;
    OvmxDataExtractor &operator=(const OvmxDataExtractor &) = delete;

    // Seconds readFromFile gives the reading of the file.
    static constexpr double ReadTimeLimit = 30.0;

    // Each answers true when a document was recognised. A file that cannot be read (missing, not
    // an ordinary file, too large) gives its one-line reason.
    bool readFromFile(const QString &path, quint64 options, QString *reason = nullptr);
    bool readFromData(const QByteArray &data, quint64 options);
    bool readFromXMLData(const QByteArray &data, quint64 options);

    // The stored title; when there is none, a localized text telling an empty map from an
    // untitled one.
    QString title() const;
    // The stored identity, or the empty string.
    QString loadedGuid() const;
    qint64 loadedVersion() const { return m_documentVersion; }
    qint32 generator() const { return m_generator; }
    const QString &generatorVersion() const { return m_generatorVersion; }
    const QStringList &fullText() const { return m_fullText; }
    const QSet<QString> &images() const { return m_images; }
    bool isArchive() const { return m_isArchive; }
    // An import format code: 0 nothing recognised, 1 native document, 3 OPML, 4 Freemind.
    qint32 format() const { return m_format; }

private:
    void readTopic(pugi::xml_node topic, quint64 options);
    void readLabels(pugi::xml_node owner);
    void addText(const QString &text, int textFormat);
    void addCustomIconImage(const QString &iconName);
    void addImage(const QString &hash);

    QString m_title;
    QString m_loadedGuid;
    QStringList m_fullText;
    QSet<QString> m_images;
    std::unique_ptr<pugi::xml_document> m_document;
    qint64 m_documentVersion = -1;
    qint32 m_generator = 0;
    QString m_generatorVersion;
    bool m_isArchive = false;
    qint32 m_format = 0;
};
