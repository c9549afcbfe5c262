/*
 * Builds a dialog of tabbed pages from a list shared by the whole process. The constructor runs
 * the registered factories and gives tab, stacked page and identifier the same index, which
 * selectPage() and selectedPage() use to get from one to the other. A page registered after a
 * window was made is missing from that window.
 */
#include "app/shell/PreferencesWindow.h"

#include "platform/foundation/Localized.h"

#include <QActionGroup>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

QList<PreferencesWindow::Page> &PreferencesWindow::registeredPages()
{
    // Created at the first call, so pages can be registered even during static initialization.
    static QList<Page> pages;
    return pages;
}

void PreferencesWindow::registerPage(const Page &page)
{
    registeredPages().append(page);
}

PreferencesWindow::PreferencesWindow(QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QToolBar(this))
    , m_pages(new QStackedWidget(this))
    , m_group(new QActionGroup(this))
{
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    m_tabs->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pages->setMinimumWidth(MinimumContentWidth);
    for (const Page &page : registeredPages()) {
        QWidget *widget = page.factory ? page.factory() : nullptr;
        // Skipped before anything is added, which keeps the indexes aligned: if the second of
        // three pages yields no widget, the third gets index 1.
        if (!widget)
            continue;
        const int index = m_pages->addWidget(widget);
        QAction *tab = m_tabs->addAction(localized(page.titleKey));
        tab->setCheckable(true);
        m_group->addAction(tab);
        m_identifiers.append(page.identifier);
        connect(tab, &QAction::triggered, this, [this, index] { m_pages->setCurrentIndex(index); });
        if (index == 0)
            tab->setChecked(true);
    }
}

bool PreferencesWindow::selectPage(const QString &identifier)
{
    const qsizetype index = m_identifiers.indexOf(identifier);
    if (index < 0)
        return false;
    // setChecked() does not emit triggered(), so the page is switched here too.
    m_pages->setCurrentIndex(int(index));
    m_group->actions().at(index)->setChecked(true);
    return true;
}

QString PreferencesWindow::selectedPage() const
{
    const int index = m_pages->currentIndex();
    return index >= 0 ? m_identifiers.value(index) : QString();
}

int PreferencesWindow::pageCount() const
{
    return m_pages->count();
}
