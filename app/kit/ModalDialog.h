#pragma once

#include <QDialog>

#include <functional>

// The base of the application's modal dialogs. A dialog ends once: with the code its own button
// gives (stopModal), or, when it is closed any other way (Escape, the window's close button,
// Cancel), with its closed code. runModal gives the window that was active before the focus back.
class ModalDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ModalDialog(int closedCode, QWidget *parent = nullptr);

    // Whether the run has ended, and with which code.
    bool modalStopped() const { return m_stopped; }
    int modalCode() const { return m_code; }

    // Ends the run with the code; once it has ended, later calls change nothing.
    void stopModal(int code);
    // Runs the dialog modally through ModalDialogPresenter and answers its code.
    int runModal();

    // QDialog's accept, reject and close arrive here: Accepted is 1, anything else not given
    // through stopModal is the closed code.
    void done(int result) override;

private:
    int m_closedCode;
    int m_code;
    bool m_stopped = false;
};

// Runs modal dialogs. The application's runs QDialog::exec; tests register one that drives the
// dialog from a script, so that no test waits on a modal loop.
class ModalDialogPresenter
{
public:
    virtual ~ModalDialogPresenter() = default;
    // Runs the dialog until it has stopped; answers its code.
    virtual int runModal(ModalDialog *dialog) = 0;

    // The registered presenter, or the one on QDialog::exec.
    static ModalDialogPresenter *presenter();
};
