#include "common/grid.h"
#include "fixtures/registerrows.h"
#include "labelrenderer.h"
#include "register/barcode.h"
#include "register/assetlabels.h"
#include "register/labellayout.h"
#include "register/labels.h"
#include "register/locationassetsscreen.h"
#include "register/locationassignment.h"
#include "register/numbersscreen.h"
#include "register/inventorynumbers.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

using namespace osa;
using osa::store::Table;
using namespace osa::test;

Q_DECLARE_METATYPE(osa::reg::LabelSource)

namespace {

const QString L1 = QStringLiteral("000001");
// A point is 1/72 inch and an inch is 25.4 mm, so dividing points by this gives millimetres: 72 pt
// / 2.8346 = 25.4 mm.
constexpr double PtPerMm = 72.0 / 25.4;

// Runs a program to its end and returns its standard output. A program that can't be started or
// takes over a minute gives an empty string; the exit code is not looked at, so callers judge by
// the output or by the files made.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of a PDF page with its box in millimetres from the page's top left corner.
struct Word
{
    // Pages count from 1, as pdfWords raises the number at each page tag before it reads the words
    // that follow.
    int page = 0;
    QString text;
    QRectF mm;
};

QList<Word> pdfWords(const QString &pdf)
{
    // The option -bbox makes pdftotext write markup with the corners of each word in points, and
    // the final "-" sends it to standard output, where run() picks it up.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> words;
    int page = 0;
    // One pattern matches either the start of a page or a whole word, so a single pass keeps the
    // words tied to their page. The four numbers and the text are captures 1 to 5, which stay
    // empty for a page tag.
    static const QRegularExpression re(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const double x0 = m.captured(1).toDouble() / PtPerMm, y0 = m.captured(2).toDouble() / PtPerMm;
        const double x1 = m.captured(3).toDouble() / PtPerMm, y1 = m.captured(4).toDouble() / PtPerMm;
        QString text = m.captured(5);
        // The tool escapes the ampersand in its markup; undoing that lets a word compare equal to
        // the text that was printed.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words << Word{page, text, QRectF(QPointF(x0, y0), QPointF(x1, y1))};
    }
    return words;
}

// Layout boxes are measured from the corner of their own label. Shifting one by the corner of
// label `index` gives its place on the page, which is what the word boxes use.
QRectF inLabel(const reg::LabelLayout &layout, int index, const QRectF &box)
{
    const QRectF label = layout.labelRect(index);
    return box.translated(label.topLeft());
}

// The slack, in millimetres, widens the outer box on each side, so rounding in the PDF or in the
// reported word box doesn't fail a label that is in its place.
bool within(const QRectF &outer, const QRectF &inner, double slack = 0.3)
{
    return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
}

// Rows of `count` labels "K01", "K02", … with their own pictures drawn into `folder`.
QList<reg::LabelRow> numberedRows(const QString &folder, int count, bool pictures, const QString &name)
{
    QList<reg::LabelRow> rows;
    for (int i = 1; i <= count; ++i) {
        // The number is padded to two digits, so up to K99 the codes sort as text in the order of
        // their numbers, which the comparison of decoded barcodes relies on.
        const QString code = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
        QString alink;
        if (pictures) {
            QString error;
            // The link is stored relative to `folder`, so the same folder has to be passed to
            // writeLabelsPdf for the picture to be found.
            alink = QDir(folder).relativeFilePath(reg::writeBarcodePicture(folder, code, &error));
        }
        rows << reg::LabelRow{code, name, QStringLiteral("000001"), alink, QStringLiteral("Zbornica")};
    }
    return rows;
}

reg::LabelLayout delivered(const QString &name)
{
    // The folder holds no layout, so whatever loads under this name can't have come from it. It is
    // removed on return, after the layout has been copied out.
    QTemporaryDir empty;
    const reg::LayoutResult r = reg::loadLayout(empty.path(), name);
    // The function returns a value, so the test macros, which leave with a plain return, can't be
    // used here. Without a layout the run is ended.
    if (!r.ok())
        qFatal("%s", qPrintable(r.error));
    return r.layout;
}

// Dark pixels of a 1-bit-deep look at a page rendered at `dpi`, on the row through the middle of `mm`.
int darkAcross(const QImage &page, int dpi, const QRectF &mm, int *first, int *last)
{
    // Pixels per millimetre: at 300 dpi this is about 11.8.
    const double px = dpi / 25.4;
    // A single row of pixels is enough, because the bars run vertically and cross the middle of
    // the picture.
    const int y = int((mm.center().y()) * px);
    int count = 0;
    *first = -1;
    *last = -1;
    // The count covers the box alone, while `first` and `last` take in the whole width of the
    // image. That difference lets the caller see dark pixels left or right of the box. With
    // nothing dark on the row, both stay at -1.
    for (int x = 0; x < page.width(); ++x) {
        if (qGray(page.pixel(x, y)) < 128) {
            if (*first < 0)
                *first = x;
            *last = x;
            if (x >= int(mm.left() * px) && x <= int(mm.right() * px))
                ++count;
        }
    }
    return count;
}

QImage renderedPage(const QString &pdf, int dpi, const QString &prefix)
{
    // Asks for page 1 alone, as PNG. The tool adds the page number and the extension to `prefix`
    // itself.
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                                     QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), pdf, prefix});
    const QDir dir = QFileInfo(prefix).absoluteDir();
    // The page number may be padded with zeros, depending on the number of pages, so the file is
    // found by pattern. Other PNG files in that folder must not begin with the same prefix when
    // this runs; sheetPositions saves its own page.png only afterwards.
    const QStringList made = dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("*.png")});
    return made.isEmpty() ? QImage() : QImage(dir.filePath(made.first()));
}

