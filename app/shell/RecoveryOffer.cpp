/*
 * Goes through the recovery copies on disk and settles each one in a modal alert before asking
 * about the next. A copy is read in full first, and those same bytes are handed to the open action
 * or written to the place the user picks. The file is removed only after the open action reported
 * success, the write succeeded or the user chose to discard it; otherwise it stays where it is.
 */
#include "app/shell/RecoveryOffer.h"

#include "app/kit/Presenters.h"
#include "app/shell/DocumentController.h"
#include "app/shell/OV2EditorDocument.h"
#include "app/storage/SafeFileWriter.h"
#include "core/support/DataUtils.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localized.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// Without a shared controller the error is not shown, and the caller carries on as if it had been.
void presentError(const Error &error)
{
    if (DocumentController *controller = DocumentController::sharedDocumentController())
        controller->presentError(error);
}

// The place the user picks for the copy, with the map extension; empty when cancelled.
QString pickSavePlace(const StaleRecoveryFile &leftover, QWidget *parent)
{
    FilePanelRequest panel;
    panel.mode = FilePanelRequest::Save;
    panel.title = localized("recovery_offer_save_panel_title");
    panel.fileName = leftover.displayName + QStringLiteral(".ovmx");
    panel.nameFilters = {localized("save_panel_mindmap_filter")};
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(panel, parent);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return QString();
    QString path = QFileInfo(chosen.first()).absoluteFilePath();
    // Case is ignored, so "Plan.OVMX" stays as it is, while "Plan.txt" becomes "Plan.txt.ovmx".
    if (QFileInfo(path).suffix().compare(QLatin1String("ovmx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".ovmx");
    return path;
}

} // namespace

qsizetype RecoveryOffer::offerLeftovers(const Actions &actions, QWidget *parent)
{
    qsizetype opened = 0;
    // The list is taken once, so removing files below does not disturb the loop.
    const QList<StaleRecoveryFile> leftovers = RecoveryFiles::staleFiles();
    for (const StaleRecoveryFile &leftover : leftovers) {
        QString reason;
        const QByteArray data = readRegularFile(leftover.path, OV2EditorDocument::MaximumFileSize,
                                                OV2EditorDocument::ReadTimeLimit, &reason);
        // An empty copy is treated like a failed read: it is reported and no question is asked.
        if (data.isEmpty()) {
            // Kept: it may be readable at the next launch.
            presentError(
                OrvellaErrorWithDetails(1, localized("error_cannot_open_document"),
                                        localizedFormat(QStringLiteral("recovery_offer_not_read"),
                                                        {leftover.displayName, reason})));
            continue;
        }
        const bool offersOpen = bool(actions.open);
        AlertRequest alert;
        alert.style = AlertRequest::Warning;
        alert.messageText
            = localizedFormat(QStringLiteral("recovery_offer_message"), {leftover.displayName});
        alert.informativeText
            = localizedFormat(offersOpen ? QStringLiteral("recovery_offer_informative")
                                         : QStringLiteral("recovery_offer_informative_save"),
                              {QLocale().toString(leftover.modified, QLocale::LongFormat)});
        if (offersOpen)
            alert.buttons.append(localized("recovery_offer_open"));
        alert.buttons.append(
            localized(offersOpen ? "recovery_offer_save_as" : "recovery_offer_save_and_open"));
        alert.buttons.append(localized("recovery_offer_discard"));
        alert.buttons.append(localized("recovery_offer_later"));
        // These indexes must follow the order in which the buttons were appended: open 0, save 1,
        // discard 2, later 3, or without an open action save 0, discard 1, later 2.
        const qsizetype openButton = offersOpen ? 0 : -1;
        const qsizetype saveButton = openButton + 1;
        const qsizetype discardButton = saveButton + 1;
        alert.escapeButton = discardButton + 1;
        // Asks about the same copy again only after a cancelled save panel or a failed write;
        // every other answer reaches the break.
        for (;;) {
            const qsizetype answer = AlertPresenter::presenter()->runAlert(alert, parent).button;
            // Without an open action openButton is -1, so offersOpen is tested as well; an answer
            // of -1 must not call the null function. When opening fails, the copy is kept and the
            // next one is offered.
            if (offersOpen && answer == openButton) {
                // The map holds the edits from here; its copy goes only once it opened.
                if (actions.open(leftover, data)) {
                    RecoveryFiles::removeStaleFile(leftover.path);
                    ++opened;
                }
            } else if (answer == saveButton) {
                const QString path = pickSavePlace(leftover, parent);
                if (path.isEmpty())
                    continue;
                Error error;
                if (!SafeFileWriter::writeData(data, path, &error)) {
                    presentError(error);
                    continue;
                }
                // Comes after the successful write, so that the edits exist in at least one file
                // at every moment.
                RecoveryFiles::removeStaleFile(leftover.path);
                if (actions.saved)
                    actions.saved(path);
            } else if (answer == discardButton) {
                RecoveryFiles::removeStaleFile(leftover.path);
            }
            // Decide Later, or the alert closed: the copy stays for the next launch.
            break;
        }
    }
    return opened;
}
