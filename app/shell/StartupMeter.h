#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Measures start-up as the user sees it: from the start of the process, as the system recorded
// it, to the end of the first paint of a map view. The figure is handed over once that paint has
// returned and the window has been brought to the screen, never at the first expose.
class StartupMeter : public QObject
{
public:
    using MapViewTest = std::function<bool(const QWidget *)>;
    using Report = std::function<void(double milliseconds)>;

    StartupMeter(MapViewTest isMapView, Report report);

    // Watches every widget of the application from now on.
    void install();
    // After launch without any map to show, the first painted window ends the measurement.
    void acceptAnyWindow() { m_anyWindow = true; }
    bool isDone() const { return m_done; }

    // Milliseconds since the system started this process; negative when it cannot be told.
    static double millisecondsSinceProcessStart();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    MapViewTest m_isMapView;
    Report m_report;
    bool m_anyWindow = false;
    bool m_painted = false;
    bool m_done = false;
};
