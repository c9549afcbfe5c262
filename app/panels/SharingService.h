#pragma once

#include "platform/foundation/Error.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A way to hand exported files to someone: an e-mail with the files attached, or the folder
// that holds them shown in the file manager. The share options offer these in their service
// pop-up.
class SharingService
{
public:
    enum Kind { ComposeEmail, ShowInFolder };

    // Identifiers, also found between brackets in each service's description.
    static const QString ComposeEmailIdentifier;
    static const QString ShowInFolderIdentifier;

    explicit SharingService(Kind kind);

    QString title() const;
    QString menuItemTitle() const { return title(); }
    // "Title [identifier]".
    QString serviceDescription() const;
    QIcon image() const;

    // Shares the files. E-mail runs xdg-email with the files attached when the program exists;
    // otherwise it opens an empty message (a mailto: address) and shows the files' folder so that
    // the user can attach them. When xdg-email finds no mail program to take them, an alert says
    // so and where the files are, and their folder is shown. False with the error when nothing
    // could be started.
    bool performWithItems(const QStringList &paths, Error *error = nullptr) const;

    // The services that take pictures, text and map files, e-mail first.
    static QList<std::shared_ptr<SharingService>> sharingServices();
    static std::shared_ptr<SharingService> composeEmailService();

    // Tests only: how programs are found and run (QStandardPaths::findExecutable, and a QProcess
    // with an argument list that calls `finished` once it has exited, with true for exit code 0);
    // null restores them.
    using ProgramFinder = std::function<QString(const QString &name)>;
    using ProgramStarter
        = std::function<void(const QString &program, const QStringList &args,
                             const std::function<void(bool succeeded)> &finished)>;
    static void setProgramFinderForTesting(ProgramFinder finder);
    static void setProgramStarterForTesting(ProgramStarter starter);

private:
    // Shows the files' folders. The file manager's failure is no link's failure: `notShown` runs
    // (at most once) instead of the opener's own notification. False when none could be started.
    static bool showFolders(const QStringList &paths, const std::function<void()> &notShown);
    // Nobody took the files: says so, naming their folder, and shows it.
    static void reportFilesNotTaken(const QStringList &paths);
    // No file manager showed the folder: says where the files are.
    static void reportFolderNotShown(const QStringList &paths);

    Kind m_kind;
};
