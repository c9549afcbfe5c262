#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;
class QString;
class QWidget;

// The row of Cancel and OK that ends a panel: OK is the default and accepts, Cancel rejects.
struct PanelButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

PanelButtons addPanelButtons(QDialog *panel, QBoxLayout *layout);

// The window takes the frame last stored under the key, and stores its frame there whenever it
// is hidden, so a panel opens where the user left it.
void rememberWindowFrame(QWidget *window, const QString &key);
