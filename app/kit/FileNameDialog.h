#pragma once

#include "app/kit/ModalDialog.h"

class FileNameFormatter;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new map or folder, or for a new name of one. The name field keeps
// invalid characters out as they are typed; the answer is one clean path component.
class FileNameDialog : public ModalDialog
{
    Q_OBJECT

public:
    enum Mode { NewMindMap = 0, RenameMindMap = 1, NewFolder = 2, RenameFolder = 3 };

    FileNameDialog(int mode, const QString &initialName, QWidget *parent = nullptr);

    // Runs the dialog; the entered name, or a null string when it was closed.
    static QString selectNewFileName(int mode, const QString &initialName = QString());

    QLineEdit *fileNameEdit() const { return m_fileNameEdit; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The field's name as it would be answered.
    QString fileName() const;
    void okButtonClicked();

private:
    void updateOkButton();

    int m_mode;
    QString m_initialName;
    FileNameFormatter *m_formatter = nullptr;
    QLineEdit *m_fileNameEdit = nullptr;
    QLabel *m_messageLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
