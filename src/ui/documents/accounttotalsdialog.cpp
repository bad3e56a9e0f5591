/*
 * Shows the totals of one document by account in a list and prints them on request. The
 * constructor does all the work: it reads the totals once, fills the list and wires the buttons.
 * Printing does not use the list; it passes the document code and description to the documents
 * code, inside a job that itself runs under runGuarded.
 */
#include "documents/accounttotalsdialog.h"

#include "common/colours.h"
#include "common/jobrunner.h"
#include "common/optiongroup.h"
#include "common/plainlabel.h"
#include "documents/accounttotals.h"
#include "session/guard.h"
#include "session/session.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace osa::ui {

AccountTotalsDialog::AccountTotalsDialog(Session &session, const QString &codedok, const QString &description,
                                         QWidget *parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("zbrojracuni"));
    setWindowTitle(QStringLiteral("zbroj po računima"));
    // The header and the rows are plain text laid out with spaces, so both need the same
    // fixed-pitch font for their columns to line up.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto *layout = new QVBoxLayout(this);
    auto *header = plainLabel(QStringLiteral("     račun                 iznos"), this);
    header->setFont(fixed);
    layout->addWidget(header);
    m_list = new QListWidget(this);
    m_list->setFont(fixed);
    for (const documents::AccountTotal &t : documents::totalsByAccount(session, codedok))
        m_list->addItem(documents::accountTotalRow(t));
    // An empty document leaves the list without rows, and then there is nothing to select.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_list->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(30, QLatin1Char('0'))));
    layout->addWidget(m_list, 1);
    layout->addWidget(new OptionGroup(session.settings(), QStringLiteral("korcrte"),
                                      {QStringLiteral("mreža"), QStringLiteral("vodoravne crte"),
                                       QStringLiteral("okomite crte"), QStringLiteral("bez crta"),
                                       QStringLiteral("stisnuto")},
                                      this));
    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("ispis"), this);
    auto *close = new QPushButton(QStringLiteral("X"), this);
    close->setToolTip(QStringLiteral("Kraj"));
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The code and description are captured by value because the constructor's references may be
    // gone by the time the button is clicked. The session is reached through m_session and must
    // outlive the dialog.
    connect(m_print, &QPushButton::clicked, this, [this, codedok, description] {
        runGuarded(m_session, [&] {
            runJob(m_session, {QStringLiteral("zbrojracuniposao"), QStringLiteral("ispis, pričekajte..."), true, {}},
                   this, [&] { documents::printAccountTotals(m_session, codedok, description); });
        });
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    paintBackground(this, session.settings(), Shade::Boja3);
}

} // namespace osa::ui
