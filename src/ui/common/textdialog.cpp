#include "common/textdialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

TextDialog::TextDialog(const QString &caption, const QString &label, bool echo, QWidget *parent) : QDialog(parent)
{
    setObjectName(echo ? QStringLiteral("upis") : QStringLiteral("pwd"));
    setWindowTitle(caption);
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *root = new QVBoxLayout(this);
    if (!label.isEmpty())
        root->addWidget(new QLabel(label, this));
    m_field = new QLineEdit(this);
    if (!echo) {
        m_field->setEchoMode(QLineEdit::Password);
        m_field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    root->addWidget(m_field);

    auto *buttons = new QHBoxLayout;
    m_confirm = new QPushButton(QStringLiteral("potvrdi"), this);
    m_cancel = new QPushButton(QStringLiteral("odustani"), this);
    m_confirm->setDefault(true);
    m_cancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    root->addLayout(buttons);

    connect(m_confirm, &QPushButton::clicked, this, [this] {
        m_value = m_field->text();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_field->setFocus();
}

} // namespace osa::ui
