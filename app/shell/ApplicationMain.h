#pragma once

// The orvella program: a later launch hands its files and addresses to the running instance;
// otherwise the application starts in the window style of the user defaults.
// "--measure-startup" (or ORVELLA_MEASURE_STARTUP=1) prints the milliseconds from the start of
// the process to the end of the first paint of the map and quits.
int orvellaMain(int argc, char **argv);

#include <QIcon>
#include <QString>
#include <QStringList>

// With "--help"/"-h" or "--version"/"-v" among the arguments (the program's name first), the
// text to print instead of starting; null otherwise.
QString commandLineInformation(const QStringList &arguments);

// The application's icon at every size it is drawn at, for its windows.
QIcon applicationIcon();
