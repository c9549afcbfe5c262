/*
 * Leads a new user through numbered set-up pages and can copy the maps of the local store into a
 * folder on the way. setStage is the one place that shows a page, and nextButtonClick decides
 * which comes next. Page 3 leads to selectLocalDirectory, which checks the folder, shows page 4
 * during the copy and page 5 after it; with an empty store these pages are skipped. The copy runs
 * on the same thread, so progress text is painted by hand and closing is refused until it ends.
 * The two radios on the last page supply the result.
 */
#include "app/panels/OV2SetupWindowController.h"

#include "app/editor/UrlRedirector.h"
#include "app/kit/Presenters.h"
#include "app/storage/library/LocalStorePublisher.h"
#include "app/storage/library/MindMapStore.h"
#include "app/storage/library/OV2V1Converter.h"
#include "core/support/StringUtils.h"
#include "platform/foundation/Localized.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct StagePage
{
    const char *header;
    QStringList bodyKeys;
    const char *next;
};

const StagePage &stagePage(qint32 stage)
{
    // Built once, on the first call, and indexed by stage, which must lie between 0 and 7. The
    // same numbers are written out in setStage, nextButtonClick and selectLocalDirectory, so
    // inserting or moving a page means changing them there too. The page without body keys is
    // stage 4, whose text comes from publishProgress.
    static const QList<StagePage> pages {
        {"setup_header_getting_started",
         {"setup_message_getting_started_working_with_files"},
         "action_next"},
        {"getting_started_saving_mind_maps",
         {"setup_message_saving_mind_maps_no_explorer", "setup_message_enable_explorer",
          "setup_message_saving_mind_maps_save_anywhere_mac"},
         "action_next"},
        {"setup_header_opening_mind_maps",
         {"setup_message_opening_mind_maps_use_file_open"},
         "action_next"},
        {"setup_header_move_local_mind_maps",
         {"setup_message_move_local_mind_maps",
          "message_select_directory_to_save_existing_local_mindmaps"},
         "action_select_directory"},
        {"setup_header_move_local_mind_maps", {}, "action_next"},
        {"setup_header_move_local_mind_maps",
         {"setup_message_move_local_mind_maps_completed"},
         "action_next"},
        {"setup_header_using_clouds",
         {"setup_message_using_clouds_install_cloud_apps"},
         "action_next"},
        {"setup_header_getting_started", {"setup_message_completed_what_next"}, "action_finish"},
    };
    return pages.at(stage);
}

} // namespace

OV2SetupWindowController::OV2SetupWindowController(QWidget *parent)
    : ModalDialog(ClosedCode, parent)
{
    setWindowTitle(formatWithArguments(
        QStringLiteral("%@ %@"),
        {QCoreApplication::applicationName(), QCoreApplication::applicationVersion()}));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    m_headerLabel = new QLabel(this);
    QFont headerFont = m_headerLabel->font();
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.35);
    headerFont.setBold(true);
    m_headerLabel->setFont(headerFont);
    m_informationLabel = new QLabel(this);
    m_informationLabel->setWordWrap(true);
    m_informationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_informationLabel->setMinimumHeight(150);
    // Folder paths and file names are shown as they are.
    for (QLabel *label : {m_headerLabel, m_informationLabel})
        label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_informationLabel, 1);

    m_createNewRadio = new QRadioButton(localized("setup_finish_option_create_new_mind_map"), this);
    m_openAnyRadio = new QRadioButton(localized("setup_finish_option_open_mind_map"), this);
    auto *group = new QButtonGroup(this);
    group->addButton(m_createNewRadio);
    group->addButton(m_openAnyRadio);
    // This is also the answer when the window is closed early, because runOV2Setup reads the
    // radios and not the code of the modal run.
    m_createNewRadio->setChecked(true);
    layout->addWidget(m_createNewRadio);
    layout->addWidget(m_openAnyRadio);

    auto *buttons = new QHBoxLayout;
    m_helpButton = new QPushButton(localized("action_more_info"), this);
    m_helpButton->setAutoDefault(false);
    // Without an address for the key the button would have nothing to open, so it is hidden.
    m_helpButton->setVisible(
        !UrlRedirector::instance().urlForKey(UrlRedirector::NewFeaturesKey).isEmpty());
    m_nextButton = new QPushButton(this);
    m_nextButton->setDefault(true);
    buttons->addWidget(m_helpButton);
    buttons->addStretch();
    buttons->addWidget(m_nextButton);
    layout->addLayout(buttons);

    connect(m_nextButton, &QPushButton::clicked, this, &OV2SetupWindowController::nextButtonClick);
    connect(m_helpButton, &QPushButton::clicked, this, &OV2SetupWindowController::helpButtonClick);
    setMinimumSize(520, 360);
    // Fills the labels and the next button and hides the radios, so it needs all of them to exist.
    setStage(0);
    m_nextButton->setFocus();
}

int OV2SetupWindowController::runOV2Setup()
{
    // The run gives the focus back to the window that had it.
    OV2SetupWindowController controller;
    controller.runModal();
    return controller.setupResult();
}

