#pragma once

#include "common/writeresult.h"

#include <QString>
#include <functional>

namespace osa {
class Session;
}

namespace osa::reports {

// What a balance run shows while it works: the progress label's text, and how many of the
// run's asset rows are done out of how many (total 0 while the count is not known yet). An empty
// label at the end clears it.
using BalanceProgress = std::function<void(const QString &label, qint64 done, qint64 total)>;

// Each run below is one transaction over the tables it changes: it commits only once its file
// has been written, so a failure part-way (an error, a page that cannot be written) leaves the
// tables and the previous file as they were. A quantity is `stanje` while datdo is empty and
// `stanjedo` otherwise; an asset is on hand when it is not zero. Warnings go through the prompter
// and the run goes on after each.

// "bilanca_po_kontu.html": the assets on hand grouped by acquisition account (the chart in account
// order), per account a heading, the asset rows and a total; the grand total; the recapitulation by
// the one- to four-character prefixes of the ten-character blank-padded codes. First normalises the
// accounts of the assets and adds missing ones to the chart; every printed row's values go back
// into `iznos` and `ispravak`. Warns of a quantity below 0,001.
WriteResult writeBalanceByAccount(Session &session, const BalanceProgress &progress = {});
// "bilanca.txt": the same rows without headings or totals, one CRLF-led line of eleven fields
// each followed by ";". Warns of a quantity below 0,001 and of a written-off value above the
// acquisition value by more than 0,01.
WriteResult writeBalanceText(Session &session, const BalanceProgress &progress = {});
// "bilanca_po_kontu_amortizacije.html": grouped by the depreciation account of the asset's account,
// first stored in `racun1`; the grand total from the summation by acquisition account with each
// account rounded to cents.
WriteResult writeBalanceByDepreciationAccount(Session &session, const BalanceProgress &progress = {});
// "bilanca_po_izvoru.html": grouped by funding source `izvor`, an empty one first stored as
// `korkontoizvor`, or "91" while that is empty. Every asset on hand is listed once under its own
// source: a source that is no source account of the chart gets its block in code order all the
// same, named "* Račun ne postoji. *", with a warning. No source is ever emptied. Warns of a
// quantity below 1 and of a written-off value above the acquisition value.
WriteResult writeBalanceBySource(Session &session, const BalanceProgress &progress = {});

// The dialogs' buttons: write, open the page with the report's viewer (korpr_bilr, korpr_bili,
// korpr_biliz; "bilanca.txt" is not opened) or show why it could not be written, then the short
// wait message "gotovo".
WriteResult printBalanceByAccount(Session &session, const BalanceProgress &progress = {});
WriteResult printBalanceText(Session &session, const BalanceProgress &progress = {});
WriteResult printBalanceByDepreciationAccount(Session &session, const BalanceProgress &progress = {});
WriteResult printBalanceBySource(Session &session, const BalanceProgress &progress = {});

} // namespace osa::reports
