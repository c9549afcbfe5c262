#pragma once

#include <QImage>
#include <QString>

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
