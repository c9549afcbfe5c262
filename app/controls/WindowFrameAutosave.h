#pragma once

#include <QString>

class QWidget;

// Windows that come back where the user left them: the frame is kept in the user defaults under
// the window's autosave name.
QString windowFrameDefaultsKey(const QString &name);
// Takes the stored frame when there is one; false otherwise (the window keeps its place).
bool restoreWindowFrame(QWidget *window, const QString &name);
void saveWindowFrame(const QWidget *window, const QString &name);
