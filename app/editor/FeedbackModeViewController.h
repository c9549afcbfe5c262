#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class MindMapViewer;
class QLabel;
class QToolButton;

// The bar shown at the top of the map view while it adds a cross-link (mode 0) or edits a node
// group's border (mode 1): a bold title, what to do, and a close button that ends the mode.
class FeedbackModeViewController
{
public:
    enum Mode { AddCrossLinkMode = 0, GroupEditMode = 1 };

    FeedbackModeViewController(MindMapViewer *editor, int mode);
    ~FeedbackModeViewController();
    FeedbackModeViewController(const FeedbackModeViewController &) = delete;
    FeedbackModeViewController &operator=(const FeedbackModeViewController &) = delete;

    QWidget *view() const { return m_view; }
    QSize fittingSize() const;
    QLabel *titleLabel() const { return m_title; }
    QToolButton *closeButton() const { return m_closeButton; }
    QString title() const;
    QString message() const;
    // Ends the bar's mode in the map view.
    void closeButtonClick();

private:
    MindMapViewer *m_editor;
    int m_mode;
    // Owned until it is placed in the map view, which then owns it; a bar closed by its own
    // button goes away once that click is over.
    QPointer<QWidget> m_view;
    QLabel *m_title = nullptr;
    QLabel *m_label = nullptr;
    QToolButton *m_closeButton = nullptr;
};
