#pragma once

#include "app/kit/Presenters.h"
#include "platform/foundation/ServiceRegistry.h"

#include <QList>
#include <QMenu>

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
        return answers.isEmpty() ? AlertAnswer {} : answers.takeFirst();
    }

    QList<AlertAnswer> answers; // consumed in order; closed (-1) when empty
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
