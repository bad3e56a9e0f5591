/*
 * Builds one of two screens over the inventory numbers, one for an asset and one for a location.
 * The kind decides the columns, the buttons and whether rows can be appended; the grid, the mark
 * box and the closing steps are shared. m_code holds the asset code or the location code
 * accordingly, and the register functions that need to know whose numbers are meant receive it. An
 * asset's screen also restores its own row order when it is activated.
 */
#include "register/numbersscreen.h"

#include "common/grid.h"
#include "register/inventorynumbers.h"
#include "register/labelprinting.h"
#include "register/registerwidgets.h"
#include "register/marks.h"
#include "register/registerpages.h"
#include "session/guard.h"
#include "session/lookups.h"
#include "session/session.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace osa::ui {

using store::Table;

namespace {

QString field(const QVariantMap &r, const char *name)
{
    // A field missing from the row gives an empty text, not an error.
    return r.value(QString::fromLatin1(name)).toString();
}

} // namespace

// The code and name are trimmed for the caption only: "12  " and "Stol " show as "12-Stol", while
// m_code keeps "12  " as it was given.
NumbersScreen::NumbersScreen(Session &session, Kind kind, const QString &code, const QString &name, QWidget *parent)
    : Screen(session, kind == Kind::Asset ? QStringLiteral("brojevi") : QStringLiteral("brojevi1"),
             code.trimmed() + QLatin1Char('-') + name.trimmed(), parent),
      m_kind(kind), m_code(code)
{
    setShade(Shade::Boja2);
    QList<GridColumn> columns{
        GridColumn::of(QString(), QStringLiteral("dali")).editable().width(3),
        GridColumn::of(QStringLiteral("inventurni broj"), QStringLiteral("broj")).editable().width(16),
    };
    // An asset's numbers may lie at different places, so the location is a column here and can be
    // typed. At one location it is the same for the whole screen, and the asset's name is shown
    // instead.
    if (kind == Kind::Asset) {
        columns << GridColumn::of(QStringLiteral("šifra lokacije"), QStringLiteral("sifratec")).as(FieldFormat::digits(6)).editable().width(14)
                << GridColumn::computed(QStringLiteral("naziv lokacije"), [&session](const QVariantMap &r) {
                       return lookups::kojitec(session, field(r, "sifratec"));
                   }).width(36);
    } else {
        columns << GridColumn::computed(QStringLiteral("naziv"), [&session](const QVariantMap &r) {
            return lookups::kojiosa(session, field(r, "sosa"));
        }).width(48);
    }
    m_grid = new Grid(session, Table::brojevi, columns, this);
    if (kind == Kind::Asset) {
        // One inventory number stands for one piece, so a new row starts with quantity 1 beside
        // the asset code.
        m_grid->setAllowAppend(true, [c = m_code] {
            return QVariantMap{{QStringLiteral("sosa"), c}, {QStringLiteral("kol"), QVariant::fromValue(Decimal::fromInt(1))}};
        }, QStringLiteral("broj"));
    }
    contentLayout()->addWidget(m_grid);

    auto *labels = new QHBoxLayout;
    addLabelButton(this, m_grid, labels,
                   kind == Kind::Asset ? reg::LabelSource::AssetNumbers : reg::LabelSource::LocationNumbers);
    if (kind == Kind::Location)
        addSettingBox(session, labels, this, QStringLiteral("ispiši naziv lokacije na naljepnicu"),
                      QStringLiteral("korpisiimetecnanalj"));
    labels->addStretch(1);
    // The handler captures `this` and not the box, because m_markBox is assigned only when
    // addMarkBox() returns. It is set by the time the user can type.
    m_markBox = addMarkBox(labels, this, [this](const QString &text) {
        runAction([this, text] {
            reg::markByPrefix(this->session(), Table::brojevi, QStringLiteral("broj"), text);
            // The cursor goes to the first row in the view's order after each marking, whether or
            // not a number matched.
            this->session().view(Table::brojevi).first();
        });
        // Focus returns to the box after the action, so the next character typed extends the
        // prefix and does not land in the grid.
        m_markBox->setFocus();
    });
    contentLayout()->addLayout(labels);

    if (kind == Kind::Asset) {
        addGridButton(this, m_grid, QStringLiteral("piši"), [this] { reg::showAssetNumbersPage(this->session(), m_code); });
        addGridButton(this, m_grid, QStringLiteral("briši"), [this] { reg::releaseNumber(this->session(), m_grid->currentRecno()); });
        addGridButton(this, m_grid, QStringLiteral("izbor lokacije"),
                  [this] { reg::pickLocationForNumber(this->session(), m_grid->currentRecno()); });
        addGridButton(this, m_grid, QStringLiteral("označi sve"), [this] { reg::setAllMarks(this->session(), Table::brojevi, true); });
        addGridButton(this, m_grid, QStringLiteral("odznači sve"), [this] { reg::setAllMarks(this->session(), Table::brojevi, false); });
    } else {
        addGridButton(this, m_grid, QStringLiteral("piši"), [this] { reg::showLocationNumbersPage(this->session(), m_code); });
        // The location code goes along with the record number here, while on an asset's screen
        // "briši" passes the record number alone.
        addGridButton(this, m_grid, QStringLiteral("briši"),
                  [this] { reg::removeNumberFromLocation(this->session(), m_grid->currentRecno(), m_code); });
        addGridButton(this, m_grid, QStringLiteral("dodaj"), [this] { reg::addNumberAtLocation(this->session(), m_code); });
        addGridButton(this, m_grid, QStringLiteral("označi sve"), [this] { reg::setAllMarks(this->session(), Table::brojevi, true); });
        addGridButton(this, m_grid, QStringLiteral("makni sve oznake"), [this] { reg::setAllMarks(this->session(), Table::brojevi, false); });
    }
    addCloseButton();
    resize(760, 480);
}

void NumbersScreen::activated()
{
    // Another screen may have ordered the numbers otherwise meanwhile.
    if (m_kind == Kind::Asset && session().view(Table::brojevi).order() != QLatin1String("valbroj")) {
        // Reached only when the order differs, so coming back to an unchanged view costs no
        // refresh. The screen of a location takes the order as it finds it.
        session().view(Table::brojevi).setOrder(QStringLiteral("valbroj"));
        m_grid->refresh();
    }
}

void NumbersScreen::done(int result)
{
    // The order of these steps matters. A number still in the cell editor must reach its row
    // before that row is judged blank. Blank appended rows must be discarded separately, because
    // they already carry the asset code and the deletion of rows without one would leave them.
    m_grid->commitEdit();
    // A row appended by Down and left without a number is no piece of the asset.
    m_grid->discardBlankAppended();
    runGuarded(session(), [this] { reg::deleteShownNumbersWithoutAsset(session()); });
    Screen::done(result);
}

} // namespace osa::ui
