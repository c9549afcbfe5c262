#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

class QFileDialog;
class QMenu;
class QWidget;

// Modal alerts, file panels and pop-up menus go through these presenters, so that tests answer
// them from a script instead of blocking. The application uses the Qt ones; a test registers its
// own in ServiceRegistry<...> (tests have scripted ones).

struct AlertRequest
{
    enum Style { Warning, Informational, Critical };
    Style style = Warning;
    // Always shown as plain text: alert texts often come from documents and file names.
    QString messageText;
    QString informativeText;
    // The first button is the default (Return) unless defaultButton says otherwise; a button
    // titled localized("cancel_button_title") or the last of two or more answers Escape.
    QStringList buttons;
    // The button that answers Return; -1 leaves it to the first. A destructive first button
    // makes Cancel the default.
    qsizetype defaultButton = -1;
    // The button that answers Escape; -1 leaves it to the rule above.
    qsizetype escapeButton = -1;
    // Non-empty: a "do not show again" check box with this title.
    QString suppressionText;
    // The check box's state when the alert opens.
    bool suppressionChecked = false;
    // Shown below the texts (a choice the alert asks for); not owned.
    QWidget *accessoryView = nullptr;
};

struct AlertAnswer
{
    // Index into the request's buttons; -1 when the alert was closed without a button.
    qsizetype button = -1;
    bool suppressed = false;
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual AlertAnswer runAlert(const AlertRequest &request, QWidget *parent) = 0;
    // Shows an alert that asks nothing and returns at once: it stays until dismissed, without
    // holding back what comes after it (the maps of a later launch come forward over it). By
    // default it runs as runAlert does.
    virtual void showAlert(const AlertRequest &request, QWidget *parent)
    {
        runAlert(request, parent);
    }

    // The registered presenter, or the one on QMessageBox; while questions are silenced, one
    // that shows nothing and answers as closed without a button.
    static AlertPresenter *presenter();
    // The run ends without questions (a logout, a termination signal): nothing may wait for
    // an answer any more. Alerts and panels answer at once as dismissed; an alert's texts go
    // to the log.
    static void setQuestionsSilenced(bool silenced);
    static bool questionsSilenced();
};

// An accessory that follows the panel it is shown in: it is given the panel before the panel
// opens, and null once it has finished.
class FilePanelAccessory
{
public:
    virtual ~FilePanelAccessory() = default;
    virtual void setSavePanel(QFileDialog *panel) = 0;
};

struct FilePanelRequest
{
    enum Mode { OpenFile, OpenFiles, OpenDirectory, Save };
    Mode mode = OpenFile;
    QString title;
    QString directory;
    QString fileName;
    // The accept button's title; empty keeps the panel's own.
    QString prompt;
    // QFileDialog name filters, "Mind Maps (*.ovmx)".
    QStringList nameFilters;
    QString selectedNameFilter;
    // Shown below the panel's own controls (save panels' format options); not owned.
    QWidget *accessoryView = nullptr;
    // Told about the panel while it runs (the accessory view, usually); not owned.
    FilePanelAccessory *accessoryController = nullptr;
};

class FilePanelPresenter
{
public:
    virtual ~FilePanelPresenter() = default;
    // The chosen paths; empty when cancelled.
    virtual QStringList runPanel(const FilePanelRequest &request, QWidget *parent) = 0;

    // The registered presenter, or the one on a non-native QFileDialog; while alerts are
    // silenced, one that answers as cancelled.
    static FilePanelPresenter *presenter();
};

class MenuPresenter
{
public:
    virtual ~MenuPresenter() = default;
    // Shows the menu without blocking (QMenu::popup).
    virtual void popUpMenu(QMenu *menu, const QPoint &globalPosition) = 0;

    // The registered presenter, or QMenu::popup.
    static MenuPresenter *presenter();
};
