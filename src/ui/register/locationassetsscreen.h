#pragma once

#include "common/screen.h"

class QLineEdit;

namespace osa::ui {

class Grid;

// The screen `tkokamo`: the assets at one location (in the books mode, the books of an author),
// over the shared view of `tkokamo` as prepareLocationRows() left it. Rows typed in the grid take
// the screen's location; "dodaj" and "briši" add and remove assets, "briši" releasing their
// inventory numbers there. Closing deletes the rows without asset code.
class LocationAssetsScreen : public Screen
{
    Q_OBJECT
public:
    LocationAssetsScreen(Session &session, const QString &sifratec, QWidget *parent = nullptr);

    Grid *grid() const { return m_grid; }
    QLineEdit *markBox() const { return m_markBox; }

    void done(int result) override;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void pisi();
    void markTyped(const QString &text);

    QString m_sifratec;
    Grid *m_grid = nullptr;
    QLineEdit *m_markBox = nullptr;
};

} // namespace osa::ui
