/*
 * Turns the text of a label layout into checked millimetre geometry, or into one Croatian message
 * that names the layout, its source and, where it can, the line. Loading chooses the text, from
 * the working folder or else from the program, and hands it to the parser. The parser first
 * collects the lines by name and then reads them in a fixed order, because page, label and steps
 * must be known before the fit on the page and the boxes can be checked. The first problem ends
 * the parsing, and the layout beside an error is only partly filled, so ok() must be checked
 * before it is used.
 */
#include "register/labellayout.h"

#include "common/datafiles.h"
#include "store/arfajl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QStringList>
#include <cmath>

namespace osa::reg {

namespace {

// Lengths may be off by this much (rounding of published sizes) before a label counts as too large.
constexpr double Slack = 0.05;

class Reader
{
public:
    Reader(const QString &name, const QString &source) : m_name(name), m_source(source) {}

    // Lines count from 1. A 0 stands for a fault of the layout as a whole, such as a missing entry
    // or labels that overrun the page, and leaves the line out of the message.
    QString error(int line, const QString &what) const
    {
        const QString where = QDir::toNativeSeparators(m_source);
        if (line > 0)
            return QStringLiteral("Predložak naljepnica \"%1\" (%2, redak %3): %4").arg(m_name, where).arg(line).arg(what);
        return QStringLiteral("Predložak naljepnica \"%1\" (%2): %3").arg(m_name, where, what);
    }

    // A number written with a decimal comma or point.
    static std::optional<double> number(const QString &text)
    {
        QString t = text.trimmed();
        // The comma is free to be a decimal sign because values are split at ";". "63,5" is read
        // as 63.5, while "1.234,5" turns into "1.234.5" and is refused.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return v;
    }

private:
    QString m_name;
    QString m_source;
};

struct Entry
{
    QStringList parts;
    int line = 0;
};

} // namespace

// Labels fill a page row by row. With 3 columns and 8 rows, index 7 stands in column 1 of row 2,
// and index 25 wraps to position 1 of the next page. The columns must be at least 1, which the
// parser ensures.
QRectF LabelLayout::labelRect(int index) const
{
    const int onPage = perPage() > 0 ? index % perPage() : 0;
    const int col = onPage % columns;
    const int row = onPage / columns;
    return QRectF(left + col * stepAcross, top + row * stepDown, label.width(), label.height());
}

QString layoutFileName(const QString &name)
{
    return name + QStringLiteral(".nlj");
}

// Only "stranica" and "naljepnica" are required. Without the others there is one label per page,
// no margin and a step equal to the label size, so "stranica = 62; 29" with "naljepnica = 62; 29"
// already makes a usable layout, though one without boxes.
LayoutResult parseLayout(const QString &name, const QString &text, const QString &source)
{
    const Reader reader(name, source);
    LayoutResult result;
    LabelLayout &l = result.layout;
    l.name = name;
    l.source = source;

    // A name outside this list is refused, so a misspelt entry is reported rather than ignored. A
    // new entry has to be added here as well as read below.
    static const QStringList known{QStringLiteral("opis"),  QStringLiteral("stranica"), QStringLiteral("naljepnica"),
                                   QStringLiteral("raspored"), QStringLiteral("rub"),  QStringLiteral("korak"),
                                   QStringLiteral("slika"), QStringLiteral("sifra"),   QStringLiteral("naziv"),
                                   QStringLiteral("lokacija")};
    QMap<QString, Entry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // The comment sign cuts the line wherever it stands, so neither a description nor a font
        // name can contain "#".
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // -1 means there is no "=" and 0 that no name precedes it. Only the first "=" divides the
        // line, so the value may contain more of them.
        if (eq <= 0)
            return {l, reader.error(i + 1, QStringLiteral("redak nije oblika \"ime = vrijednost\"."))};
        const QString key = line.left(eq).trimmed().toLower();
        if (!known.contains(key))
            return {l, reader.error(i + 1, QStringLiteral("nepoznato ime \"%1\".").arg(key))};
        QStringList parts = line.mid(eq + 1).split(QLatin1Char(';'));
        for (QString &p : parts)
            p = p.trimmed();
        // A repeated name replaces the earlier line, and messages then point to the later one.
        entries.insert(key, {parts, i + 1});
    }

