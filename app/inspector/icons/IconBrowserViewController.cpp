/*
 * Keeps what the icon browsers share: the edit mode, whether picks are handed on, and the link to
 * the tool strip. Both flags feed updateGridEnabled, so the grid stays usable while either is set.
 */
#include "app/inspector/icons/IconBrowserViewController.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

IconBrowserViewController::IconBrowserViewController(QWidget *parent)
    : QWidget(parent)
{ }

IconBrowserViewController::~IconBrowserViewController()
{
    // Another browser may have taken over the strip since, and its link must be left alone.
    if (m_toolbar && m_toolbar->delegate() == this)
        m_toolbar->setDelegate(nullptr);
}

void IconBrowserViewController::insertInTabView(QWidget *view, qreal topOffset, qreal bottomOffset)
{
    m_enabled = true;
    if (!view)
        return;
    auto *layout = qobject_cast<QVBoxLayout *>(view->layout());
    if (!layout) {
        layout = new QVBoxLayout(view);
        layout->setSpacing(0);
    }
    // The strip, when there is one, is already the layout's first item and takes the top offset.
    const int top = layout->count() > 0 ? 0 : int(topOffset);
    // The count is taken before this widget is added, so it tells whether something already sits
    // above it.
    layout->setContentsMargins(0, top, 0, int(bottomOffset));
    layout->addWidget(this, 1);
}

void IconBrowserViewController::setEditing(bool editing)
{
    m_editing = editing;
    if (m_toolbar)
        m_toolbar->setEditing(editing);
    updateGridEnabled();
}

void IconBrowserViewController::setBrowserEnabled(bool enabled)
{
    m_enabled = enabled;
    updateGridEnabled();
}

void IconBrowserViewController::updateGridEnabled()
{
    if (QAbstractItemView *view = browserView())
        view->setEnabled(m_enabled || m_editing);
}

void IconBrowserViewController::toggleEditing()
{
    setEditing(!m_editing);
}

void IconBrowserViewController::setToolbar(IconPickerToolbarController *toolbar)
{
    // Setting the same strip again must not detach and reattach it.
    if (toolbar == m_toolbar)
        return;
    if (m_toolbar && m_toolbar->delegate() == this)
        m_toolbar->setDelegate(nullptr);
    m_toolbar = toolbar;
    if (m_toolbar)
        m_toolbar->setDelegate(this);
}

void IconBrowserViewController::selectRowQuietly(qsizetype row, qsizetype count)
{
    QAbstractItemView *view = browserView();
    // Raised around the change so that the selection handlers of the browsers can tell it from a
    // click.
    ++m_changingSelection;
    if (row >= 0 && row < count) {
        const QModelIndex item = view->model()->index(int(row), 0);
        view->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect);
        view->scrollTo(item, QAbstractItemView::PositionAtCenter);
    } else {
        view->selectionModel()->clearSelection();
    }
    --m_changingSelection;
    // Called after the counter is back down, since handlers that ignored the change did not
    // refresh the buttons.
    updateButtonStates();
}
