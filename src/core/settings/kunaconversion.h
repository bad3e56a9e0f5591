#pragma once

#include "settings/datatools.h"

#include <QString>
#include <QStringList>

namespace osa {
class Session;
}

namespace osa::settings {

// The fixed rate of the kuna to the euro: 7,5345 kuna for one euro.
inline constexpr qint64 KunaPerEuroTenThousandths = 75345;

// The code and description of the one document the conversion leaves: the opening balance.
inline const QString OpeningCode = QStringLiteral("pspseuropr");
inline const QString OpeningDescription = QStringLiteral("stanje 1/1/2023.");

struct ConversionResult
{
    bool done = false;     // the working folder's tables were replaced
    QStringList log;       // the log `tekst`, one line each step
    QStringList errors;    // steps that could not be done (a table missing in the chosen folder)
    QString refused;       // why nothing was done (no data in the folder, …); empty otherwise
    int openingLines = 0;  // lines of the opening document
};

// "kn >>> €": replaces the working folder's code lists, assets and location rows with those of
// `kunaFolder` (a working folder of this program, its database opened read-only on a connection of
// its own), its settings restored over ours, and every document and line with one document
// "stanje 1/1/2023." (`pspseuropr`, 1/1/2023) holding one line per asset with a quantity:
//   b = pr quantities − ra quantities; nothing when b is 0;
//   iznos   = ((Σ kol×iznos of pr + Σ iznos of io − Σ a1r of ra) / b) / 7,5345,
//   duguje  = ((Σ kol×duguje, each rounded to 5 decimals, of all but in − Σ a2r of all but pr, in, am) / b) / 7,5345,
// each rounded once to five decimals. The tables change in one transaction; the settings are
// saved after it has committed. A table missing in the chosen folder is reported (its step is
// left out, the others run). The chart of accounts is left alone while the bookkeeping program's
// chart is in use: the conversion never writes another program's data. The chosen folder must
// not be the working folder itself, nor a folder converted already (it holds the opening document).
ConversionResult convertKunaFolder(Session &session, const QString &kunaFolder, const Progress &progress = {});

// The button: asks for the folder ("direktorij u kojem se nalaze podaci u kunama", starting at
// `korputlane`, which keeps the choice); nothing when none is chosen. A refusal and the missing
// tables are shown through the prompter.
ConversionResult runKunaConversion(Session &session, const Progress &progress = {});

} // namespace osa::settings
