#pragma once

#include "verbs.h"

#include "session/session.h"

namespace osa::cli {

// The backup verbs need the upload password as the setting `korazplozinka`: nobody is there to
// type it. Returns 0 when it is set, otherwise the failure (exit code 1) with the reason.
inline int requireUploadPassword(Context &c)
{
    if (!c.session.settings().text(QStringLiteral("korazplozinka")).isEmpty())
        return 0;
    return fail(c, QStringLiteral("Lozinka poslužitelja zaštite nije upisana (postavka korazplozinka); naredbeni "
                                  "redak je ne pita. Upišite je u postavkama programa."));
}

} // namespace osa::cli
