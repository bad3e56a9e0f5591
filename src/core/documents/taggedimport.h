#pragma once

#include "common/decimal.h"
#include "common/textrule.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

namespace osa {
class Session;
}

namespace osa::documents {

// The tagged text file of acquisition lines ("upis iz datoteke"). Each line is tested for the tags
// Q01Q … Q10Q in that order; the first one the line contains wins, every occurrence of it is
// removed, and the rest, trimmed, is the value:
//   Q01Q code  Q02Q name  Q03Q quantity  Q04Q account  Q05Q funding source  Q06Q date (d/m/yyyy)
//   Q07Q remark  Q08Q total value  Q09Q total written off  Q10Q end of a record
// Numbers lose every dot and are read with the decimal comma ("1.234,5"); an empty number is 0.
// Values stay from record to record until a line replaces them. A line without a tag is ignored.
// A record with neither its own nor a carried date takes the document's date.

// One record as it was read at its "Q10Q".
struct TaggedRecord
{
    int line = 0;         // the line of its "Q10Q", from 1
    int quantityLine = 0; // the line its quantity came from (0: none read)
    QString sosa;
    QString imeosa;
    Decimal kol;
    QString racun;
    QString izvor;
    QDate datum;
    QString napomena;
    Decimal total;      // total acquisition value
    Decimal writtenOff; // total value written off
};

struct TaggedFile
{
    int lines = 0; // lines read (up to the refused line, when one is)
    QList<TaggedRecord> records; // every record, zero quantities too
    QString error;               // the first line that cannot be read, with what was wrong
    bool ok() const { return error.isEmpty(); }
};

// 256 MiB: a million records take about 100 MiB. A larger file is refused before it is read.
inline constexpr qint64 MaxTaggedFileBytes = 256LL * 1024 * 1024;

// The records of a text read line by line, never holding more than the record being read. It
// stops at the first value that cannot be read (a date that is no date or lies outside 1900–2100,
// a number that is no number), at the first line that holds a NUL (no such file is text, and no
// field ever stores one) and at the first record whose quantity is negative or, with a quantity,
// whose written-off value exceeds its acquisition value. finish() refuses what only the whole
// text shows: a text whose non-blank lines mostly hold control characters (no text: its first bad
// line is named), a last record without "Q10Q", no record at all; a file cut short or read in the
// wrong encoding never passes for an empty one. Errors are Croatian and name the line.
class TaggedReader
{
public:
    TaggedReader();
    // The next line, without its break. The record when the line ends one ("Q10Q"), else null;
    // null for every line after an error.
    const TaggedRecord *line(QStringView text);
    void finish();
    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    int lines() const { return m_lines; }     // lines read (to the error, when there is one)
    int records() const { return m_records; } // records ended by "Q10Q"

private:
    const TaggedRecord *fail(int line, const QString &what);

    QString m_tags[10];
    TaggedRecord m_current;
    TextRule m_text;
    int m_lines = 0;
    int m_records = 0;
    int m_unfinished = 0; // the first tagged line after the last "Q10Q"
    QString m_error;
};

// The file's text: UTF-16 or UTF-32 when it starts with their byte-order mark; UTF-8 when the
// bytes are valid UTF-8 (a byte-order mark dropped); otherwise windows-1250 (taggedEncoding).
QString decodeTaggedText(const QByteArray &bytes);
// The records of a whole decoded text, as TaggedReader reads them.
TaggedFile parseTaggedText(const QString &text, const std::function<void(const QString &line)> &progress = {});

struct TaggedImport
{
    int lines = 0;        // lines of the file read (up to the refused line, when one is)
    int records = 0;      // records ended by "Q10Q"
    int linesAdded = 0;   // acquisition lines the document kept
    int assetsMade = 0;   // assets the import created for codes the register lacked
    QString error;        // why nothing was added
    QString settingsError; // the lines were added, but the remembered folder could not be saved
    bool ok() const { return error.isEmpty(); }
    // Said once when the import made assets: they have no depreciation group yet. Empty otherwise.
    QString newAssetsWarning() const;
};

// Reads `path` into the acquisition document `codedok` in one transaction: each record with a
// quantity other than zero appends one line (a new 10-character key, the date, code, quantity,
// name, account, funding source, remark, iznos = total / quantity and duguje = written off /
// quantity, each rounded to five decimals); then the document's lines without an asset code are
// deleted. A code the register lacks gets its asset in the same transaction, as "OK" of noviosa
// makes one (code, name, account, funding source and remark of the record, no group); an existing
// asset is left as it is. The file is read in one pass, each record written as it ends, so that
// its size costs no memory; a file above MaxTaggedFileBytes is refused unread. A file that cannot
// be read, or any record that cannot, adds nothing (the transaction rolls back), and the message
// names the line. On success the file's folder is kept in `korpathevdatoteka` and the settings are
// saved. `progress` sees each line of the file as it is read.
TaggedImport importTaggedFile(Session &session, const QString &codedok, const QString &path,
                              const std::function<void(const QString &line)> &progress = {});

// "upis iz datoteke": the file dialog for "txt" files in the folder of `korpathevdatoteka` (the
// working folder while it is empty), then the import into the open document; a refused file gets
// its message (title "primka"), new assets without a group their warning. Nothing happens when the
// dialog is cancelled.
TaggedImport chooseAndImportTaggedFile(Session &session, const std::function<void(const QString &line)> &progress = {});

} // namespace osa::documents
