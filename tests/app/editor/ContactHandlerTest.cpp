/*
 * Exercises the path from a phone number or mail address to a contact card, and from a picked
 * contact back to a link on a mind map topic. The fixture registers a contact store read from a
 * fixture folder, sends feedback to a recording delegate and gives the handler a map with its
 * central theme selected. The tests drive the handler and read the outcome from its popover and
 * picker lists, the theme's link, the undo count and the recorded notifications. Expected names
 * and indexes rely on the six fixture contacts and their order. Popover placement is tested apart
 * from all this, as plain geometry.
 */
#include "app/editor/actionbars/ContactHandler.h"
#include "app/editor/Popover.h"
#include "app/editor/actionbars/ContactPicker.h"
#include "app/editor/actionbars/ContactViewController.h"

#include "core/model/FeedbackCenter.h"
#include "core/model/MindMap.h"
#include "core/model/elements/DiagramLink.h"
#include "core/model/elements/MindMapNode.h"
#include "core/model/images/CustomImageStore.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UndoManager.h"
#include "platform/system/VdirContactStore.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

// Stands outside the anonymous namespace because googletest finds PrintTo through the namespace of
// the argument's type, which for QString is the global one.
[[maybe_unused]] static void PrintTo(const QString &string, std::ostream *os)
{
    *os << '"' << string.toStdString() << '"';
}

namespace {

// Records the banner messages instead of showing them.
class RecordingFeedback : public FeedbackProgressDelegate
{
public:
    void startProgress(double, const QString &) override { }
    void progress(double, const QString &) override { }
    void endProgress() override { }
    void showEditorNotification(const std::shared_ptr<FeedbackItem> &item, double) override
    {
        // Holding the shared pointer keeps the item alive after the call, so a test can read its
        // title, message and state later.
        items.append(item);
    }

    QList<std::shared_ptr<FeedbackItem>> items;
};

class ContactHandlerTest : public ::testing::Test
{
protected:
    ContactHandlerTest()
        : store(fixturePath(QStringLiteral("contacts")))
        , registration(&store)
        , map(std::make_shared<CustomImageStore>(images.path()))
        , handler(&view, [this] { return &map; })
    {
        // Must precede the first handler call of a test, or its notification would not reach the
        // recorder.
        FeedbackCenter::feedbackCenter().setDelegate(&feedback);
        map.newMindMap(QStringLiteral("g"), true, QStringLiteral("Main"));
        // The link tests look for the new link on this theme, so it has to be the selected element
        // before a picker is used.
        map.setSelectedElement(map.mainCentralTheme());
        view.resize(600, 400);
        view.show();
    }

    ~ContactHandlerTest() override
    {
        // The feedback centre is reached through a static accessor while the delegate is a member
        // here, so the pointer is withdrawn before the members are destroyed.
        FeedbackCenter::feedbackCenter().setDelegate(nullptr);
        // Popovers closed by a test are deleted later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ContactViewController *shownCard() const
    {
        // Zero popovers and two popovers both give null, so a caller must close earlier cards
        // before asking for the new one.
        if (handler.popovers().size() != 1)
            return nullptr;
        return qobject_cast<ContactViewController *>(handler.popovers().first()->contentWidget());
    }

    // The picker's row for a person's property, by the value shown.
    QTreeWidgetItem *pickerItem(ContactPicker *picker, const QString &person, const QString &value)
    {
        // Searches two levels: the person's top-level row must match exactly, then the value is
        // sought among its children. The first match wins.
        QTreeWidget *list = picker->contactList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = list->topLevelItem(i);
            if (row->text(0) != person)
                continue;
            for (int child = 0; child < row->childCount(); ++child) {
                // Only the end of the text is compared, so a label in front of the value does not
                // matter.
                if (row->child(child)->text(0).endsWith(value))
                    return row->child(child);
            }
        }
        // ADD_FAILURE is used because fatal assertions compile only in functions returning void.
        ADD_FAILURE() << "no row " << value.toStdString();
        return nullptr;
    }

