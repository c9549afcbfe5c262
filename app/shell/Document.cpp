#include "app/shell/Document.h"

#include "app/kit/ActionDispatch.h"
#include "app/kit/ActionNames.h"

#include <QFileInfo>
#include <QMainWindow>

Document::Document() = default;

Document::~Document()
{
    if (m_window) {
        ActionDispatch::setWindowDocument(m_window, nullptr);
        delete m_window.data();
    }
}

QString Document::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    if (!m_fileURL.isEmpty())
        return QFileInfo(m_fileURL).completeBaseName();
    return QString();
}

void Document::setWindow(QMainWindow *window)
{
    if (m_window) {
        ActionDispatch::setWindowDocument(m_window, nullptr);
        delete m_window.data();
    }
    m_window = window;
    if (window)
        ActionDispatch::setWindowDocument(window, this);
}

void Document::showWindows()
{
    makeWindowControllers();
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void Document::close()
{
    if (m_window)
        m_window->close();
}

bool Document::respondsToAction(const QString &selector) const
{
    return selector == Action::performClose || selector == Action::closeDocument;
}

void Document::performAction(const QString &selector, QObject *sender)
{
    Q_UNUSED(sender);
    if (respondsToAction(selector))
        close();
}
