#include "app/ScriptedPresenters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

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
        // The one scripted answer is used up by now, so this call yields -1, yet its request is
        // still recorded, which makes two.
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

TEST(PresentersTest, QtAlertShowsEveryTextPlainAndStartsTheCheckBoxAsAsked)
{
    AlertRequest request;
    request.messageText = QStringLiteral("<b>title</b>");
    request.informativeText = QStringLiteral("<img src=\"x.png\">notes");
    request.buttons = {QStringLiteral("Go"), QStringLiteral("Later")};
    request.suppressionText = QStringLiteral("Keep checking");
    request.suppressionChecked = true;

    QList<Qt::TextFormat> formats;
    bool checked = false;
    // Queued before runAlert because that call blocks until the box is answered; the zero timer
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        QMessageBox *box = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QMessageBox *>(widget);
                candidate && candidate->isVisible())
                box = candidate;
        }
        ASSERT_NE(box, nullptr);
        for (QLabel *label : box->findChildren<QLabel *>()) {
            // Labels without text are skipped, so the list should hold just the message and the
            // informative text.
            if (!label->text().isEmpty())
                formats.append(label->textFormat());
        }
        // Read before the box is unticked: checked then shows the requested start state, and
        // answer.suppressed the state at closing.
        checked = box->checkBox() && box->checkBox()->isChecked();
        box->checkBox()->setChecked(false);
        for (QAbstractButton *button : box->buttons()) {
            // "Later" is index 1 in request.buttons, hence the expected answer.button of 1; the
            // click also ends the wait.
            if (button->text() == QStringLiteral("Later"))
                button->click();
        }
    });
    const AlertAnswer answer = AlertPresenter::presenter()->runAlert(request, nullptr);
    EXPECT_EQ(answer.button, 1);
    EXPECT_FALSE(answer.suppressed);
    EXPECT_TRUE(checked);
    EXPECT_EQ(formats, QList<Qt::TextFormat>({Qt::PlainText, Qt::PlainText}));
}