// What a reader makes of every page of `pdf` printed in black and white at `dpi`, as a thermal or
// office printer prints it: the codes read, sorted (a reader gives a code shown twice on one page once).
QStringList decodedPages(const QString &pdf, int dpi, const QString &prefix)
{
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-mono"), QStringLiteral("-r"), QString::number(dpi), pdf, prefix});
    const QDir dir = QFileInfo(prefix).absoluteDir();
    QStringList read;
    for (const QString &page : dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.pbm")}, QDir::Files, QDir::Name)) {
        read << run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), dir.filePath(page)})
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QFile::remove(dir.filePath(page));
    }
    read.sort();
    return read;
}

// What a hand reader makes of each of the first `count` labels of `pdf` printed in black and white
// at `dpi`, one label at a time as it is scanned: the codes read, sorted. (A reader given a whole
// sheet of QR Codes at once may miss one that reads on its own.)
QStringList decodedLabels(const QString &pdf, int dpi, const reg::LabelLayout &layout, int count, const QString &prefix)
{
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-mono"), QStringLiteral("-r"), QString::number(dpi), pdf, prefix});
    const QDir dir = QFileInfo(prefix).absoluteDir();
    const QStringList pages =
        dir.entryList({QFileInfo(prefix).fileName() + QStringLiteral("-*.pbm")}, QDir::Files, QDir::Name);
    const double px = dpi / 25.4;
    QStringList cuts;
    QImage page;
    for (int i = 0; i < count; ++i) {
        if (i % layout.perPage() == 0)
            page = QImage(dir.filePath(pages.value(i / layout.perPage())));
        const QRectF mm = layout.labelRect(i);
        const QString cut = dir.filePath(QStringLiteral("naljepnica-%1.png").arg(i));
        page.copy(QRectF(mm.left() * px, mm.top() * px, mm.width() * px, mm.height() * px).toRect()).save(cut);
        cuts << cut;
    }
    QStringList read = run(QStringLiteral("zbarimg"), QStringList{QStringLiteral("-q"), QStringLiteral("--raw")} + cuts)
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &file : pages + cuts)
        QFile::remove(dir.filePath(QFileInfo(file).fileName()));
    read.sort();
    return read;
}

// `count` rows of distinct codes `length` characters long, letters and digits alternating (Code 128
// at its widest), ending in "-" or "/" as inventory numbers do.
QList<reg::LabelRow> longCodeRows(int count, int length)
{
    QList<reg::LabelRow> rows;
    for (int i = 0; i < count; ++i) {
        QString code;
        for (int c = 0; c < length; ++c)
            code += c % 2 ? QChar(u'0' + (i + c) % 10) : QChar(u'A' + (i * 3 + c) % 26);
        code[length - 1] = QLatin1Char("-/"[i % 2]);
        rows << reg::LabelRow{code, QStringLiteral("Ormar za učionicu"), L1, {}, QStringLiteral("Zbornica")};
    }
    return rows;
}

