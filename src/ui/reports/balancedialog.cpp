/*
 * Runs the three balance reports from one dialog class, with `m_kind` choosing the name, the
 * settings, the date fields and the report. The session holds the dates: `showDates` copies them
 * into the fields, and `takeDates` reads the fields back before a report starts. While a report
 * runs, its progress goes through `JobControl` and returns to `showProgress`, which drives the
 * label and the bar.
 */
#include "reports/balancedialog.h"

#include "common/fieldformat.h"
#include "common/plainlabel.h"
#include "common/selectinglineedit.h"
#include "reports/balance.h"
#include "session/session.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <limits>

namespace osa::ui {

namespace {

// A free function of `kind`, because its result is needed for the base class constructor, before
// `m_kind` is set.
QString dialogName(BalanceDialog::Kind kind)
{
    switch (kind) {
    case BalanceDialog::Kind::ByAccount: return QStringLiteral("bilancaracun");
    case BalanceDialog::Kind::ByDepreciationAccount: return QStringLiteral("bilancaispravak");
    case BalanceDialog::Kind::BySource: return QStringLiteral("bilancaizvor");
    }
    // Reached only for a value outside the enumeration. Leaving out a `default` lets the compiler
    // warn when a new kind has no case.
    return {};
}

QString viewerSetting(BalanceDialog::Kind kind)
{
    switch (kind) {
    case BalanceDialog::Kind::ByAccount: return QStringLiteral("korpr_bilr");
    case BalanceDialog::Kind::ByDepreciationAccount: return QStringLiteral("korpr_bili");
    case BalanceDialog::Kind::BySource: return QStringLiteral("korpr_biliz");
    }
    return {};
}

} // namespace

BalanceDialog::BalanceDialog(Session &session, Kind kind, QWidget *parent)
    : PrintDialog(session, dialogName(kind), QStringLiteral("ispis"), viewerSetting(kind), parent), m_session(session),
      m_kind(kind)
{
    // Only the balance by source has a start date. For the other kinds `m_from` stays null, and
    // the methods below test it before use.
    if (kind == Kind::BySource) {
        m_from = addDate(QStringLiteral("od:"), QStringLiteral("datod"));
        m_to = addDate(QStringLiteral("do:"), QStringLiteral("datdo"));
    } else {
        m_to = addDate(QStringLiteral("na dan:"), QStringLiteral("datdo"));
    }
    m_ownPages = addFlag(QStringLiteral("svaki konto na posebnu stranicu"),
                         kind == Kind::ByDepreciationAccount ? QStringLiteral("korbilamstr")
                                                             : QStringLiteral("korbilracstr"));
    // A single space instead of an empty text keeps the height of the line, so the dialog does not
    // shift when the first progress label arrives.
    m_label = plainLabel(QStringLiteral(" "), this);
    m_label->setObjectName(QStringLiteral("napredak"));
    optionsLayout()->addWidget(m_label);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("napredakTraka"));
    // A range of 0 to 0 would make Qt show a moving busy indicator; 0 to 1 with value 0 shows an
    // empty bar.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    optionsLayout()->addWidget(m_bar);
    // Has to follow the creation of the date fields, since it writes to `m_to` without a null
    // test.
    showDates();

    // The run reports its label and rows to the job; the dialog's own label and bar follow it.
    const auto progress = [](const QString &label, qint64 done, qint64 total) {
        JobControl::progress(label, done, total);
    };
    followReports([this](const JobControl::State &state) { showProgress(state.label, state.done, state.total); });
    // Both report buttons share this check. It runs ahead of the report, and a refused date keeps
    // the report from starting.
    const auto ready = [this] { return takeDates(); };
    m_write = addReportButton(
        QStringLiteral("piši"),
        [this, progress] {
            switch (m_kind) {
            case Kind::ByAccount: reports::printBalanceByAccount(m_session, progress); break;
            case Kind::ByDepreciationAccount: reports::printBalanceByDepreciationAccount(m_session, progress); break;
            case Kind::BySource: reports::printBalanceBySource(m_session, progress); break;
            }
        },
        ready);
    // `m_text` exists for this kind only and is null for the others.
    if (kind == Kind::ByAccount) {
        // The button without a caption writes the rows as "bilanca.txt" and opens nothing.
        m_text = addReportButton(QString(), [this, progress] { reports::printBalanceText(m_session, progress); }, ready);
        m_text->setObjectName(QStringLiteral("bilancatxt"));
        m_text->setToolTip(QStringLiteral("bilanca.txt"));
        m_text->setAccessibleName(QStringLiteral("bilanca.txt"));
        m_text->setMinimumWidth(40);
    }
    addCloseButton();
    m_to->setFocus();
}

QLineEdit *BalanceDialog::addDate(const QString &label, const QString &name)
{
    auto *form = new QFormLayout;
    auto *field = new SelectingLineEdit(this);
    field->setObjectName(name);
    FieldFormat::date().applyTo(field);
    form->addRow(label, field);
    optionsLayout()->addLayout(form);
    // The lambda looks at `m_from` when editing ends, not now: the constructor assigns it only
    // after this method returns. A field equal to `m_from` writes `datod`, any other writes
    // `datdo`; with a null `m_from` that is always `datdo`. The modified test skips fields the
    // user merely passed through.
    connect(field, &QLineEdit::editingFinished, this, [this, field] {
        if (field->isModified())
            takeDate(field, field == m_from ? m_session.datod : m_session.datdo);
    });
    return field;
}

// Shows the session's dates in the fields and clears their modified flags, so text set here does
// not count as typed by the user.
void BalanceDialog::showDates()
{
    if (m_from) {
        m_from->setText(FieldFormat::date().display(m_session.datod));
        m_from->setModified(false);
    }
    m_to->setText(FieldFormat::date().display(m_session.datdo));
    m_to->setModified(false);
}

bool BalanceDialog::takeDate(QLineEdit *field, QDate &date)
{
    // The callback redraws both fields from the session, not just the one being read.
    return takeDateField(field, date, [this] { showDates(); });
}

bool BalanceDialog::takeDates()
{
    // The start date is checked first, and if it is refused the end date is not looked at, so the
    // user gets one message at a time.
    if (m_from && !takeDate(m_from, m_session.datod))
        return false;
    return takeDate(m_to, m_session.datdo);
}

// Both numbers are fitted to the bar's `int` range. A total of 0 becomes 1, which avoids the busy
// indicator, and 7 done out of 5 shows as 5, because Qt ignores a value outside the range. The
// range must be set first, since the next line reads the new maximum.
void BalanceDialog::showProgress(const QString &label, qint64 done, qint64 total)
{
    m_label->setText(label.isEmpty() ? QStringLiteral(" ") : label);
    m_bar->setRange(0, int(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max())));
    m_bar->setValue(int(std::clamp<qint64>(done, 0, m_bar->maximum())));
}

void openBalanceByAccountDialog(Session &session, QWidget *parent)
{
    // The temporary dialog lives until the end of this statement, so it stays alive for the whole
    // of `exec()`.
    BalanceDialog(session, BalanceDialog::Kind::ByAccount, parent).exec();
}

void openBalanceByDepreciationAccountDialog(Session &session, QWidget *parent)
{
    BalanceDialog(session, BalanceDialog::Kind::ByDepreciationAccount, parent).exec();
}

void openBalanceBySourceDialog(Session &session, QWidget *parent)
{
    BalanceDialog(session, BalanceDialog::Kind::BySource, parent).exec();
}

} // namespace osa::ui
