#include "app/editor/FeedbackModeViewController.h"

#include "app/editor/MindMapViewer.h"
#include "platform/foundation/Localized.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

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
    layout->setContentsMargins(10, 4, 4, 4);
    m_label = new QLabel(frame);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(localized(mode == GroupEditMode ? "feedback_mode_group_edit"
                                                     : "feedback_mode_add_cross_link"));
    layout->addWidget(m_label);
    m_closeButton = new QToolButton(frame);
    m_closeButton->setText(localized("feedback_mode_done"));
    layout->addWidget(m_closeButton);
    QObject::connect(m_closeButton, &QToolButton::clicked, frame,
                     [editor] { editor->externalCancelFeedbackMode(); });
}

FeedbackModeViewController::~FeedbackModeViewController()
{
    if (!m_view)
        return;
    if (m_view->parentWidget()) {
        m_view->hide();
        m_view->deleteLater();
    } else {
        delete m_view;
    }
}

QSize FeedbackModeViewController::fittingSize() const
{
    return m_view->sizeHint();
}

QString FeedbackModeViewController::message() const
{
    return m_label->text();
}
