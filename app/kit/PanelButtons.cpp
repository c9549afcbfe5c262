#include "app/kit/PanelButtons.h"

#include "platform/foundation/Localized.h"

#include <QBoxLayout>
#include <QDialog>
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
