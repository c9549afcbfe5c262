#pragma once

#include "app/kit/ModalDialog.h"
#include "app/storage/DirectoryProvider.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal dialog that adds a folder to the explorer: the folder (chosen only through the folder
// panel), the title it is listed under and one of seven pictures. OK ends it with 1; closing it
// any other way (Cancel, Escape, the window's close button) with 0.
class DirectoryProviderPanel : public ModalDialog
{
    Q_OBJECT

public:
    static constexpr int IconCount = 7;
    // The choice when the picture menu has none.
    static constexpr quint32 DefaultIcon = 6;

    explicit DirectoryProviderPanel(QWidget *parent = nullptr);

    // Runs the dialog; the folder, title and picture on OK, nothing otherwise.
    static std::optional<DirectoryProviderProps> execute(QWidget *parent = nullptr);

    // What the dialog holds now, when it names a folder and a title.
    std::optional<DirectoryProviderProps> getProviderProps() const;
    // The chosen folder; empty until the folder panel gave one.
    const QString &url() const { return m_url; }

    void browseButtonClicked();
    void okButtonClicked();

    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *browseButton() const { return m_browseButton; }
    QLineEdit *titleEdit() const { return m_titleEdit; }
    QComboBox *iconPopup() const { return m_iconPopup; }
    QLineEdit *directoryEdit() const { return m_directoryEdit; }

private:
    void updateOkButton();

    QString m_url;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_browseButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QLabel *m_iconLabel = nullptr;
    QComboBox *m_iconPopup = nullptr;
    QLabel *m_directoryLabel = nullptr;
    QLineEdit *m_directoryEdit = nullptr;
};
