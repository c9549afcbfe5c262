/*
 * Ends a modal panel in different ways, measures where it places the view it hosts, and checks the
 * page formats and print bounds used for printing. A script queued before showPanelModal plays the
 * user while that call waits, and the code it leaves behind decides the result: 1 is yes, -1001 is
 * no. Page formats are looked up by index, with sizes in points.
 */
#include "app/kit/ModalPanelController.h"

#include "app/ScriptedPresenters.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The window that is active before a panel runs, shown and activated.
struct ActiveWindow
{
    QWidget window;

    ActiveWindow()
    {
        window.resize(200, 100);
        window.show();
        // Activation is set by hand so that there is a known window for the panel to give it back
        // to.
        QApplication::setActiveWindow(&window);
    }
};

} // namespace

TEST(ModalPanelControllerTest, OkAnswersYesAndEveryOtherWayOfClosingNoWithThePreviousWindowBack)
{
    using Script = std::function<void(ModalDialog *)>;
    struct Case
    {
        const char *name;
        Script script;
        int code;
    };
    const QList<Case> cases = {
        {"OK",
         [](ModalDialog *panel) {
             QTest::mouseClick(static_cast<ModalPanelController *>(panel)->okButton(),
                               Qt::LeftButton);
         },
         1},
        {"Cancel",
         [](ModalDialog *panel) {
             QTest::mouseClick(static_cast<ModalPanelController *>(panel)->cancelButton(),
                               Qt::LeftButton);
         },
         -1001},
        {"Escape", [](ModalDialog *panel) { QTest::keyClick(panel, Qt::Key_Escape); }, -1001},
        {"Return", [](ModalDialog *panel) { QTest::keyClick(panel, Qt::Key_Return); }, 1},
        {"window closed", [](ModalDialog *panel) { panel->close(); }, -1001},
        // A second ending changes nothing: the first one counts.
        {"OK then close",
         [](ModalDialog *panel) {
             // Calling the handler directly leaves the script in control, so close and reject
             // reach a panel that has already ended. If either one overwrote the code, it would be
             // -1001 instead of 1.
             static_cast<ModalPanelController *>(panel)->okButtonClicked();
             panel->close();
             panel->reject();
         },
         1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Made afresh for each case and declared before the panel, which is given its address and
        // so must go first.
        ActiveWindow previous;
        ScriptedModalDialogPresenter dialogs;
        dialogs.scripts.append([&](ModalDialog *panel) {
            // Activation has to leave the previous window first; otherwise the check after the run
            // would pass without the panel restoring anything.
            QApplication::setActiveWindow(panel);
            test.script(panel);
        });
        ModalPanelController panel(new QLabel(QStringLiteral("options")), QString(),
                                   &previous.window);
        EXPECT_EQ(panel.showPanelModal(), test.code == 1);
        EXPECT_EQ(panel.modalCode(), test.code);
        EXPECT_FALSE(panel.isVisible());
        // Lets pending activation events arrive before the active window is compared.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &previous.window);
    }
}

TEST(ModalPanelControllerTest, HostedViewSitsTwentyPointsInsideAndBelowTheInformationText)
{
    for (const QString &info : {QString(), QStringLiteral("Choose how to print.")}) {
        SCOPED_TRACE(info.toStdString());
        auto *view = new QLabel(QStringLiteral("options"));
        view->setMinimumSize(240, 80);
        ModalPanelController panel(view, info);
        panel.show();
        QApplication::processEvents();
        EXPECT_EQ(panel.viewController(), view);
        EXPECT_EQ(panel.infoLabel()->isVisible(), !info.isEmpty());
        EXPECT_EQ(panel.infoLabel()->text(), info);
        // QRect::bottom is the last row inside the rectangle, so one more gives the first row
        // below the text. A label from 0 to 29 makes top 30 and puts the view at 50; with no text
        // the view starts at 20.
        const int top = info.isEmpty() ? 0 : panel.infoLabel()->geometry().bottom() + 1;
        EXPECT_EQ(view->geometry().top(), top + 20);
        EXPECT_EQ(view->geometry().left(), 20);
        // The same inclusive edges explain the 1 here: a view 240 wide starting at 20 ends at 259,
        // and in a panel 280 wide that leaves 280 - 1 - 259 = 20.
        EXPECT_EQ(panel.width() - 1 - view->geometry().right(), 20);
        EXPECT_EQ(panel.okButton()->geometry().top() - 1 - view->geometry().bottom(), 20);
        EXPECT_TRUE(panel.okButton()->isDefault());
        panel.close();
    }
}

TEST(ModalPanelControllerTest, PageFormatsUseTheirRoundedUpSizesAndUnknownOnesAreA1)
{
    struct Case
    {
        quint64 index;
        const char *name;
        QSizeF size;
    };
    // Fractions of a point go up: A4 is about 595.28 by 841.89 points and becomes 596 by 842.
    // Indexes 12 and 42 lie past the last format, 11, and get the same name and size as index 0.
    const QList<Case> cases = {
        {0, "A1", {1684, 2384}},     {3, "A4", {596, 842}},        {4, "A5", {420, 596}},
        {5, "B4", {709, 1001}},      {7, "US Letter", {612, 792}}, {9, "US Tabloid", {792, 1224}},
        {10, "JIS-B4", {729, 1032}}, {11, "JIS-B5", {516, 729}},   {12, "A1", {1684, 2384}},
        {42, "A1", {1684, 2384}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.index);
        EXPECT_EQ(pageFormatToSize(test.index), test.size);
        EXPECT_EQ(pageFormatToString(test.index), QLatin1String(test.name));
        // A printer gets the size itself, not Qt's nearest standard size.
        EXPECT_EQ(pageFormatToPageSize(test.index).size(QPageSize::Point), test.size);
    }
    EXPECT_EQ(lastPageFormat(), 11u);
    EXPECT_EQ(DefaultPageFormat, 3u);
    // The area grows by 18 on each side: x is 10 - 18 = -8, y is 20 - 18 = 2, the width is 100 +
    // 36 = 136 and the height 50 + 36 = 86.
    EXPECT_EQ(visualAreaToPrintBounds(QRectF(10, 20, 100, 50)), QRectF(-8, 2, 136, 86));
}
