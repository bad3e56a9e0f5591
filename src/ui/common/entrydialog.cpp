/*
 * Collects typed values in a modal form and checks them when OK is pressed. The caller adds its
 * fields and sets a handler before running the dialog; ok() calls that handler, which reads the
 * fields back through value(). m_formats ties each field to the format that first filled it and
 * later parses it.
 */
#include "common/entrydialog.h"

#include "common/dialogbuttons.h"
#include "session/guard.h"
#include "common/selectinglineedit.h"
#include "session/session.h"
#include "common/windowplace.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPushButton>

namespace osa::ui {

EntryDialog::EntryDialog(Session &session, const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    paintBackground(this, session.settings(), Shade::Boja4);

    m_form = new QFormLayout;
    auto *root = new QVBoxLayout(this);
    root->addLayout(m_form);
    const DialogButtons buttons = addDialogButtons(this, root);
    m_ok = buttons.confirm;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &EntryDialog::ok);
}

QLineEdit *EntryDialog::addField(const QString &label, const QVariant &value, const FieldFormat &format)
{
    auto *field = new SelectingLineEdit(format.editText(value), this);
    format.applyTo(field);
    const int chars = format.maxLength() > 0 ? qBound(8, format.maxLength(), 60) : 40;
    // The length is held between 8 and 60 characters, or taken as 40 when unlimited, at two thirds
    // of an "M" each. With an "M" of 12 pixels, 10 characters give 80 pixels.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('M')) * chars * 2 / 3);
    m_form->addRow(label, field);
    m_formats.insert(field, format);
    // True only for the first field added, which gets the focus.
    if (m_formats.size() == 1)
        field->setFocus();
    return field;
}

std::optional<QVariant> EntryDialog::value(QLineEdit *field) const
{
    // A field that addField did not create has no entry here and is read as plain text.
    const FieldFormat format = m_formats.value(field);
    const FieldFormat::Parsed parsed = format.parse(field->text());
    if (!parsed.ok()) {
        m_session.prompter().inform(windowTitle(), parsed.error, MessageIcon::Information);
        field->setFocus();
        return std::nullopt;
    }
    return parsed.value;
}

QString EntryDialog::text(QLineEdit *field) const
{
    return field->text();
}

void EntryDialog::setShade(Shade shade)
{
    paintBackground(this, m_session.settings(), shade);
}

void EntryDialog::ok()
{
    // Without a handler OK just closes. With one, this stays false until the handler has returned
    // true, so a handler that does not finish leaves the dialog open with its typed values.
    bool close = !m_handler;
    if (m_handler)
        runGuarded(m_session, [&] { close = m_handler(); });
    if (close)
        accept();
}

void EntryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_rightEdge)
        placeAtRightEdge(this);
}

} // namespace osa::ui
