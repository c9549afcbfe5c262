#pragma once

#include <QImage>
#include <QString>

#include <memory>

// One entry of the templates list: a built-in or user template file, the blank map or the
// clipboard's content.
class TemplateInfo
{
public:
    // The blank map: a system entry without file.
    static std::shared_ptr<TemplateInfo> blankTemplate();

    // Built-in, blank and clipboard entries cannot be deleted.
    bool isSystem() const { return m_isSystem; }
    void setIsSystem(bool isSystem) { m_isSystem = isSystem; }
    // Full path; null for the blank map.
    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    const QImage &thumbnail() const { return m_thumbnail; }
    void setThumbnail(const QImage &thumbnail) { m_thumbnail = thumbnail; }
    // The version in a built-in file's name; 0 otherwise.
    quint64 version() const { return m_version; }
    void setVersion(quint64 version) { m_version = version; }

private:
    bool m_isSystem = false;
    QString m_fileName;
    QString m_title;
    QImage m_thumbnail;
    quint64 m_version = 0;
};