QStringList sortedCodes(const QList<reg::LabelRow> &rows)
{
    QStringList codes;
    for (const reg::LabelRow &row : rows)
        codes << row.sosa;
    codes.sort();
    return codes;
}

void labelSettings(TestSession &ts, int korbro)
{
    ts->settings().setInteger(QStringLiteral("korbro"), korbro);
    ts->settings().setFlag(QStringLiteral("korbarcodepo1"), true);
    ts->settings().setFlag(QStringLiteral("korpisiimetecnanalj"), true);
}

// Matches the whole caption and returns null if no button has it, so callers check the pointer
// before they use it.
QPushButton *button(QWidget *w, const QString &caption)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

} // namespace

class TstLabelPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sheetPositions_data();
    void sheetPositions();
    void croatianLettersAndLongNames();
    void fitText_data();
    void fitText();
    void pdfIsWrittenWholeOrNotAtAll();
    void locationScreenPrintsToPdf();
    void numberScreensHaveTheirButtons();
    void assetListEntryNothingMarked();
    void lookAlikeCodesEachReadAsTheirOwn_data();
    void lookAlikeCodesEachReadAsTheirOwn();
    void codesBeyondCode128ReadBackUnchanged();
    void longestCodesReadAtPrinterResolutions_data();
    void longestCodesReadAtPrinterResolutions();
    void printerDrawsOnItsOwnDots_data();
    void printerDrawsOnItsOwnDots();
};

// A failure here makes Qt Test skip the remaining tests, so a missing tool is reported once by
// name and not as a string of empty results.
void TstLabelPrint::initTestCase()
{
    for (const char *tool : {"pdftotext", "pdftoppm", "zbarimg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is needed to read the labels back").arg(QString::fromLatin1(tool))));
}

void TstLabelPrint::sheetPositions_data()
{
    // The second column is the number of labels on a sheet, columns times rows: 11 rows of 3 give
    // 33 for ptouch311.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("perPage");
    QTest::newRow("A4 printer") << "ptoucha4" << 24;
    QTest::newRow("Tarmeli") << "tarmeli" << 21;
    QTest::newRow("Avery Zweckform No. 3658") << "ptouch8" << 24;
    QTest::newRow("list A4, 11 redova po 3") << "ptouch311" << 33;
    QTest::newRow("Avery Zweckform No. 6009") << "ptouch412" << 48;
}

