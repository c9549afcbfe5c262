/*
 * Brings the ways a dialog can end together in stopModal, which keeps the first code and closes
 * the dialog. runModal resets that state, so a dialog can run again, and hands it to the
 * presenter. The standard presenter blocks in exec and then reads the code.
 */
#include "app/kit/ModalDialog.h"

#include "platform/foundation/ServiceRegistry.h"

#include <QApplication>
#include <QPointer>

namespace {

class ExecModalDialogPresenter : public ModalDialogPresenter
{
public:
    int runModal(ModalDialog *dialog) override
    {
        dialog->exec();
        return dialog->modalCode();
    }
};

} // namespace

ModalDialog::ModalDialog(int closedCode, QWidget *parent)
    : QDialog(parent)
    , m_closedCode(closedCode)
    , m_code(closedCode)
{
    setModal(true);
}

void ModalDialog::stopModal(int code)
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_code = code;
    // The base version is named because the overridden done would lead back here.
    QDialog::done(code);
}

void ModalDialog::done(int result)
{
    stopModal(result == QDialog::Accepted ? 1 : m_closedCode);
}

int ModalDialog::runModal()
{
    QPointer<QWidget> previous = QApplication::activeWindow();
    m_stopped = false;
    m_code = m_closedCode;
    const int code = ModalDialogPresenter::presenter()->runModal(this);
    // The QPointer is null if that window was deleted during the run.
    if (previous && previous != this) {
        previous->raise();
        previous->activateWindow();
    }
    return code;
}

ModalDialogPresenter *ModalDialogPresenter::presenter()
{
    static ExecModalDialogPresenter standard;
    ModalDialogPresenter *registered = ServiceRegistry<ModalDialogPresenter>::registered();
    return registered ? registered : &standard;
}
