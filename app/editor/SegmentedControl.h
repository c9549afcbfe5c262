#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

class QTimer;
class QToolButton;

// A row of joined buttons, each with its own picture, optional label, tooltip, enabled state
// and drop-down menu; pressing and holding a segment that has a menu opens it below the segment,
// so that a segment whose click performs an action still reaches its menu. Momentary controls
// report every click; select-one controls also keep the clicked segment selected; select-any
// controls switch the clicked segment on or off. Setters change a segment only when its state
// differs, so that refreshing with unchanged values costs no widget update.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    enum TrackingMode { Momentary, SelectOne, SelectAny };

    explicit SegmentedControl(QWidget *parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    void setSegmentCount(int count);
    TrackingMode trackingMode() const { return m_trackingMode; }
    void setTrackingMode(TrackingMode mode);

    void setImage(const QIcon &image, int segment);
    QIcon image(int segment) const;
    void setLabel(const QString &label, int segment);
    QString label(int segment) const;
    void setToolTip(const QString &toolTip, int segment);
    QString toolTip(int segment) const;
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegment(int segment) const;
    // The menu is not owned.
    void setMenu(QMenu *menu, int segment);
    QMenu *menu(int segment) const;

    // The clicked segment while its click is reported; the selected one of a select-one
    // control; -1 for none.
    int selectedSegment() const { return m_selectedSegment; }
    void setSelectedSegment(int segment);
    // Whether the segment is on (select-one and select-any controls).
    bool isSelectedForSegment(int segment) const;
    void setSelected(bool selected, int segment);

    QToolButton *segmentButton(int segment) const;

    // How many times a segment's look or state was actually changed, over all controls.
    static quint64 segmentChanges();

Q_SIGNALS:
    void segmentClicked(int segment);

private:
    struct Segment
    {
        QToolButton *button = nullptr;
        QPointer<QMenu> menu;
    };

    bool isValid(int segment) const { return segment >= 0 && segment < m_segments.size(); }
    void clicked(int segment);
    void pressed(int segment);
    void showHeldMenu();
    void updateButtonStyle(int segment);

    QList<Segment> m_segments;
    TrackingMode m_trackingMode = Momentary;
    int m_selectedSegment = -1;
    QTimer *m_holdTimer = nullptr;
    int m_heldSegment = -1;
};
