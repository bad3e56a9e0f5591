#pragma once

#include "documents/linescreen.h"

class QLabel;

namespace osa::ui {

// The screen `prometprimka` ("primka"): the lines of the open acquisition document with the
// heading, the document's net total and the name of the current line's asset, kept current on
// every move; new lines through noviosa ("novi", "kopija"), editosa ("promjeni"), the asset's
// locations ("lokacije", F12), "briši", the line search and the tagged-file import.
class AcquisitionScreen : public LineScreen
{
    Q_OBJECT
public:
    AcquisitionScreen(Session &session, QWidget *parent = nullptr);

    QLabel *totalLabel() const { return m_total; }
    QLabel *nameLabel() const { return m_name; }

protected:
    void activated() override;
    void moved(qint64 recno, int column) override;

private:
    void updateLabels();
    void newLine(bool copy);
    void editLine();
    void locations(bool withQuantity);
    void importFile();

    QLabel *m_total = nullptr;
    QLabel *m_name = nullptr;
};

} // namespace osa::ui