    // Reads `count` numbers of `key` from its first parts; an error text when they are not numbers.
    auto numbers = [&](const QString &key, int count, QList<double> &out, bool positive) -> QString {
        const Entry e = entries.value(key);
        // Parts beyond `count` are not looked at here, which lets a text box carry its font and
        // words after its four numbers.
        if (e.parts.size() < count)
            return reader.error(e.line, QStringLiteral("\"%1\" traži %2 broja odvojena s \";\".").arg(key).arg(count));
        for (int k = 0; k < count; ++k) {
            const std::optional<double> v = Reader::number(e.parts[k]);
            if (!v)
                return reader.error(e.line, QStringLiteral("\"%1\": \"%2\" nije broj.").arg(key, e.parts[k]));
            // Sizes, counts and steps must be above zero. Margins and box corners are read with
            // `positive` false, because 0 is a proper value for them.
            if (positive ? *v <= 0 : *v < 0)
                return reader.error(e.line, QStringLiteral("\"%1\": %2 mora biti veće od nule.").arg(key, e.parts[k]));
            out << *v;
        }
        return {};
    };

    for (const QString &required : {QStringLiteral("stranica"), QStringLiteral("naljepnica")})
        if (!entries.contains(required))
            return {l, reader.error(0, QStringLiteral("nedostaje \"%1\".").arg(required))};
    // A description may itself contain semicolons, so its parts are joined again; without "opis"
    // the title is empty.
    l.title = entries.value(QStringLiteral("opis")).parts.join(QStringLiteral("; "));

    QList<double> v;
    if (QString e = numbers(QStringLiteral("stranica"), 2, v, true); !e.isEmpty())
        return {l, e};
    l.page = QSizeF(v[0], v[1]);
    // numbers() appends to the list, so it has to be emptied before each use; otherwise v[0] would
    // still be the page width.
    v.clear();
    if (QString e = numbers(QStringLiteral("naljepnica"), 2, v, true); !e.isEmpty())
        return {l, e};
    l.label = QSizeF(v[0], v[1]);
    // Labels touch each other unless "korak" says otherwise.
    l.stepAcross = l.label.width();
    l.stepDown = l.label.height();
    if (entries.contains(QStringLiteral("raspored"))) {
        v.clear();
        if (QString e = numbers(QStringLiteral("raspored"), 2, v, true); !e.isEmpty())
            return {l, e};
        // The values are already above zero, so both counts end up as whole numbers from 1 to 100.
        // That keeps the conversion to int exact and perPage() at 10000 or less.
        if (v[0] != std::floor(v[0]) || v[1] != std::floor(v[1]) || v[0] > 100 || v[1] > 100)
            return {l, reader.error(entries.value(QStringLiteral("raspored")).line,
                                    QStringLiteral("\"raspored\" traži cijeli broj stupaca i redova."))};
        l.columns = int(v[0]);
        l.rows = int(v[1]);
    }
    if (entries.contains(QStringLiteral("rub"))) {
        v.clear();
        if (QString e = numbers(QStringLiteral("rub"), 2, v, false); !e.isEmpty())
            return {l, e};
        l.left = v[0];
        l.top = v[1];
    }
    if (entries.contains(QStringLiteral("korak"))) {
        v.clear();
        if (QString e = numbers(QStringLiteral("korak"), 2, v, true); !e.isEmpty())
            return {l, e};
        l.stepAcross = v[0];
        l.stepDown = v[1];
    }
    // Steps are positive and margins not negative, so the last label reaches furthest right and
    // down, and checking it covers the others. Eight rows of 37.13 mm without a margin end at
    // 297.04 mm, which still fits a page of 297 mm because of the 0.05 mm of Slack.
    const QRectF last = l.labelRect(l.perPage() - 1);
    if (last.right() > l.page.width() + Slack || last.bottom() > l.page.height() + Slack)
        return {l, reader.error(0, QStringLiteral("naljepnice ne stanu na stranicu %1 × %2 mm.")
                                       .arg(QLocale(QLocale::Croatian).toString(l.page.width()),
                                            QLocale(QLocale::Croatian).toString(l.page.height())))};
    // A step below the label size would make neighbours overlap, which matters only with more than
    // one column. The default step equals the width, so a failure here means that "korak" exists
    // and has a line to report.
    if (l.stepAcross + Slack < l.label.width() && l.columns > 1)
        return {l, reader.error(entries.value(QStringLiteral("korak")).line,
                                QStringLiteral("vodoravni korak je manji od širine naljepnice."))};
    if (l.stepDown + Slack < l.label.height() && l.rows > 1)
        return {l, reader.error(entries.value(QStringLiteral("korak")).line,
                                QStringLiteral("okomiti korak je manji od visine naljepnice."))};

