/*
 * Checks through the panel's widgets that OK and Test need an address, that Test hands a good one
 * to the link opener, and that an unusable one raises an alert instead. The alert presenter and
 * the opener are set up before the panel, and the test reads their lists after each click.
 */
#include "app/panels/WebLinkPanel.h"

#include "app/ScriptedPresenters.h"
#include "app/editor/LinkOpeningPolicy.h"
#include "platform/foundation/ServiceRegistry.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class RecordingOpener : public LinkOpener
{
public:
    RecordingOpener()
        : m_registration(this)
    { }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        // Reports success, so a good address is expected to leave the alert list empty.
        return true;
    }
    QList<QUrl> opened;

private:
    // Declared after the list, so it is destroyed first and the registration ends while the list
    // still exists.
    ScopedServiceRegistration<LinkOpener> m_registration;
};

} // namespace

TEST(WebLinkPanelTest, OkAndTestNeedAnAddressAndAnUnusableOneIsReported)
{
    ScriptedAlertPresenter alerts;
    RecordingOpener opener;
    WebLinkPanel panel;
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

    panel.urlField()->setText(QStringLiteral("no such place"));
    panel.testButton()->click();
    EXPECT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(alerts.requests.size(), 1);
}
