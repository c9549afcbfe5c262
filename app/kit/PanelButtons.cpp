/*
 * Two separate helpers for dialogs and windows. addPanelButtons appends a Cancel and OK row wired
 * to the dialog's reject and accept. rememberWindowFrame restores a stored geometry at once, then
 * leaves a FrameKeeper on the window that writes it back under the same key at each hide.
 */
#include "app/kit/PanelButtons.h"

#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QPushButton>

PanelButtons addPanelButtons(QDialog *panel, QBoxLayout *layout)
{
    PanelButtons buttons;
    auto *row = new QHBoxLayout;
    row->addStretch();
    buttons.cancel = new QPushButton(localized("cancel_button_title"), panel);
    buttons.ok = new QPushButton(localized("ok_button_title"), panel);
    buttons.ok->setDefault(true);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.ok);
    layout->addLayout(row);
    QObject::connect(buttons.ok, &QPushButton::clicked, panel, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, panel, &QDialog::reject);
    return buttons;
}

namespace {

// A child of the window it watches, so it is deleted with it and nobody needs to keep a pointer.
class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget *window, const QString &key)
        : QObject(window)
        , m_key(key)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hide arrives when a visible window is closed as well as when it is just hidden.
        if (event->type() == QEvent::Hide) {
            if (auto *window = qobject_cast<QWidget *>(watched))
                UserDefaults::standardUserDefaults().setData(window->saveGeometry(), m_key);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_key;
};

} // namespace

void rememberWindowFrame(QWidget *window, const QString &key)
{
    const QByteArray frame = UserDefaults::standardUserDefaults().dataForKey(key);
    // With nothing stored, the window keeps the geometry it already has.
    if (!frame.isEmpty())
        window->restoreGeometry(frame);
    new FrameKeeper(window, key);
}