    // A box: x; y; width; height, then for texts: font; points; "podebljano"; "lijevo"|"sredina"|"desno".
    auto box = [&](const QString &key, bool isText, std::optional<LabelBox> &out) -> QString {
        // An absent box is no error: the optional stays empty.
        if (!entries.contains(key))
            return {};
        QList<double> b;
        if (QString e = numbers(key, 4, b, false); !e.isEmpty())
            return e;
        const Entry e = entries.value(key);
        LabelBox lb;
        lb.rect = QRectF(b[0], b[1], b[2], b[3]);
        // numbers() lets 0 through for the sake of the corner, so the size needs its own check.
        if (lb.rect.width() <= 0 || lb.rect.height() <= 0)
            return reader.error(e.line, QStringLiteral("\"%1\": širina i visina moraju biti veće od nule.").arg(key));
        // The box is measured against the label, not the page. On a label 60 mm wide, x = 5 with a
        // width of 55 just fits, and x = 6 is refused.
        if (lb.rect.right() > l.label.width() + Slack || lb.rect.bottom() > l.label.height() + Slack)
            return reader.error(e.line, QStringLiteral("\"%1\" izlazi iz naljepnice.").arg(key));
        if (isText) {
            // An empty font part keeps the default font, so "2; 2; 50; 5; ; 10" changes only the
            // size. The size part has no such shortcut: once present, it must be a number above
            // zero.
            if (e.parts.size() > 4 && !e.parts[4].isEmpty())
                lb.font = e.parts[4];
            if (e.parts.size() > 5) {
                const std::optional<double> pt = Reader::number(e.parts[5]);
                if (!pt || *pt <= 0)
                    return reader.error(e.line, QStringLiteral("\"%1\": veličina slova \"%2\" nije broj.").arg(key, e.parts[5]));
                lb.points = *pt;
            }
            // The words may come in any order and in any case. Of several alignments the last one
            // counts, and empty parts, as left by a closing ";", are skipped.
            for (qsizetype k = 6; k < e.parts.size(); ++k) {
                const QString word = e.parts[k].toLower();
                if (word == QLatin1String("podebljano"))
                    lb.bold = true;
                else if (word == QLatin1String("lijevo"))
                    lb.align = LabelBox::Align::Left;
                else if (word == QLatin1String("sredina"))
                    lb.align = LabelBox::Align::Centre;
                else if (word == QLatin1String("desno"))
                    lb.align = LabelBox::Align::Right;
                else if (!word.isEmpty())
                    return reader.error(e.line, QStringLiteral("\"%1\": nepoznata riječ \"%2\".").arg(key, e.parts[k]));
            }
        } else if (e.parts.size() > 4) {
            // Here a closing ";" already counts as a fifth part and is refused.
            return reader.error(e.line, QStringLiteral("\"%1\" traži samo x; y; širinu; visinu.").arg(key));
        }
        // Set only after the checks have passed, so a faulty box never reaches the layout.
        out = lb;
        return {};
    };
    if (QString e = box(QStringLiteral("slika"), false, l.picture); !e.isEmpty())
        return {l, e};
    if (QString e = box(QStringLiteral("sifra"), true, l.code); !e.isEmpty())
        return {l, e};
    if (QString e = box(QStringLiteral("naziv"), true, l.assetName); !e.isEmpty())
        return {l, e};
    if (QString e = box(QStringLiteral("lokacija"), true, l.location); !e.isEmpty())
        return {l, e};
    return result;
}

// The result is empty for a file that is missing, cannot be opened or has no content; loadLayout
// reports all three as not found.
QString deliveredLayoutText(const QString &name)
{
    const QString shipped = shippedDataFile(QStringLiteral("labels/") + layoutFileName(name));
    if (shipped.isEmpty())
        return {};
    QFile file(shipped);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

LayoutResult loadLayout(const QString &workingFolder, const QString &name)
{
    // Once the working folder has a file of this name, it decides alone. If it cannot be read or
    // has a fault, the result is an error about that file and not a silent return to the delivered
    // layout.
    const QString own = store::findNoCase(workingFolder, layoutFileName(name));
    if (!own.isEmpty()) {
        QFile file(own);
        if (!file.open(QIODevice::ReadOnly)) {
            LayoutResult r;
            r.error = QStringLiteral("Predložak naljepnica \"%1\" (%2) nije moguće pročitati.")
                          .arg(name, QDir::toNativeSeparators(own));
            return r;
        }
        return parseLayout(name, QString::fromUtf8(file.readAll()), own);
    }
    const QString text = deliveredLayoutText(name);
    if (text.isEmpty()) {
        LayoutResult r;
        r.error = QStringLiteral("Predložak naljepnica \"%1\" nije pronađen (datoteka %2).").arg(name, layoutFileName(name));
        return r;
    }
    // A delivered layout is named "program: " and its file name in messages, which tells it apart
    // from a file of the user given by its path.
    return parseLayout(name, text, QStringLiteral("program: ") + layoutFileName(name));
}

} // namespace osa::reg
