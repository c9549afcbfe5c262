#pragma once

#include "platform/system/ContactStore.h"

#include <QList>
#include <QObject>
#include <QRectF>

#include <functional>

class MindMap;
class Popover;
class QWidget;

// Shows the person behind a contact link: finds them in the address book by the stored phone
// number (link type 4) or e-mail address (link type 5) and opens their card below the selected
// topic. The map view creates one and keeps it for its lifetime.
class BaseContactHandler : public QObject
{
    Q_OBJECT

public:
    // The map the view shows now (may be null).
    using MindMapSource = std::function<MindMap *()>;
    // Map coordinates to the view's; identity when not given.
    using RectMapper = std::function<QRectF(const QRectF &)>;

    BaseContactHandler(QWidget *editor, MindMapSource mindMap, RectMapper mapRectToViewRect = {});
    ~BaseContactHandler() override;

    // Closes every open card. The view calls it whenever it cancels its editor modes.
    virtual void cancelPopovers();
    // Nothing here: only the editing view adds links.
    virtual void addContactLink();

    void showPhoneContact(const QString &phoneNumber);
    void showEmailContact(const QString &emailAddress);
    void showContactPopover(const Contact &contact);

    QWidget *editor() const { return m_editor; }
    const QList<Popover *> &popovers() const { return m_popovers; }

    // The registered address book, else the user's vCard folder.
    static ContactStore *contactStore();

protected:
    MindMap *mindMap() const;
    // The selected topic's bounds in view coordinates; empty without a selected topic.
    QRectF selectedTopicViewRect() const;
    void popoverDidClose(Popover *popover);

private:
    enum class ContactKind { Phone, Email };
    void showContact(const QString &text, ContactKind kind);

    QWidget *m_editor = nullptr; // weak: the view owns the handler
    MindMapSource m_mindMap;
    RectMapper m_mapRectToViewRect;
    QList<Popover *> m_popovers;
};
