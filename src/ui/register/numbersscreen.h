#pragma once

#include "common/screen.h"

class QLineEdit;

namespace osa::ui {

class Grid;

// The two screens of inventory numbers over the shared view of `brojevi`:
//   `brojevi`  the numbers of one asset (caption "CODE-NAME"), rows typed in the grid take the
//              asset; "briši" takes a number's location, "izbor lokacije" gives one;
//   `brojevi1` the numbers in use at one location (caption "CODE-NAME"), no rows typed in;
//              "briši" takes the number from the location, "dodaj" brings one there.
// Both mark by number prefix and delete, on closing, the rows shown without asset code.
class NumbersScreen : public Screen
{
    Q_OBJECT
public:
    enum class Kind { Asset, Location };

    // `code` is the asset code (Asset) or the location code (Location); `name` its name.
    NumbersScreen(Session &session, Kind kind, const QString &code, const QString &name, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    QLineEdit *markBox() const { return m_markBox; }

    void done(int result) override;

protected:
    void activated() override;

private:
    Kind m_kind;
    QString m_code;
    Grid *m_grid = nullptr;
    QLineEdit *m_markBox = nullptr;
};

} // namespace osa::ui
