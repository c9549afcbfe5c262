#include "app/panels/OV2DefaultActionPanel.h"

#include "platform/foundation/Localized.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    layout->addSpacing(18);

    auto *buttons = new QHBoxLayout;
    m_openButton = new QPushButton(localized("setup_finish_option_open_mind_map"), this);
    m_openButton->setAutoDefault(false);
    m_createNewButton = new QPushButton(localized("setup_finish_option_create_new_mind_map"), this);
    m_createNewButton->setDefault(true);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_createNewButton);
    layout->addLayout(buttons);

    connect(m_createNewButton, &QPushButton::clicked, this,
            &OV2DefaultActionPanel::newMindMapClicked);
    connect(m_openButton, &QPushButton::clicked, this, &OV2DefaultActionPanel::openMindMapClicked);
    adjustSize();
}

int OV2DefaultActionPanel::runDefaultActionPanel()
{
    OV2DefaultActionPanel panel;
    return panel.runModal() == 1 ? panel.actionResult() : NoAction;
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
