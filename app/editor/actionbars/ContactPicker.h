#pragma once

#include "app/editor/Popover.h"
#include "platform/system/ContactStore.h"

class QLineEdit;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// Lets the user pick one property of a person: the people of the address book with their given
// name, family name, phone numbers and e-mail addresses below them, and a search field that
// filters the people. A click on a property hands it over and closes the picker.
class ContactPicker : public Popover
{
    Q_OBJECT

public:
    // `contacts` in store order; `accessDenied` shows why the list is empty.
    ContactPicker(const QList<Contact> &contacts, bool accessDenied, QWidget *parent = nullptr);
    ~ContactPicker() override;

    QTreeWidget *contactList() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    // The property an item of the list stands for; none for a person's own row.
    std::optional<ContactProperty> propertyOfItem(const QTreeWidgetItem *item) const;
    // Hands over the property of the item and closes; nothing for a person's own row.
    void selectItem(QTreeWidgetItem *item);
    // Shows the people whose name, numbers or addresses contain the text, ignoring case.
    void filterContacts(const QString &text);

Q_SIGNALS:
    void didSelectContactProperty(ContactPicker *picker, const ContactProperty &property);

private:
    QList<Contact> m_contacts;
    QLineEdit *m_search = nullptr;
    QTreeWidget *m_list = nullptr;
};
