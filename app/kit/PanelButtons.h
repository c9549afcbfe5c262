#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;

// The row of Cancel and OK that ends a panel: OK is the default and accepts, Cancel rejects.
struct PanelButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

PanelButtons addPanelButtons(QDialog *panel, QBoxLayout *layout);
