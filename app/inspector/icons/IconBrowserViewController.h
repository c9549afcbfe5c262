#pragma once

#include "app/inspector/icons/IconPickerToolbarController.h"

#include <QPointer>
#include <QWidget>

class QAbstractItemView;

// Base of the icon picker's browsers: a grid of icons with an edit mode, below a tool strip.
// Picks are handed on only while the browser is enabled; it becomes enabled when it is put into
// its tab and then follows the Icon page.
class IconBrowserViewController : public QWidget, public IconPickerToolbarDelegate
{
    Q_OBJECT

public:
    explicit IconBrowserViewController(QWidget *parent = nullptr);
    ~IconBrowserViewController() override;

    // Enables the browser and fills the tab's view below the strip.
    void insertInTabView(QWidget *view, qreal topOffset, qreal bottomOffset);

    // The browser's grid.
    virtual QAbstractItemView *browserView() const = 0;

    bool editing() const { return m_editing; }
    virtual void setEditing(bool editing);
    void toggleEditing() override;
    void addIcon() override { }
    void deleteIcon() override { }

    // Whether picks are handed on; separate from the widget's own enabled state, which would
    // also stop editing. The grid is disabled while picks would be dropped, unless editing.
    bool enabled() const { return m_enabled; }
    void setBrowserEnabled(bool enabled);

    // Not owned: the strip lives in the same tab.
    IconPickerToolbarController *toolbar() const { return m_toolbar; }
    virtual void setToolbar(IconPickerToolbarController *toolbar);

protected:
    // Selects the row and shows it, or selects nothing for a row outside 0..count-1, without
    // the change counting as the user's; then refreshes the strip's buttons.
    void selectRowQuietly(qsizetype row, qsizetype count);
    virtual void updateButtonStates() { }
    void updateGridEnabled();

    // Above 0 while the browser itself changes the selection.
    int m_changingSelection = 0;

private:
    bool m_editing = false;
    bool m_enabled = false;
    QPointer<IconPickerToolbarController> m_toolbar;
};
