#pragma once

#include <QString>
#include <QWidget>

// The base of transient tool panels. A panel owns itself: it is created and shown without being
// kept, and it closes and deletes itself as soon as it loses the focus, a menu opens elsewhere
// or a shortcut fires an action, so that it never stays open behind another window. It opens
// where it was last left when it has a frame autosave name, else centred.
class ModelessPanelController : public QWidget
{
    Q_OBJECT

public:
    explicit ModelessPanelController(QWidget *parent = nullptr);
    ~ModelessPanelController() override;

    void setFrameAutosaveName(const QString &name) { m_frameAutosaveName = name; }
    // The user default that holds the frame stored under the name.
    static QString frameDefaultsKey(const QString &name);

    // Takes the stored frame or centres the panel, then shows and activates it.
    void showPanel();
    void saveWindowFrame();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeSoon();

    QString m_frameAutosaveName;
    bool m_placed = false;
    bool m_closing = false;
};

// The side of a button's picture set by the fix-up below ("right").
inline constexpr char ImagePositionProperty[] = "imagePosition";
// Whether the widget is laid out right to left.
bool hasRtlLayout(const QWidget *view);
// In a right-to-left layout, the direct child buttons that show a picture and a title get the
// picture on the right of the title (recursive: their children too, each by its own direction).
// Picture-only buttons are left alone.
void updateButtonImagePositions(QWidget *view, bool recursive = false);