// Every label of a full A4 sheet is found where its layout puts it: its code and location as text
// in their boxes, its barcode as dark bars inside the picture box that a reader decodes; one more
// label starts a second page.
void TstLabelPrint::sheetPositions()
{
    QFETCH(QString, layout);
    QFETCH(int, perPage);
    const reg::LabelLayout l = delivered(layout);
    QCOMPARE(l.perPage(), perPage);
    QCOMPARE(l.page, QSizeF(210, 297));
    QTemporaryDir dir;
    const QList<reg::LabelRow> rows = numberedRows(dir.path(), perPage + 1, bool(l.picture), QStringLiteral("Stolica"));
    const QString pdf = dir.filePath(QStringLiteral("n.pdf"));
    print::LabelPrint done;
    QVERIFY(print::writeLabelsPdf(pdf, l, rows, &done));
    QCOMPARE(done.labels, perPage + 1);
    QCOMPARE(done.pages, 2);

    const QList<Word> words = pdfWords(pdf);
    for (int i = 0; i < rows.size(); ++i) {
        const int page = i < perPage ? 1 : 2;
        const int at = i % perPage;
        QList<Word> code;
        for (const Word &w : words)
            if (w.text == rows[i].sosa)
                code << w;
        QCOMPARE(code.size(), 1);
        QCOMPARE(code[0].page, page);
        const QRectF box = inLabel(l, at, l.code->rect);
        QVERIFY2(within(box, code[0].mm), qPrintable(QStringLiteral("%1: %2,%3 outside %4,%5 %6×%7")
                                                          .arg(rows[i].sosa).arg(code[0].mm.x()).arg(code[0].mm.y())
                                                          .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }
    // Nothing is printed outside the boxes of its own label.
    for (const Word &w : words) {
        bool inside = false;
        for (int at = 0; at < perPage && !inside; ++at)
            for (const auto &b : {l.code, l.assetName, l.location})
                if (b && within(inLabel(l, at, b->rect), w.mm))
                    inside = true;
        QVERIFY2(inside, qPrintable(w.text));
    }

    if (!l.picture)
        return;
    const int dpi = 300;
    const QImage page = renderedPage(pdf, dpi, dir.filePath(QStringLiteral("p")));
    QVERIFY(!page.isNull());
    for (int at = 0; at < perPage; ++at) {
        const QRectF box = inLabel(l, at, l.picture->rect);
        int first = 0, last = 0;
        // Bars on the row through the picture box, and none of them outside it on that label.
        const QRectF band(l.labelRect(at).left(), box.top(), l.label.width(), box.height());
        const int inBox = darkAcross(page.copy(QRect(int(band.left() * dpi / 25.4), 0, int(band.width() * dpi / 25.4),
                                                     page.height())),
                                     dpi, QRectF(box.left() - band.left(), box.top(), box.width(), box.height()), &first,
                                     &last);
        QVERIFY2(inBox > 20, qPrintable(QString::number(at)));
        QVERIFY(first >= int((box.left() - band.left()) * dpi / 25.4) - 1);
        QVERIFY(last <= int((box.right() - band.left()) * dpi / 25.4) + 1);
    }
    const QString png = dir.filePath(QStringLiteral("page.png"));
    QVERIFY(page.save(png));
    QStringList read = run(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png})
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    read.sort();
    QStringList expected;
    for (int i = 0; i < perPage; ++i)
        expected << rows[i].sosa;
    QCOMPARE(read, expected);
}

void TstLabelPrint::croatianLettersAndLongNames()
{
    const reg::LabelLayout l = delivered(QStringLiteral("ptouch8"));
    QTemporaryDir dir;
    const QString longName = QStringLiteral("Čaša ćevapi Đurđevac žlica Šibenik ") + QStringLiteral("riječ ").repeated(30);
    QList<reg::LabelRow> rows = numberedRows(dir.path(), 2, true, longName);
    rows[1].imeosa = QStringLiteral("Ormar za učionicu");
    const QString pdf = dir.filePath(QStringLiteral("n.pdf"));
    QVERIFY(print::writeLabelsPdf(pdf, l, rows));
    const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const QString &word : {QStringLiteral("Čaša"), QStringLiteral("ćevapi"), QStringLiteral("Đurđevac"),
                                QStringLiteral("žlica"), QStringLiteral("Šibenik"), QStringLiteral("učionicu")})
        QVERIFY2(text.contains(word), qPrintable(word));
    QVERIFY(text.contains(QStringLiteral("…")));
    // The long name stays in its own box: no word of it in the box of the next label, or below.
    const QRectF nameBox0 = inLabel(l, 0, l.assetName->rect);
    int wordsOfFirst = 0;
    for (const Word &w : pdfWords(pdf)) {
        if (w.mm.center().x() < l.labelRect(1).left() && w.mm.center().y() > nameBox0.top() && w.mm.center().y() < nameBox0.bottom()) {
            ++wordsOfFirst;
            QVERIFY2(within(nameBox0, w.mm), qPrintable(w.text));
        }
    }
    QVERIFY(wordsOfFirst > 5);
}

void TstLabelPrint::fitText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "Stol" << 2 << QStringList{QStringLiteral("Stol")};
    QTest::newRow("wraps") << "Stol za zbornicu" << 2 << QStringList{QStringLiteral("Stol za"), QStringLiteral("zbornicu")};
    // The text needs a third line but has only two, so the last one allowed ends in "…" and the
    // rest is dropped.
    QTest::newRow("shortened on the last line")
        << "Stol za zbornicu i knjižnicu" << 2 << QStringList{QStringLiteral("Stol za"), QStringLiteral("zbornicu…")};
    QTest::newRow("one long word") << "Prijenosnoračunalo" << 1 << QStringList{QStringLiteral("Prijeno…")};
    // Text of nothing but blanks gives no lines at all, and not one empty line.
    QTest::newRow("empty") << "   " << 2 << QStringList{};
}

