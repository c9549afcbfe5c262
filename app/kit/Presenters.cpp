/*
 * Shows alerts, file panels and menus through Qt widgets, behind interfaces whose static
 * presenter() picks the implementation at each call. For alerts and panels the silencing flag is
 * looked at first, then a presenter registered in ServiceRegistry, then the Qt one kept here as a
 * function static. An alert request is turned into a message box by one shared routine, used by
 * both the blocking and the non-blocking path. A panel request becomes a widget-based QFileDialog,
 * whose start folder for exports is read from the user defaults and written back after an accepted
 * export. Accessory views are only lent: they are taken out of the dialog again before it is
 * destroyed.
 */
#include "app/kit/Presenters.h"

#include "platform/foundation/Localized.h"
#include "platform/foundation/ServiceRegistry.h"
#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPresenters, "orvella.presenters")

namespace {

// Laying out a name of a million characters holds the window for minutes, and nobody reads it:
// a run without spaces longer than a path shown in a sentence keeps its two ends, and a text
// longer than any alert's is cut.
constexpr qsizetype LongestShownRun = 160;
constexpr qsizetype LongestShownText = 4000;

// Walks the text once and copies it run by run, keeping each white space character as it stands. A
// run of 160 characters stays whole; one of 1000 becomes 79 characters, the ellipsis and 79 more,
// 159 in all. Copying stops as soon as the result passes 4000 characters, so the rest of a huge
// text is not even scanned.
QString elidedAlertText(const QString &text)
{
    QString shown;
    qsizetype start = 0;
    // Appends the run from start up to end, shortened if need be. It does not move start; the loop
    // does that. Two spaces in a row give a run of length zero, which adds nothing.
    const auto flush = [&](qsizetype end) {
        const qsizetype length = end - start;
        if (length > LongestShownRun) {
            const qsizetype side = LongestShownRun / 2 - 1;
            shown += QStringView(text).sliced(start, side);
            shown += QStringLiteral("…");
            shown += QStringView(text).sliced(end - side, side);
        } else {
            shown += QStringView(text).sliced(start, length);
        }
    };
    for (qsizetype at = 0; at < text.size() && shown.size() <= LongestShownText; ++at) {
        if (text.at(at).isSpace()) {
            flush(at);
            shown += text.at(at);
            start = at + 1;
        }
    }
    // The last run has no white space after it to flush it. When the loop stopped at the limit
    // this must be skipped, or everything left would be taken for one run.
    if (shown.size() <= LongestShownText)
        flush(text.size());
    // One flush adds at most 160 characters, so the excess cut here is small; the result is then
    // 4000 characters and the ellipsis.
    if (shown.size() > LongestShownText) {
        shown.truncate(LongestShownText);
        shown += QStringLiteral("…");
    }
    return shown;
}

// Texts, icon, buttons and check box of the alert; answers the buttons in the request's order.
QList<QPushButton *> setUpMessageBox(QMessageBox &box, const AlertRequest &request)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(elidedAlertText(request.messageText));
    // Must come before the loop over the labels: the box makes the informative label only when it
    // is given such a text.
    box.setInformativeText(elidedAlertText(request.informativeText));
    // setTextFormat reaches only the main label; the informative one would guess rich text.
    for (QLabel *label : box.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    box.setIcon(request.style == AlertRequest::Critical            ? QMessageBox::Critical
                    : request.style == AlertRequest::Informational ? QMessageBox::Information
                                                                   : QMessageBox::Warning);
    // The caller gets its answer as an index into this list, so it has to keep the order of the
    // titles. It is never empty, since a request without buttons gets a single OK with index 0;
    // that is what lets first() be called below.
    QList<QPushButton *> buttons;
    const QStringList titles = request.buttons.isEmpty()
        ? QStringList {localized(QStringLiteral("ok_button_title"))}
        : request.buttons;
    // All buttons share one role, so with several of them Qt cannot tell by role which one Escape
    // means; it is named explicitly below.
    for (const QString &title : titles)
        buttons.append(box.addButton(title, QMessageBox::AcceptRole));
    // An index out of range, such as the -1 a request starts with, falls back to the first button.
    box.setDefaultButton(request.defaultButton >= 0 && request.defaultButton < buttons.size()
                             ? buttons.at(request.defaultButton)
                             : buttons.first());
    // Escape goes to the requested index, else to the button with the localized cancel title, else
    // to the last of several. With Delete, Cancel, Help and no index set, it is Cancel, at 1, and
    // not Help. A single button needs no call, as Qt lets Escape press it.
    const qsizetype cancelIndex = titles.indexOf(localized(QStringLiteral("cancel_button_title")));
    if (request.escapeButton >= 0 && request.escapeButton < buttons.size())
        box.setEscapeButton(buttons.at(request.escapeButton));
    else if (cancelIndex >= 0)
        box.setEscapeButton(buttons.at(cancelIndex));
    else if (buttons.size() >= 2)
        box.setEscapeButton(buttons.last());
    if (!request.suppressionText.isEmpty()) {
        auto *suppression = new QCheckBox(request.suppressionText, &box);
        suppression->setChecked(request.suppressionChecked);
        box.setCheckBox(suppression);
    }
    return buttons;
}

class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    // Blocks in exec until the alert is answered, then reads the button and the check box while
    // the box still exists.
    AlertAnswer runAlert(const AlertRequest &request, QWidget *parent) override
    {
        QMessageBox box(parent);
        const QList<QPushButton *> buttons = setUpMessageBox(box, request);
        QCheckBox *suppression = box.checkBox();
        // Placed after the check box, which lays the box out anew: between the texts and the
        // buttons. Given back to its owner before the box goes.
        if (request.accessoryView) {
            auto *grid = qobject_cast<QGridLayout *>(box.layout());
            auto *buttonBox = box.findChild<QDialogButtonBox *>();
            // Stays -1 when the box has no grid or no button box in it; the accessory is then
            // added as a last row, if there is a grid at all.
            const int index = grid && buttonBox ? grid->indexOf(buttonBox) : -1;
            if (index >= 0) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
                // The grid cannot insert a row, so the buttons are taken out and put back one row
                // lower. With the buttons in row 3, the accessory gets row 3 across all columns
                // and the buttons row 4. Removing a widget from a layout leaves its parent as it
                // was.
                grid->removeWidget(buttonBox);
                grid->addWidget(request.accessoryView, row, 0, 1, -1);
                grid->addWidget(buttonBox, row + 1, column, rowSpan, columnSpan);
            } else if (grid) {
                grid->addWidget(request.accessoryView, grid->rowCount(), 0, 1, -1);
            }
        }
        // A text field the alert asks for takes the typing at once; Return still answers the
        // default button.
        QLineEdit *field = qobject_cast<QLineEdit *>(request.accessoryView);
        if (!field && request.accessoryView)
            field = request.accessoryView->findChild<QLineEdit *>();
        // The zero timer fires only once exec runs its event loop, when the box is already shown.
        // With the field as context, the call is dropped if the field goes first.
        if (field)
            QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
        box.exec();
        if (request.accessoryView)
            request.accessoryView->setParent(nullptr);
        AlertAnswer answer;
        // Without a clicked button the cast gives null, which is not in the list, so indexOf
        // answers -1, the value for a dismissed alert.
        answer.button = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
        answer.suppressed = suppression && suppression->isChecked();
        return answer;
    }

    // Returns at once, so the box lives on the heap and deletes itself when closed. Nobody reads
    // its buttons or check box and the accessory view is not placed; a request that needs either
    // belongs in runAlert.
    void showAlert(const AlertRequest &request, QWidget *parent) override
    {
        auto *box = new QMessageBox(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // A message box is modal by default; this has to be set before show to take effect.
        box->setWindowModality(Qt::NonModal);
        setUpMessageBox(*box, request);
        box->show();
        box->raise();
        box->activateWindow();
    }
};

