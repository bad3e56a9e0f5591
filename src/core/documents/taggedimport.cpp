/*
 * Turns tagged text of acquisition lines into records and writes them into a document. A reader
 * takes one line at a time, keeps a single current record and hands it out at each end tag; the
 * parser of a whole text and the file import both drive it and call finish() once the lines are
 * over. The import writes records as they end, inside one transaction, so an error at any line
 * leaves before commit and nothing stays. The dialog function at the end only picks the file and
 * shows the messages.
 */
#include "documents/taggedimport.h"
#include "documents/registerlines.h"

#include "common/checkedfile.h"
#include "common/formats.h"
#include "documents/acquisitionlines.h"
#include "documents/taggedlines.h"
#include "register/assetentry.h"
#include "session/session.h"
#include "shell/settingsfiles.h"
#include "store/database.h"
#include "store/store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace osa::documents {

using store::Table;

namespace {

const QString FolderSetting = QStringLiteral("korpathevdatoteka");

// The position is both the number in the mark and the search order, and it indexes m_tags: Code is
// 0 and "Q01Q", End is 9 and "Q10Q". A tag put in the middle would renumber those after it.
// TagCount doubles as "no tag found".
enum Tag { Code, Name, Quantity, Account, Source, Date, Remark, Total, WrittenOff, End, TagCount };

QString tagText(int tag)
{
    return QStringLiteral("Q%1Q").arg(tag + 1, 2, 10, QLatin1Char('0'));
}

// A number of the file: every dot removed, the comma decimal; empty text is 0.
std::optional<Decimal> fileNumber(QString text)
{
    // A dot never marks decimals here: "1.234,5" becomes "1234,5", and "12.50" is read as 1250.
    text.remove(QLatin1Char('.'));
    text = text.trimmed();
    if (text.isEmpty())
        return Decimal();
    // Outer blanks are gone by now, so this refuses a space inside the number, as in "1 234".
    if (text.contains(QLatin1Char(' ')))
        return std::nullopt;
    // A number too large for Decimal ends like text that is no number, so the reader can name its
    // line instead of letting the exception out.
    try {
        return Decimal::parse(text);
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
}

// The text goes in after the line number, so a "%1" that a file value brought into `what` is left
// as it stands.
QString lineError(int line, const QString &what)
{
    return QStringLiteral("Datoteka nije upisana, ništa nije dodano.\nRedak %1: %2").arg(line).arg(what);
}

} // namespace

QString decodeTaggedText(const QByteArray &bytes)
{
    // taggedEncoding works on a device, hence the buffer around the bytes; the decoder then starts
    // again from the first byte.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QStringDecoder decoder(taggedEncoding(buffer).constData());
    return decoder(bytes);
}

TaggedReader::TaggedReader()
{
    // The header gives the array a plain size because the enum is local to this file; a new tag
    // without a larger array stops the build here.
    static_assert(sizeof(m_tags) / sizeof(m_tags[0]) == TagCount);
    for (int t = 0; t < TagCount; ++t)
        m_tags[t] = tagText(t);
}

// The null result lets line() return the failure directly. Once m_error is set, later lines are
// neither counted nor read. The line named may be earlier than the one being read, as with a
// negative quantity.
const TaggedRecord *TaggedReader::fail(int line, const QString &what)
{
    m_error = lineError(line, what);
    return nullptr;
}

const TaggedRecord *TaggedReader::line(QStringView text)
{
    if (!ok())
        return nullptr;
    // Counted before any test, so blank and untagged lines keep the numbers in messages equal to
    // those of the text.
    const int number = ++m_lines;
    if (text.contains(QChar(u'\0')))
        return fail(number, QStringLiteral("sadrži znak NUL (bajt 0); datoteka nije tekst."));
    if (!text.trimmed().isEmpty()) {
        // One control character other than a tab makes the line unreadable but does not refuse it
        // yet; finish() asks m_text for the verdict on the whole text.
        bool readable = true;
        for (QChar c : text)
            if (c != QLatin1Char('\t') && isControlCharacter(c)) {
                readable = false;
                break;
            }
        m_text.line(number, false, readable);
    }
    int tag = 0;
    // The tag may stand anywhere in the line and the lowest number wins: "Q03Q5Q01Q" is a code
    // line with the value "Q03Q5".
    while (tag < TagCount && !text.contains(m_tags[tag]))
        ++tag;
    if (tag == TagCount)
        return nullptr;
    const QString value = text.toString().remove(m_tags[tag]).trimmed();
    // Keeps the first tagged line since the last end, which finish() names if no end follows. An
    // end tag alone opens nothing: it is a complete record made of carried values.
    if (tag != End && m_unfinished == 0)
        m_unfinished = number;
    // The record is not cleared at its end, which is how values carry over. A tag with nothing
    // after it does clear: a bare "Q07Q" empties the remark.
    TaggedRecord &current = m_current;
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
            return fail(number, QStringLiteral("%1 \"%2\" nije broj.").arg(what, value));
        }
        if (tag == Quantity) {
            // Rounded before the test for zero: 0,0004 becomes 0, so its record adds no line. The
            // unit values are divided by this rounded quantity too.
            current.kol = n->roundTo(3);
            current.quantityLine = number;
        } else if (tag == Total)
            current.total = *n;
        else
            current.writtenOff = *n;
        break;
    }
    case Date: {
        // Text that is no date and a real date out of range get different messages. Empty text is
        // a null date and skips the first test.
        const QDate d = value.isEmpty() ? QDate() : parseDate(value);
        if (!value.isEmpty() && !d.isValid())
            return fail(number, QStringLiteral("datum \"%1\" nije datum (dan/mjesec/godina).").arg(value));
        if (!isSaneDate(d))
            return fail(number, insaneDateMessage(d));
        current.datum = d;
        break;
    }
    case End:
        current.line = number;
        // Judged only at the end of the record, so a later quantity line of the same record can
        // still replace a negative one.
        if (current.kol.isNegative())
            return fail(current.quantityLine, QStringLiteral("količina %1 je negativna.").arg(zarez3(current.kol)));
        // A record without quantity adds no line, whatever values it carries.
        if (!current.kol.isZero() && current.writtenOff > current.total)
            return fail(number, QStringLiteral("otpisana vrijednost %1 veća je od nabavne vrijednosti %2.")
                                    .arg(zarez(current.writtenOff), zarez(current.total)));
        ++m_records;
        m_unfinished = 0;
        // Points at the reader's own record, which the next lines overwrite; a caller that keeps
        // it must copy it.
        return &current;
    }
    return nullptr;
}

