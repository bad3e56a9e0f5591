#include "shell/defaults.h"

#include "common/decimal.h"
#include "shell/colours.h"

namespace osa::shell {

namespace {

SettingDefault text(const char16_t *name, const QString &value = {})
{
    return {QString::fromUtf16(name), value};
}

SettingDefault number(const char16_t *name, int value)
{
    return {QString::fromUtf16(name), Decimal::fromInt(value)};
}

SettingDefault flag(const char16_t *name, bool value)
{
    return {QString::fromUtf16(name), value};
}

QList<SettingDefault> makeFirst()
{
    return {
        // Identity and paths.
        number(u"korosk", 1),
        text(u"korime1"),
        text(u"korime2"),
        text(u"koroib"),
        text(u"korputtrv", QString(100, QLatin1Char(' '))),
        text(u"korputtp"),
        text(u"korputtk"),
        text(u"korputkmeleon", QStringLiteral("c:\\program files\\k-meleon\\k-meleon.exe")),
        text(u"korputfirefox"),
        text(u"korputchrome"),
        text(u"korkontoizvor"),
        flag(u"korsosa6", true),
        number(u"korbro", 1),
        text(u"korfina"),
        flag(u"korrasjeot", true),
        flag(u"korpokretazp", false),
        // The backup server: its HTTPS folder address (empty: nothing is sent), the account domain
        // after the tax number in the user name, the upload password (empty: asked for each time),
        // a CA file trusted beside the system's certificates, and the archive password.
        text(u"korazpurl"),
        text(u"korazpdomena"),
        text(u"korazplozinka"),
        text(u"korazpca"),
        text(u"korziplozinka", QStringLiteral("tombarski")),
        // How long the backup server may keep silent, in seconds: for the connection, and for a
        // transfer standing still.
        number(u"korazpspajanje", 15),
        number(u"korazpzastoj", 60),
        // The maker's web site, opened by a double-click on the main menu's maker label; empty opens nothing.
        text(u"korweb"),
        // Report settings: the table style and the viewer of each report family.
        number(u"korcrte", 1),
        number(u"korpr_tecaj", 1),
        number(u"korpr_kpl", 1),
        number(u"korpr_gra", 1),
        number(u"korpr_osa", 1),
        number(u"korpr_tko", 1),
        number(u"korpr_tem", 1),
        number(u"korpr_prom", 1),
        number(u"korpr_bilr", 1),
        number(u"korpr_bili", 1),
        number(u"korpr_biliz", 1),
        number(u"korpr_inv", 1),
        number(u"korpr_inv2", 1),
        number(u"korpr_inv3", 1),
        // The asset list.
        number(u"korporosa", 1),
        flag(u"korodznaci", true),
        text(u"korsifraod"),
        text(u"korsifrado"),
        // Working values.
        text(u"korexcel"),
        text(u"korputbaze"),
        text(u"korputlane"),
        text(u"korime2trv"),
        text(u"koroibtrv"),
        text(u"kormjesto"),
        text(u"korime2b"),
        text(u"mojjmac"),
    };
}

QList<SettingDefault> makeSecond()
{
    QList<SettingDefault> list{
        flag(u"korotvarajlokaciju", true),
        flag(u"korkarnstr", true),
        text(u"korkarticaod"),
        text(u"korkarticado"),
        flag(u"korbarcodepo1", true),
        flag(u"korpisiimetecnanalj", true),
        flag(u"korprikazisve", false),
        text(u"korpathevdatoteka"),
        number(u"kororderinv", 1),
        text(u"korpathizvodi"),
        number(u"korponap", 1),
        flag(u"korbilracstr", false),
        flag(u"korbilamstr", false),
        text(u"korsifratecod"),
        text(u"korsifratecdo"),
        number(u"korredoslijedinv", 1),
        number(u"korkoli", 2),
        flag(u"kornapo", false),
        flag(u"korispnab", true),
        flag(u"korispsad", true),
        flag(u"korispinvbr", false),
        flag(u"korispinvneras", true),
        flag(u"korispinvstr", false),
        number(u"korinvpotpis", 1),
        flag(u"korinvpotpiszadrav", false),
        flag(u"korispnab2", true),
        flag(u"korispotp2", false),
        flag(u"korispsad2", false),
        flag(u"korsalokacijama", false),
        flag(u"korbezdatuma", false),
        text(u"korfilimeosa1"),
        text(u"korfilimeosa2"),
        number(u"korfildaliimeosa1", 1),
        flag(u"korispnab3", true),
        text(u"korracunod"),
        text(u"korracundo"),
    };
    for (int i = 1; i <= 4; ++i)
        list << SettingDefault{colourName(i), rgbText(defaultColour(i))};
    return list;
}

} // namespace

const QList<SettingDefault> &firstDefaults()
{
    static const QList<SettingDefault> list = makeFirst();
    return list;
}

const QList<SettingDefault> &secondDefaults()
{
    static const QList<SettingDefault> list = makeSecond();
    return list;
}

void applyDefaults(store::Settings &settings, const QList<SettingDefault> &defaults)
{
    for (const SettingDefault &d : defaults)
        settings.set(d.name, d.value);
}

std::optional<store::SettingValue> defaultValue(const QString &name)
{
    for (const QList<SettingDefault> *group : {&firstDefaults(), &secondDefaults()})
        for (const SettingDefault &d : *group)
            if (d.name == name)
                return d.value;
    return std::nullopt;
}

} // namespace osa::shell