void TstLabelPrint::fitText()
{
    QFETCH(QString, text);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const QFontMetricsF fm(font);
    // Wide enough for "Stol za" and "zbornicu" but not for the two together.
    const double width = std::max(fm.horizontalAdvance(QStringLiteral("Stol za ")), fm.horizontalAdvance(QStringLiteral("zbornicu…"))) + 1;
    QStringList got = print::fitText(text, fm, width, maxLines);
    // Where a single long word is cut depends on the widths of the font's letters. So this row
    // checks only that there is one line, that it ends in "…" and that it fits; the text in its
    // data column is not compared.
    if (QTest::currentDataTag() == QByteArrayView("one long word")) {
        QCOMPARE(got.size(), 1);
        QVERIFY(got[0].endsWith(QChar(0x2026)));
        QVERIFY(fm.horizontalAdvance(got[0]) <= width);
        return;
    }
    QCOMPARE(got, lines);
    for (const QString &line : got)
        QVERIFY(fm.horizontalAdvance(line) <= width);
}

void TstLabelPrint::pdfIsWrittenWholeOrNotAtAll()
{
    QTemporaryDir dir;
    const reg::LabelLayout l = delivered(QStringLiteral("ptouch1"));
    const QString missing = dir.filePath(QStringLiteral("nema/n.pdf"));
    const WriteResult r = print::writeLabelsPdf(missing, l, numberedRows(dir.path(), 1, false, QStringLiteral("x")));
    QVERIFY(!r.ok());
    QVERIFY2(r.error.contains(QStringLiteral("n.pdf")), qPrintable(r.error));
    // A roll prints one label a page, on a page of the label's size.
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    print::LabelPrint done;
    QVERIFY(print::writeLabelsPdf(pdf, l, numberedRows(dir.path(), 3, true, QStringLiteral("x")), &done));
    QCOMPARE(done.pages, 3);
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QStringLiteral("Page size:       176 x 82 pts")), qPrintable(info)); // 62 × 29 mm
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());

    // A picture gone since the work table was made: the label still carries its own code's symbol.
    QList<reg::LabelRow> rows = numberedRows(dir.path(), 2, true, QStringLiteral("x"));
    QVERIFY(QFile::remove(dir.filePath(rows[1].alink)));
    QVERIFY(print::writeLabelsPdf(pdf, l, rows, &done));
    QCOMPARE(done.labels, 2);
    QCOMPARE(decodedPages(pdf, 300, dir.filePath(QStringLiteral("gone"))), QStringList({QStringLiteral("K01"), QStringLiteral("K02")}));
}

void TstLabelPrint::locationScreenPrintsToPdf()
{
    TestSession ts;
    // The settings come before the screen is built, because its check boxes take their state from
    // them.
    labelSettings(ts, 8);
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    assetWithStock(ts, QStringLiteral("A1"), "2", QStringLiteral("Stolica"));
    assetWithStock(ts, QStringLiteral("B2"), "1", QStringLiteral("Stol"));
    placeRow(ts, QStringLiteral("A1"), L1, "2");
    placeRow(ts, QStringLiteral("B2"), L1, "1");
    // Fills the rows the screen shows and has to run before the screen is opened. They come out
    // marked: the first print below needs no marking by the test, and the marks are taken off
    // explicitly before the second.
    reg::prepareLocationRows(ts.session(), L1);

    ui::LocationAssetsScreen screen(ts.session(), L1);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QPushButton *print = button(&screen, QStringLiteral("ispis naljepnica"));
    QVERIFY(print && print->isEnabled());
    // The check boxes are the settings themselves.
    QList<QCheckBox *> boxes = screen.findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[0]->isChecked());
    // A click on the box writes the setting at once, with no need to close the screen.
    boxes[0]->click();
    QCOMPARE(ts->settings().flag(QStringLiteral("korbarcodepo1")), false);

    const QString pdf = ts.path(QStringLiteral("izlaz.pdf"));
    // The choice of output and the file name are queued before the click, since both prompts are
    // answered while it is being handled.
    ts.prompter().pickIndex(1); // "PDF datoteka"
    // The name is given without an extension, and the file is expected as izlaz.pdf: the ending is
    // added for the user.
    ts.prompter().fileAnswers << ts.path(QStringLiteral("izlaz"));
    print->click();
    QCOMPARE(ts.prompter().picks.size(), 1);
    QCOMPARE(ts.prompter().picks[0].rows.size(), 2);
    QCOMPARE(ts.prompter().picks[0].rows[0].text, QStringLiteral("pisač"));
    QVERIFY2(QFileInfo::exists(pdf), qPrintable(ts.prompter().lastMessage()));
    QCOMPARE(ts.platform().launches.size(), 1);
    QCOMPARE(ts.platform().launches[0].arguments, QStringList{pdf});
    QStringList codes;
    for (const Word &w : pdfWords(pdf))
        if (w.text == QLatin1String("A1") || w.text == QLatin1String("B2"))
            codes << w.text;
    // A1 has 2 pieces placed here and B2 has 1, which makes three labels in the order of the
    // codes.
    QCOMPARE(codes, QStringList({QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("B2")})); // one per piece
    QVERIFY(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("Zbornica")));

    // Without marks: said, and nothing asked.
    ts.db().exec(QStringLiteral("UPDATE tkokamo SET dali = 0"));
    print->click();
    // The count of choices is still 1 from the first print, so the second click stopped before it
    // asked for an output.
    QCOMPARE(ts.prompter().picks.size(), 1);
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Nema označenih redova: nijedna naljepnica nije ispisana."));
    QVERIFY(screen.grid()->hasFocus());
}

