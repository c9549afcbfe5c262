/*
 * Puts the preference pages in a stack under a tool bar of checkable tabs and shows one at a time.
 * The constructor, the tabs and selectPage change the page through showPage, which first lets the
 * page being left finish its editing and then refits the window. One index serves the page list,
 * the stack and the tab group, because the constructor fills them in the same order. Hiding the
 * window also ends editing on the shown page.
 */
#include "app/preferences/PreferencesWindow.h"

#include "app/preferences/AdvancedOptionsViewController.h"
#include "app/preferences/GeneralOptionsViewController.h"
#include "app/preferences/GlobalFontsViewController.h"
#include "app/preferences/OV2ImageSettingsViewController.h"
#include "app/preferences/SnapOptionsViewController.h"
#include "platform/foundation/Localized.h"

#include <QActionGroup>
#include <QEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

PreferencesWindow::PreferencesWindow(QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QToolBar(this))
    , m_pages(new QStackedWidget(this))
    , m_group(new QActionGroup(this))
{
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window fits the page shown; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages);
    m_tabs->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_tabs->setIconSize(QSize(24, 24));
    m_tabs->setMovable(false);
    m_pages->setMinimumWidth(MinimumContentWidth);

    // The order here is the order of the tabs, and the first page is the one shown at the start.
    // The pages are made without a parent; adding them to the stack gives it their ownership.
    m_pageList = {new GeneralOptionsViewController, new SnapOptionsViewController,
                  new GlobalFontsViewController, new OV2ImageSettingsViewController,
                  new AdvancedOptionsViewController};
    for (PreferencesPage *page : m_pageList) {
        page->setContentsMargins(12, 12, 12, 12);
        const int index = m_pages->addWidget(page);
        QAction *tab = m_tabs->addAction(
            PreferencesPage::toolbarPicture(page->toolbarImageName(), palette()),
            localized(page->toolbarLabelKey()));
        tab->setCheckable(true);
        // The object name carries the identifier, which does not change with the language as the
        // tab's title does.
        tab->setObjectName(page->identifier());
        m_group->addAction(tab);
        // Connected to triggered and not toggled, so that the setChecked call in showPage does not
        // call showPage again.
        connect(tab, &QAction::triggered, this, [this, index] { showPage(index); });
    }
    showPage(0);
}

void PreferencesWindow::showPage(int index)
{
    // Runs before the switch, while the edited page is still current. Choosing the tab already
    // shown commits nothing. The cast holds because only PreferencesPage objects are put in the
    // stack.
    if (QWidget *current = m_pages->currentWidget(); current && m_pages->currentIndex() != index)
        static_cast<PreferencesPage *>(current)->commitEditing();
    // Only the shown page counts for the window's size.
    for (int i = 0; i < m_pages->count(); ++i) {
        // The stack asks for the size of its largest page, and the Ignored policy takes a page out
        // of that reckoning. Without it a small page would get a window as large as the biggest
        // one.
        m_pages->widget(i)->setSizePolicy(i == index ? QSizePolicy::Preferred
                                                     : QSizePolicy::Ignored,
                                          i == index ? QSizePolicy::Preferred
                                                     : QSizePolicy::Ignored);
    }
    m_pages->setCurrentIndex(index);
    // A tab click has already checked its action, but a call from selectPage or the constructor
    // has not. The exclusive group unchecks the previous tab.
    m_group->actions().at(index)->setChecked(true);
    setWindowTitle(localized(m_pageList.at(index)->toolbarLabelKey()));
    // Comes last, since the fitting size depends on the policies and the current page set above.
    adjustSize();
}

// Compares identifiers exactly; with an unknown one the current page stays and nothing is
// committed.
bool PreferencesWindow::selectPage(const QString &identifier)
{
    for (int i = 0; i < m_pageList.size(); ++i) {
        if (m_pageList.at(i)->identifier() == identifier) {
            showPage(i);
            return true;
        }
    }
    return false;
}

QString PreferencesWindow::selectedPage() const
{
    const int index = m_pages->currentIndex();
    return index >= 0 ? m_pageList.at(index)->identifier() : QString();
}

// Looks a page up without showing it. The stack keeps ownership, so the caller must not delete the
// result.
PreferencesPage *PreferencesWindow::page(const QString &identifier) const
{
    for (PreferencesPage *page : m_pageList) {
        if (page->identifier() == identifier)
            return page;
    }
    return nullptr;
}

void PreferencesWindow::hideEvent(QHideEvent *event)
{
    // Hiding does not destroy the pages, so a value still being typed has to be committed here or
    // it would stay unsaved in the field.
    if (auto *current = static_cast<PreferencesPage *>(m_pages->currentWidget()))
        current->commitEditing();
    QDialog::hideEvent(event);
}

void PreferencesWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    const QList<QAction *> tabs = m_group->actions();
    // Tabs and pages pair up by index. Checking both lengths also covers a palette change that
    // comes while the constructor is still adding tabs and there are fewer of them than pages.
    for (qsizetype i = 0; i < tabs.size() && i < m_pageList.size(); ++i)
        tabs.at(i)->setIcon(
            PreferencesPage::toolbarPicture(m_pageList.at(i)->toolbarImageName(), palette()));
}
