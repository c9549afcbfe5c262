#pragma once

#include <QWidget>

class QAbstractItemView;
class QCheckBox;
class QToolButton;

// The tool strip above an icon page: add and delete buttons and the large-icon switch.
class IconBrowserToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit IconBrowserToolbar(QWidget *parent = nullptr);

    bool largeSizeIcons() const;
    void setLargeSizeIcons(bool large);
    void removeAddButton();
    void removeDeleteButton();

    // Null once removed.
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *deleteButton() const { return m_deleteButton; }

private:
    QToolButton *m_addButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QCheckBox *m_largeSizeIcons = nullptr;
};

// Base of the icon picker's pages: a grid of icons with an edit mode and a tool strip.
class IconBrowserViewController : public QWidget
{
    Q_OBJECT

public:
    explicit IconBrowserViewController(QWidget *parent = nullptr);

    // The page's grid.
    virtual QAbstractItemView *browserView() const = 0;

    bool editing() const { return m_editing; }
    virtual void setEditing(bool editing);
    bool enabled() const { return isEnabled(); }

    // Not owned.
    IconBrowserToolbar *toolbar() const { return m_toolbar; }
    virtual void setToolbar(IconBrowserToolbar *toolbar);

private:
    bool m_editing = false;
    IconBrowserToolbar *m_toolbar = nullptr;
};
