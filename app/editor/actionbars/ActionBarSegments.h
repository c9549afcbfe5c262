#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

class QMenu;
class QToolButton;

// A row of equal icon buttons, one per segment, as the action bars use them: each segment has
// a tag, a width, a tool tip, a picture, an enabled state and optionally a drop-down menu that
// the control keeps. A click selects the segment for the moment of the clicked() signal.
class ActionBarSegments : public QWidget
{
    Q_OBJECT

public:
    explicit ActionBarSegments(QWidget *parent = nullptr);
    ~ActionBarSegments() override;

    int segmentCount() const { return int(m_segments.size()); }
    // Extra segments are dropped with their menus; new ones start enabled and empty.
    void setSegmentCount(int count);

    // The segment being clicked while clicked() is emitted, else -1.
    int selectedSegment() const { return m_selectedSegment; }
    void setSelectedSegment(int index) { m_selectedSegment = index; }

    qint64 tagForSegment(int index) const;
    void setTagForSegment(int index, qint64 tag);
    int widthForSegment(int index) const;
    void setWidthForSegment(int index, int width);
    QString toolTipForSegment(int index) const;
    void setToolTipForSegment(int index, const QString &toolTip);
    // The picture's name is kept so that the bar can tell which one it shows.
    QString imageNameForSegment(int index) const;
    void setImageForSegment(int index, const QIcon &image, const QString &name = QString());
    QMenu *menuForSegment(int index) const;
    // Takes ownership; null removes (and deletes) the old menu.
    void setMenuForSegment(int index, QMenu *menu);
    bool isEnabledForSegment(int index) const;
    void setEnabledForSegment(int index, bool enabled);

    // Height of every segment; the large control size.
    void setSegmentHeight(int height);
    // Resizes the control to the sum of its segment widths.
    void sizeToFit();
    QSize sizeHint() const override;

    // The button of a segment, for clicks in tests and placement of menus.
    QToolButton *buttonForSegment(int index) const;

Q_SIGNALS:
    void clicked();

private:
    struct Segment
    {
        QToolButton *button = nullptr;
        qint64 tag = 0;
        int width = 0;
        QString imageName;
        QPointer<QMenu> menu;
    };

    bool isValidIndex(int index) const { return index >= 0 && index < m_segments.size(); }
    void segmentPressed(QToolButton *button);
    void layoutSegments();

    QList<Segment> m_segments;
    int m_selectedSegment = -1;
    int m_segmentHeight = 28;
};