void TstLabelPrint::numberScreensHaveTheirButtons()
{
    TestSession ts;
    labelSettings(ts, 8);
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    ts.addAsset(QStringLiteral("7"), QStringLiteral("Ormar"));
    numberRow(ts, QStringLiteral("7/3"), QStringLiteral("7"), L1);
    // Marks the number directly in the table, as the print button works from the marks.
    ts.db().exec(QStringLiteral("UPDATE brojevi SET dali = 1"));
    reg::prepareAssetNumbers(ts.session(), QStringLiteral("7"));
    ui::NumbersScreen screen(ts.session(), ui::NumbersScreen::Kind::Asset, QStringLiteral("7"), QStringLiteral("Ormar"));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QPushButton *print = button(&screen, QStringLiteral("ispis naljepnica"));
    QVERIFY(print && print->isEnabled());
    // The same class serves two kinds of screen: over an asset it has no check box, over a
    // location it has one, as the end of this test shows.
    QVERIFY(screen.findChildren<QCheckBox *>().isEmpty());
    ts.prompter().pickIndex(1);
    ts.prompter().fileAnswers << ts.path(QStringLiteral("b.pdf"));
    print->click();
    QVERIFY2(QFileInfo::exists(ts.path(QStringLiteral("b.pdf"))), qPrintable(ts.prompter().lastMessage()));
    // The number 7/3 has a slash, which would name a folder in a path, so its picture is stored as
    // 7-3.
    QVERIFY(QFileInfo::exists(ts.path(QStringLiteral("barcode/7-3.bmp"))));

    // Prepares the rows for the location before a second screen is built over them; the first
    // screen is not used after this.
    reg::prepareLocationNumbers(ts.session(), L1);
    ui::NumbersScreen atLocation(ts.session(), ui::NumbersScreen::Kind::Location, L1, QStringLiteral("Zbornica"));
    QCOMPARE(atLocation.findChildren<QCheckBox *>().size(), 1);
    QVERIFY(button(&atLocation, QStringLiteral("ispis naljepnica"))->isEnabled());
}

void TstLabelPrint::assetListEntryNothingMarked()
{
    TestSession ts;
    labelSettings(ts, 8);
    assetWithStock(ts, QStringLiteral("A1"), "1");
    // Called straight, without a screen or a parent window, while nothing is marked: the message
    // has to come before the choice of output.
    ui::printAssetLabels(ts.session(), nullptr);
    QVERIFY(ts.prompter().picks.isEmpty());
    QCOMPARE(ts.prompter().lastMessage(), QStringLiteral("Nema označenih redova: nijedna naljepnica nije ispisana."));
    // A marked asset prints, "IIS1" holds its label.
    ts.db().exec(QStringLiteral("UPDATE osa SET dali = 1"));
    ts.prompter().pickIndex(1);
    ts.prompter().fileAnswers << ts.path(QStringLiteral("osa.pdf"));
    ui::printAssetLabels(ts.session(), nullptr);
    QVERIFY2(QFileInfo::exists(ts.path(QStringLiteral("osa.pdf"))), qPrintable(ts.prompter().lastMessage()));
    QString error;
    // The asset has a stock of 1, so the label table holds a single row.
    QCOMPARE(reg::readLabelTable(ts.path(QStringLiteral("IIS1.db")), &error).size(), 1);
}

