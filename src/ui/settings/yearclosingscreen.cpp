/*
 * Lets the user close or open a year and lists the years now closed. A year is typed or picked
 * from the list, which copies it into the field. Both buttons then go through change(), which
 * turns the text into a number, asks the settings functions and reads the list again from the
 * database.
 */
#include "settings/yearclosingscreen.h"

#include "session/session.h"
#include "settings/yearclosing.h"
#include "store/closedyears.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace osa::ui {

YearClosingScreen::YearClosingScreen(Session &session, QWidget *parent)
    : Screen(session, QStringLiteral("zakljucavanje"), QStringLiteral("zaključavanje godine"), parent)
{
    auto *label = new QLabel(QStringLiteral("zaključane godine:"), this);
    contentLayout()->addWidget(label);
    m_closed = new QListWidget(this);
    m_closed->setObjectName(QStringLiteral("zakljucane"));
    label->setBuddy(m_closed);
    contentLayout()->addWidget(m_closed, 1);
    // Clearing the list in refresh() makes the current row -1, and the test then leaves the year
    // in the field alone. m_year is made further down, which works because the list stays empty
    // until the refresh() at the end.
    connect(m_closed, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_year->setText(m_closed->item(row)->data(Qt::UserRole).toString());
    });

    auto *form = new QFormLayout;
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("godina"));
    m_year->setMaxLength(4);
    // An empty or short text passes too, so change() still has to test the year.
    m_year->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_year));
    // Proposes the year before: 2025 on a day in 2026.
    m_year->setText(QString::number(session.clock().today().year() - 1));
    form->addRow(QStringLiteral("godina:"), m_year);
    contentLayout()->addLayout(form);

    m_close = addButton(QStringLiteral("zaključaj"), [this] { change(true); });
    m_close->setObjectName(QStringLiteral("zakljucaj"));
    m_open = addButton(QStringLiteral("otključaj"), [this] { change(false); });
    m_open->setObjectName(QStringLiteral("otkljucaj"));
    addCloseButton();
    resize(420, 300);
    refresh();
    m_year->setFocus();
}

void YearClosingScreen::refresh()
{
    m_closed->clear();
    for (const store::ClosedYear &y : store::closedYears(session().db())) {
        auto *item = new QListWidgetItem(QStringLiteral("%1   zaključana %2, %3").arg(y.godina).arg(y.kada, y.tko), m_closed);
        item->setData(Qt::UserRole, QString::number(y.godina));
    }
}

void YearClosingScreen::change(bool close)
{
    const int year = settings::yearArg(m_year->text());
    if (year == 0) {
        session().prompter().inform(QStringLiteral("OSA"), QStringLiteral("Neispravna godina"), MessageIcon::Information);
        m_year->setFocus();
        return;
    }
    const settings::YearChange done = close ? settings::closeYear(session(), year, false) : settings::openYear(session(), year);
    // Done after a refusal as well, and before the message, so the list already shows the state
    // the message tells about.
    refresh();
    session().prompter().inform(windowTitle(), done.message, done.done ? MessageIcon::Information : MessageIcon::Stop);
    m_year->setFocus();
}

} // namespace osa::ui
