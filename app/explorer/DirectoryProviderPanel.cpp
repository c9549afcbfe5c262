/*
 * Lets the user pick a folder, a title and a picture, and turns the widgets into a
 * DirectoryProviderProps. getProviderProps() is the one test of completeness: the state of OK, the
 * click on OK and the result of execute() all ask it, so they agree. The folder returned is m_url,
 * and the read-only field merely shows it.
 */
#include "app/explorer/DirectoryProviderPanel.h"

#include "app/kit/Presenters.h"
#include "app/storage/ProviderIconPictures.h"
#include "platform/foundation/Localized.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

DirectoryProviderPanel::DirectoryProviderPanel(QWidget *parent)
    : ModalDialog(0, parent)
{
    setWindowTitle(localized("action_add_directory"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_directoryLabel = new QLabel(localized("save_to_file_dialog_directory"), this);
    m_directoryEdit = new QLineEdit(this);
    // Only the folder panel sets the folder: a typed path would name nothing that was checked.
    m_directoryEdit->setReadOnly(true);
    m_directoryEdit->setMinimumWidth(320);
    m_browseButton = new QPushButton(localized("browse_button_title"), this);
    // In a QDialog a focused auto-default button takes Return; switching that off here and on
    // Cancel leaves Return to OK.
    m_browseButton->setAutoDefault(false);
    m_titleLabel = new QLabel(localized("title_title"), this);
    m_titleEdit = new QLineEdit(this);
    m_iconLabel = new QLabel(localized("icon_picker_tab_title"), this);
    m_iconPopup = new QComboBox(this);
    m_iconPopup->setIconSize(QSize(16, 16));
    // An entry's index is the picture's number, which getProviderProps() reads back, so the
    // entries must stay in this order.
    for (quint32 icon = 0; icon < IconCount; ++icon)
        m_iconPopup->addItem(QIcon(QPixmap::fromImage(providerIconPicture(icon, 32))), QString());
    m_iconPopup->setCurrentIndex(int(DefaultIcon));

    grid->addWidget(m_directoryLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(m_directoryEdit, 0, 1);
    grid->addWidget(m_browseButton, 0, 2);
    grid->addWidget(m_titleLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(m_titleEdit, 1, 1, 1, 2);
    grid->addWidget(m_iconLabel, 2, 0, Qt::AlignRight);
    grid->addWidget(m_iconPopup, 2, 1, Qt::AlignLeft);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_cancelButton->setAutoDefault(false);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    connect(m_browseButton, &QPushButton::clicked, this,
            &DirectoryProviderPanel::browseButtonClicked);
    connect(m_okButton, &QPushButton::clicked, this, &DirectoryProviderPanel::okButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    // Typing a title can complete or break the input. A new folder sends no such signal, so
    // browseButtonClicked() updates OK itself.
    connect(m_titleEdit, &QLineEdit::textChanged, this, &DirectoryProviderPanel::updateOkButton);
    updateOkButton();
    adjustSize();
}

std::optional<DirectoryProviderProps> DirectoryProviderPanel::execute(QWidget *parent)
{
    DirectoryProviderPanel panel(parent);
    if (panel.runModal() != 1)
        return std::nullopt;
    return panel.getProviderProps();
}

std::optional<DirectoryProviderProps> DirectoryProviderPanel::getProviderProps() const
{
    DirectoryProviderProps props;
    props.url = m_url;
    props.title = m_titleEdit->text();
    const int index = m_iconPopup->currentIndex();
    // An empty choice has index -1, which a plain cast would turn into 4294967295.
    props.icon = index < 0 ? DefaultIcon : quint32(index);
    if (!props.isValid())
        return std::nullopt;
    return props;
}

void DirectoryProviderPanel::browseButtonClicked()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenDirectory;
    request.title = localized("action_select_directory");
    request.directory = m_url;
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(request, this);
    // A panel that gave nothing leaves the earlier folder and title as they were.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    // Cleaning drops a trailing slash: "/home/maps/" becomes "/home/maps", so that fileName()
    // below gives "maps" and not an empty string.
    m_url = QDir::cleanPath(chosen.first());
    m_directoryEdit->setText(QDir::toNativeSeparators(m_url));
    // A title already there, typed or taken from an earlier folder, is kept.
    if (m_titleEdit->text().isEmpty())
        m_titleEdit->setText(QFileInfo(m_url).fileName());
    updateOkButton();
}

void DirectoryProviderPanel::okButtonClicked()
{
    // This method is public and can be reached without the button, so the input is tested again
    // before the dialog ends.
    if (getProviderProps())
        stopModal(1);
}

void DirectoryProviderPanel::updateOkButton()
{
    m_okButton->setEnabled(getProviderProps().has_value());
}
