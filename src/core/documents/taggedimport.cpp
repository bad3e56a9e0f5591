#include "documents/taggedimport.h"

#include "common/formats.h"
#include "documents/acquisitionlines.h"
#include "register/assetentry.h"
#include "session/session.h"
#include "shell/settingsfiles.h"
#include "store/database.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace osa::documents {

using store::Table;

namespace {

const QString FolderSetting = QStringLiteral("korpathevdatoteka");

enum Tag { Code, Name, Quantity, Account, Source, Date, Remark, Total, WrittenOff, End, TagCount };

QString tagText(int tag)
{
    return QStringLiteral("Q%1Q").arg(tag + 1, 2, 10, QLatin1Char('0'));
}

// A number of the file: every dot removed, the comma decimal; empty text is 0.
std::optional<Decimal> fileNumber(QString text)
{
    text.remove(QLatin1Char('.'));
    text = text.trimmed();
    if (text.isEmpty())
        return Decimal();
    if (text.contains(QLatin1Char(' ')))
        return std::nullopt;
    try {
        return Decimal::parse(text);
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
}

QString lineError(int line, const QString &what)
{
    return QStringLiteral("Datoteka nije upisana, ništa nije dodano.\nRedak %1: %2").arg(line).arg(what);
}

} // namespace

QString decodeTaggedText(const QByteArray &bytes)
{
    // Only a byte-order mark names UTF-16 or UTF-32; the decoder drops the mark.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder wide(*marked);
        return wide(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1250("windows-1250");
    return cp1250(bytes);
}

TaggedFile parseTaggedText(const QString &text, const std::function<void(const QString &line)> &progress)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(breaks);
    TaggedFile file;
    // A final line break ends the last line; it does not start another.
    file.lines = int(lines.size()) - (lines.size() > 1 && lines.last().isEmpty() ? 1 : 0);
    QString tags[TagCount];
    for (int t = 0; t < TagCount; ++t)
        tags[t] = tagText(t);

    TaggedRecord current;
    int unfinished = 0; // the first tagged line after the last "Q10Q"
    for (int i = 0; i < file.lines; ++i) {
        QString line = lines.at(i);
        if (progress)
            progress(line);
        int tag = 0;
        while (tag < TagCount && !line.contains(tags[tag]))
            ++tag;
        if (tag == TagCount)
            continue;
        const QString value = line.remove(tags[tag]).trimmed();
        const int number = i + 1;
        if (tag != End && unfinished == 0)
            unfinished = number;
        switch (tag) {
        case Code: current.sosa = value; break;
        case Name: current.imeosa = value; break;
        case Account: current.racun = value; break;
        case Source: current.izvor = value; break;
        case Remark: current.napomena = value; break;
        case Quantity:
        case Total:
        case WrittenOff: {
            const std::optional<Decimal> n = fileNumber(value);
            if (!n) {
                const QString what = tag == Quantity ? QStringLiteral("količina") : tag == Total ? QStringLiteral("nabavna vrijednost")
                                                                                                : QStringLiteral("otpisana vrijednost");
                file.error = lineError(number, QStringLiteral("%1 \"%2\" nije broj.").arg(what, value));
                return file;
            }
            if (tag == Quantity) {
                current.kol = n->roundTo(3);
                current.quantityLine = number;
            } else if (tag == Total)
                current.total = *n;
            else
                current.writtenOff = *n;
            break;
        }
        case Date: {
            const QDate d = value.isEmpty() ? QDate() : parseDate(value);
            if (!value.isEmpty() && !d.isValid()) {
                file.error = lineError(number, QStringLiteral("datum \"%1\" nije datum (dan/mjesec/godina).").arg(value));
                return file;
            }
            if (!isSaneDate(d)) {
                file.error = lineError(number, insaneDateMessage(d));
                return file;
            }
            current.datum = d;
            break;
        }
        case End:
            current.line = number;
            if (current.kol.isNegative()) {
                file.error = lineError(current.quantityLine,
                                       QStringLiteral("količina %1 je negativna.").arg(zarez3(current.kol)));
                return file;
            }
            // A record without quantity adds no line, whatever values it carries.
            if (!current.kol.isZero() && current.writtenOff > current.total) {
                file.error = lineError(number, QStringLiteral("otpisana vrijednost %1 veća je od nabavne vrijednosti %2.")
                                                   .arg(zarez(current.writtenOff), zarez(current.total)));
                return file;
            }
            file.records.append(current);
            unfinished = 0;
            break;
        }
    }
    if (unfinished != 0)
        file.error = lineError(unfinished, QStringLiteral("zapis koji počinje u ovom retku nema kraja (oznake Q10Q)."));
    else if (file.records.isEmpty())
        file.error = QStringLiteral("Datoteka nije upisana, ništa nije dodano.\n"
                                    "U datoteci nema nijednog zapisa s oznakama Q01Q … Q10Q (pročitano redaka: %1).")
                         .arg(file.lines);
    return file;
}

QString TaggedImport::newAssetsWarning() const
{
    if (assetsMade == 0)
        return {};
    return QStringLiteral("Novih osnovnih sredstava bez grupe amortizacije: %1. Upišite im grupu prije obračuna amortizacije.")
        .arg(assetsMade);
}

TaggedImport importTaggedFile(Session &session, const QString &codedok, const QString &path,
                              const std::function<void(const QString &line)> &progress)
{
    session.procedura = QStringLiteral("PROMETPRIMKA.upis.");
    TaggedImport result;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Datoteku %1 nije moguće pročitati: %2").arg(QDir::toNativeSeparators(path), in.errorString());
        return result;
    }
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Datoteku %1 nije moguće pročitati do kraja: %2")
                           .arg(QDir::toNativeSeparators(path), in.errorString());
        return result;
    }
    in.close();

    const TaggedFile file = parseTaggedText(decodeTaggedText(bytes), progress);
    result.lines = file.lines;
    result.records = int(file.records.size());
    if (!file.ok()) {
        result.error = file.error;
        return result;
    }

    QList<const TaggedRecord *> kept;
    for (const TaggedRecord &r : file.records)
        if (!r.kol.isZero())
            kept.append(&r);

    session.requireWriteAccess();
    store::Store &st = session.store();
    store::Transaction tx(session.db());
    store::Statement doc = session.db().prepare(QStringLiteral("SELECT datumtem FROM ") + st.name(Table::tem)
                                                + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 ORDER BY recno LIMIT 1"));
    doc.bind(1, codedok);
    const QDate documentDate = doc.step() ? doc.date(0) : QDate();
    const QStringList keys = session.uniqueNames().names10(int(kept.size()));
    int withCode = 0;
    int made = 0;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const TaggedRecord &r = *kept.at(i);
        session.sosa = r.sosa;
        // A value the line or its new asset cannot hold (a unit value past the field, a quotient
        // past the range) refuses the file like any record that cannot be read; the transaction
        // rolls back.
        try {
            st.append(Table::promet, {{QStringLiteral("codepro"), keys.at(i)},
                                      {QStringLiteral("codedok"), codedok},
                                      {QStringLiteral("datum"), r.datum.isNull() ? documentDate : r.datum},
                                      {QStringLiteral("sosa"), r.sosa},
                                      {QStringLiteral("kol"), QVariant::fromValue(r.kol)},
                                      {QStringLiteral("imeosa"), r.imeosa},
                                      {QStringLiteral("racun"), r.racun},
                                      {QStringLiteral("izvor"), r.izvor},
                                      {QStringLiteral("napomena"), r.napomena},
                                      {QStringLiteral("iznos"), QVariant::fromValue(r.total / r.kol)},
                                      {QStringLiteral("duguje"), QVariant::fromValue(r.writtenOff / r.kol)}});
            if (!r.sosa.trimmed().isEmpty() && reg::assetWithCode(session, r.sosa) == 0) {
                reg::AssetEntry asset;
                asset.sosa = r.sosa;
                asset.imeosa = r.imeosa;
                asset.racun = r.racun;
                asset.izvor = r.izvor;
                asset.napomena = r.napomena;
                reg::appendAsset(session, asset);
                ++made;
            }
        } catch (const store::StoreError &e) {
            result.error = lineError(r.line, e.message());
            return result;
        } catch (const DecimalOverflow &) {
            result.error = lineError(r.line, DecimalOverflow::message());
            return result;
        }
        if (!r.sosa.trimmed().isEmpty())
            ++withCode;
    }
    deleteLinesWithoutCode(session, codedok);
    tx.commit();
    session.sosa.clear();
    result.linesAdded = withCode;
    result.assetsMade = made;

    session.settings().setText(FolderSetting, QFileInfo(path).absolutePath());
    const store::MemWriteResult saved = shell::saveUserSettings(session);
    if (!saved.ok)
        result.settingsError = saved.error;
    return result;
}

TaggedImport chooseAndImportTaggedFile(Session &session, const std::function<void(const QString &line)> &progress)
{
    QString folder = session.settings().text(FolderSetting);
    if (folder.trimmed().isEmpty())
        folder = session.folder();
    const QString path = session.prompter().pickFile(QStringLiteral("upis iz datoteke"), folder,
                                                     QStringLiteral("txt (*.txt)"), false);
    if (path.isEmpty())
        return {};
    TaggedImport result = importTaggedFile(session, session.doc.open.codedok, path, progress);
    if (!result.ok()) {
        session.prompter().inform(QStringLiteral("primka"), result.error, MessageIcon::Stop);
        return result;
    }
    if (!result.newAssetsWarning().isEmpty())
        session.prompter().inform(QStringLiteral("primka"), result.newAssetsWarning(), MessageIcon::Warning);
    if (!result.settingsError.isEmpty())
        session.prompter().inform(QStringLiteral("primka"), result.settingsError, MessageIcon::Warning);
    return result;
}

} // namespace osa::documents
