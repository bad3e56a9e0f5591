#include "documents/linescreens.h"

#include "documents/acquisitionlines.h"
#include "documents/acquisitionscreen.h"
#include "documents/disposalnumbersscreen.h"
#include "documents/disposalscreen.h"
#include "documents/valuecorrectionscreen.h"
#include "session/guard.h"
#include "session/session.h"

namespace osa::ui {

namespace {

// Shows the open document's lines in `order` and runs the screen until it closes.
template <typename ScreenType>
void runLineScreen(Session &session, const QString &order, QWidget *parent)
{
    // New lines take the document date until a line's date replaces it.
    if (session.doc.open.lineDate.isNull())
        session.doc.open.lineDate = session.doc.open.datumtem;
    if (!runGuarded(session, [&] { documents::showDocumentLines(session, order); }))
        return;
    ScreenType screen(session, parent);
    screen.exec();
}

} // namespace

void openAcquisitionLines(Session &session, QWidget *parent)
{
    runLineScreen<AcquisitionScreen>(session, QStringLiteral("sosa"), parent);
}

void openDisposalLines(Session &session, QWidget *parent)
{
    if (session.doc.open.byInventoryNumber())
        runLineScreen<DisposalNumbersScreen>(session, QString(), parent);
    else
        runLineScreen<DisposalScreen>(session, QString(), parent);
}

void openValueCorrectionLines(Session &session, QWidget *parent)
{
    runLineScreen<ValueCorrectionScreen>(session, QString(), parent);
}

} // namespace osa::ui
