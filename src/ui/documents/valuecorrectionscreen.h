#pragma once

#include "documents/linescreen.h"

class QLabel;

namespace osa::ui {

// The screen `prometio` ("promjena vrijednosti"): the lines of a value-correction document with
// the document total (amounts only) worked out again on every move, the remark rule of
// `korponap`, new lines through `noviosaio`, F9 (the line with its asset) and F12 (its locations).
class ValueCorrectionScreen : public LineScreen
{
    Q_OBJECT
public:
    ValueCorrectionScreen(Session &session, QWidget *parent = nullptr);

    QLabel *totalLabel() const { return m_total; }

protected:
    void activated() override;
    void moved(qint64 recno, int column) override;
    void completeCurrent(qint64 recno) override;

private:
    void updateTotal();

    QLabel *m_total = nullptr;
};

// `noviosaio` ("nova stavka") for a new line of the open value-correction document after line
// `currentLine`; the new line, 0 when the window was closed.
qint64 openValueCorrectionDialog(Session &session, qint64 currentLine, QWidget *parent);

} // namespace osa::ui
