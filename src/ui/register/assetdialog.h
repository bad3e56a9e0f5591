#pragma once

#include "common/decimal.h"
#include "common/fieldformat.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace osa {
class Session;
}

namespace osa::ui {

// The asset dialogs over session.reg.entry, which the caller prepares (reg::prepareNewLine,
// prepareLineCopy, prepareLineEdit, loadAssetEntry):
//   NewLine   `noviosa` "nova stavka primke": one acquisition line, creating or updating its asset;
//   EditLine  `editosa` "izmjena osnovnog sredstva": the line and its asset's master data;
//   EditAsset `editosa1` "izmjena osnovnog sredstva": the asset's master data and its code.
// A typed group, account or funding source that does not exist opens the new-record dialog of its
// code list and is emptied when nothing is added there. Amounts and quantities that do not read as
// numbers are refused with a message and nothing is saved.
class AssetDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { NewLine, EditLine, EditAsset };

    // `asset` is the record editosa1 changes (0 for the other two).
    AssetDialog(Session &session, Kind kind, qint64 asset = 0, QWidget *parent = nullptr);
    ~AssetDialog() override;

    // The document screen that waits while noviosa is open: minimised and disabled until the
    // dialog closes, however it closes.
    void setWaitingScreen(QWidget *screen) { m_waiting = screen; }
    // What "OK" on noviosa opens when `korotvarajlokaciju` is on: the asset's location screen with
    // the line's quantity to place.
    void setLocationOpener(std::function<void(const QString &sosa, Decimal kol)> opener) { m_openLocations = std::move(opener); }

    // The record saved by "OK" (the asset), 0 while nothing was.
    qint64 savedAsset() const { return m_saved; }

    QLineEdit *field(const QString &variable) const; // "sosa", "imeosa", "kol", "iznos", "iznosuk", …
    QLabel *nameLabel(const QString &variable) const; // "sgra", "racun", "izvor"
    QPushButton *okButton() const { return m_ok; }
    QPushButton *pickButton() const { return m_pick; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *addField(int row, const QString &label, const QString &variable, const FieldFormat &format, int column = 1,
                        int span = 1);
    void buildAmountRows(int &row);
    void fillFields();
    std::optional<Decimal> number(const QString &variable, bool quiet = false);
    void couple(const QString &perPiece, const QString &total, bool fromTotal);
    void recomputeTotals();
    void validateCode(const QString &variable);
    void refreshNames();
    void pick();
    void codeLeft();
    void proposeCode(bool next);
    bool takeEntry();
    void ok();

    Session &m_session;
    Kind m_kind;
    qint64 m_asset;
    QGridLayout *m_grid = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    QHash<QString, FieldFormat> m_formats;
    QHash<QString, QLabel *> m_names;
    QCheckBox *m_openLocationsBox = nullptr;
    QPushButton *m_pick = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_john = QStringLiteral("racun");
    QPointer<QWidget> m_waiting;
    std::function<void(const QString &, Decimal)> m_openLocations;
    qint64 m_saved = 0;
    bool m_validating = false;
};

// noviosa over session.reg.entry; returns the asset saved, 0 when the dialog closed without. After a
// save with "otvori prozor za upis lokacija" on, `openLocations` (by default tkokamo1 over the
// line's quantity) gets the asset code and the line's quantity.
qint64 openNewLineDialog(Session &session, QWidget *parent, QWidget *waitingScreen = nullptr,
                         std::function<void(const QString &, Decimal)> openLocations = {});
// editosa over session.reg.entry; true when saved.
bool openLineEditDialog(Session &session, QWidget *parent);
// editosa1 for asset `recno`; true when saved. The osa view stays on the asset either way.
bool openAssetEditDialog(Session &session, qint64 recno, QWidget *parent);

} // namespace osa::ui
