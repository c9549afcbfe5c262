#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class OVDocumentController;
class QMainWindow;
class QWidget;

// What the benchmarks that open maps in the application's windows share.

// Writes the whole of `data`, or answers false.
bool writeBenchFile(const QString &path, const QByteArray &data);
// The middle value (the upper one of an even count); 0 without values.
double median(std::vector<double> values);
// Ticks off the questions of a first launch, which would wait for a click, and launches.
void launchForBench(OVDocumentController &controller);
// Opens the map in its window and waits until the window is on the screen; null when it does
// not open in time.
QMainWindow *openMapWindow(OVDocumentController &controller, const QString &path,
                           int timeoutMilliseconds = 60000);
// Milliseconds from the call of `start` until `done` answers true, events processed meanwhile;
// gives up after a minute.
double millisecondsUntil(const std::function<void()> &start, const std::function<bool()> &done);

// Notes which widgets of one window (of any window when null) have painted since the last reset.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window = nullptr);
    ~PaintWatch() override;

    void reset() { m_painted.clear(); }
    bool painted(const QWidget *widget) const { return m_painted.contains(widget); }
    bool paintedAny() const { return !m_painted.isEmpty(); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QWidget *m_window;
    QSet<const QWidget *> m_painted;
};
