/*
 * Asks for a web address in a modal dialog and writes the answer into a diagram link. The static
 * entry point builds the dialog, fills the field from the link, runs it, and copies the typed text
 * out before the dialog is destroyed. Only after that is the link changed, according to the result
 * code, so the dialog itself just reads the link. The text field is the one piece of working
 * state: the buttons' enabled state and the link test both follow it.
 */
#include "app/panels/WebLinkPanelController.h"

#include "app/kit/LinkOpeningPolicy.h"
#include "app/kit/MenuTranslator.h"
#include "app/kit/PanelButtons.h"
#include "app/kit/Presenters.h"
#include "app/kit/StandardMenuBuilder.h"
#include "core/model/elements/DiagramLink.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

WebLinkPanelController::WebLinkPanelController(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(windowTitleWithoutEllipsis(localized("action_link_to_webpage")));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    QString message = localized("web_link_dialog_message");
    message.replace(QLatin1String("http://"), QLatin1String("https://"));
    auto *label = new QLabel(message, this);
    label->setWordWrap(true);
    layout->addWidget(label);
    m_urlField = new QLineEdit(this);
    m_urlField->setMinimumWidth(360);
    layout->addWidget(m_urlField);

    auto *buttons = new QHBoxLayout;
    m_clearButton = new QPushButton(localized("action_remove_link"), this);
    m_testButton = new QPushButton(localized("hyperlink_test_link"), this);
    m_cancelButton = new QPushButton(localized("cancel_button_title"), this);
    m_okButton = new QPushButton(localized("ok_button_title"), this);
    m_okButton->setDefault(true);
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_testButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    // Typing and pasting both arrive here, so the OK and test buttons follow the field at each
    // change.
    connect(m_urlField, &QLineEdit::textChanged, this, &WebLinkPanelController::updateStatus);
    connect(m_okButton, &QPushButton::clicked, this, [this] { done(LinkSet); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { done(LinkRemoved); });
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_testButton, &QPushButton::clicked, this, &WebLinkPanelController::testLink);
    // The field is still empty and has sent no signal yet, so this call is what starts OK and the
    // test button disabled.
    updateStatus();
    rememberWindowFrame(this, QStringLiteral("URLLinkPanelFrame"));
}

void WebLinkPanelController::selectLink(const DiagramLink *link)
{
    if (!link)
        return;
    // setText signals only when the text differs. An empty link ID leaves the empty field
    // unchanged, and the call below covers that case.
    m_urlField->setText(link->linkID());
    updateStatus();
}

QString WebLinkPanelController::linkValue() const
{
    return m_urlField->text();
}

void WebLinkPanelController::updateStatus()
{
    // The remove button is left out on purpose of this test: removing a link needs no address.
    const bool hasText = !m_urlField->text().isEmpty();
    m_okButton->setEnabled(hasText);
    m_testButton->setEnabled(hasText);
}

void WebLinkPanelController::testLink()
{
    const QUrl url = DiagramLink::resolveURLString(linkValue());
    // An address that does not resolve to a valid URL skips the policy and counts as Invalid, so
    // it ends in the same alert as a failed opening.
    const LinkOpeningPolicy::Outcome outcome
        = url.isValid() ? LinkOpeningPolicy::openUrl(url, this) : LinkOpeningPolicy::Invalid;
    // Declined gets no alert, as nothing failed to open.
    if (outcome == LinkOpeningPolicy::Opened || outcome == LinkOpeningPolicy::Declined)
        return;
    AlertRequest alert;
    alert.style = AlertRequest::Warning;
    alert.messageText = localized("editor_linked_invalid_doc_link");
    alert.informativeText = localized("cannot_open_linked_document");
    addOKButton(alert);
    AlertPresenter::presenter()->runAlert(alert, this);
}

bool WebLinkPanelController::selectWebLink(DiagramLink *link)
{
    if (!link)
        return false;
    // exec() runs its own event loop, in which this window may be deleted. The QPointer then turns
    // null and the activation at the end is skipped.
    QPointer<QWidget> keyWindow = QApplication::activeWindow();
    int result = QDialog::Rejected;
    QString value;
    {
        // The inner scope destroys the dialog before the link changes and the earlier window is
        // activated, so the result and the text must be copied out here.
        WebLinkPanelController panel(keyWindow);
        panel.selectLink(link);
        result = panel.exec();
        value = panel.linkValue();
    }
    // Rejected is 0 and matches neither branch, which leaves the link untouched.
    if (result == LinkRemoved)
        link->clearLink();
    else if (result == LinkSet)
        link->linkToURL(value);
    if (keyWindow)
        keyWindow->activateWindow();
    return result == LinkSet || result == LinkRemoved;
}
