#pragma once

#include "common/decimal.h"
#include "common/screen.h"

#include <optional>

class QLabel;

namespace osa::ui {

class Grid;

// The screen `tkokamo1`: the locations of one asset (in the books mode, its authors), over the
// shared view of `tkokamo` as prepareAssetRows() left it, with the status line of what is placed
// against the quantity to compare with. Rows typed in the grid take the screen's asset; a location
// code never goes empty. Closing deletes the rows without asset code.
class AssetLocationsScreen : public Screen
{
    Q_OBJECT
public:
    AssetLocationsScreen(Session &session, const QString &sosa, Decimal compareWith, std::optional<Decimal> given,
                         QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    QLabel *statusLine() const { return m_status; }

    void done(int result) override;

protected:
    void activated() override;

private:
    void updateStatus();

    QString m_sosa;
    Decimal m_compareWith;
    std::optional<Decimal> m_given;
    Grid *m_grid = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace osa::ui