    // Declaration order is construction order here: the registration takes the store's address,
    // the map takes the path of the temporary folder, and the handler takes the view and the map.
    // Destruction runs backwards, so the handler goes before what it refers to and the
    // registration before its store.
    VdirContactStore store;
    ScopedServiceRegistration<ContactStore> registration;
    RecordingFeedback feedback;
    QTemporaryDir images;
    MindMap map;
    QWidget view;
    ContactHandler handler;
};

TEST_F(ContactHandlerTest, LinksFindTheirPersonOrSayWhy)
{
    // The rows show the matching rules. Case is ignored, so "flowers" finds "FLOWERS", but spacing
    // counts: "+15550100" does not find the stored "+1 555 0100".
    struct Case
    {
        bool phone;
        const char *text;
        const char *shownName; // empty: no card
        const char *message; // empty: no notification
    } cases[] = {
        {true, "+1 555 flowers", "Ada Marguerite Quillfeather", ""},
        {true, "+1 555 0100", "Ada Marguerite Quillfeather", ""},
        {false, "TEAM@example.org", "Brunó Martínez", ""}, // the first of two with it
        {false, "dmitri@EXAMPLE.net", "Dmitri Vale", ""},
        {true, "+15550100", "", "No contact with the phone number +15550100 was found."},
        {false, "nobody@example.org", "",
         "No contact with the e-mail address nobody@example.org was found."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        feedback.items.clear();
        // Without this the previous row's card would still be listed, and shownCard() would see
        // two popovers and return null.
        handler.cancelPopovers();
        const QString text = QString::fromUtf8(c.text);
        if (c.phone)
            handler.showPhoneContact(text);
        else
            handler.showEmailContact(text);
        const QString name = QString::fromUtf8(c.shownName);
        ContactViewController *card = shownCard();
        // Fatal on purpose: the checks below rely on a card being there exactly when a name is
        // expected.
        ASSERT_EQ(card != nullptr, !name.isEmpty());
        if (card) {
            EXPECT_EQ(card->nameLabel()->text(), name);
            EXPECT_TRUE(handler.popovers().first()->isVisible());
            EXPECT_EQ(handler.popovers().first()->shownEdge(), Qt::BottomEdge);
        }
        // Card and notification exclude each other: one item when no card is expected, none
        // otherwise.
        ASSERT_EQ(feedback.items.size(), name.isEmpty() ? 1 : 0);
        if (!feedback.items.isEmpty()) {
            EXPECT_EQ(feedback.items.first()->title(), QStringLiteral("Contact Not Found"));
            EXPECT_EQ(feedback.items.first()->message(), QString::fromUtf8(c.message));
            EXPECT_EQ(feedback.items.first()->state(), 2u);
        }
    }
}

TEST_F(ContactHandlerTest, DeniedAccessShowsThePermissionMessageOnly)
{
    // Two ways to have no readable folder: none set, and a path below the temporary folder that
    // was never created.
    for (const QString &folder : {QString(), images.path() + QStringLiteral("/missing")}) {
        VdirContactStore denied(folder);
        // Takes the place of the fixture's store for this pass. The handler made earlier must
        // notice it, so the store has to be looked up at the time of the call. Declared after the
        // store so that it is undone first.
        ScopedServiceRegistration<ContactStore> use(&denied);
        feedback.items.clear();
        // The ordinary fixture store finds this number, so the message can come only from the
        // denied access and not from a missing person.
        handler.showPhoneContact(QStringLiteral("+1 555 0100"));
        EXPECT_TRUE(handler.popovers().isEmpty());
        ASSERT_EQ(feedback.items.size(), 1);
        EXPECT_EQ(feedback.items.first()->message().toStdString(),
                  "Orvella reads contacts from a vCard address book folder. No folder is set, or "
                  "it cannot be read.");
        EXPECT_EQ(feedback.items.first()->state(), 2u);
    }
}

TEST_F(ContactHandlerTest, CardShowsNameNumbersAddressesAndPicture)
{
    const QList<Contact> contacts = store.contacts();
    // Guards the fixed indexes below: at() must not be called beyond the end of the list.
    ASSERT_EQ(contacts.size(), 6);
    const ContactViewController ada(contacts.at(0));
    EXPECT_EQ(ada.nameLabel()->text(), QStringLiteral("Ada Marguerite Quillfeather"));
    // Several numbers share one label, one per line, in the contact's order.
    EXPECT_EQ(ada.phoneLabel()->text(), QStringLiteral("+1 555 FLOWERS\n+1 555 0100"));
    EXPECT_EQ(ada.emailLabel()->text(), QStringLiteral("ada.quill@example.org"));
    EXPECT_FALSE(ada.imageView()->pixmap().isNull());
    // QLabel guesses the format by default and would render markup found in a contact's name, so
    // plain text has to be set explicitly.
    EXPECT_EQ(ada.nameLabel()->textFormat(), Qt::PlainText);

    // One space between given and family name, an empty phone label, no picture.
    const ContactViewController dmitri(contacts.at(3));
    EXPECT_EQ(dmitri.nameLabel()->text(), QStringLiteral("Dmitri Vale"));
    EXPECT_TRUE(dmitri.phoneLabel()->text().isEmpty());
    EXPECT_TRUE(dmitri.imageView()->pixmap().isNull());
}

TEST_F(ContactHandlerTest, PickedNumbersAndAddressesBecomeLinks)
{
    MindMapNode *theme = map.mainCentralTheme();
    struct Case
    {
        const char *person;
        const char *value;
        qint32 linkType; // 0: no link
        bool picture;
    } cases[] = {
        {"Ada Marguerite Quillfeather", "+1 555 FLOWERS", DiagramLink::LinkTypePhoneContact, true},
        {"Carla Ostrander", "TEAM@example.org", DiagramLink::LinkTypeEmailContact, true},
        // Without a picture, or with a damaged one, the link has no image.
        {"Dmitri Vale", "dmitri@example.net", DiagramLink::LinkTypeEmailContact, false},
        {"Eve Ashdown", "+1 555 0199", DiagramLink::LinkTypePhoneContact, false},
        // A name is no link.
        {"Frank Hollis", "Frank", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Removes the link of the previous row, which could otherwise pass for the result of this
        // one.
        theme->clearHyperlink();
        // Read after clearing the link, so a step recorded by the clearing is not counted.
        const qsizetype steps = map.undoManager()->undoCount();
        handler.addContactLink();
        ASSERT_EQ(handler.contactPickers().size(), 1);
        ContactPicker *picker = handler.contactPickers().first();
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->shownEdge(), Qt::RightEdge);
        // Choosing an item is enough to finish: the picker hides and leaves the handler's list
        // without a separate confirmation.
        picker->selectItem(
            pickerItem(picker, QString::fromUtf8(c.person), QString::fromUtf8(c.value)));
        EXPECT_FALSE(picker->isVisible());
        EXPECT_TRUE(handler.contactPickers().isEmpty());

        const DiagramLink *link = theme->diagramLink();
        if (c.linkType == 0) {
            EXPECT_EQ(link, nullptr);
            // Picking a name must not leave an empty undo step behind.
            EXPECT_EQ(map.undoManager()->undoCount(), steps);
            continue;
        }
        ASSERT_NE(link, nullptr);
        // The link and its picture count as one step, so a single undo takes back the whole pick.
        EXPECT_EQ(map.undoManager()->undoCount(), steps + 1);
        EXPECT_EQ(link->linkType(), c.linkType);
        EXPECT_EQ(link->linkID(), QString::fromUtf8(c.value));
        EXPECT_EQ(link->imageHash().startsWith(QLatin1Char('#')), c.picture);
        if (c.picture) {
            // The link keeps the hash with a leading '#', while the store expects it without,
            // hence mid(1).
            const QImage stored = map.imageStore()->customImageWithHash(link->imageHash().mid(1));
            EXPECT_EQ(stored.size(), QSize(96, 96));
        } else {
            EXPECT_TRUE(link->imageHash().isEmpty());
        }
    }
}

TEST_F(ContactHandlerTest, PickerSearchFiltersPeopleByNameNumberOrAddress)
{
    ContactPicker picker(store.contacts(), false);
    // Filtering hides rows and does not remove them, so only the rows not hidden count as shown.
    const auto shown = [&picker] {
        QStringList names;
        QTreeWidget *list = picker.contactList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (!list->topLevelItem(i)->isHidden())
                names.append(list->topLevelItem(i)->text(0));
        }
        return names;
    };
    // "555 01" finds the numbers ending in 0100 and 0199 but not Frank Hollis's 555-0142, because
    // the hyphen is compared as it stands.
    const std::pair<const char *, QStringList> cases[] = {
        {"ostr", {"Carla Ostrander"}},
        {"TEAM@", {QString::fromUtf8("Brunó Martínez"), "Carla Ostrander"}},
        {"555 01", {"Ada Marguerite Quillfeather", "Eve Ashdown"}},
        {"nobody", {}},
    };
    for (const auto &[text, names] : cases) {
        SCOPED_TRACE(text);
        // setText() emits textChanged but not textEdited, so the filter has to respond to changes
        // made by code as well as to typing.
        picker.searchField()->setText(QString::fromUtf8(text));
        EXPECT_EQ(shown(), names);
    }
    picker.searchField()->clear();
    EXPECT_EQ(shown().size(), 6);
    // A person's own row is no property.
    EXPECT_FALSE(picker.propertyOfItem(picker.contactList()->topLevelItem(0)));
}

TEST_F(ContactHandlerTest, RoundPictureOfNinetySixPixels)
{
    const QList<Contact> contacts = store.contacts();
    const QImage picture = handler.getImageForContact(contacts.at(0));
    // Fatal because the pixel reads below need an image of this size.
    ASSERT_EQ(picture.size(), QSize(MaxProfileImageSize, MaxProfileImageSize));
    // Clipped to the circle: corners clear, the middle in the picture's red.
    EXPECT_EQ(qAlpha(picture.pixel(1, 1)), 0);
    // In a 96 pixel square the circle has radius 48 around the centre. This pixel lies about 66
    // from the centre on the diagonal, just like (1, 1), so both are outside.
    EXPECT_EQ(qAlpha(picture.pixel(94, 94)), 0);
    const QColor middle = picture.pixelColor(48, 48);
    EXPECT_EQ(middle.alpha(), 255);
    EXPECT_GT(middle.red(), 200);
    // Contact 3 is Dmitri, who has no picture. The result is a null image and no placeholder, and
    // the same holds for an empty contact.
    EXPECT_TRUE(handler.getImageForContact(contacts.at(3)).isNull());
    EXPECT_TRUE(handler.getImageForContact(contacts.at(4)).isNull());
    EXPECT_TRUE(handler.getImageForContact(Contact()).isNull());
}

TEST_F(ContactHandlerTest, CancellingClosesEveryCardAndPicker)
{
    handler.showPhoneContact(QStringLiteral("+1 555 0100"));
    handler.showEmailContact(QStringLiteral("dmitri@example.net"));
    handler.addContactLink();
    // A second card does not replace the first, and pickers are kept in a list apart from the
    // cards.
    ASSERT_EQ(handler.popovers().size(), 2);
    ASSERT_EQ(handler.contactPickers().size(), 1);
    // A QPointer turns null when its object is destroyed, which shows that the picker was deleted
    // and not merely hidden.
    QPointer<ContactPicker> picker = handler.contactPickers().first();
    handler.cancelPopovers();
    EXPECT_TRUE(handler.popovers().isEmpty());
    EXPECT_TRUE(handler.contactPickers().isEmpty());
    // deleteLater() only posts an event and no event loop runs here, so the deletion is carried
    // out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
}

TEST_F(ContactHandlerTest, ALinkMadeFromThePickerShowsItsPerson)
{
    handler.addContactLink();
    ContactPicker *picker = handler.contactPickers().first();
    picker->selectItem(pickerItem(picker, QStringLiteral("Frank Hollis"), "555-0142"));
    const DiagramLink *link = map.mainCentralTheme()->diagramLink();
    ASSERT_NE(link, nullptr);
    // Feeds the stored link ID back unchanged, so the picker must save the number in a form that
    // the lookup recognises.
    handler.showPhoneContact(link->linkID());
    ASSERT_NE(shownCard(), nullptr);
    EXPECT_EQ(shownCard()->nameLabel()->text(), QStringLiteral("Frank Hollis"));
    EXPECT_TRUE(feedback.items.isEmpty());
}

TEST_F(ContactHandlerTest, CardsGoneWithTheirViewAreForgotten)
{
    // Held by pointer so that the view can be destroyed while the handler, which was given its raw
    // address, lives on.
    auto otherView = std::make_unique<QWidget>();
    BaseContactHandler viewer(otherView.get(), [this] { return &map; });
    viewer.showEmailContact(QStringLiteral("dmitri@example.net"));
    ASSERT_EQ(viewer.popovers().size(), 1);
    otherView.reset();
    EXPECT_TRUE(viewer.popovers().isEmpty());
    // Must cope with both the view and its cards being gone already.
    viewer.cancelPopovers();
}

TEST(PopoverTest, PlacementPrefersItsEdgeAndStaysOnScreen)
{
    // The popover is centred on the anchor with a gap of 4. In the first row x is 300 + 50 - 100 =
    // 250 and y is 100 + 40 + 4 = 144. In the second, the space below would end at 520 + 40 + 4 +
    // 100 = 664, past 600, so it goes above at 520 - 4 - 100 = 416. In the last, x would be 20 -
    // 100 = -80 and is moved to 0.
    const QRect screen(0, 0, 800, 600);
    const QSize size(200, 100);
    struct Case
    {
        QRect anchor;
        Qt::Edge preferred;
        Qt::Edge used;
        QPoint topLeft;
    } cases[] = {
        {QRect(300, 100, 100, 40), Qt::BottomEdge, Qt::BottomEdge, QPoint(250, 144)},
        // No room below: above.
        {QRect(300, 520, 100, 40), Qt::BottomEdge, Qt::TopEdge, QPoint(250, 416)},
        {QRect(100, 200, 100, 40), Qt::RightEdge, Qt::RightEdge, QPoint(204, 170)},
        // No room on the right: left.
        {QRect(650, 200, 100, 40), Qt::RightEdge, Qt::LeftEdge, QPoint(446, 170)},
        // Near the left border: pushed back onto the screen.
        {QRect(0, 100, 40, 40), Qt::BottomEdge, Qt::BottomEdge, QPoint(0, 144)},
    };
    for (const Case &c : cases) {
        // Starts as an edge that just one row expects, so the other rows fail if the function does
        // not write its result.
        Qt::Edge used = Qt::TopEdge;
        const QRect frame = Popover::placementRect(size, c.anchor, c.preferred, screen, &used);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(frame.topLeft(), c.topLeft);
        EXPECT_EQ(frame.size(), size);
    }
}

} // namespace