QTEST_MAIN(TstLabelPrint)
#include "tst_labelprint.moc"

void TstLabelPrint::lookAlikeCodesEachReadAsTheirOwn_data()
{
    QTest::addColumn<reg::LabelSource>("source");
    QTest::newRow("asset list") << reg::LabelSource::AssetList;
    QTest::newRow("assets at a location") << reg::LabelSource::LocationAssets;
}

// Codes whose picture names were once one and the same file: each label reads as its own code.
void TstLabelPrint::lookAlikeCodesEachReadAsTheirOwn()
{
    QFETCH(reg::LabelSource, source);
    TestSession ts;
    labelSettings(ts, 8);
    ts.addLocation(L1, QStringLiteral("Zbornica"));
    const QStringList look{QStringLiteral("X-1"), QStringLiteral("X/1"), QStringLiteral("X<1")};
    // A code stored in lower case prints as stored and is encoded in upper case.
    for (const QString &code : look + QStringList{QStringLiteral("x>2")}) {
        assetWithStock(ts, code, "1", QStringLiteral("Stolica"));
        placeRow(ts, code, L1, "1", true);
    }
    ts.db().exec(QStringLiteral("UPDATE osa SET dali = 1"));
    // A picture of X-1 from an earlier print is in the folder already.
    QString error;
    QVERIFY(!reg::writeBarcodePicture(ts.session().folder(), QStringLiteral("X-1"), &error).isEmpty());
    if (source == reg::LabelSource::LocationAssets) {
        ts->view(Table::tkokamo).setOrder(QStringLiteral("sosa"));
        ts->view(Table::tkokamo).setFilter(store::Filter::equals(QStringLiteral("sifratec"), L1));
    }
    const reg::LabelPrintPlan plan = reg::planLabelPrint(ts.session(), source);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QCOMPARE(plan.rows.size(), 4);
    QSet<QString> pictures;
    for (const reg::LabelRow &row : plan.rows)
        pictures.insert(row.alink.toLower());
    QCOMPARE(pictures.size(), 4);
    const QString pdf = ts.path(QStringLiteral("n.pdf"));
    QVERIFY(print::writeLabelsPdf(pdf, plan.layout, plan.rows));
    for (const int dpi : {203, 300})
        QCOMPARE(decodedPages(pdf, dpi, ts.path(QStringLiteral("p"))), look + QStringList{QStringLiteral("X>2")});
}

// Codes with Croatian or Cyrillic letters (and one that Code 128 holds only in a form readers garble)
// get a QR Code in the barcode's place; every marked asset gets its label, the job names those codes.
void TstLabelPrint::codesBeyondCode128ReadBackUnchanged()
{
    TestSession ts;
    labelSettings(ts, 10);
    const QStringList wide{QStringLiteral("ŠK1"), QStringLiteral("ČA"), QStringLiteral("Ж1"), QStringLiteral("ÖL2"),
                           QStringLiteral("ŽČ-0123456789-12345")}; // as long as an asset code gets
    QStringList all = wide;
    for (int i = 1; i <= 8; ++i)
        all << QStringLiteral("K%1").arg(i);
    for (const QString &code : all)
        assetWithStock(ts, code, "1", QStringLiteral("Ormar"));
    ts.db().exec(QStringLiteral("UPDATE osa SET dali = 1"));
    const reg::LabelPrintPlan plan = reg::planLabelPrint(ts.session(), reg::LabelSource::AssetList);
    QVERIFY2(plan.ok(), qPrintable(plan.error));
    QVERIFY(plan.job.problems.isEmpty());
    QCOMPARE(plan.rows.size(), all.size());
    QStringList matrix = plan.job.matrixCodes;
    matrix.sort();
    QStringList expectedMatrix = wide;
    expectedMatrix.sort();
    QCOMPARE(matrix, expectedMatrix);
    for (const QString &code : wide)
        QVERIFY(reg::matrixCodesMessage(plan.job.matrixCodes).contains(code));
    const QString pdf = ts.path(QStringLiteral("n.pdf"));
    print::LabelPrint done;
    QVERIFY(print::writeLabelsPdf(pdf, plan.layout, plan.rows, &done));
    QCOMPARE(done.labels, all.size());
    all.sort();
    for (const int dpi : {203, 300})
        QCOMPARE(decodedPages(pdf, dpi, ts.path(QStringLiteral("p"))), all);
}

