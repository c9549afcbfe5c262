#pragma once

#include "app/inspector/outline/SearchBarContainer.h"
#include "platform/foundation/Clock.h"

#include <QObject>
#include <QPointer>
#include <QSize>

class MindMapElement;
class MindMapViewer;
class QLabel;
class QLineEdit;
class QToolButton;

// The bar at the top right of the map where topic after topic is typed to brainstorm: each
// entry becomes a topic where the map puts brainstormed topics, and is shown and selected.
class BrainstormBarViewController : public QObject
{
    Q_OBJECT

public:
    static const QString HintCounterDefaultsKey;
    static constexpr int HintCounterLimit = 4;
    static constexpr double AnimationDuration = 0.25;

    // The map view is not owned; null clock means the system clock.
    explicit BrainstormBarViewController(MindMapViewer *editor, Clock *clock = nullptr,
                                         QObject *parent = nullptr);
    ~BrainstormBarViewController() override;

    // The bar, made on first use; whoever places it owns it.
    SearchBarContainer *view();
    QLineEdit *inputField() const { return m_inputField; }
    QSize brainstormBarSize() const { return m_originalSize; }
    int hintCounter() const { return m_hintCounter; }
    void setHintCounter(int counter);
    // Whether the bar is in the map view and not hidden.
    bool isShown() const;

    // Slides the bar in at the top right of the map view, or focuses its field when it shows.
    void show();
    void startSession();
    void addButtonClick();
    void closeButtonClick();
    void scrollElement(MindMapElement *element);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadView();
    void animate(const QRect &from, const QRect &to, bool hideAtEnd);

    MindMapViewer *m_editor;
    Clock *m_clock;
    QPointer<SearchBarContainer> m_view;
    QLineEdit *m_inputField = nullptr;
    QToolButton *m_closeButton = nullptr;
    QLabel *m_iconView = nullptr;
    QSize m_originalSize;
    int m_hintCounter = 0;
    ClockTimer m_animation;
};