int OV2SetupWindowController::setupResult() const
{
    return m_createNewRadio->isChecked() ? 1 : 0;
}

void OV2SetupWindowController::setStage(qint32 stage)
{
    m_stage = stage;
    if (stage >= 0 && stage <= LastStage) {
        const StagePage &page = stagePage(stage);
        m_headerLabel->setText(localized(page.header));
        QStringList paragraphs;
        for (const QString &key : page.bodyKeys)
            paragraphs.append(localized(key));
        // Page 5 names the folder the maps went to, so m_localTargetDirectory has to be set before
        // this stage is entered.
        if (stage == 5)
            paragraphs.append(QDir::toNativeSeparators(m_localTargetDirectory));
        m_informationLabel->setText(paragraphs.join(QStringLiteral("\n\n")));
        m_nextButton->setText(localized(page.next));
    }
    const bool lastPage = stage >= LastStage;
    m_createNewRadio->setVisible(lastPage);
    m_openAnyRadio->setVisible(lastPage);
    // Stage 4 is the running copy, which moves on to stage 5 by itself.
    m_nextButton->setEnabled(stage != 4);
    // The radios take their places at once, not on the next pass of the event loop.
    layout()->activate();
}

void OV2SetupWindowController::nextButtonClick()
{
    switch (m_stage) {
    case 2:
        // With no maps in the store there is nothing to move, so pages 3 to 5 are passed over.
        setStage(MindMapStore::mindMapStoreInstance().count() > 0 ? 3 : 6);
        break;
    case 3:
        selectLocalDirectory();
        break;
    case 7:
        finish();
        break;
    default:
        // The remaining pages simply follow one another, for example 5 to 6 after the copy.
        if (m_stage >= 0 && m_stage < LastStage)
            setStage(m_stage + 1);
        break;
    }
}

void OV2SetupWindowController::selectLocalDirectory()
{
    FilePanelRequest request;
    request.mode = FilePanelRequest::OpenDirectory;
    request.title = localized("action_save_local_mind_maps");
    request.prompt = localized("action_select");
    const QStringList chosen = FilePanelPresenter::presenter()->runPanel(request, this);
    // A cancelled folder panel leaves the stage at 3, so the same button can be pressed again.
    if (chosen.size() != 1 || chosen.first().isEmpty())
        return;
    const QString folder = QDir::cleanPath(chosen.first());
    // The user has already seen the alert by now, and page 3 stays for another choice.
    if (!checkLocalTarget(folder))
        return;
    m_localTargetDirectory = folder;
    setStage(4);
    // The copy keeps the event loop waiting: the page is drawn now, over what the folder panel
    // left on the screen.
    if (isVisible())
        repaint();
    // While this is set, done ignores requests to close. It must be cleared again after the copy,
    // or the window could not be closed through done any more.
    m_publishing = true;
    LocalStorePublisher publisher(folder, true);
    // Has to be set before publishMindMaps, so that progress texts reach publishProgress during
    // the copy.
    publisher.setDelegate(this);
    publisher.publishMindMaps();
    m_publishing = false;
    // Replaces the chosen folder with the one the publisher reports, which is what page 5 then
    // shows.
    m_localTargetDirectory = publisher.rootFolderDirectory();
    setStage(5);
}

bool OV2SetupWindowController::checkLocalTarget(const QString &folder)
{
    // Whether the folder can be written to is found out by writing a small file. The fresh GUID as
    // name makes a clash unlikely, and NewOnly makes open fail rather than overwrite a file that
    // is already there.
    const QString probe = QDir(folder).filePath(createGUIDString());
    QFile file(probe);
    const QByteArray content(OV2V1Converter::BundleIdentifier);
    bool written = false;
    if (file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        // The result is kept in a variable because the probe is closed and removed whether or not
        // all bytes were accepted.
        written = file.write(content) == content.size();
        file.close();
        file.remove();
    }
    if (written)
        return true;
    AlertRequest alert;
    alert.style = AlertRequest::Critical;
    alert.messageText = localizedFormat(QStringLiteral("error_file_not_written"),
                                        {QDir::toNativeSeparators(folder), file.errorString()});
    AlertPresenter::presenter()->runAlert(alert, this);
    return false;
}

void OV2SetupWindowController::publishProgress(const QString &text)
{
    // Each report replaces the whole text of the page, so only the latest one is seen.
    m_informationLabel->setText(text);
    // The copy runs on this thread: the line is painted now, not when the copy is over.
    if (m_informationLabel->isVisible())
        m_informationLabel->repaint();
}

void OV2SetupWindowController::finish()
{
    stopModal(1);
}

// In a Qt dialog, Escape and the close button arrive here through reject, so this single check
// holds back both during the copy. A refused request is dropped, not remembered: the user has to
// close again afterwards.
void OV2SetupWindowController::done(int result)
{
    // The copy cannot be broken off half-way; the window closes once it is over.
    if (m_publishing)
        return;
    ModalDialog::done(result);
}

void OV2SetupWindowController::helpButtonClick()
{
    UrlRedirector::instance().openUrlByKey(UrlRedirector::NewFeaturesKey);
}
