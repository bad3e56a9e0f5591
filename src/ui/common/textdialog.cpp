/*
 * Builds a modal one-line input dialog whose result is an optional text. The confirm button copies
 * the field into the value before accepting, and every other way out leaves the value unset.
 */
#include "common/textdialog.h"

#include "common/dialogbuttons.h"
#include "common/ownframe.h"
#include "common/plainlabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

TextDialog::TextDialog(const QString &caption, const QString &label, bool echo, QWidget *parent) : QDialog(parent)
{
    // The mode also decides the object name, "upis" with echo and "pwd" without.
    setObjectName(echo ? QStringLiteral("upis") : QStringLiteral("pwd"));
    setWindowTitle(caption);
    setModal(true);
    QVBoxLayout *root = useOwnFrame(this, caption);
    if (!label.isEmpty())
        root->addWidget(plainLabel(label, this));
    m_field = new QLineEdit(this);
    if (!echo) {
        m_field->setEchoMode(QLineEdit::Password);
        // 42 is the character code of "*".
        m_field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);
    root->addWidget(m_field);

    const DialogButtons buttons = addDialogButtons(this, root, QStringLiteral("potvrdi"), QStringLiteral("odustani"));
    m_confirm = buttons.confirm;
    m_cancel = buttons.cancel;
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // An empty field that is confirmed still gives a value, an empty string, which differs
        // from no value at all.
        m_value = m_field->text();
        accept();
    });
    m_field->setFocus();
}

} // namespace osa::ui
