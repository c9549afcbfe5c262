#pragma once

#include "app/kit/ModalDialog.h"

class QLabel;
class QListWidget;
class QPushButton;

// The start-up panel of the multi-window style: the application's name and version, the maps
// opened lately and two buttons, create a new map or open one.
class OV2DefaultActionPanel : public ModalDialog
{
    Q_OBJECT

public:
    enum ActionResult : qint32 {
        NoAction = 0,
        OpenAction = 1,
        NewAction = 2,
        OpenRecentAction = 3
    };

    explicit OV2DefaultActionPanel(QWidget *parent = nullptr);

    // 1 open, 2 new, 0 when the panel was closed without a choice.
    static int runDefaultActionPanel();
    // The same, offering the recent maps too: 3 when one of them was chosen, its path in chosen.
    // The version shown is the given one, with its build (the about box's form); without one,
    // the application's.
    static int runDefaultActionPanel(const QStringList &recentPaths, QString *chosen,
                                     const QString &version = QString());

    void setVersion(const QString &version);
    // Lists the maps (paths, newest first); none hides the list.
    void setRecentDocuments(const QStringList &paths);
    // Opens the listed map at the row.
    void openRecentClicked(int row);
    QString chosenRecentDocument() const { return m_chosenRecent; }
    QListWidget *recentList() const { return m_recentList; }

    qint32 actionResult() const { return m_actionResult; }
    void newMindMapClicked();
    void openMindMapClicked();

    QLabel *appNameLabel() const { return m_appNameLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QPushButton *createNewButton() const { return m_createNewButton; }
    QPushButton *openButton() const { return m_openButton; }

private:
    qint32 m_actionResult = NoAction;
    QLabel *m_appNameLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QPushButton *m_createNewButton = nullptr;
    QPushButton *m_openButton = nullptr;
    QLabel *m_recentLabel = nullptr;
    QListWidget *m_recentList = nullptr;
    QString m_chosenRecent;
};
