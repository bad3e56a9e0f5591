// Times of labels from the asset list to a PDF on the benchmark register, each against its target:
//   bench_labels [FOLDER]
// FOLDER holds the register made by generate_register (made there first when it has none); the
// labels are printed from a copy of it. 1 000 marked assets get new pictures (their earlier ones
// are removed before each run), once into an empty picture folder and once into a folder that
// holds 10 000 pictures of other codes already.
#include "benchregister.h"
#include "benchtools.h"

#include "labelrenderer.h"
#include "register/barcode.h"
#include "register/labels.h"
#include "session/session.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

using namespace osa::bench;

constexpr int Labels = 1000;
constexpr int OtherPictures = 10000;

// Removes the pictures of the marked assets, then prints their labels into a PDF; the labels printed.
int printMarked(osa::Session &s, const QString &pdf)
{
    const QString pictures = osa::reg::barcodeFolder(s.folder());
    osa::store::Statement st = s.db().prepare(QStringLiteral("SELECT sosa FROM osa WHERE dali = 1 AND deleted = 0"));
    while (st.step())
        QFile::remove(QDir(pictures).filePath(osa::reg::barcodeFileName(st.text(0).trimmed().toUpper())));
    int labels = -1;
    const osa::reg::LabelPrintPlan plan = osa::reg::planLabelPrint(s, osa::reg::LabelSource::AssetList);
    osa::print::LabelPrint done;
    if (plan.ok() && osa::print::writeLabelsPdf(pdf, plan.layout, plan.rows, &done))
        labels = done.labels;
    return labels;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts and a PDF, no window
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchRegister reg(out);
    if (!reg.ok())
        return 1;
    const QString folder = reg.workFolder();
    BenchSession bench;
    bench.open(folder);
    osa::Session &s = bench.session();
    s.settings().setInteger(QStringLiteral("korbro"), 8);
    s.settings().setFlag(QStringLiteral("korbarcodepo1"), true);
    s.view(osa::store::Table::osa).setOrder(QStringLiteral("sosa"));
    s.db().exec(QStringLiteral("UPDATE osa SET dali = (recno <= %1)").arg(Labels));
    const QString pdf = QDir(folder).filePath(QStringLiteral("naljepnice.pdf"));

    int labels = 0;
    const double empty = median(3, [&] { labels = printMarked(s, pdf); });
    if (labels != Labels) {
        out << "Naljepnice nisu ispisane (" << labels << ")." << Qt::endl;
        return 1;
    }

    QString error;
    const QString sample = osa::reg::writeBarcodePicture(folder, QStringLiteral("UZORAK"), &error);
    const QString pictures = osa::reg::barcodeFolder(folder);
    for (int i = 0; i < OtherPictures; ++i)
        QFile::copy(sample, QDir(pictures).filePath(QStringLiteral("Z%1.bmp").arg(i, 6, 10, QLatin1Char('0'))));
    const double full = median(3, [&] { labels = printMarked(s, pdf); });

    out << "registar: " << reg.folder() << '\n';
    printAgainstSeconds(out, QStringLiteral("%1 naljepnica u PDF, nove slike").arg(Labels), 52, empty, 1);
    printAgainstSeconds(out, QStringLiteral("isto, uz %1 slika u mapi barcode").arg(OtherPictures), 52, full, 1);
    return labels == Labels ? 0 : 1;
}