void TaggedReader::finish()
{
    if (!ok())
        return;
    // The order picks the most telling message: a file that is no text would often lack records as
    // well, and tags without any end are reported at their first line rather than as "no record".
    if (!m_text.isText())
        m_error = QStringLiteral("Datoteka nije upisana, ništa nije dodano.\n") + m_text.fault();
    else if (m_unfinished != 0)
        fail(m_unfinished, QStringLiteral("zapis koji počinje u ovom retku nema kraja (oznake Q10Q)."));
    else if (m_records == 0)
        m_error = QStringLiteral("Datoteka nije upisana, ništa nije dodano.\n"
                                 "U datoteci nema nijednog zapisa s oznakama Q01Q … Q10Q (pročitano redaka: %1).")
                      .arg(m_lines);
}

// After an error the records read before it are still in the list, so ok() must be checked before
// they are used.
TaggedFile parseTaggedText(const QString &text, const std::function<void(const QString &line)> &progress)
{
    TaggedReader reader;
    TaggedFile file;
    forEachTaggedLine(QStringView(text), [&](QStringView line) {
        if (progress)
            progress(line.toString());
        if (const TaggedRecord *r = reader.line(line))
            file.records.append(*r);
        return reader.ok();
    });
    reader.finish();
    file.lines = reader.lines();
    file.error = reader.error();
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
    const QString name = QDir::toNativeSeparators(path);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Datoteku %1 nije moguće pročitati: %2").arg(name, fileErrorReason(in));
        return result;
    }
    // Tested before taggedEncoding, which may read the whole file.
    if (in.size() > MaxTaggedFileBytes) {
        result.error = QStringLiteral("Datoteka nije upisana, ništa nije dodano.\n"
                                      "Datoteka %1 je prevelika (%2 MB); upisuju se datoteke do %3 MB.")
                           .arg(name)
                           .arg((in.size() + 1024 * 1024 - 1) / (1024 * 1024))
                           .arg(MaxTaggedFileBytes / (1024 * 1024));
        return result;
    }
    // The first of two passes over the file; the position is put back, so the import below starts
    // at the beginning again.
    const QByteArray encoding = taggedEncoding(in);
    const auto unreadable = [&] {
        return QStringLiteral("Datoteku %1 nije moguće pročitati do kraja: %2").arg(name, fileErrorReason(in));
    };
    if (encoding.isEmpty()) {
        result.error = unreadable();
        return result;
    }

    session.requireWriteAccess();
    store::Store &st = session.store();
    store::Transaction tx(session.db());
    store::Statement doc = session.db().prepare(QStringLiteral("SELECT datumtem FROM ") + st.name(Table::tem)
                                                + QStringLiteral(" WHERE deleted = 0 AND codedok = ?1 ORDER BY recno LIMIT 1"));
    doc.bind(1, codedok);
    const QDate documentDate = doc.step() ? doc.date(0) : QDate();
    doc = {};

    // Keys are taken a block at a time: the number of records is known only at the end.
    constexpr int KeyBlock = 4096;
    QStringList keys;
    qsizetype nextKey = 0;
    // Counts the lines that outlive the sweep at the end; lines with a blank code are appended but
    // not counted.
    int withCode = 0;
    int made = 0;
    // The register's codes and the next erbe are read once: asking the asset table for every
    // record made an import of many new assets quadratic.
    QSet<QString> codes = reg::liveAssetCodes(session);
    qint64 erbe = 0;
    TaggedReader reader;
    // Writes one record with a quantity; false (and result.error) when it cannot be written.
    const auto write = [&](const TaggedRecord &r) {
        // Also true on the first call, when both are 0; the 4097th line fetches the second block.
        if (nextKey == keys.size()) {
            keys = session.uniqueNames().names10(KeyBlock);
            nextKey = 0;
        }
        session.sosa = r.sosa;
        // A value the line or its new asset cannot hold (a unit value past the field, a quotient
        // past the range) refuses the file like any record that cannot be read; the transaction
        // rolls back.
        try {
            // The caller skips zero quantities, so the divisions below have a divisor. Quantity 4,
            // total 1.000 and written off 250 give iznos 250 and duguje 62,5.
            st.append(Table::promet, {{QStringLiteral("codepro"), keys.at(nextKey++)},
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
            // Several records with the same new code make one asset, with the fields of the first,
            // because the code joins the set at once. A blank code makes none.
            if (const QString code = r.sosa.trimmed(); !code.isEmpty() && !codes.contains(code)) {
                reg::AssetEntry asset;
                asset.sosa = r.sosa;
                asset.imeosa = r.imeosa;
                asset.racun = r.racun;
                asset.izvor = r.izvor;
                asset.napomena = r.napomena;
                // 0 means not asked yet: the first new asset takes nextErbe(), the following ones
                // count on from it, so nothing else may add assets during the loop.
                erbe = erbe == 0 ? reg::nextErbe(session) : erbe + 1;
                reg::appendAsset(session, asset, erbe);
                codes.insert(code);
                ++made;
            }
        } catch (const store::StoreError &e) {
            result.error = lineError(r.line, e.message());
            return false;
        } catch (const DecimalOverflow &) {
            result.error = lineError(r.line, DecimalOverflow::message());
            return false;
        }
        if (!r.sosa.trimmed().isEmpty())
            ++withCode;
        return true;
    };
    const bool read = forEachTaggedLine(in, encoding, [&](QStringView line) {
        if (progress)
            progress(line.toString());
        const TaggedRecord *r = reader.line(line);
        // A failed write stops the loop while the reader is still ok; its message is already in
        // result.error.
        if (r && !r->kol.isZero() && !write(*r))
            return false;
        return reader.ok();
    });
    result.lines = reader.lines();
    result.records = reader.records();
    if (!result.error.isEmpty())
        return result;
    // False only for a device error, since a stop asked by the callback returns true. It must come
    // before finish(), which would blame a cut-off file on an unfinished record.
    if (!read) {
        result.error = unreadable();
        return result;
    }
    reader.finish();
    if (!reader.ok()) {
        result.error = reader.error();
        return result;
    }
    in.close();
    // Sweeps the whole document, so lines without a code from before this import go too.
    deleteLinesWithoutAsset(session, codedok);
    tx.commit();
    session.sosa.clear();
    result.linesAdded = withCode;
    result.assetsMade = made;

    // Done after the commit: a failure to save the settings is reported apart and leaves the
    // import successful.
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
    // A cancelled dialog gives an empty result whose ok() is true; only its zero counts show that
    // nothing was imported.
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
