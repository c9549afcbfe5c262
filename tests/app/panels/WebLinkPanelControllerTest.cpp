/*
 * Works the web link panel through its own widgets, checking which buttons the address enables,
 * what the Test button does with a good and a bad address, and that the frame passes from one
 * panel to the next. Alerts and opened links land in recorders created before the panel, so the
 * first test reads their lists. The second test shares the standard user defaults with the panel.
 */
#include "app/panels/WebLinkPanelController.h"

#include "app/ScriptedPresenters.h"
#include "app/kit/LinkOpeningPolicy.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/RecordingLinkOpener.h"

#include <gtest/gtest.h>

namespace { } // namespace

TEST(WebLinkPanelControllerTest, OkAndTestNeedAnAddressAndAnUnusableOneIsReported)
{
    ScriptedAlertPresenter alerts;
    RecordingLinkOpener opener;
    WebLinkPanelController panel;
    // The window is titled by what it does, without the menu item's ellipsis.
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Link to Web Page"));
    panel.urlField()->setText(QString());
    EXPECT_FALSE(panel.okButton()->isEnabled());
    EXPECT_FALSE(panel.testButton()->isEnabled());
    EXPECT_TRUE(panel.clearButton()->isEnabled());

    panel.urlField()->setText(QStringLiteral("https://example.org/x"));
    EXPECT_TRUE(panel.okButton()->isEnabled());
    panel.testButton()->click();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.constFirst(), QUrl(QStringLiteral("https://example.org/x")));
    EXPECT_TRUE(alerts.requests.isEmpty());

    // The opener still holds the one link from the earlier click, while the alert count goes from
    // 0 to 1: the text was reported, not opened.
    panel.urlField()->setText(QStringLiteral("no such place"));
    panel.testButton()->click();
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(alerts.requests.size(), 1);
}

TEST(WebLinkPanelControllerTest, ThePanelOpensWhereTheUserLeftIt)
{
    // Removed first, so that the later check for data proves this panel wrote it.
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("URLLinkPanelFrame"));
    QRect left;
    {
        // The first panel is destroyed before the second is built, which leaves the defaults to
        // carry the frame.
        WebLinkPanelController panel;
        panel.show();
        panel.setGeometry(QRect(140, 120, 520, 170));
        // Read back rather than assumed, since the platform may adjust the requested rectangle.
        left = panel.geometry();
        panel.hide();
    }
    EXPECT_FALSE(UserDefaults::standardUserDefaults()
                     .dataForKey(QStringLiteral("URLLinkPanelFrame"))
                     .isEmpty());
    WebLinkPanelController again;
    EXPECT_EQ(again.geometry(), left);
    UserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("URLLinkPanelFrame"));
}
