#pragma once

#include "core/styles/StyleSheet.h"

#include <QDateTime>

#include <pugixml.hpp>

class CustomColorScheme;
class Error;

// The extension of style-sheet files, without the dot.
extern const QString customStyleSheetExtension;

enum CustomStyleSheetError : qint64 {
    CustomStyleSheetErrorUnreadable = 1,
    CustomStyleSheetErrorDamaged = 2,
    CustomStyleSheetErrorNotAStyleSheet = 3,
};

// A user's style sheet: kept in its own file in the custom style folder, and copied into the
// documents that use it so that they look the same on machines that lack the file.
class CustomStyleSheet : public StyleSheet, public std::enable_shared_from_this<CustomStyleSheet>
{
public:
    // No key, no file and an empty palette.
    static std::shared_ptr<CustomStyleSheet> createDefault();
    // An unreadable or foreign file leaves a cleared, invalid sheet and fills the error.
    static std::shared_ptr<CustomStyleSheet> createFromFile(const QString &path,
                                                            Error *error = nullptr);
    static std::shared_ptr<CustomStyleSheet> createWithStyle(const StyleSheet *style);

    bool isCustomStyle() const override;
    using StyleSheet::setStyleKeyName;
    QString description() const override;
    std::shared_ptr<CustomColorScheme> customColors() const;

    QString fileName() const { return m_fileName; }
    // A non-empty name also renames the sheet after the file's base name.
    void setFileName(const QString &fileName);
    bool hasFileName() const { return !m_fileName.isEmpty(); }
    // Invalid when unknown.
    QDateTime timestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime &timestamp) { m_timestamp = timestamp; }

    bool isValid() const;
    // Resets the styles, empties the palette, black on white, no timestamp.
    void clear();
    // Also takes over the palette of another sheet's colour scheme. What the other sheet holds
    // without customising it (a built-in sheet's shapes and lines) becomes customised here, so
    // that the sheet's file and a document's copy keep it.
    void assign(const MindMapStyleBase *style) override;

    // The "general", "style" and "palette" children, as in files and in documents.
    void loadFromXmlElement(pugi::xml_node element);
    void saveToXmlElement(pugi::xml_node element) const;

    bool loadFromFile(const QString &path, Error *error = nullptr);
    // Atomic; false without a file name.
    bool saveToFile();
    // Keeps the sheet as it is when it has no file.
    void reloadFromFile();
    // Takes over the edited copy and saves it with a new timestamp when the sheet has a file.
    void commitStyleSheet(const StyleSheet *editedCopy);
    // Saves a sheet that has no file yet into a new file and registers it.
    bool registerWithFileName(const QString &path);
    // Settles a sheet read from a document against the registered ones: the sheet the document
    // is to use, or null for the default.
    std::shared_ptr<StyleSheet> registerInlineStyleSheet();
    // Deletes the file and leaves the style manager.
    void unregister();

    // Registers the sheet of a style file, or reloads the one registered under its name.
    static std::shared_ptr<CustomStyleSheet> customStyleImported(const QString &path);
    // Remembers the folder as the custom style folder and registers every valid sheet in it.
    static void loadCustomStylesFromDirectory(const QString &folder);
    // Null until a folder was loaded.
    static QString customStyleDirectory();
    // Tests only: forgets the folder.
    static void resetCustomStyleDirectory();

    // The timestamp's text form in the local time zone, and back; invalid for unreadable text.
    static QString timestampToString(const QDateTime &timestamp);
    static QDateTime stringToTimestamp(const QString &text);

protected:
    CustomStyleSheet();

private:
    CustomColorScheme &colors();
    void customizeHeldValues();

    QString m_fileName;
    QDateTime m_timestamp;
};
