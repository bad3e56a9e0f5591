/*
 * Fills the session's open store with a made-up school: identity settings, code lists, assets,
 * documents and placements, with the random draws coming from one seeded number sequence.
 * generate() runs the steps inside one transaction. The plan comes first and lives in memory:
 * planAssets() chooses what is bought, and planDocuments() spreads it over dated documents and
 * gives the codes. The write steps then turn that plan into rows. Assets and documents refer to
 * each other by vector position, so neither vector may be reordered once those positions have been
 * taken.
 */
#include "demo/demogenerator.h"

#include "common/decimal.h"
#include "common/formats.h"
#include "session/session.h"
#include "demo/democatalogue.h"
#include "demo/oib.h"
#include "documents/depreciationdocument.h"
#include "documents/disposalvaluation.h"
#include "store/database.h"

#include <algorithm>
#include <functional>

namespace osa::demo {

using store::Table;

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs of blanks count as one separator and an empty text gives an empty list, which is how a kind
// without locations ends up with no candidates in writePlacements().
QStringList words(const char *text)
{
    return utf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Weekend dates move back to the Friday before: the school books on working days.
QDate workingDay(QDate d)
{
    // Qt numbers Saturday 6 and Sunday 7, so at most two steps are taken. The result may fall in
    // the month before: Sunday 1 September 2024 becomes Friday 30 August.
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

// The first four kinds are acquisitions: they share rank 0 in dayRank() and the common path after
// the switch in writeDocuments(). The last three have a case of their own there.
enum class DocumentKind { Purchase, Books, Donation, TakeOver, Correction, Disposal, Depreciation };

// On one day the acquisitions come first, then the corrections and disposals, the depreciation last.
int dayRank(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Correction:
        return 1;
    case DocumentKind::Disposal:
        return 2;
    case DocumentKind::Depreciation:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// One planned purchase. planAssets() sets the kind, name, quantity, price and order;
// planDocuments() adds the dates, documents, codes and special cases; the write steps only read
// it.
struct DemoGenerator::Asset
{
    // Points into the catalogue's own storage. planDocuments() compares these pointers to tell
    // purchases of the same kind, so the catalogue must return the same objects on every call.
    const DemoKind *kind = nullptr;
    QString name;
    QString sosa;
    int erbe = 0;
    QString protukonto;
    QString izvor;
    QString napomena;
    Decimal price;
    Decimal writtenOff; // per unit, on assets taken over with part of their value written off
    int quantity = 0;
    int year = 0;
    QDate bought;
    QDate inUse; // datumu, when it differs from the acquisition date
    // Position in the vector planDocuments() returns, not a document number. It stays valid
    // because that vector is only appended to.
    int document = -1;
    int extraQuantity = 0; // pieces bought later on another document
    Decimal extraPrice;
    QDate extraBought;
    int extraDocument = -1;
    bool numbered = false;
    Decimal correction; // amount of the value correction, on the one asset that has one
    int disposed = 0;   // pieces disposed of, on the one asset partly disposed of
    int order = 0; // position in the plan, for a stable sort
};

// A planned document; its lines are not stored here but found through Asset::document and
// Asset::extraDocument. Only corrections and disposals point at their asset themselves.
struct DemoGenerator::Document
{
    DocumentKind kind = DocumentKind::Purchase;
    QDate date;
    int asset = -1; // the asset of a correction or a disposal
};

// Today is read from the session's clock once, so the whole run works with one last day. The same
// seed on a later day can therefore give a different school.
DemoGenerator::DemoGenerator(Session &session, quint64 seed)
    : m_session(session), m_state(seed), m_lastDay(session.clock().today())
{
}

// splitmix64: the same numbers on every platform and compiler, unlike the standard distributions.
quint64 DemoGenerator::next()
{
    // Unsigned arithmetic wraps modulo 2^64, which the mixing relies on. Each call advances
    // m_state, so adding, dropping or moving a draw anywhere shifts the values of the draws after
    // it.
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Both ends are included: between(1, 3) gives 1 + next() % 3, that is 1, 2 or 3. An empty or
// one-value range returns low without drawing, so the number of draws depends on the data.
int DemoGenerator::between(int low, int high)
{
    if (high <= low)
        return low;
    return low + int(next() % quint64(high - low + 1));
}

// chance(12) holds for the 12 values 1 to 12 out of 100, and takes one draw whatever the outcome.
bool DemoGenerator::chance(int percent)
{
    return between(1, 100) <= percent;
}

// The order of the steps matters: they share one number sequence, and planDocuments() sorts the
// assets and gives them the codes the later steps write. An exception from a step leaves before
// the commit.
DemoCounts DemoGenerator::generate()
{
    DemoCounts counts;
    store::Transaction tx(m_session.db());
    writeIdentity();
    writeCodeLists(counts);
    std::vector<Asset> assets = planAssets();
    const std::vector<Document> documents = planDocuments(assets);
    writeAssets(assets, counts);
    writeDocuments(documents, assets, counts);
    writePlacements(assets, counts);
    tx.commit();
    return counts;
}

void DemoGenerator::writeIdentity()
{
    const DemoIdentity id = demoIdentity();
    // The first digit is drawn from 1 to 9 so that it is not zero; nine more digits follow, and
    // the check digit computed over those ten makes eleven.
    QString oib = QString::number(between(1, 9));
    while (oib.size() < 10)
        oib += QString::number(between(0, 9));
    oib += QString::number(oibCheckDigit(oib));
    store::Settings &s = m_session.settings();
    s.setText(QStringLiteral("korime1"), id.name);
    s.setText(QStringLiteral("korime2"), id.address);
    s.setText(QStringLiteral("koroib"), oib);
    s.setText(QStringLiteral("korkontoizvor"), id.fundingSource);
}

void DemoGenerator::writeCodeLists(DemoCounts &counts)
{
    store::Store &st = m_session.store();
    for (const DemoAccount &a : demoAccounts()) {
        st.append(Table::kpl, {{QStringLiteral("racun"), utf8(a.racun)},
                               {QStringLiteral("imerac"), utf8(a.imerac)},
                               {QStringLiteral("protukonto"), utf8(a.protukonto)}});
        ++counts.accounts;
    }
    for (const DemoGroup &g : demoGroups()) {
        st.append(Table::gra, {{QStringLiteral("sgra"), utf8(g.sgra)},
                               {QStringLiteral("imegra"), utf8(g.imegra)},
                               {QStringLiteral("stopagra"), utf8(g.stopagra)}});
        ++counts.groups;
    }
    for (const DemoLocation &l : demoLocations()) {
        st.append(Table::tecaj, {{QStringLiteral("sifratec"), utf8(l.sifratec)},
                                 {QStringLiteral("imetec"), utf8(l.imetec)},
                                 {QStringLiteral("zaduzen"), utf8(l.zaduzen)}});
        ++counts.locations;
    }
}

// Takes each catalogue entry once, then fills up with repeat purchases. The first part is not
// limited by AssetCount, so a larger catalogue gives a longer plan.
std::vector<DemoGenerator::Asset> DemoGenerator::planAssets()
{
    std::vector<Asset> plan;
    auto add = [&](const DemoKind &kind, const QString &name) {
        Asset a;
        a.kind = &kind;
        a.name = name;
        a.quantity = between(kind.quantityMin, kind.quantityMax);
        // The draw is in cents and the factor 1000 turns cents into raw units: 250.50 euros is
        // 25050 cents and 25050000 raw. The cast comes before the multiplication because from
        // 21474.84 euros on the product no longer fits a 32-bit int.
        a.price = Decimal::fromRaw(qint64(between(kind.priceMin * 100, kind.priceMax * 100)) * 1000);
        // The counter account is copied from the account list; a kind whose account is not in that
        // list keeps an empty one.
        for (const DemoAccount &acc : demoAccounts())
            if (qstrcmp(acc.racun, kind.racun) == 0)
                a.protukonto = utf8(acc.protukonto);
        a.order = int(plan.size());
        plan.push_back(a);
    };
    for (const DemoKind &k : demoKinds())
        add(k, utf8(k.name));
    for (const DemoKind &k : demoBooks())
        add(k, utf8(k.name));

    // Later purchases of the same kinds, under their newer names where the kind has them.
    std::vector<const DemoKind *> repeatable;
    for (const DemoKind &k : demoKinds())
        if (!k.once)
            repeatable.push_back(&k);
    std::vector<int> bought(repeatable.size(), 0);
    // The check for an empty list ends the loop when no kind may be bought again. Books are not
    // drawn here; they get further copies through the extra purchases in planDocuments().
    while (int(plan.size()) < AssetCount && !repeatable.empty()) {
        const size_t i = size_t(between(0, int(repeatable.size()) - 1));
        const DemoKind &k = *repeatable[i];
        const QStringList variants = utf8(k.variants).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // Counts the later purchases of this kind. With variants "A|B" the first later purchase is
        // named A, the second B, and from the third on the kind's own name returns.
        const int n = bought[i]++;
        add(k, n < variants.size() ? variants[n] : utf8(k.name));
    }
    return plan;
}

// Works in a fixed sequence: documents per year, a year and document for each asset, dates and
// extras, then sorting and codes, and last the documents that point at an asset. Positions in
// assets may be stored only after the sort.
std::vector<DemoGenerator::Document> DemoGenerator::planDocuments(std::vector<Asset> &assets)
{
    // With a clock set before FirstYear this still leaves one year, so the per-year vectors are
    // not empty and the year draws have a valid range.
    const int lastYear = std::max(FirstYear, m_lastDay.year());
    auto dayIn = [&](int year, int fromMonth, int toMonth) {
        QDate from(year, fromMonth, 1);
        // The first day of the following month minus one day gives the month's last day, whatever
        // its length.
        QDate to = QDate(year, toMonth, 1).addMonths(1).addDays(-1);
        if (to > m_lastDay)
            to = m_lastDay;
        // Happens when the whole window lies in the future. If today is 10 March, a window from
        // September to October shrinks to 10 March itself, or to the Friday before if that is a
        // weekend.
        if (from > to)
            from = to;
        return workingDay(from.addDays(between(0, int(from.daysTo(to)))));
    };

    std::vector<Document> docs;
    std::vector<std::vector<int>> equipmentDocs(size_t(lastYear - FirstYear + 1));
    std::vector<int> bookDocs(size_t(lastYear - FirstYear + 1));
    for (int y = FirstYear; y <= lastYear; ++y) {
        // Two or three purchases, each with its own share of the year: two give months 1-6 and
        // 7-12, three give 1-4, 5-8 and 9-12.
        const int purchases = 1 + between(1, 2);
        for (int i = 0; i < purchases; ++i) {
            // The position is noted before the push, so it is the one the new document is about to
            // take.
            equipmentDocs[size_t(y - FirstYear)].push_back(int(docs.size()));
            docs.push_back({DocumentKind::Purchase, dayIn(y, 1 + i * 12 / purchases, (i + 1) * 12 / purchases), -1});
        }
        if (y == 2020 || y == 2024)
            docs.push_back({DocumentKind::Donation, dayIn(y, 5, 6), -1});
        if (y == 2021)
            docs.push_back({DocumentKind::TakeOver, dayIn(y, 9, 9), -1});
        bookDocs[size_t(y - FirstYear)] = int(docs.size());
        docs.push_back({DocumentKind::Books, dayIn(y, 9, 10), -1});
    }

    auto isBook = [](const Asset &a) { return qstrcmp(a.kind->racun, "02411") == 0; };
    for (Asset &a : assets) {
        int year = between(FirstYear, lastYear);
        // A later purchase of a kind comes after its first one.
        for (const Asset &earlier : assets) {
            if (&earlier == &a)
                break;
            // Only assets earlier in the plan are compared, and their years are already settled.
            // If the first purchase is in 2021 and this one drew 2020, it moves to 2022. At the
            // last year there is no room left, so several purchases may share it.
            if (earlier.kind == a.kind && year <= earlier.year)
                year = std::min(lastYear, earlier.year + 1);
        }
        a.year = year;
        const auto &choices = equipmentDocs[size_t(year - FirstYear)];
        a.document = isBook(a) ? bookDocs[size_t(year - FirstYear)]
                               : choices[size_t(between(0, int(choices.size()) - 1))];
    }
    // The donations and the equipment taken over get a few of their year's purchases each.
    for (size_t d = 0; d < docs.size(); ++d) {
        if (docs[d].kind != DocumentKind::Donation && docs[d].kind != DocumentKind::TakeOver)
            continue;
        int moved = 0;
        for (Asset &a : assets) {
            // Takes at most four assets, in plan order, and only from ordinary purchases, so what
            // one donation or takeover has received is not taken by another. One that receives
            // nothing is skipped when the documents are written.
            if (moved < 4 && !isBook(a) && a.year == docs[d].date.year()
                && docs[size_t(a.document)].kind == DocumentKind::Purchase) {
                a.document = int(d);
                ++moved;
            }
        }
    }

    for (Asset &a : assets) {
        const bool book = isBook(a);
        const int year = a.year;
        const Document &doc = docs[size_t(a.document)];
        // An invoice dated earlier can fall in the year before the document's, so bought.year()
        // may differ from year. The correction and disposal below go by bought.
        a.bought = doc.date;
        // Now and then the invoice is dated a few days before the document.
        if (chance(10))
            a.bought = workingDay(doc.date.addDays(-between(1, 10)));
        if (chance(15))
            a.inUse = std::min(m_lastDay, a.bought.addDays(between(3, 30)));
        a.izvor = doc.kind == DocumentKind::Donation ? QStringLiteral("9112") : QStringLiteral("91111");
        if (doc.kind == DocumentKind::Donation)
            a.napomena = QStringLiteral("donacija");
        if (doc.kind == DocumentKind::TakeOver) {
            a.napomena = QStringLiteral("preuzeto od osnivača");
            // 30 to 60 percent of the unit price, rounded to cents: 500.00 at 40 percent gives
            // 200.00.
            a.writtenOff = Decimal::mulDiv(a.price, Decimal::fromInt(between(30, 60)), Decimal::fromInt(100)).roundTo(2);
        }
        // More pieces of the same asset bought later.
        if (!a.kind->once || book) {
            // Requiring a later year to exist keeps the next draw within the per-year vectors. It
            // also puts the extra pieces on a different document from the first ones.
            if (year < lastYear && chance(12)) {
                const int y2 = between(year + 1, lastYear);
                // One branch is a temporary vector, so the conditional gives a temporary in both
                // cases; the const reference keeps it alive to the end of the block.
                const auto &later = book ? std::vector<int>{bookDocs[size_t(y2 - FirstYear)]}
                                         : equipmentDocs[size_t(y2 - FirstYear)];
                a.extraDocument = later[size_t(between(0, int(later.size()) - 1))];
                a.extraBought = docs[size_t(a.extraDocument)].date;
                // Between one piece and half the first quantity; the inner maximum covers a
                // quantity of 1, where the half is 0.
                a.extraQuantity = between(1, std::max(1, a.quantity / 2));
                a.extraPrice = Decimal::mulDiv(a.price, Decimal::fromInt(between(100, 115)), Decimal::fromInt(100))
                                   .roundTo(2);
            }
        }
    }

    // Codes and ordinals follow the order of acquisition.
    std::stable_sort(assets.begin(), assets.end(), [&](const Asset &x, const Asset &y) {
        // Sorts by the document's date, not the invoice date in bought. Assets of one day keep
        // their plan order.
        if (docs[size_t(x.document)].date != docs[size_t(y.document)].date)
            return docs[size_t(x.document)].date < docs[size_t(y.document)].date;
        return x.order < y.order;
    });
    int numbered = 0;
    for (size_t i = 0; i < assets.size(); ++i) {
        Asset &a = assets[i];
        a.erbe = int(i) + 1;
        // Zero-padded to six digits, so 7 becomes 000007 and comparing codes as text gives the
        // same order as comparing ordinals. writeDocuments() sorts its lines that way.
        a.sosa = QStringLiteral("%1").arg(a.erbe, 6, 10, QLatin1Char('0'));
        // Only small lots on these two accounts qualify, six pieces at most with the extra ones
        // counted, and only where the kind has a location. No more than ten assets are numbered.
        const bool numberable = (qstrcmp(a.kind->racun, "02211") == 0 || qstrcmp(a.kind->racun, "02262") == 0)
                                && a.quantity + a.extraQuantity <= 6 && *a.kind->locations;
        if (numberable && numbered < 10 && chance(40)) {
            a.numbered = true;
            ++numbered;
        }
    }

    // One value correction and one partial disposal in earlier years, and the depreciation of
    // every year that has ended.
    const int lastFullYear = m_lastDay.year() - 1;
    // Draws one of the assets that satisfy the condition and returns its position, or -1 when
    // there is none; the document in question is then left out.
    auto pick = [&](const std::function<bool(const Asset &)> &fits) {
        std::vector<int> found;
        for (size_t i = 0; i < assets.size(); ++i)
            if (fits(assets[i]))
                found.push_back(int(i));
        return found.empty() ? -1 : found[size_t(between(0, int(found.size()) - 1))];
    };
    const int corrected = pick([&](const Asset &a) {
        // The two years keep the correction inside a year that has ended, so a depreciation dated
        // 31 December of the same year follows it.
        return !isBook(a) && qstrcmp(a.kind->racun, "02621") != 0 && a.price >= Decimal::fromInt(1000)
               && a.bought.year() + 2 <= lastFullYear;
    });
    if (corrected >= 0) {
        Asset &a = assets[size_t(corrected)];
        a.correction = Decimal::mulDiv(a.price, Decimal::fromInt(between(15, 25)), Decimal::fromInt(100)).roundTo(2);
        docs.push_back({DocumentKind::Correction,
                        workingDay(QDate(a.bought.year() + 2, 7, 1).addDays(between(0, 60))), corrected});
    }
    const int disposed = pick([&](const Asset &a) {
        // Numbered assets are left out, so no numbered piece has to be withdrawn. Requiring a
        // purchase before the last full year puts it ahead of the disposal in June.
        return qstrcmp(a.kind->racun, "02212") == 0 && a.quantity >= 10 && !a.numbered
               && a.bought.year() < lastFullYear;
    });
    if (disposed >= 0) {
        Asset &a = assets[size_t(disposed)];
        // At most a fifth of the first purchase, but at least two: 10 pieces give 2, 30 give 2 to
        // 6. Some pieces thus remain for writePlacements().
        a.disposed = between(2, std::max(2, a.quantity / 5));
        docs.push_back({DocumentKind::Disposal, workingDay(QDate(lastFullYear, 6, 15)), disposed});
    }
    for (int y = FirstYear; y <= lastFullYear; ++y)
        docs.push_back({DocumentKind::Depreciation, QDate(y, 12, 31), -1});
    return docs;
}

void DemoGenerator::writeAssets(const std::vector<Asset> &assets, DemoCounts &counts)
{
    store::Store &st = m_session.store();
    for (const Asset &a : assets) {
        // The asset's row holds no quantity, price or date; those are written with the document
        // lines that carry the same sosa.
        st.append(Table::osa, {{QStringLiteral("sosa"), a.sosa},
                               {QStringLiteral("imeosa"), a.name},
                               {QStringLiteral("racun"), utf8(a.kind->racun)},
                               {QStringLiteral("racun1"), a.protukonto},
                               {QStringLiteral("sgra"), utf8(a.kind->sgra)},
                               {QStringLiteral("izvor"), a.izvor},
                               {QStringLiteral("napomena"), a.napomena},
                               {QStringLiteral("erbe"), a.erbe}});
        ++counts.assets;
    }
}

void DemoGenerator::writeDocuments(const std::vector<Document> &documents, const std::vector<Asset> &assets,
                                   DemoCounts &counts)
{
    store::Store &st = m_session.store();
    // Positions are sorted instead of the documents, because the assets refer to documents by
    // their place in the unsorted vector.
    std::vector<size_t> order(documents.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        if (documents[x].date != documents[y].date)
            return documents[x].date < documents[y].date;
        return dayRank(documents[x].kind) < dayRank(documents[y].kind);
    });

    qint64 number = 0;
    // Takes the next number and returns the codedok that ties the document's lines to it. The
    // two-letter ending tells the kind: pr for acquisitions, io for corrections, ra for disposals.
    auto header = [&](const QString &kind, const QDate &date, const QString &description) {
        const QString codedok = matibroj(m_session.uniqueNames().name8()) + kind;
        st.append(Table::tem, {{QStringLiteral("brojtem"), ++number},
                               {QStringLiteral("codedok"), codedok},
                               {QStringLiteral("datumtem"), date},
                               {QStringLiteral("imetem"), description}});
        ++counts.documents;
        return codedok;
    };
    auto line = [&](const QString &codedok, const Asset &a, const QDate &datum) {
        return QVariantMap{{QStringLiteral("codedok"), codedok},
                           {QStringLiteral("codepro"), m_session.uniqueNames().name10()},
                           {QStringLiteral("sosa"), a.sosa},
                           {QStringLiteral("imeosa"), a.name},
                           {QStringLiteral("datum"), datum}};
    };

    for (const size_t d : order) {
        const Document &doc = documents[d];
        const QString date = dateText(doc.date);
        switch (doc.kind) {
        case DocumentKind::Depreciation: {
            documents::DepreciationFields fields;
            // This document is created outside header(), so the number is only proposed here and
            // counted after success. A refusal becomes a StoreError, which ends the whole
            // generation before its commit.
            fields.broj = number + 1;
            fields.datum = doc.date;
            fields.godina = doc.date.year();
            fields.opis = QStringLiteral("amortizacija %1").arg(doc.date.year());
            const documents::DepreciationCreation made = documents::createDepreciationDocument(m_session, fields);
            if (!made.created)
                throw store::StoreError(made.message.text);
            ++number;
            ++counts.documents;
            ++counts.depreciations;
            counts.lines += made.run.lines;
            continue;
        }
        case DocumentKind::Correction: {
            const Asset &a = assets[size_t(doc.asset)];
            const QString codedok = header(QStringLiteral("io"), doc.date,
                                           QStringLiteral("investicijsko održavanje ") + date);
            QVariantMap v = line(codedok, a, doc.date);
            v.insert(QStringLiteral("kol"), 1);
            v.insert(QStringLiteral("iznos"), QVariant::fromValue(a.correction));
            v.insert(QStringLiteral("napomena"), QStringLiteral("zamjena dotrajalih dijelova i servis"));
            st.append(Table::promet, v);
            ++counts.lines;
            ++counts.corrections;
            continue;
        }
        case DocumentKind::Disposal: {
            const Asset &a = assets[size_t(doc.asset)];
            const QString codedok = header(QStringLiteral("ra"), doc.date, QStringLiteral("rashod ") + date);
            QVariantMap v = line(codedok, a, doc.date);
            v.insert(QStringLiteral("kol"), a.disposed);
            v.insert(QStringLiteral("racun"), utf8(a.kind->racun));
            v.insert(QStringLiteral("racun1"), a.protukonto);
            v.insert(QStringLiteral("izvor"), a.izvor);
            st.append(Table::promet, v);
            // The values that leave with the pieces, as the disposal's printout fixes them.
            m_session.datdo = doc.date;
            // The header and the line are already stored when this is called, since it is given
            // only the codedok to find them by.
            documents::valueDisposal(m_session, codedok);
            ++counts.lines;
            ++counts.disposals;
            continue;
        }
        default:
            break;
        }

        struct Line
        {
            const Asset *asset;
            bool extra;
        };
        std::vector<Line> lines;
        for (const Asset &a : assets) {
            if (a.document == int(d))
                lines.push_back({&a, false});
            if (a.extraDocument == int(d))
                lines.push_back({&a, true});
        }
        // A document no asset refers to gets no header, so it uses up no number and the numbering
        // stays without gaps.
        if (lines.empty())
            continue;
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Line &x, const Line &y) { return x.asset->sosa < y.asset->sosa; });

        QString description = QStringLiteral("primka ") + date;
        if (doc.kind == DocumentKind::Books)
            description += QStringLiteral(" - knjige za školsku knjižnicu");
        else if (doc.kind == DocumentKind::Donation)
            description += QStringLiteral(" - donacija opreme");
        else if (doc.kind == DocumentKind::TakeOver)
            description += QStringLiteral(" - oprema preuzeta od osnivača");
        const QString codedok = header(QStringLiteral("pr"), doc.date, description);

        for (const Line &l : lines) {
            const Asset &a = *l.asset;
            QVariantMap v = line(codedok, a, l.extra ? a.extraBought : a.bought);
            v.insert(QStringLiteral("racun"), utf8(a.kind->racun));
            if (l.extra) {
                v.insert(QStringLiteral("kol"), QVariant::fromValue(Decimal::fromInt(a.extraQuantity)));
                v.insert(QStringLiteral("iznos"), QVariant::fromValue(a.extraPrice));
            } else {
                // An in-use date is written only when it differs from the purchase date, for
                // instance not when limiting it to today made the two equal.
                if (a.inUse.isValid() && a.inUse != a.bought)
                    v.insert(QStringLiteral("datumu"), a.inUse);
                v.insert(QStringLiteral("kol"), QVariant::fromValue(Decimal::fromInt(a.quantity)));
                v.insert(QStringLiteral("iznos"), QVariant::fromValue(a.price));
                v.insert(QStringLiteral("duguje"), QVariant::fromValue(a.writtenOff));
            }
            st.append(Table::promet, v);
            ++counts.lines;
        }
    }
}

// Spreads each asset's remaining pieces over rooms, with one tkokamo row per room and, for
// numbered assets, one brojevi row per piece.
void DemoGenerator::writePlacements(const std::vector<Asset> &assets, DemoCounts &counts)
{
    store::Store &st = m_session.store();
    for (const Asset &a : assets) {
        QStringList candidates = words(a.kind->locations);
        const int total = a.quantity + a.extraQuantity - a.disposed;
        int piece = 0;
        // A few assets are not yet placed at all, a few only in part: the register shows them as
        // unplaced ("neraspoređeno").
        const int roll = candidates.isEmpty() ? 0 : between(1, 100);
        int placed = roll > 6 ? total : 0;
        if (roll > 6 && roll <= 18 && total >= 2)
            placed -= between(1, std::max(1, total / 4));

        // Limiting the rooms to the pieces placed gives each room at least one. With nothing
        // placed there are no rooms, and the loop below does not run.
        const int places = std::min<int>({int(candidates.size()), between(1, 3), placed});
        // Shuffles the candidates by swapping from the end, so the first few kept below are a
        // random choice without repeats. They are then sorted by number, which puts 9 before 10,
        // unlike text order.
        for (int i = int(candidates.size()) - 1; i > 0; --i)
            candidates.swapItemsAt(i, between(0, i));
        candidates = candidates.mid(0, places);
        std::sort(candidates.begin(), candidates.end(),
                  [](const QString &x, const QString &y) { return x.toInt() < y.toInt(); });

        auto addNumber = [&](const QString &sifratec) {
            // The piece counter runs on across rooms and unplaced pieces, so numbers do not repeat
            // within an asset: 000007/1, 000007/2 and so on.
            const QString broj = a.sosa + QLatin1Char('/') + QString::number(++piece);
            st.append(Table::brojevi, {{QStringLiteral("broj"), broj},
                                       {QStringLiteral("sosa"), a.sosa},
                                       {QStringLiteral("sifratec"), sifratec},
                                       {QStringLiteral("kol"), 1},
                                       {QStringLiteral("imeosa"), a.name}});
            ++counts.numbers;
            return broj;
        };

        int left = placed;
        for (int i = 0; i < places; ++i) {
            const int remaining = places - i - 1;
            // Leaves one piece for each room still to come, and the last room takes the rest. With
            // 5 pieces and 3 rooms the first gets 1 to 3; if it gets 3, the others get 1 each.
            const int kol = remaining == 0 ? left : between(1, left - remaining);
            left -= kol;
            QStringList numbers;
            if (a.numbered)
                for (int n = 0; n < kol; ++n)
                    numbers << addNumber(candidates[i]);
            st.append(Table::tkokamo, {{QStringLiteral("sosa"), a.sosa},
                                       {QStringLiteral("sifratec"), candidates[i]},
                                       {QStringLiteral("kol"), kol},
                                       {QStringLiteral("imeosa"), a.name},
                                       {QStringLiteral("erbe"), a.erbe},
                                       {QStringLiteral("brojevi"), numbers.join(QStringLiteral(", "))}});
            ++counts.placements;
        }
        // Numbered pieces that stand nowhere yet keep an empty location.
        if (a.numbered)
            while (piece < total)
                addNumber(QString());
    }
}

} // namespace osa::demo
