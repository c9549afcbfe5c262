/*
 * Shows the address book as a two-level tree, with people on top and their non-empty properties
 * below. Each row carries the person's index in m_contacts, and a property row also its key and
 * value, so propertyOfItem can rebuild the choice from the item alone. A click or activation goes
 * through selectItem, which emits the property and then closes the popover. The search field
 * drives filterContacts, which hides and shows whole people without rebuilding the tree.
 */
#include "app/editor/actionbars/ContactPicker.h"

#include "platform/foundation/Localized.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data: the person's index in the picker's list, and the property key and value.
constexpr int ContactIndexRole = Qt::UserRole;
constexpr int PropertyKeyRole = Qt::UserRole + 1;
constexpr int PropertyValueRole = Qt::UserRole + 2;

// Adds a row below the person, or none for an empty value. The title is for display only: "Work"
// and "555" show as "Work: 555", while PropertyValueRole keeps the bare "555" that is later handed
// over. The person's own index must already be set, because it is copied from there.
void addProperty(QTreeWidgetItem *person, const QString &title, const QString &key,
                 const QString &value)
{
    if (value.isEmpty())
        return;
    auto *item = new QTreeWidgetItem(person);
    item->setText(0, title.isEmpty() ? value : title + QStringLiteral(": ") + value);
    item->setData(0, ContactIndexRole, person->data(0, ContactIndexRole));
    item->setData(0, PropertyKeyRole, key);
    item->setData(0, PropertyValueRole, value);
}

// The label stored with the value wins; the localized fallback names only values without one.
QString valueTitle(const ContactLabeledValue &value, const char *fallbackKey)
{
    return value.label.isEmpty() ? localized(fallbackKey) : value.label;
}

} // namespace

ContactPicker::ContactPicker(const QList<Contact> &contacts, bool accessDenied, QWidget *parent)
    : Popover(parent)
    , m_contacts(contacts)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(content);
    m_search->setPlaceholderText(localized("contact_picker_search"));
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    if (accessDenied) {
        auto *message = new QLabel(content);
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        message->setText(localized("contact_picker_no_access"));
        layout->addWidget(message);
    }
    // The tree is built even when access is denied, because the loop, the connections and
    // filterContacts below use it unconditionally.
    m_list = new QTreeWidget(content);
    m_list->setHeaderHidden(true);
    m_list->setColumnCount(1);
    m_list->setMinimumSize(260, 300);
    layout->addWidget(m_list);

    // The index stored here is the position in m_contacts, so that list must keep its order and
    // size for as long as the rows exist.
    for (qsizetype index = 0; index < m_contacts.size(); ++index) {
        const Contact &contact = m_contacts.at(index);
        auto *person = new QTreeWidgetItem(m_list);
        person->setText(0, contactDisplayName(contact));
        person->setData(0, ContactIndexRole, index);
        addProperty(person, localized("contact_picker_given_name"),
                    QString::fromLatin1(ContactGivenNameKey), contact.givenName);
        addProperty(person, localized("contact_picker_family_name"),
                    QString::fromLatin1(ContactFamilyNameKey), contact.familyName);
        for (const ContactLabeledValue &phone : contact.phoneNumbers)
            addProperty(person, valueTitle(phone, "contact_picker_phone"),
                        QString::fromLatin1(ContactPhoneNumbersKey), phone.value);
        for (const ContactLabeledValue &email : contact.emailAddresses)
            addProperty(person, valueTitle(email, "contact_picker_email"),
                        QString::fromLatin1(ContactEmailAddressesKey), email.value);
    }
    m_list->expandAll();

    connect(m_search, &QLineEdit::textChanged, this, &ContactPicker::filterContacts);
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { selectItem(item); });
    // Activation also covers the keyboard, such as Return on the current row; both lambdas drop
    // the column argument.
    connect(m_list, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { selectItem(item); });
    setContentWidget(content);
    m_search->setFocus();
}

ContactPicker::~ContactPicker() = default;

std::optional<ContactProperty> ContactPicker::propertyOfItem(const QTreeWidgetItem *item) const
{
    // A row without a parent is a person, not a property. The range check below keeps a bad index
    // from reaching m_contacts.at.
    if (!item || !item->parent())
        return std::nullopt;
    const qsizetype index = item->data(0, ContactIndexRole).toLongLong();
    if (index < 0 || index >= m_contacts.size())
        return std::nullopt;
    return ContactProperty {m_contacts.at(index), item->data(0, PropertyKeyRole).toString(),
                            item->data(0, PropertyValueRole).toString()};
}

void ContactPicker::selectItem(QTreeWidgetItem *item)
{
    const std::optional<ContactProperty> property = propertyOfItem(item);
    if (!property)
        return;
    // Emitted before close, so the receiver gets the property while the picker is still open. The
    // property is a local copy and does not depend on the tree rows.
    Q_EMIT didSelectContactProperty(this, *property);
    close();
}

void ContactPicker::filterContacts(const QString &text)
{
    // Outer blanks are ignored, so a search of only spaces shows everyone again.
    const QString wanted = text.trimmed();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *person = m_list->topLevelItem(i);
        bool matches = wanted.isEmpty() || person->text(0).contains(wanted, Qt::CaseInsensitive);
        // Runs only while the name has not matched, and stops at the first hit. It tests the bare
        // value, not the row's text: "55" finds the row "Work: 555", but "work" does not match
        // through its label. A person who matches keeps all property rows.
        for (int child = 0; !matches && child < person->childCount(); ++child)
            matches = person->child(child)
                          ->data(0, PropertyValueRole)
                          .toString()
                          .contains(wanted, Qt::CaseInsensitive);
        person->setHidden(!matches);
    }
}
