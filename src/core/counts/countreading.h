#pragma once

#include "counts/countreaders.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace osa {
class Session;
}

namespace osa::counts {

// Applying what a scanner delivered or a count file holds to the open count (session.doc.open,
// session.counts.sifratec), in one transaction: records that cannot be read change nothing and
// are only counted. Matching looks up the shown lines by their trimmed asset code (or number)
// through an index built once, so a reading of n records over m lines costs about n + m.
struct CountApplied
{
    qint64 matched = 0;        // records that went to an existing line
    qint64 added = 0;          // records that became new lines (book quantity 0)
    QList<int> notUnderstoodLines; // the 1-based numbers of the lines that cannot be read
    QString refusal;           // why nothing was applied (a text too large, a file not readable)
    bool ok() const { return refusal.isEmpty(); }
    qint64 notUnderstood() const { return notUnderstoodLines.size(); }
};

// The Croatian summary for the user: "Pročitano: n (na postojeće stavke m, novih k)." and, when
// some were not, unreadableSummary.
QString appliedSummary(const CountApplied &applied);

// Why a reading without a single record that can be read (an empty text or file, or one of bad
// lines only) changed nothing: "Nije pročitan nijedan redak; ništa nije promijenjeno." and, when
// there were bad lines, unreadableSummary.
QString nothingReadMessage(const QList<int> &unreadable);

// Called with the 1-based line number of the record being applied while a reading works (the
// button shows it), every 500 records and once for the last; may be empty.
using ReadProgress = std::function<void(int line)>;

// "upiši stanja iz barcode čitača" after "OK" of `metrologic`, with the captured text.
//  By code: the counted quantities of the document's lines whose `printaj1` is set are cleared;
//  each record goes among the shown lines to the first with its code and no count (count =
//  quantity), failing that to the first with its code (count + quantity), failing that to a new
//  line (the code, the current location, the document code, a new 8-character key, the document
//  date, count = quantity, `printaj1`).
//  By number: `jeinv` and `kolinv` are cleared on the document's lines whose `printaj1` is set;
//  each number goes to the first shown line with that number and `jeinv` false (`jeinv` true,
//  `kolinv` 1), failing that to the first shown line whose asset code equals it (`kolinv` + 1),
//  failing that to a new line (`sosa` its asset code, the number, the current location, the
//  document code, a new 8-character key, the document date, `kolinv` 1, `printaj1`, `je` and
//  `jeinv` true).
// The lines are shown again afterwards. A text without one record that can be read is refused
// (nothingReadMessage) and changes nothing, not even the clearing; so is a file below.
CountApplied applyScannerText(Session &session, const QString &text, const ReadProgress &progress = {});

// "upiši iz datoteke" with the file's bytes.
//  By code: the shown lines whose `kol` is empty are deleted first (counts are not cleared);
//  a record with a quantity goes to the first shown line with its code of
//   1. `kol` = quantity and no count: count = quantity; 2. `kol` − count = quantity, counted:
//   count + quantity; 3. any: count + quantity; 4. none: a new line as for the scanner;
//  a record without one (quantity 1) to the first of
//   1. `kol` 1, no count: count = 1; 2. `kol` − count = 1, `kol` not empty: count + 1;
//   3. `kol` − count > 1, `kol` not empty: count + 1; 4. no count, `kol` not empty: count = 1;
//   5. `kol` not empty: count + 1; 6. none: a new line as for the scanner with a 10-character key.
//  By number: `jeinv` and `kolinv` are cleared (every line of the document with "prikaži sve" on,
//  else those with `printaj1`), the shown lines whose `je` is false are deleted, and the numbers
//  go as on the scanner.
// "Empty" of a number field is zero: the store keeps no empty number.
CountApplied applyCountFile(Session &session, const QByteArray &bytes, const ReadProgress &progress = {});

// The file itself: refused (nothing changed, `refusal` in Croatian) when it cannot be read or is
// above MaxCountTextBytes; otherwise applyCountFile. The folder of the file is remembered in
// `korpathizvodi` and the settings are saved.
CountApplied applyCountFileAt(Session &session, const QString &path, const ReadProgress &progress = {});

// The folder the file dialog opens in: `korpathizvodi` when it names a folder, else the working
// folder.
QString countFileFolder(const Session &session);

} // namespace osa::counts
