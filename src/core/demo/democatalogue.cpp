/*
 * Supplies the fixed content of a demonstration school inventory: accounts, groups, locations,
 * kinds of items and books, and the identity of the school. The tables refer to one another by
 * text codes: items name an account, a group and locations, and accounts name further accounts.
 * The compiler does not check these references, so a mistyped code still builds, and a changed
 * code has to be changed in every table that uses it. The data is constant and is handed out
 * through the accessor functions at the end, as views of the tables and not as copies.
 */
#include "demo/democatalogue.h"

namespace osa::demo {

namespace {

// The first field is the code by which the item tables and demoIdentity refer to an account. The
// third is either empty or the code of another row of this table: 02211 points to 02922, and 02411
// points to 02924. The rows pointed to stand below those that point to them, so code that resolves
// the third field while going down the table would not have met the target yet. Codes are text
// because the leading zero belongs to them and their lengths differ, as 9112 and 91111 show.
constexpr DemoAccount Accounts[] = {
    {"02211", "Računala i računalna oprema", "02922"},
    {"02212", "Uredski namještaj", "02922"},
    {"02221", "Radio i TV prijemnici", "02922"},
    {"02222", "Telefoni i ostali komunikacijski uređaji", "02922"},
    {"02261", "Sportska oprema", "02922"},
    {"02262", "Glazbeni instrumenti i oprema", "02922"},
    {"02411", "Knjige", "02924"},
    {"02621", "Ulaganja u računalne programe", "02926"},
    {"02922", "Ispravak vrijednosti postrojenja i opreme", ""},
    {"02924", "Ispravak vrijednosti knjiga, umjetničkih djela i ostalih izložbenih vrijednosti", ""},
    {"02926", "Ispravak vrijednosti nematerijalne proizvedene imovine", ""},
    {"91111", "Vlastiti izvori iz proračuna", ""},
    {"9112", "Vlastiti izvori iz donacija i ostalih izvora", ""},
};

// The code in the first field is what the item tables use, leading zero included, so "01" must not
// become 1. The third field is text with a decimal point, as in "12.5"; reading it by Croatian
// locale rules, where the decimal sign is a comma, would not give the intended value. Group 06 is
// used by the books alone, the other groups by the general items.
constexpr DemoGroup Groups[] = {
    {"01", "Računala i računalna oprema", "25"},
    {"02", "Uredski i školski namještaj", "12.5"},
    {"03", "Komunikacijska oprema", "20"},
    {"04", "Sportska oprema", "10"},
    {"05", "Glazbeni instrumenti i oprema", "10"},
    {"06", "Knjige", "25"},
    {"07", "Računalni programi", "25"},
};

// The item tables list these codes in their location field, so removing or renumbering a row here
// means going through both of them. The codes are text without leading zeros: sorted as text, "10"
// comes before "2", while the table itself keeps them in numeric order.
constexpr DemoLocation Locations[] = {
    {"1", "Ured ravnatelja", "Tomislav Jurković"},
    {"2", "Tajništvo", "Snježana Perković"},
    {"3", "Računovodstvo", "Dubravka Mlinarić"},
    {"4", "Zbornica", "Ivana Šimunović"},
    {"5", "Školska knjižnica", "Martina Bošnjaković"},
    {"6", "Informatička učionica", "Krešimir Vukelić"},
    {"7", "Učionica hrvatskoga jezika", "Jasna Kolarec"},
    {"8", "Učionica matematike", "Goran Babičević"},
    {"9", "Učionica prirode i biologije", "Nikolina Đurković"},
    {"10", "Glazbena učionica", "Vesna Grgurević"},
    {"11", "Školska sportska dvorana", "Damir Pavletić"},
    {"12", "Učionica razredne nastave", "Sanja Lovreković"},
};

// Rows are filled by position, so two neighbouring numbers that change places still compile. The
// four numbers are two pairs, each with the smaller or equal value first: "Projektor" has 420 and
// 900, then 1 and 4. The location field holds codes separated by spaces and has to be split, since
// a search for "1" would also hit "10" and "12". It is empty for the software rows. The next field
// holds further names, separated by "|" when there are two. When it is empty, Qt's default split
// yields one empty name, not none.
constexpr DemoKind Kinds[] = {
    // Computers and their equipment.
    {"Prijenosno računalo", "02211", "01", 550, 950, 1, 6, "1 2 3 4 6",
     "Prijenosno računalo 15,6\" i5/16 GB/512 GB SSD|Prijenosno računalo 14\" za nastavnike", false},
    {"Stolno računalo s monitorom", "02211", "01", 650, 1100, 2, 15, "6 3 2",
     "Stolno računalo i5/8 GB/256 GB SSD s monitorom 24\"|Stolno računalo za informatičku učionicu", false},
    {"Monitor 24\"", "02211", "01", 120, 220, 2, 10, "6 3", "Monitor 27\"", false},
    {"Laserski pisač", "02211", "01", 180, 420, 1, 2, "2 3 4", "Laserski pisač u boji", false},
    {"Multifunkcijski uređaj (pisač, skener, kopirni uređaj)", "02211", "01", 650, 1800, 1, 1, "2 4",
     "Multifunkcijski uređaj A3", false},
    {"Projektor", "02211", "01", 420, 900, 1, 4, "7 8 9 12", "Projektor kratkog dometa", false},
    {"Interaktivna ploča", "02211", "01", 1400, 2600, 1, 2, "7 8 12", "Interaktivni zaslon 65\"", false},
    {"Tablet za učenike", "02211", "01", 180, 320, 5, 25, "6 12", "Tablet 10\" s futrolom", false},
    {"Mrežni preklopnik", "02211", "01", 140, 600, 1, 2, "6", "Mrežni preklopnik 24 priključka", false},
    {"Bežična pristupna točka", "02211", "01", 90, 240, 2, 6, "6 4 5", "", false},
    {"Vanjski tvrdi disk", "02211", "01", 70, 150, 1, 3, "3 2", "", false},
    {"Dokument kamera", "02211", "01", 160, 380, 1, 4, "7 8 9", "", false},
    {"Skener", "02211", "01", 140, 300, 1, 1, "5 2", "", false},
    {"Poslužitelj", "02211", "01", 1800, 3200, 1, 1, "6", "", true},
    // Furniture.
    {"Učenički stol dvosjed", "02212", "02", 85, 140, 10, 16, "7 8 9 12", "Učenički stol dvosjed, podesive visine",
     false},
    {"Učenička stolica", "02212", "02", 32, 60, 20, 30, "7 8 9 12 6", "Učenička stolica, podesive visine", false},
    {"Učiteljski stol", "02212", "02", 180, 320, 1, 3, "7 8 9 12 6 10", "", false},
    {"Uredski stol", "02212", "02", 220, 480, 1, 3, "1 2 3", "Uredski stol kutni", false},
    {"Uredska stolica", "02212", "02", 90, 260, 1, 4, "1 2 3 4", "Uredska stolica ergonomska", false},
    {"Ormar s policama", "02212", "02", 180, 420, 1, 4, "1 2 3 4 7 8", "Ormar s policama i vratima", false},
    {"Ormar za spise s ključem", "02212", "02", 260, 520, 1, 3, "2 3", "", false},
    {"Školska ploča, zelena", "02212", "02", 260, 480, 1, 1, "7 8 9 12", "Školska ploča, bijela magnetna", false},
    {"Knjižnična polica", "02212", "02", 160, 340, 4, 12, "5", "Knjižnična polica dvostrana", false},
    {"Stol za zbornicu", "02212", "02", 300, 650, 1, 4, "4", "", false},
    {"Stolica za zbornicu", "02212", "02", 45, 90, 10, 24, "4", "", false},
    {"Računalni stol", "02212", "02", 110, 190, 6, 16, "6", "", false},
    {"Vitrina za nastavna pomagala", "02212", "02", 350, 700, 1, 2, "9", "", false},
    {"Garderobni ormarić", "02212", "02", 90, 160, 8, 20, "11", "", false},
    // Radio, television and telephones.
    {"Televizor 55\"", "02221", "03", 480, 850, 1, 2, "4 12", "Televizor 65\"", false},
    {"Radio prijemnik s CD uređajem", "02221", "03", 60, 140, 1, 4, "7 10 12", "", false},
    {"Ozvučenje za priredbe (pojačalo i zvučnici)", "02221", "03", 900, 1900, 1, 1, "11 10", "", true},
    {"Bežični mikrofon", "02221", "03", 120, 280, 1, 2, "10 11", "", false},
    {"Telefonski uređaj", "02222", "03", 40, 110, 1, 4, "1 2 3", "Bežični telefonski uređaj", false},
    {"Telefonska centrala", "02222", "03", 700, 1400, 1, 1, "2", "", true},
    // Sports equipment.
    {"Švedska klupa", "02261", "04", 180, 300, 2, 6, "11", "", false},
    {"Strunjača", "02261", "04", 120, 260, 4, 12, "11", "Strunjača za doskok", false},
    {"Koš za košarku s konstrukcijom", "02261", "04", 900, 1800, 2, 2, "11", "", true},
    {"Gol za rukomet", "02261", "04", 600, 1100, 2, 2, "11", "", true},
    {"Stol za stolni tenis", "02261", "04", 350, 700, 1, 3, "11", "Stol za stolni tenis, vanjski", false},
    {"Odskočna daska", "02261", "04", 200, 380, 1, 2, "11", "", false},
    {"Švedske ljestve", "02261", "04", 250, 450, 2, 6, "11", "", false},
    {"Kozlić za preskakanje", "02261", "04", 300, 600, 1, 1, "11", "", false},
    {"Mreža za odbojku sa stupovima", "02261", "04", 450, 900, 1, 1, "11", "", false},
    // Music.
    {"Pianino", "02262", "05", 2800, 5200, 1, 1, "10", "", true},
    {"Električni klavir", "02262", "05", 650, 1300, 1, 2, "10", "", false},
    {"Akustična gitara", "02262", "05", 120, 280, 2, 6, "10", "Klasična gitara 3/4", false},
    {"Tambure (komplet)", "02262", "05", 900, 1800, 1, 1, "10", "", true},
    {"Sintesajzer", "02262", "05", 350, 800, 1, 1, "10", "", false},
    {"Orffov instrumentarij", "02262", "05", 500, 1100, 1, 1, "10 12", "", false},
    {"Bubanj s postoljem", "02262", "05", 200, 450, 1, 1, "10", "", false},
    // Software.
    {"Licenca uredskog programskog paketa", "02621", "07", 90, 250, 5, 20, "", "", false},
    {"Program za vođenje školske knjižnice", "02621", "07", 400, 900, 1, 1, "", "", true},
    {"Antivirusna zaštita, višegodišnja licenca", "02621", "07", 300, 700, 1, 1, "", "", false},
    {"Računovodstveni program", "02621", "07", 800, 1600, 1, 1, "", "", true},
    {"Licenca operacijskog sustava", "02621", "07", 100, 180, 5, 15, "", "", false},
};

// The books share the row type of the items above but have a table of their own, so a caller can
// treat them separately. Each row has account 02411 and group 06, no further names, and true as
// the last field. Location 5 is in every row but one, the handbook for teachers, which has 4
// alone; a few rows list a second place after it, such as "5 9" for the school atlas. A new book
// has to follow the same pairing of account and group.
constexpr DemoKind Books[] = {
    {"Ivana Brlić-Mažuranić: Čudnovate zgode šegrta Hlapića", "02411", "06", 9, 18, 8, 20, "5", "", true},
    {"Ivana Brlić-Mažuranić: Priče iz davnine", "02411", "06", 10, 22, 6, 15, "5", "", true},
    {"Mato Lovrak: Vlak u snijegu", "02411", "06", 8, 16, 8, 20, "5", "", true},
    {"Mato Lovrak: Družba Pere Kvržice", "02411", "06", 8, 16, 8, 20, "5", "", true},
    {"August Šenoa: Zlatarovo zlato", "02411", "06", 12, 24, 5, 12, "5", "", true},
    {"August Šenoa: Seljačka buna", "02411", "06", 12, 24, 3, 8, "5", "", true},
    {"Marija Jurić Zagorka: Grička vještica", "02411", "06", 14, 28, 3, 8, "5", "", true},
    {"Ivan Kušan: Koko u Parizu", "02411", "06", 9, 17, 6, 15, "5", "", true},
    {"Ivan Kušan: Uzbuna na Zelenom Vrhu", "02411", "06", 9, 17, 6, 15, "5", "", true},
    {"Hrvoje Hitrec: Smogovci", "02411", "06", 10, 19, 6, 15, "5", "", true},
    {"Dinko Šimunović: Alkar", "02411", "06", 7, 14, 5, 12, "5", "", true},
    {"Vladimir Nazor: Bijeli jelen", "02411", "06", 7, 14, 5, 12, "5", "", true},
    {"Grigor Vitez: Kad bi drveće hodalo", "02411", "06", 8, 15, 6, 15, "5", "", true},
    {"Jagoda Truhelka: Zlatni danci", "02411", "06", 9, 18, 4, 10, "5", "", true},
    {"Ivana Brlić-Mažuranić: Regoč", "02411", "06", 8, 15, 4, 10, "5", "", true},
    {"Mato Lovrak: Neprijatelj broj jedan", "02411", "06", 8, 16, 3, 8, "5", "", true},
    {"Anto Gardaš: Duh u močvari", "02411", "06", 9, 17, 6, 15, "5", "", true},
    {"Sunčana Škrinjarić: Kaktus bajke", "02411", "06", 9, 17, 4, 10, "5", "", true},
    {"Zvonimir Balog: Nevidljiva Iva", "02411", "06", 9, 17, 6, 15, "5", "", true},
    {"Silvija Šesto: Bum Tomica", "02411", "06", 9, 17, 6, 15, "5", "", true},
    {"Nada Iveljić: Konjic sa zlatnim sedlom", "02411", "06", 9, 17, 3, 8, "5", "", true},
    {"Milivoj Matošec: Tajanstveni signali", "02411", "06", 9, 17, 3, 8, "5", "", true},
    {"Luko Paljetak: Miševi i mačke naglavačke", "02411", "06", 10, 19, 4, 10, "5", "", true},
    {"Dubravko Jelačić Bužimski: Sportski život letećeg Martina", "02411", "06", 10, 19, 4, 10, "5", "", true},
    {"Miro Gavran: Zaljubljen do ušiju", "02411", "06", 11, 21, 4, 10, "5", "", true},
    {"Pajo Kanižaj: Zlatna djeca", "02411", "06", 9, 17, 3, 8, "5", "", true},
    {"Vjenceslav Novak: Posljednji Stipančići", "02411", "06", 12, 24, 3, 6, "5", "", true},
    {"Antun Gustav Matoš: Izabrane pripovijetke", "02411", "06", 12, 24, 3, 6, "5", "", true},
    {"Ksaver Šandor Gjalski: Pod starim krovovima", "02411", "06", 12, 24, 2, 5, "5", "", true},
    {"Slavko Kolar: Breza", "02411", "06", 10, 19, 3, 6, "5", "", true},
    {"Rječnik hrvatskoga jezika", "02411", "06", 45, 90, 1, 3, "5", "", true},
    {"Hrvatski pravopis", "02411", "06", 15, 30, 2, 6, "5 4", "", true},
    {"Školski atlas svijeta", "02411", "06", 18, 35, 4, 12, "5 9", "", true},
    {"Dječja enciklopedija", "02411", "06", 40, 85, 1, 2, "5", "", true},
    {"Povijesni atlas za osnovnu školu", "02411", "06", 16, 32, 3, 10, "5", "", true},
    {"Priručnik za učitelje razredne nastave", "02411", "06", 20, 40, 2, 6, "4", "", true},
    {"Zbirka zadataka iz matematike za 8. razred", "02411", "06", 12, 22, 4, 12, "5 8", "", true},
    {"Englesko-hrvatski rječnik", "02411", "06", 25, 50, 2, 6, "5", "", true},
    {"Njemačko-hrvatski rječnik", "02411", "06", 25, 50, 1, 4, "5", "", true},
    {"Enciklopedija prirode", "02411", "06", 35, 70, 1, 2, "5 9", "", true},
};

} // namespace

// The last value is an account code and must stay in step with the first table, which holds 91111
// as a row. The strings are built as QString here, whereas the tables keep plain literals whose
// Croatian letters must be converted with the encoding of the source, or names with č and š come
// out wrong.
DemoIdentity demoIdentity()
{
    return {QStringLiteral("Osnovna škola Ivana Gundulića"), QStringLiteral("Školska ulica 14, 31000 Osijek"),
            QStringLiteral("91111")};
}

// The array has static storage, so the span stays valid for the whole run and a caller may keep
// it. It takes its length from the array, which means a new row needs no other change here. The
// same holds for the four functions below.
std::span<const DemoAccount> demoAccounts() { return Accounts; }
std::span<const DemoGroup> demoGroups() { return Groups; }
std::span<const DemoLocation> demoLocations() { return Locations; }
// Leaves the books out: a caller that wants the complete inventory has to go through demoBooks as
// well.
std::span<const DemoKind> demoKinds() { return Kinds; }
std::span<const DemoKind> demoBooks() { return Books; }

} // namespace osa::demo
