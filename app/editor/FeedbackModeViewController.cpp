/*
 * Builds the bar for a mode of the map view as a small widget tree and passes its close button's
 * click on to that view. The constructor makes the frame without a parent, so that it can be
 * placed in another widget afterwards, and the destructor disposes of it according to whether that
 * has happened. Closing only asks the view to cancel its mode.
 */
#include "app/editor/FeedbackModeViewController.h"

#include "app/editor/MindMapViewer.h"
#include "app/editor/actionbars/ActionBarPictures.h"
#include "app/kit/ModelessPanelController.h"
#include "platform/foundation/Localized.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct BarTexts
{
    const char *title;
    const char *message;
};

// Every value other than GroupEditMode gets the cross-link texts.
BarTexts textsOfMode(int mode)
{
    if (mode == FeedbackModeViewController::GroupEditMode)
        return {"mindmap_group_border", "group_border_edit_mode_bar_message"};
    return {"action_add_cross_link", "cross_link_bar_message"};
}

} // namespace

FeedbackModeViewController::FeedbackModeViewController(MindMapViewer *editor, int mode)
    : m_editor(editor)
    , m_mode(mode)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("feedbackModeBar"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    m_view = frame;
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(10, 6, 4, 6);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const BarTexts keys = textsOfMode(mode);
    m_title = new QLabel(localized(keys.title), frame);
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    texts->addWidget(m_title);
    m_label = new QLabel(localized(keys.message), frame);
    m_label->setTextFormat(Qt::PlainText);
    texts->addWidget(m_label);
    layout->addLayout(texts);
    m_closeButton = new QToolButton(frame);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(ActionBarPictures::picture(QStringLiteral("xmark")));
    m_closeButton->setToolTip(localized("close_button_title"));
    m_closeButton->setAccessibleName(localized("close_button_title"));
    layout->addWidget(m_closeButton, 0, Qt::AlignTop);
    // With the frame as context object, the connection ends when the frame is destroyed.
    QObject::connect(m_closeButton, &QToolButton::clicked, frame, [this] { closeButtonClick(); });
    updateButtonImagePositions(frame, true);
}

FeedbackModeViewController::~FeedbackModeViewController()
{
    // The QPointer turns null when a parent widget has already destroyed the frame, so nothing is
    // deleted twice.
    if (!m_view)
        return;
    // The click on the close button may be what leads here. Deleting the button while it still
    // emits its signal would pull it from under Qt, so a placed frame is hidden at once and
    // deleted by the event loop.
    if (m_view->parentWidget()) {
        m_view->hide();
        m_view->deleteLater();
    } else {
        delete m_view;
    }
}

void FeedbackModeViewController::closeButtonClick()
{
    if (m_editor)
        m_editor->externalCancelFeedbackMode();
}

QSize FeedbackModeViewController::fittingSize() const
{
    return m_view->sizeHint();
}

QString FeedbackModeViewController::title() const
{
    return m_title->text();
}

QString FeedbackModeViewController::message() const
{
    return m_label->text();
}
