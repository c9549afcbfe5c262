#pragma once

#include "app/kit/ModalDialog.h"

#include <QHash>
#include <QIcon>
#include <QSet>
#include <QStringList>

class OvToolbar;
class QListWidget;
class QPushButton;

// Lets the user arrange the editor toolbar: the items shown, in order, next to the allowed items
// not shown yet. Items outside the allowed list cannot be added, and the immovable items (the
// inspector segments and their separator) can be neither moved nor removed. OK answers 1; the
// caller applies itemIdentifiers.
class ToolbarCustomizationDialog : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int ClosedCode = -1001;

    explicit ToolbarCustomizationDialog(OvToolbar *toolbar, QWidget *parent = nullptr);

    // The arrangement as edited so far.
    QStringList itemIdentifiers() const { return m_identifiers; }
    // The allowed items that can be added now (those not shown, and the spacing items).
    QStringList availableItemIdentifiers() const;

    // Each answers false and changes nothing when the rules refuse the change. An index of -1
    // appends.
    bool addItem(const QString &identifier, int index = -1);
    bool removeItemAtIndex(int index);
    bool moveItem(int from, int to);
    void useDefaultItems();

    QListWidget *shownList() const { return m_shownList; }
    QListWidget *availableList() const { return m_availableList; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *moveUpButton() const { return m_moveUpButton; }
    QPushButton *okButton() const { return m_okButton; }

private:
    struct Entry
    {
        QString label;
        QIcon image;
    };

    bool isMovable(int index) const;
    void reloadLists(int shownRow);
    void updateButtons();
    void addSelected();

    QStringList m_identifiers;
    QStringList m_allowed;
    QStringList m_defaults;
    QSet<QString> m_immovable;
    QHash<QString, Entry> m_entries;
    QListWidget *m_shownList;
    QListWidget *m_availableList;
    QPushButton *m_addButton;
    QPushButton *m_removeButton;
    QPushButton *m_moveUpButton;
    QPushButton *m_moveDownButton;
    QPushButton *m_defaultButton;
    QPushButton *m_okButton = nullptr;
};
