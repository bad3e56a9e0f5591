/*
 * Creates both buttons as children of the dialog, which therefore owns them, and connects only the
 * cancel button.
 */
#include "common/dialogbuttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace osa::ui {

DialogButtons addDialogButtons(QDialog *dialog, QBoxLayout *root, const QString &confirm, const QString &cancel)
{
    DialogButtons b{new QPushButton(confirm, dialog), new QPushButton(cancel, dialog)};
    b.confirm->setDefault(true);
    // Otherwise the cancel button would become the default button whenever it has the focus.
    b.cancel->setAutoDefault(false);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(b.confirm);
    row->addWidget(b.cancel);
    root->addLayout(row);
    return b;
}

} // namespace osa::ui