// A name typed without an extension takes the chosen type's (the panel itself renames a name
// that has one when another type is chosen): what is written is what was chosen.
void followTheChosenType(QFileDialog &dialog)
{
    // Takes the first extension of the filter: "Pictures (*.png *.jpg)" gives png. A filter such
    // as "All files (*)" gives none, and the typed name is then left as it is.
    const auto suffixOf = [](const QString &filter) {
        static const QRegularExpression extension(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
        const QRegularExpressionMatch match = extension.match(filter);
        return match.hasMatch() ? match.captured(1) : QString();
    };
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffixOf](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
}

const QString LastExportFolderKey = QStringLiteral("FilePanel.LastExportFolder");

// A save panel for anything but a map file (a picture, an outline, a web site, a calendar).
bool isExportPanel(const FilePanelRequest &request)
{
    if (request.mode != FilePanelRequest::Save)
        return false;
    for (const QString &filter : request.nameFilters) {
        if (filter.contains(QLatin1String("*.ovmx")))
            return false;
    }
    return true;
}

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Exports start where the last export went; every panel else starts in the folder asked for
// (the map's), and where there is none (a new map) in the user's documents.
QString startFolder(const FilePanelRequest &request)
{
    if (isExportPanel(request)) {
        // The stored folder may have been deleted or unmounted since, so it is used only if it
        // still exists; otherwise the export starts like the other panels.
        const QString last = UserDefaults::standardUserDefaults().stringForKey(LastExportFolderKey);
        if (isFolder(last))
            return last;
    }
    if (isFolder(request.directory))
        return request.directory;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return isFolder(documents) ? documents : QDir::homePath();
}

class DialogFilePanelPresenter : public FilePanelPresenter
{
public:
    // Sets up the dialog from the request, runs it and answers the chosen paths. Empty request
    // fields leave the dialog's own defaults alone.
    QStringList runPanel(const FilePanelRequest &request, QWidget *parent) override
    {
        QFileDialog dialog(parent, request.title, startFolder(request));
        // Non-native: the accessory views go into its layout.
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        switch (request.mode) {
        case FilePanelRequest::OpenFile:
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FilePanelRequest::OpenFiles:
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FilePanelRequest::OpenDirectory:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
            break;
        case FilePanelRequest::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        }
        if (!request.nameFilters.isEmpty())
            dialog.setNameFilters(request.nameFilters);
        // Selects among the filters already set, so it has to follow setNameFilters.
        if (!request.selectedNameFilter.isEmpty())
            dialog.selectNameFilter(request.selectedNameFilter);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (!request.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, request.prompt);
        if (request.accessoryView) {
            if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
                grid->addWidget(request.accessoryView, grid->rowCount(), 0, 1, -1);
        }
        if (request.mode == FilePanelRequest::Save && !request.nameFilters.isEmpty())
            followTheChosenType(dialog);
        if (request.accessoryController)
            request.accessoryController->setSavePanel(&dialog);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Done before the result is looked at, so that a cancelled panel lets go as well: the
        // dialog is a local and the controller must not keep a pointer to it.
        if (request.accessoryController)
            request.accessoryController->setSavePanel(nullptr);
        if (request.accessoryView)
            request.accessoryView->setParent(nullptr); // the caller owns it
        if (!accepted)
            return {};
        const QStringList chosen = dialog.selectedFiles();
        // Only an accepted export moves the remembered folder: /data/out/plan.png stores
        // /data/out.
        if (isExportPanel(request) && !chosen.isEmpty())
            UserDefaults::standardUserDefaults().setString(
                QFileInfo(chosen.constFirst()).absolutePath(), LastExportFolderKey);
        return chosen;
    }
};

// Looked at only inside presenter(), so a presenter fetched earlier and kept is not silenced.
// Fetch it anew for each question.
bool questionsAreSilenced = false;

// Answers with the default AlertAnswer, button -1 and not suppressed, so callers must take -1 as
// dismissed and not use it as an index.
class SilentAlertPresenter : public AlertPresenter
{
public:
    AlertAnswer runAlert(const AlertRequest &request, QWidget *) override
    {
        qCWarning(lcPresenters).noquote()
            << "not asked, the run is ending:" << request.messageText << request.informativeText;
        return {};
    }
    void showAlert(const AlertRequest &request, QWidget *parent) override
    {
        runAlert(request, parent);
    }
};

class SilentFilePanelPresenter : public FilePanelPresenter
{
public:
    // The empty list means cancelled. No dialog is made, so the accessory controller is not called
    // either.
    QStringList runPanel(const FilePanelRequest &, QWidget *) override { return {}; }
};

class QtMenuPresenter : public MenuPresenter
{
public:
    void popUpMenu(QMenu *menu, const QPoint &globalPosition) override
    {
        // Returns while the menu is still open, so the menu must outlive the caller's scope.
        menu->popup(globalPosition);
    }
};

} // namespace

AlertPresenter *AlertPresenter::presenter()
{
    static MessageBoxAlertPresenter standard;
    static SilentAlertPresenter silent;
    // Silencing wins even over a registered presenter. The statics live as long as the program,
    // and callers must not delete what they get.
    if (questionsAreSilenced)
        return &silent;
    AlertPresenter *registered = ServiceRegistry<AlertPresenter>::registered();
    return registered ? registered : &standard;
}

void AlertPresenter::setQuestionsSilenced(bool silenced)
{
    questionsAreSilenced = silenced;
}

bool AlertPresenter::questionsSilenced()
{
    return questionsAreSilenced;
}

FilePanelPresenter *FilePanelPresenter::presenter()
{
    static DialogFilePanelPresenter standard;
    static SilentFilePanelPresenter silent;
    if (questionsAreSilenced)
        return &silent;
    FilePanelPresenter *registered = ServiceRegistry<FilePanelPresenter>::registered();
    return registered ? registered : &standard;
}

MenuPresenter *MenuPresenter::presenter()
{
    // The silencing flag plays no part here, as popping up a menu waits for no answer.
    static QtMenuPresenter standard;
    MenuPresenter *registered = ServiceRegistry<MenuPresenter>::registered();
    return registered ? registered : &standard;
}
