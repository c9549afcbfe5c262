#pragma once

#include "app/kit/ModalDialog.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// The modal dialog that edits the folders the search windows look through. It works on a copy of
// the list: OK stores the copy in the search services and ends with 1; closing the window any
// other way (Cancel, Escape, the close button) ends with -1001 and drops it.
class SearchDirectoriesWindowController : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int ClosedCode = -1001;
    static constexpr int RowHeight = 28;
    static constexpr char FrameAutosaveName[] = "OV2SearchDirectoriesWindow";

    explicit SearchDirectoriesWindowController(QWidget *parent = nullptr);
    ~SearchDirectoriesWindowController() override;

    // Runs the dialog; true when the user pressed OK.
    static bool editSearchDirectories(QWidget *parent = nullptr);

    const QStringList &urls() const { return m_urls; }

    void okButtonClicked();
    // Asks for folders and appends them, selecting the last.
    void addButtonClicked();
    // Removes the selected folder and selects the one now at its place, or the new last one.
    void deleteButtonClicked();
    void updateDeleteButton();

    QListWidget *tableView() const { return m_tableView; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void done(int result) override;

private:
    void reloadData();
    int selectedRow() const;
    void selectRow(int row);

    QStringList m_urls;
    QListWidget *m_tableView = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_headerLabel = nullptr;
};
