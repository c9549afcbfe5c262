/*
 * Provides the tool strip and the common base of the icon pages. The strip holds its buttons and
 * the size switch, while the base stores the edit mode and a pointer to its strip.
 */
#include "app/inspector/IconBrowserViewController.h"

#include "platform/foundation/Localized.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>

IconBrowserToolbar::IconBrowserToolbar(QWidget *parent)
    : QWidget(parent)
    , m_addButton(new QToolButton(this))
    , m_deleteButton(new QToolButton(this))
    , m_largeSizeIcons(new QCheckBox(localized("icon_browser_large_icons"), this))
{
    m_addButton->setText(QStringLiteral("+"));
    m_deleteButton->setText(QStringLiteral("\u2212"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_addButton);
    layout->addWidget(m_deleteButton);
    layout->addStretch();
    layout->addWidget(m_largeSizeIcons);
}

bool IconBrowserToolbar::largeSizeIcons() const
{
    return m_largeSizeIcons->isChecked();
}

void IconBrowserToolbar::setLargeSizeIcons(bool large)
{
    m_largeSizeIcons->setChecked(large);
}

void IconBrowserToolbar::removeAddButton()
{
    // Deleting the button also takes it out of the layout. The pointer is cleared because
    // addButton() hands it out, and a second call then does nothing.
    delete m_addButton;
    m_addButton = nullptr;
}

void IconBrowserToolbar::removeDeleteButton()
{
    delete m_deleteButton;
    m_deleteButton = nullptr;
}

IconBrowserViewController::IconBrowserViewController(QWidget *parent)
    : QWidget(parent)
{ }

void IconBrowserViewController::setEditing(bool editing)
{
    // The base just records the mode; a page with more to do overrides this.
    m_editing = editing;
}

void IconBrowserViewController::setToolbar(IconBrowserToolbar *toolbar)
{
    m_toolbar = toolbar;
}
