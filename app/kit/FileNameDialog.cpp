/*
 * Builds and runs the dialog that asks for the name of a map or folder. The mode picks the texts,
 * the formatter filters the field as its validator, and each text change updates the OK button.
 * Button and field judge the name by fileName(), the normalised text, so what enables OK is also
 * what selectNewFileName returns.
 */
#include "app/kit/FileNameDialog.h"

#include "app/kit/FileNameFormatter.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct ModeTexts
{
    const char *title;
    const char *message;
};

// The mode is a plain int, so NewMindMap and unknown values share the default. The message serves
// both as the label above the field and as its placeholder.
ModeTexts textsOfMode(int mode)
{
    switch (mode) {
    case FileNameDialog::RenameMindMap:
        return {"file_dialog_rename_title", "file_name_title"};
    case FileNameDialog::NewFolder:
        return {"action_add_folder", "folder_name_title"};
    case FileNameDialog::RenameFolder:
        return {"folder_dialog_rename_title", "folder_name_title"};
    default:
        return {"action_new_mindmap", "file_name_title"};
    }
}

} // namespace

FileNameDialog::FileNameDialog(int mode, const QString &initialName, QWidget *parent)
    : ModalDialog(0, parent)
    , m_mode(mode)
    , m_initialName(initialName)
{
    m_formatter = new FileNameFormatter(this);
    const ModeTexts texts = textsOfMode(mode);
    setWindowTitle(localized(texts.title));

    auto *layout = new QVBoxLayout(this);
    m_messageLabel = new QLabel(localized(texts.message), this);
    m_messageLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_messageLabel);
    m_fileNameEdit = new QLineEdit(this);
    m_fileNameEdit->setMinimumWidth(320);
    m_fileNameEdit->setValidator(m_formatter);
    m_fileNameEdit->setPlaceholderText(localized(texts.message));
    layout->addWidget(m_fileNameEdit);
    m_hintLabel = new QLabel(localized("db_upload_invalid_filename_error") + QLatin1Char('\n')
                                 + localized("filename_should_not_start_with_space_or_dot"),
                             this);
    m_hintLabel->setTextFormat(Qt::PlainText);
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_hintLabel);

    auto *row = new QHBoxLayout;
    row->addStretch();
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(false);
    row->addWidget(m_cancelButton);
    row->addWidget(m_okButton);
    layout->addLayout(row);
    // Cancel has no code of its own: it closes the dialog.
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_okButton, &QPushButton::clicked, this, &FileNameDialog::okButtonClicked);
    // Return in the field goes through the same check as the button.
    connect(m_fileNameEdit, &QLineEdit::returnPressed, this, &FileNameDialog::okButtonClicked);
    connect(m_fileNameEdit, &QLineEdit::textChanged, this, &FileNameDialog::updateOkButton);

    // A null name leaves the field empty, with its placeholder showing.
    if (!initialName.isNull())
        m_fileNameEdit->setText(initialName);
    // Needed because a field left empty sends no textChanged, and OK would start out enabled.
    updateOkButton();
}

QString FileNameDialog::selectNewFileName(int mode, const QString &initialName)
{
    FileNameDialog dialog(mode, initialName, QApplication::activeWindow());
    // Only stopModal(1) in okButtonClicked counts as an answer. The null string for the other
    // results can't be mistaken for a name, since OK never accepts an empty one.
    if (dialog.runModal() != 1)
        return QString();
    return dialog.fileName();
}

QString FileNameDialog::fileName() const
{
    return FileNameFormatter::normalizeString(m_fileNameEdit->text());
}

void FileNameDialog::okButtonClicked()
{
    // Return can get here while the button is disabled: a field holding only "..." is not empty,
    // but its normalised name is. The beep leaves the dialog open for another try.
    if (fileName().isEmpty()) {
        QApplication::beep();
        return;
    }
    stopModal(1);
}

void FileNameDialog::updateOkButton()
{
    m_okButton->setEnabled(!fileName().isEmpty());
}
