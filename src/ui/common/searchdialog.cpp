/*
 * Asks for a code and a name, then hands both to a search supplied by the caller. The constructor
 * keeps references to the caller's two strings, so they must outlive the dialog. The fields work
 * on copies of the text until the confirm button is clicked, and only then does runSearch write
 * back and start the search.
 */
#include "common/searchdialog.h"

#include "common/colours.h"
#include "common/dialogbuttons.h"
#include "session/guard.h"
#include "common/selectinglineedit.h"
#include "session/session.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QPushButton>

namespace osa::ui {

SearchDialog::SearchDialog(Session &session, const QString &codeLabel, const QString &nameLabel, QString &code,
                           QString &name, Search search, QWidget *parent)
    : QDialog(parent), m_session(session), m_codeVar(code), m_nameVar(name), m_search(std::move(search))
{
    setObjectName(QStringLiteral("trazi"));
    setWindowTitle(QStringLiteral("upišite što želite pronaći"));
    setModal(true);
    paintBackground(this, session.settings(), Shade::Boja1);

    m_code = new SelectingLineEdit(code, this);
    m_name = new SelectingLineEdit(name, this);
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 24);
    auto *form = new QFormLayout;
    form->addRow(codeLabel, m_code);
    form->addRow(nameLabel, m_name);
    auto *root = new QVBoxLayout(this);
    root->addLayout(form);

    const DialogButtons buttons = addDialogButtons(this, root);
    m_ok = buttons.confirm;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &SearchDialog::runSearch);
    m_code->setFocus();
}

void SearchDialog::setMaxLength(int codeLength, int nameLength)
{
    // A shorter limit also cuts text already in the field, so a longer starting value is shortened
    // as well.
    if (codeLength > 0)
        m_code->setMaxLength(codeLength);
    if (nameLength > 0)
        m_name->setMaxLength(nameLength);
}

void SearchDialog::runSearch()
{
    // The variables are written first because the search receives them, not the fields. accept()
    // hides the dialog, yet a caller waiting in exec() gets control back only after the search has
    // finished.
    m_codeVar = m_code->text();
    m_nameVar = m_name->text();
    accept();
    if (m_search)
        runGuarded(m_session, [this] { m_search(m_codeVar, m_nameVar); });
}

} // namespace osa::ui
