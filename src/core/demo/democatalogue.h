#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace osa::demo {

// The fixed content of the demo school: who it is, its chart of accounts for fixed assets, its
// depreciation groups, its rooms and the kinds of things it buys. The generator draws the assets
// from these kinds with a fixed seed.

struct DemoIdentity
{
    QString name;     // korime1
    QString address;  // korime2
    QString fundingSource; // korkontoizvor
};

struct DemoAccount
{
    const char *racun;
    const char *imerac; // UTF-8
    const char *protukonto;
};

struct DemoGroup
{
    const char *sgra;
    const char *imegra; // UTF-8
    const char *stopagra; // yearly rate, plain decimal text
};

struct DemoLocation
{
    const char *sifratec;
    const char *imetec;  // UTF-8
    const char *zaduzen; // UTF-8
};

// A kind of asset the school buys. Prices are whole euros (the generator adds cents); locations
// are codes of DemoLocation, empty for things kept nowhere in particular (software).
struct DemoKind
{
    const char *name; // UTF-8
    const char *racun;
    const char *sgra;
    int priceMin;
    int priceMax;
    int quantityMin;
    int quantityMax;
    const char *locations; // location codes separated by blanks
    const char *variants;  // UTF-8; alternatives for later purchases, separated by "|"; may be empty
    bool once;             // bought only once (a piano, the accounting program)
};

DemoIdentity demoIdentity();
std::span<const DemoAccount> demoAccounts();
std::span<const DemoGroup> demoGroups();
std::span<const DemoLocation> demoLocations();
// Equipment, furniture, instruments and software.
std::span<const DemoKind> demoKinds();
// The school library's books, each title bought once (more copies may follow later).
std::span<const DemoKind> demoBooks();

} // namespace osa::demo
