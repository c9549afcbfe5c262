#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class CustomImageStore;
class QWidget;

// Hands addresses to the desktop's handlers (QDesktopServices); tests register a recording one
// in ServiceRegistry<LinkOpener>.
class LinkOpener
{
public:
    virtual ~LinkOpener() = default;
    // False when no handler took it.
    virtual bool openUrl(const QUrl &url) = 0;
    // For callers that tell the user in their own words: no notification of a failure; `done`
    // learns, possibly later, whether a handler took it. False when nothing could be started.
    virtual bool openUrlQuietly(const QUrl &url, const std::function<void(bool opened)> &done);

    // The registered opener, or the desktop's.
    static LinkOpener *opener();
};

// The desktop's handlers, reached through xdg-open. QDesktopServices starts it detached and calls
// that success even when it finds no handler, so it runs here and its failure is reported as a
// notification (naming the address) once it exits.
class DesktopLinkOpener : public QObject, public LinkOpener
{
    Q_OBJECT
public:
    bool openUrl(const QUrl &url) override;
    bool openUrlQuietly(const QUrl &url, const std::function<void(bool opened)> &done) override;

Q_SIGNALS:
    // After the handler's launcher exits; `opened` is false when it gave up.
    void finished(const QUrl &url, bool opened);

private:
    bool launch(const QUrl &url, bool quiet, const std::function<void(bool opened)> &done);
};

// Every link that comes from map data is opened here. Maps come from other people, so a link
// must never start a program unasked: web and mail addresses go to the desktop's handlers; a
// local file opens when it exists and is not a program, a program only after a confirmation
// that names it; any other scheme asks first.
class LinkOpeningPolicy
{
public:
    enum Outcome {
        Opened,
        // The user declined the confirmation.
        Declined,
        // The file (or picture) is not there.
        NotFound,
        // Asked or not, no handler opened it.
        Failed,
        // Not a link at all.
        Invalid,
    };

    // A link as stored in a map: an address with a scheme, a "file:" address or an absolute
    // path. Failures are answered, not shown: callers report them in their own words.
    static Outcome openLink(const QString &link, QWidget *parent = nullptr);
    static Outcome openUrl(const QUrl &url, QWidget *parent = nullptr);
    static Outcome openLocalFile(const QString &path, QWidget *parent = nullptr);

    // A picture of the store by its hash, which comes from the document: only a 40-digit
    // lower-case hexadecimal name is looked up. A missing picture shows the editor notification
    // "file_not_found", one that cannot be opened "cannot_open_linked_document", each with the
    // path (or the hash) as message.
    static Outcome showImageFromAssets(const CustomImageStore &store, const QString &hash,
                                       QWidget *parent = nullptr);

    // Schemes the desktop opens without asking.
    static bool isSafeScheme(const QString &scheme);
    // An executable file, a desktop entry, a script or an installer: opening it could run it.
    static bool isProgram(const QString &path);
    static bool isImageHashName(const QString &hash);

private:
    static Outcome confirmAndOpen(const QUrl &url, const QString &name, bool program,
                                  QWidget *parent);
};
