#pragma once

#include "app/kit/ModalDialog.h"
#include "app/kit/Presenters.h"
#include "platform/foundation/ServiceRegistry.h"

#include <QList>
#include <QMenu>

#include <functional>

// Test doubles for the presenters: alerts and panels answer from a queue and record what was
// asked; menus are recorded, not shown. Each registers itself for its own lifetime.

class ScriptedAlertPresenter : public AlertPresenter
{
public:
    ScriptedAlertPresenter()
        : m_registration(this)
    { }

    AlertAnswer runAlert(const AlertRequest &request, QWidget *) override
    {
        requests.append(request);
        waited.append(true);
        if (!scripts.isEmpty())
            scripts.takeFirst()(request);
        return answers.isEmpty() ? AlertAnswer {} : answers.takeFirst();
    }
    // Recorded as the others; no answer is taken.
    void showAlert(const AlertRequest &request, QWidget *) override
    {
        requests.append(request);
        waited.append(false);
        if (!scripts.isEmpty())
            scripts.takeFirst()(request);
    }

    QList<AlertAnswer> answers; // consumed in order; closed (-1) when empty
    // Per request: whether it was run waiting for its answer, or only shown.
    QList<bool> waited;
    // Run, in order, on the alerts while they are shown (to work their accessory views).
    QList<std::function<void(const AlertRequest &)>> scripts;
    QList<AlertRequest> requests;

private:
    ScopedServiceRegistration<AlertPresenter> m_registration;
};

class ScriptedFilePanelPresenter : public FilePanelPresenter
{
public:
    ScriptedFilePanelPresenter()
        : m_registration(this)
    { }

    QStringList runPanel(const FilePanelRequest &request, QWidget *) override
    {
        requests.append(request);
        return answers.isEmpty() ? QStringList() : answers.takeFirst();
    }

    QList<QStringList> answers; // consumed in order; cancelled when empty
    QList<FilePanelRequest> requests;

private:
    ScopedServiceRegistration<FilePanelPresenter> m_registration;
};

class RecordingMenuPresenter : public MenuPresenter
{
public:
    RecordingMenuPresenter()
        : m_registration(this)
    { }

    void popUpMenu(QMenu *menu, const QPoint &globalPosition) override
    {
        menus.append(menu);
        positions.append(globalPosition);
    }

    QList<QMenu *> menus; // not owned: whoever built the menu keeps it
    QList<QPoint> positions;

private:
    ScopedServiceRegistration<MenuPresenter> m_registration;
};

// Runs modal dialogs without a modal loop: shows the dialog, hands it to the next script (which
// clicks or types as the user would) and closes it when the script left it open.
class ScriptedModalDialogPresenter : public ModalDialogPresenter
{
public:
    using Script = std::function<void(ModalDialog *)>;

    ScriptedModalDialogPresenter()
        : m_registration(this)
    { }

    int runModal(ModalDialog *dialog) override
    {
        titles.append(dialog->windowTitle());
        dialog->show();
        if (!scripts.isEmpty())
            scripts.takeFirst()(dialog);
        if (!dialog->modalStopped())
            dialog->close();
        return dialog->modalCode();
    }

    QList<Script> scripts; // consumed in order; a run without one closes the dialog
    QStringList titles; // of the dialogs run

private:
    ScopedServiceRegistration<ModalDialogPresenter> m_registration;
};
