#pragma once

#include <QPointer>
#include <QWidget>

// The base of the inspector's pages: whether the page is hidden (not the visible page of a
// visible inspector), whether its window is read-only, and whether the window is closing.
class InspectorPageViewController : public QWidget
{
    Q_OBJECT

public:
    explicit InspectorPageViewController(QWidget *parent = nullptr);

    // Called once the window is built; the page then follows the window's closing.
    virtual void setupCompletedInWindow(QWidget *window);
    virtual void windowWillClose();
    virtual bool hidden() const { return m_hidden; }
    virtual void setHidden(bool hidden) { m_hidden = hidden; }
    virtual bool readOnly() const { return m_readOnly; }
    virtual void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool windowClosed() const { return m_windowClosed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_hidden = true;
    bool m_readOnly = false;
    bool m_windowClosed = false;
};
