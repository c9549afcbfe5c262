#include "app/ScriptedPresenters.h"

#include <gtest/gtest.h>

TEST(PresentersTest, RegisteredPresentersReplaceTheQtOnesForTheirLifetime)
{
    AlertPresenter *standardAlerts = AlertPresenter::presenter();
    {
        ScriptedAlertPresenter alerts;
        alerts.answers.append({1, true});
        ScriptedFilePanelPresenter panels;
        panels.answers.append({QStringLiteral("/tmp/a.ovmx")});
        RecordingMenuPresenter menus;

        AlertRequest request;
        request.messageText = QStringLiteral("<b>not markup</b>");
        request.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel")};
        const AlertAnswer answer = AlertPresenter::presenter()->runAlert(request, nullptr);
        EXPECT_EQ(answer.button, 1);
        EXPECT_TRUE(answer.suppressed);
        EXPECT_EQ(AlertPresenter::presenter()->runAlert(request, nullptr).button, -1);
        ASSERT_EQ(alerts.requests.size(), 2);

        EXPECT_EQ(FilePanelPresenter::presenter()->runPanel({}, nullptr),
                  QStringList {QStringLiteral("/tmp/a.ovmx")});
        EXPECT_TRUE(FilePanelPresenter::presenter()->runPanel({}, nullptr).isEmpty());

        QMenu menu;
        MenuPresenter::presenter()->popUpMenu(&menu, QPoint(3, 4));
        EXPECT_FALSE(menu.isVisible());
        ASSERT_EQ(menus.menus.size(), 1);
        EXPECT_EQ(menus.positions.first(), QPoint(3, 4));
    }
    EXPECT_EQ(AlertPresenter::presenter(), standardAlerts);
}
