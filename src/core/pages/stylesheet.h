#pragma once

#include "common/writeresult.h"

#include <QString>

namespace osa {

// The report pages' stylesheet "stil.css" in the working folder. The program carries a default
// (with the classes "breakhere" and "centered") for a folder that has none; a stylesheet that is
// there, under any case of its name ("STIL.CSS"), is the user's and is never overwritten.

// The stylesheet's name as it stands in `folder`, empty when there is none.
QString findStylesheet(const QString &folder);

// Puts the default stylesheet into `folder` as "stil.css" unless one is there already.
WriteResult installStylesheet(const QString &folder);

} // namespace osa
