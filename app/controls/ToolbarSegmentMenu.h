#pragma once

#include <QMenu>
#include <QObject>

#include <memory>

class ToolbarSegmentMenu;

// Lets a drop-down menu rebuild itself just before it opens.
class ToolbarSegmentMenuDelegate : public QObject
{
    Q_OBJECT

public:
    void menuNeedsUpdate(ToolbarSegmentMenu *menu);
};

// A drop-down menu of a toolbar segment or inspector button whose items depend on the current
// map. Shown through MenuPresenter (popUp), which lets the delegate update it first.
class ToolbarSegmentMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ToolbarSegmentMenu(const QString &title, QWidget *parent = nullptr);
    ~ToolbarSegmentMenu() override;

    // Called each time the menu is about to open.
    virtual void updateMenuBeforeDropDown();
    void popUp(const QPoint &globalPosition);

private:
    std::unique_ptr<ToolbarSegmentMenuDelegate> m_delegate;
    QMetaObject::Connection m_delegateConnection;
};
