/*
 * Puts a cut-off date field above the three report buttons of the asset list's print dialog. The
 * session's datdo is the one stored date: showDate writes it into the field and takeDate reads the
 * typed text back into it. Each report button gets takeDate as its ready check, so a date still
 * being typed is taken before the report is asked for.
 */
#include "register/assetlistprintdialog.h"

#include "common/fieldformat.h"
#include "register/assetlistreport.h"
#include "register/kki.h"
#include "register/libusoftexport.h"
#include "session/session.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

AssetListPrintDialog::AssetListPrintDialog(Session &session, QWidget *parent)
    : PrintDialog(session, QStringLiteral("kosa"), QStringLiteral("ispis"), QStringLiteral("korpr_osa"), parent),
      m_session(session)
{
    auto *form = new QFormLayout;
    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("datdo"));
    FieldFormat::date().applyTo(m_date);
    form->addRow(QStringLiteral("stanje na dan:"), m_date);
    optionsLayout()->addLayout(form);
    showDate();
    connect(m_date, &QLineEdit::editingFinished, this, [this] {
        // The signal can also come when focus leaves an untouched field. showDate resets the
        // modified flag, so only text typed since then is taken.
        if (m_date->isModified())
            takeDate();
    });

    const auto ready = [this] { return takeDate(); };
    m_list = addReportButton(QStringLiteral("piši"), [this] { reg::printAssetList(m_session); }, ready);
    m_register = addReportButton(QStringLiteral("knjiga kapitalne imovine"), [this] { reg::printKki(m_session); }, ready);
    // The export works at today's date and leaves it so.
    m_export = addReportButton(
        QStringLiteral("Libusoft"), [this] { reg::exportLibusoft(m_session); }, ready, [this] { showDate(); });
    addCloseButton();
}

void AssetListPrintDialog::showDate()
{
    m_date->setText(FieldFormat::date().display(m_session.datdo));
    m_date->setModified(false);
}

bool AssetListPrintDialog::takeDate()
{
    return takeDateField(m_date, m_session.datdo, [this] { showDate(); });
}

} // namespace osa::ui
