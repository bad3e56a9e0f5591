#pragma once

#include "store/filter.h"

#include <QString>
#include <vector>

namespace osa {
class Session;
}

namespace osa::reg {

// One asset record as the register's reports print it.
struct ReportAsset
{
    qint64 recno = 0;
    QString sosa;
    QString imeosa;
    QString racun;
    QString izvor;
    QString sgra;
    QString napomena;
};

// The assets the asset list shows, in its current order and through its restriction (the view of
// `osa`), narrowed further by `extra`; one query, whatever the size of the register.
std::vector<ReportAsset> listedAssets(Session &session, const store::Filter &extra = store::Filter());

} // namespace osa::reg
