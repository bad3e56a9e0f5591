/*
 * Prints labels in two stages: a plan is worked out first, then the user picks the printer or a
 * PDF file and that same plan is drawn there. Planning and drawing both run through labelJob(),
 * while the messages and questions stay outside it. Results come back in locals captured by
 * reference, so they are read only after labelJob() has returned. Two helpers put the label button
 * and the setting check boxes into a screen's layout.
 */
#include "register/labelprinting.h"

#include "common/grid.h"
#include "common/jobrunner.h"
#include "pages/viewer.h"
#include "common/screen.h"
#include "labelrenderer.h"
#include "session/session.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace osa::ui {

namespace {

const QString &title()
{
    static const QString t = QStringLiteral("ispis naljepnica");
    return t;
}

// Label work off the interface thread. It writes pictures and the work table and then draws, so it
// is not offered "prekini": a stop half way would leave pictures without their table.
void labelJob(Session &session, QWidget *parent, const std::function<void()> &work)
{
    runJob(session, {QStringLiteral("naljepniceposao"), QStringLiteral("ispis naljepnica, pričekajte..."), false, {}},
           parent, work);
}

void printOnPrinter(Session &session, const reg::LabelPrintPlan &plan, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // With the full page on, coordinates count from the corner of the sheet and not from the
    // printable area inside the margins.
    printer.setFullPage(true);
    // Set before the dialog as well, so that it opens with the layout's page already chosen.
    print::applyLayoutPage(printer, plan.layout);
    printer.setDocName(QStringLiteral("naljepnice"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog may have offered another paper: the labels keep the layout's page.
    print::applyLayoutPage(printer, plan.layout);
    print::LabelPrint done;
    labelJob(session, parent, [&] { done = print::renderLabels(printer, plan.layout, plan.rows); });
    // The list is filled while drawing, so the user can be told only now, when the labels have
    // already been sent.
    if (!done.longCodes.isEmpty())
        session.prompter().inform(title(), reg::longCodesMessage(done.longCodes), MessageIcon::Information);
}

void printToPdf(Session &session, const reg::LabelPrintPlan &plan, QWidget *parent)
{
    QString path = session.prompter().pickFile(QStringLiteral("PDF datoteka naljepnica"),
                                               QDir(session.folder()).filePath(QStringLiteral("naljepnice.pdf")),
                                               QStringLiteral("PDF (*.pdf)"), true);
    if (path.isEmpty())
        return;
    // Only the part after the last dot counts, in either case: "a.PDF" stays as it is, "a.b"
    // becomes "a.b.pdf".
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    print::LabelPrint done;
    WriteResult written;
    labelJob(session, parent, [&] { written = print::writeLabelsPdf(path, plan.layout, plan.rows, &done); });
    // A failed write ends here, so that no file is opened that was not written.
    if (!written) {
        session.prompter().inform(title(), written.error, MessageIcon::Stop);
        return;
    }
    if (!done.longCodes.isEmpty())
        session.prompter().inform(title(), reg::longCodesMessage(done.longCodes), MessageIcon::Information);
    openWritten(session, path);
}

} // namespace

void printLabels(Session &session, reg::LabelSource source, QWidget *parent)
{
    reg::LabelPrintPlan plan;
    labelJob(session, parent, [&] { plan = reg::planLabelPrint(session, source); });
    // Told before plan.ok() is checked, so the codes left out are named even when nothing at all
    // can be printed.
    if (!plan.job.problems.isEmpty())
        session.prompter().inform(title(),
                                  plan.job.problems.join(QLatin1Char('\n'))
                                      + QStringLiteral("\nNaljepnice tih šifri nisu ispisane."),
                                  MessageIcon::Warning);
    if (!plan.job.matrixCodes.isEmpty())
        session.prompter().inform(title(), reg::matrixCodesMessage(plan.job.matrixCodes), MessageIcon::Information);
    if (!plan.ok()) {
        // `faulty` chooses only the icon; the printing stops in both cases.
        session.prompter().inform(title(), plan.error, plan.faulty ? MessageIcon::Stop : MessageIcon::Information);
        return;
    }
    PickRequest request;
    request.name = QStringLiteral("naljepniceispis");
    request.caption = title();
    request.rightEdge = false;
    // The second text of each row is the key compared below, so the two places must be changed
    // together.
    request.rows = {{QStringLiteral("pisač"), QStringLiteral("pisac"), {}},
                    {QStringLiteral("PDF datoteka"), QStringLiteral("pdf"), {}}};
    const std::optional<PickResult> choice = session.prompter().pick(request);
    if (!choice)
        return;
    if (choice->row.key == QLatin1String("pisac"))
        printOnPrinter(session, plan, parent);
    else if (choice->row.key == QLatin1String("pdf"))
        printToPdf(session, plan, parent);
}

QPushButton *addLabelButton(Screen *screen, Grid *grid, QBoxLayout *layout, reg::LabelSource source)
{
    // The handler keeps bare pointers to the screen and the grid; both must live as long as the
    // button can be clicked.
    QPushButton *button = screen->makeButton(title(), [screen, grid, source] {
        printLabels(screen->session(), source, screen);
        grid->setFocus();
    });
    layout->addWidget(button);
    return button;
}

QCheckBox *addSettingBox(Session &session, QBoxLayout *layout, QWidget *parent, const QString &caption,
                         const QString &name)
{
    auto *box = new QCheckBox(caption, parent);
    // Set before the signal is connected, so that showing the stored value does not write it back
    // to the settings.
    box->setChecked(session.settings().flag(name));
    // `name` is copied because the caller's string may be a temporary; the session is held by
    // reference and must outlive the box. With `parent` as context the connection ends when the
    // parent is destroyed.
    QObject::connect(box, &QCheckBox::toggled, parent, [&session, name](bool on) { session.settings().setFlag(name, on); });
    layout->addWidget(box);
    return box;
}

} // namespace osa::ui