void TstLabelPrint::longestCodesReadAtPrinterResolutions_data()
{
    // Per layout: the longest code of letters and digits (Code 128 at its widest, 11 modules a
    // character) whose bars, at two dots of 203 dpi a module, fit the picture box with their quiet
    // zones, which keeps its bars; and an inventory number of 19 characters, as long as they get,
    // which on every layout is too long for bars that read and gets a QR Code.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("square");
    const QList<std::pair<const char *, int>> layouts{
        {"ptouch1", 15}, {"ptouch1bezlok", 15}, {"ptouch1z", 11}, {"ptouch2", 12}, {"ptoucha4", 17},
        {"ptouch24", 8}, {"ptouch2z", 11},      {"ptouch8", 16},  {"ptouch311", 18}, {"ptouch412", 10}};
    for (const auto &[layout, bars] : layouts) {
        QTest::addRow("%s, %d znakova", layout, bars) << QString::fromLatin1(layout) << bars << false;
        QTest::addRow("%s, 19 znakova", layout) << QString::fromLatin1(layout) << 19 << true;
    }
}

// A sheet (or roll) of the longest codes a layout is meant for, printed in black and white at a
// thermal printer's 203 dpi and at 300 dpi: every label reads, its printed code whole.
void TstLabelPrint::longestCodesReadAtPrinterResolutions()
{
    QFETCH(QString, layout);
    QFETCH(int, length);
    QFETCH(bool, square);
    const reg::LabelLayout l = delivered(layout);
    QVERIFY(l.picture);
    QTemporaryDir dir;
    const int count = 12; // a roll prints them on twelve pages
    const QList<reg::LabelRow> rows = longCodeRows(count, length);
    const QStringList expected = sortedCodes(rows);
    const QString pdf = dir.filePath(QStringLiteral("n.pdf"));
    print::LabelPrint done;
    QVERIFY(print::writeLabelsPdf(pdf, l, rows, &done));
    QStringList squares = done.longCodes;
    squares.sort();
    QCOMPARE(squares, square ? expected : QStringList());
    for (const int dpi : {203, 300})
        QCOMPARE(decodedLabels(pdf, dpi, l, count, dir.filePath(QStringLiteral("p%1").arg(dpi))), expected);
    int whole = 0;
    for (const Word &w : pdfWords(pdf))
        whole += expected.contains(w.text) ? 1 : 0;
    QCOMPARE(whole, count);
}

void TstLabelPrint::printerDrawsOnItsOwnDots_data()
{
    // The longest codes that fit at two dots (three at 600 dpi) of the printer's own resolution,
    // which is not a whole multiple of the grid of a PDF.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("length");
    QTest::newRow("Brother 24mm at 180 dpi") << "ptouch24" << 180 << 6;
    QTest::newRow("Brother 24mm at 180 dpi, 19 znakova") << "ptouch24" << 180 << 19;
    QTest::newRow("Zebra (1) at 300 dpi") << "ptouch1z" << 300 << 12;
    QTest::newRow("Avery Zweckform No. 6009 at 600 dpi") << "ptouch412" << 600 << 19;
}

// On a printer the bars are drawn in its own dots: what it prints at its resolution reads.
void TstLabelPrint::printerDrawsOnItsOwnDots()
{
    QFETCH(QString, layout);
    QFETCH(int, dpi);
    QFETCH(int, length);
    const reg::LabelLayout l = delivered(layout);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tiskalnik.pdf"));
    const QList<reg::LabelRow> rows = longCodeRows(6, length);
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(dpi);
        printer.setFullPage(true);
        print::applyLayoutPage(printer, l);
        QCOMPARE(print::renderLabels(printer, l, rows).labels, rows.size());
    }
    QCOMPARE(decodedPages(pdf, dpi, dir.filePath(QStringLiteral("p"))), sortedCodes(rows));
}
