#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <functional>

// Shared by the files providers of the two window styles.

// A blue folder of the given side, drawn rather than shipped.
QImage filesProviderFolderImage(int side);

// One file name in its folder: not empty, not "." or "..", no separator. Names that come from
// documents or from the user must pass before they reach the file system.
bool isPlainFileName(const QString &name);

// Moves a file or folder to the target path, which must name a free place: Linux would replace an
// existing file silently. A folder never moves into itself, and with a root both places must lie
// below it (links resolved). False with the reason, and nothing moved, otherwise.
bool safeMovePath(const QString &source, const QString &target, const QString &root,
                  QString *failure = nullptr);

// Opens a file in a document window; the application sets it at start-up (the document
// controller, which reports its own errors). Without one nothing opens.
using DocumentOpener = std::function<void(const QString &path)>;
void setDocumentOpener(DocumentOpener opener);
void openDocumentAtPath(const QString &path);

class MindMapProvider;

// What the file-based providers do alike. Opens the map in the main editor when the file is
// there, else says it was not found.
void openStorageOfFile(MindMapProvider *provider, const QString &mindMapId, const QString &path,
                       const QVariantMap &info);
// Opens a linked file with the desktop's program, or says it cannot.
void openLocalDocumentLink(const QString &link);
// Copies a picture beside the map under a free name; the name comes from a document, so it may
// only be one plain file name. The new path, or null (a failed copy is shown).
QString copyMediaIntoFolder(const QString &path, const QString &folder, const QString &targetName);
// The map document of a native container or plain map file; null when unreadable.
QByteArray mindMapXmlScanDataOfFile(const QString &path);
