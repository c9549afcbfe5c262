/*
 * Stores a window's geometry in the user defaults under a prefixed name and reads it back,
 * ignoring null windows and empty names.
 */
#include "app/controls/WindowFrameAutosave.h"

#include "platform/foundation/UserDefaults.h"

#include <QWidget>

QString windowFrameDefaultsKey(const QString &name)
{
    return QStringLiteral("WindowFrame.") + name;
}

bool restoreWindowFrame(QWidget *window, const QString &name)
{
    if (!window || name.isEmpty())
        return false;
    const QByteArray frame
        = UserDefaults::standardUserDefaults().dataForKey(windowFrameDefaultsKey(name));
    // Qt's restoreGeometry returns false for data it cannot read, so that counts as nothing
    // stored.
    return !frame.isEmpty() && window->restoreGeometry(frame);
}

void saveWindowFrame(const QWidget *window, const QString &name)
{
    if (!window || name.isEmpty())
        return;
    UserDefaults::standardUserDefaults().setData(window->saveGeometry(),
                                                 windowFrameDefaultsKey(name));
}
