/*
 * Asks at start-up whether to create a map, open one or reopen a recent one, and returns the
 * answer as an ActionResult. Each of the three click handlers records its action and then ends the
 * modal run with code 1. The static runDefaultActionPanel takes that code as the sign that a
 * choice was made and reads the recorded action from the panel; with another code it answers
 * NoAction.
 */
#include "app/panels/OV2DefaultActionPanel.h"

#include "platform/foundation/Localized.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

OV2DefaultActionPanel::OV2DefaultActionPanel(QWidget *parent)
    : ModalDialog(0, parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(6);
    m_appNameLabel = new QLabel(QCoreApplication::applicationName(), this);
    QFont nameFont = m_appNameLabel->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    nameFont.setBold(true);
    m_appNameLabel->setFont(nameFont);
    m_versionLabel = new QLabel(
        formatWithArguments(QStringLiteral("Version %@"), {QCoreApplication::applicationVersion()}),
        this);
    for (QLabel *label : {m_appNameLabel, m_versionLabel}) {
        // Keeps QLabel from guessing at rich text, so a name or version containing markup
        // characters appears literally.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    layout->addSpacing(18);

    m_recentLabel = new QLabel(localized("menu_open_recent_mindmap"), this);
    m_recentList = new QListWidget(this);
    m_recentList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_recentLabel->setBuddy(m_recentList);
    layout->addWidget(m_recentLabel);
    layout->addWidget(m_recentList);
    // The list stays out of sight until setRecentDocuments gets at least one path.
    m_recentLabel->hide();
    m_recentList->hide();
    // A double click or Return opens the map.
    connect(m_recentList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { openRecentClicked(m_recentList->row(item)); });

    auto *buttons = new QHBoxLayout;
    m_openButton = new QPushButton(localized("setup_finish_option_open_mind_map"), this);
    // In a Qt dialog an auto-default button takes over Return while it has the focus. Switching
    // that off leaves Return with the create button.
    m_openButton->setAutoDefault(false);
    m_createNewButton = new QPushButton(localized("setup_finish_option_create_new_mind_map"), this);
    m_createNewButton->setDefault(true);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_createNewButton);
    layout->addLayout(buttons);

    connect(m_createNewButton, &QPushButton::clicked, this,
            &OV2DefaultActionPanel::newMindMapClicked);
    connect(m_openButton, &QPushButton::clicked, this, &OV2DefaultActionPanel::openMindMapClicked);
    // Return still makes a new map, as before the list was there.
    m_createNewButton->setFocus();
    adjustSize();
}

int OV2DefaultActionPanel::runDefaultActionPanel()
{
    return runDefaultActionPanel({}, nullptr);
}

int OV2DefaultActionPanel::runDefaultActionPanel(const QStringList &recentPaths, QString *chosen,
                                                 const QString &version)
{
    OV2DefaultActionPanel panel;
    if (!version.isEmpty())
        panel.setVersion(version);
    // Comes after setVersion because it ends with adjustSize, which also makes room for a changed
    // version text.
    panel.setRecentDocuments(recentPaths);
    const int answer = panel.runModal() == 1 ? panel.actionResult() : NoAction;
    // The caller's string is written on every outcome, so an old path never survives a run that
    // chose something else.
    if (chosen)
        *chosen = answer == OpenRecentAction ? panel.chosenRecentDocument() : QString();
    return answer;
}

void OV2DefaultActionPanel::setVersion(const QString &version)
{
    m_versionLabel->setText(formatWithArguments(QStringLiteral("Version %@"), {version}));
}

void OV2DefaultActionPanel::setRecentDocuments(const QStringList &paths)
{
    m_recentList->clear();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // The row shows only the file name without its last suffix, so "plan.v2.map" reads
        // "plan.v2". The full path travels in UserRole, and the folder in the tool tip tells maps
        // of the same name apart.
        auto *item = new QListWidgetItem(info.completeBaseName(), m_recentList);
        item->setData(Qt::UserRole, path);
        item->setToolTip(QDir::toNativeSeparators(info.absolutePath()));
    }
    // Tall enough for the list up to eight rows, no more.
    const int rows = static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(paths.size(), 1), 8));
    // Three paths give three row heights, twenty give eight and the rest scroll. An empty list
    // counts as one row, and its height does not matter because the list is hidden next.
    m_recentList->setFixedHeight(m_recentList->sizeHintForRow(0) * rows
                                 + 2 * m_recentList->frameWidth() + 4);
    m_recentLabel->setVisible(!paths.isEmpty());
    m_recentList->setVisible(!paths.isEmpty());
    if (!paths.isEmpty())
        m_recentList->setCurrentRow(0);
    adjustSize();
}

void OV2DefaultActionPanel::openRecentClicked(int row)
{
    const QListWidgetItem *item = m_recentList->item(row);
    // A row outside the list has no item, and the panel then stays open with nothing recorded.
    if (!item)
        return;
    m_chosenRecent = item->data(Qt::UserRole).toString();
    m_actionResult = OpenRecentAction;
    stopModal(1);
}

void OV2DefaultActionPanel::newMindMapClicked()
{
    m_actionResult = NewAction;
    stopModal(1);
}

void OV2DefaultActionPanel::openMindMapClicked()
{
    m_actionResult = OpenAction;
    stopModal(1);
}
