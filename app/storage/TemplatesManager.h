#pragma once

#include "app/storage/TemplateInfo.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One built-in template the application ships: a map resource installed under a versioned
// hidden name (".system.mind_map_6.ovmx").
class TemplateDefinition
{
public:
    // An empty base name gives no file name.
    TemplateDefinition(const QString &resource, quint64 version, const QString &baseName,
                       const QString &title);

    const QString &resource() const { return m_resource; }
    const QString &fileName() const { return m_fileName; }
    const QString &title() const { return m_title; }
    quint64 version() const { return m_version; }

private:
    QString m_resource;
    QString m_fileName;
    QString m_title;
    quint64 m_version;
};

// The templates folder of the store: installs the built-in templates there at the versions the
// application ships, lists every template with its picture, offers the clipboard as a template,
// and adds, imports and deletes user templates. File errors are not reported: the list shows what
// the folder holds.
class TemplatesManager
{
public:
    static constexpr int ThumbnailWidth = 192;
    static constexpr int ThumbnailHeight = 108;

    // The one manager, made (and the folder installed) on first use.
    static TemplatesManager &instance();
    // Tests only: the next instance() starts afresh.
    static void resetInstance();

    TemplatesManager();
    TemplatesManager(const TemplatesManager &) = delete;
    TemplatesManager &operator=(const TemplatesManager &) = delete;

    // Blank map, clipboard content (when there is any), the built-ins in their order, then the
    // user templates by title, ignoring case; each with its picture for the appearance.
    QList<std::shared_ptr<TemplateInfo>> getTemplates(bool darkMode);
    // Stores the map data as a user template named after the title; false without data, without
    // folder or when the write fails.
    bool addTemplate(const QByteArray &data, const QString &title);
    // Copies the files into the folder under their own names; a name that is taken is skipped.
    void importTemplates(const QStringList &urls);
    // Removes a user template's file; system entries stay.
    void deleteTemplate(const std::shared_ptr<TemplateInfo> &info);
    // The cached or newly drawn picture of a template file; the blank picture without a path.
    QImage getThumbnail(const QString &path, bool darkMode);

    static const QImage &blankTemplateThumbnail();
    static const QImage &darkBlankTemplateThumbnail();

    // Null when the folder could not be made.
    const QString &templateDirectory() const { return m_templateDirectory; }

    // The folder's templates in listing order.
    QList<std::shared_ptr<TemplateInfo>> readTemplateFiles() const;
    // The definition whose file name is the entry's last path component; null when none.
    std::shared_ptr<TemplateDefinition> getDefinition(const TemplateInfo &info) const;
    static std::shared_ptr<TemplateInfo>
    getTemplateFile(const TemplateDefinition &definition,
                    const QList<std::shared_ptr<TemplateInfo>> &templates);
    // A path in the folder for the name that no file has: "Plan.ovmx", "Plan (1).ovmx", ...
    QString getUniqueTemplatePath(const QString &name) const;
    // A new picture of the template file; null when the file cannot be read as a map.
    static QImage createThumbnail(const QString &path);

    // Where the built-in maps are read from; tests point it elsewhere.
    static QString resourceFolder();

private:
    void initDefinitions();
    void initTemplatesDirectory();
    void addClipboardTemplate(QList<std::shared_ptr<TemplateInfo>> &templates);

    QList<std::shared_ptr<TemplateDefinition>> m_definitions;
    QHash<QString, QImage> m_thumbnailMap;
    QHash<QString, QImage> m_darkThumbnailMap;
    QString m_templateDirectory;
};
