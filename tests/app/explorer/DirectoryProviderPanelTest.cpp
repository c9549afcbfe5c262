/*
 * Checks the dialog that adds a folder as a provider, then the pictures that can mark one. The
 * fixture's scripted presenters take the place of the modal loop and the folder panel, so answers
 * have to be queued before the click or the execute() call that uses them. One test drives a panel
 * it builds directly, the next goes through execute() and looks at the returned props. The picture
 * test needs neither and compares rendered pixels.
 */
#include "app/explorer/DirectoryProviderPanel.h"

#include "app/ScriptedPresenters.h"
#include "app/storage/ProviderIconPictures.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so answers and scripts left in a queue do not
// reach the next one.
class DirectoryProviderPanelTest : public ::testing::Test
{
protected:
    ScriptedModalDialogPresenter dialogs;
    // With no answer queued a request counts as cancelled, yet it is still recorded in requests.
    ScriptedFilePanelPresenter panels;
};

TEST_F(DirectoryProviderPanelTest, OkNeedsAChosenFolderAndATitle)
{
    DirectoryProviderPanel panel;
    EXPECT_EQ(panel.windowTitle(), localized("action_add_directory"));
    EXPECT_FALSE(panel.okButton()->isEnabled());
    // A title alone is not enough, nor a path typed into the folder field.
    QTest::keyClicks(panel.titleEdit(), QStringLiteral("Work"));
    QTest::keyClicks(panel.directoryEdit(), QStringLiteral("/tmp"));
    EXPECT_FALSE(panel.okButton()->isEnabled());
    EXPECT_FALSE(panel.getProviderProps());

    // A cancelled folder panel changes nothing.
    QTest::mouseClick(panel.browseButton(), Qt::LeftButton);
    ASSERT_EQ(panels.requests.size(), 1);
    EXPECT_EQ(panels.requests.first().mode, FilePanelRequest::OpenDirectory);
    EXPECT_EQ(panels.requests.first().title, localized("action_select_directory"));
    EXPECT_TRUE(panel.url().isEmpty());

    // A typed title stays when the folder comes.
    panels.answers.append({QStringLiteral("/home/user/Projects")});
    QTest::mouseClick(panel.browseButton(), Qt::LeftButton);
    EXPECT_EQ(panel.url(), QStringLiteral("/home/user/Projects"));
    EXPECT_EQ(panel.directoryEdit()->text(), QStringLiteral("/home/user/Projects"));
    EXPECT_EQ(panel.titleEdit()->text(), QStringLiteral("Work"));
    EXPECT_TRUE(panel.okButton()->isEnabled());

    // Clearing the title turns OK off again.
    panel.titleEdit()->clear();
    EXPECT_FALSE(panel.okButton()->isEnabled());
    // Calls the handler itself, since a click would not get through the disabled button: it has to
    // refuse an empty title on its own.
    panel.okButtonClicked();
    EXPECT_FALSE(panel.modalStopped());
}

TEST_F(DirectoryProviderPanelTest, ExecuteAnswersTheFolderTitleAndPicture)
{
    // An empty title takes the folder's name; the seventh picture is chosen unless changed.
    panels.answers.append({QStringLiteral("/home/user/Projects/")});
    dialogs.scripts.append([](ModalDialog *dialog) {
        auto *panel = qobject_cast<DirectoryProviderPanel *>(dialog);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->iconPopup()->count(), DirectoryProviderPanel::IconCount);
        EXPECT_EQ(panel->iconPopup()->currentIndex(), 6);
        QTest::mouseClick(panel->browseButton(), Qt::LeftButton);
        EXPECT_EQ(panel->titleEdit()->text(), QStringLiteral("Projects"));
        panel->iconPopup()->setCurrentIndex(2);
        QTest::mouseClick(panel->okButton(), Qt::LeftButton);
    });
    const std::optional<DirectoryProviderProps> props = DirectoryProviderPanel::execute();
    ASSERT_TRUE(props);
    // The queued path ended in a slash; the url comes back without it, and the title is its last
    // part.
    EXPECT_EQ(props->url, QStringLiteral("/home/user/Projects"));
    EXPECT_EQ(props->title, QStringLiteral("Projects"));
    EXPECT_EQ(props->icon, 2u);

    // Closed, even after a folder was chosen: nothing.
    panels.answers.append({QStringLiteral("/home/user/Notes")});
    dialogs.scripts.append([](ModalDialog *dialog) {
        auto *panel = qobject_cast<DirectoryProviderPanel *>(dialog);
        QTest::mouseClick(panel->browseButton(), Qt::LeftButton);
        EXPECT_TRUE(panel->okButton()->isEnabled());
        QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(panel->modalCode(), 0);
    });
    // The first call uses up the script above and is cancelled; the second finds none queued and
    // ends as if the window had been closed.
    EXPECT_FALSE(DirectoryProviderPanel::execute());
    EXPECT_FALSE(DirectoryProviderPanel::execute()) << "the close button";
}

TEST(ProviderIconPicturesTest, SevenDistinctPicturesAndAFolderBeyond)
{
    QSet<QByteArray> seen;
    for (quint32 icon = 0; icon < 7; ++icon) {
        const QImage image = providerIconPicture(icon, 32);
        ASSERT_EQ(image.size(), QSize(32, 32)) << icon;
        // Passing a length makes QByteArray copy the pixels, so the entries in seen outlive the
        // image of this round.
        const QByteArray bytes(reinterpret_cast<const char *>(image.constBits()),
                               image.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << icon;
        seen.insert(bytes);
        // Something is drawn near the middle.
        EXPECT_GT(qAlpha(image.pixel(16, 16)) + qAlpha(image.pixel(12, 16)), 0) << icon;
    }
    // 99 is past the last picture, 6, and has to draw that same folder picture.
    EXPECT_EQ(providerIconPicture(99, 32), providerIconPicture(6, 32));
}

} // namespace
