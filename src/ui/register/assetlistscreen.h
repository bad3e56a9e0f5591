#pragma once

#include "common/gridcolumn.h"
#include "common/screen.h"
#include "register/assetlist.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace osa::ui {

class Grid;

// The screen `osa` ("Osnovna sredstva", in the books mode "knjige"): every asset in the order
// `korporosa` and the list's restriction, with its current quantity and the part not placed at a
// location, the name, group, account and note typed into in place; the mark ticked in its cell, by
// a prefix of the code or the name while it is typed, or through the marking dialog `oznaka`.
class AssetListScreen : public Screen
{
    Q_OBJECT
public:
    AssetListScreen(Session &session, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    QLineEdit *codePrefixBox() const { return m_codePrefix; }
    QLineEdit *namePrefixBox() const { return m_namePrefix; }
    QComboBox *orderList() const { return m_order; }

protected:
    void activated() override;

private:
    void act(const std::function<void()> &action);
    void showControls();
    void otvori();
    void trazi();
    void brisi();
    void povratak();
    void oznaka();
    // The code of the asset under the cursor; empty on no asset.
    QString currentCode();
    void openLocations();
    void openNumbers();

    reg::ListFigures m_figures;
    Grid *m_grid = nullptr;
    QLineEdit *m_codePrefix = nullptr;
    QLineEdit *m_namePrefix = nullptr;
    QComboBox *m_order = nullptr;
    QPushButton *m_locations = nullptr;
};

// The list's eight columns; `stanje` and `nerasp.` come from `figures` for the rows shown.
QList<GridColumn> assetListColumns(reg::ListFigures &figures);

// What the main menu's "osnovna sredstva" / "knjige" opens, after its preparation.
void openAssetListScreen(Session &session, QWidget *parent);

} // namespace osa::ui
