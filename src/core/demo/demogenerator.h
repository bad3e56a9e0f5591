#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace osa {
class Session;
}

namespace osa::demo {

// How much the demo put into each table.
struct DemoCounts
{
    int locations = 0;
    int accounts = 0;
    int groups = 0;
    int assets = 0;
    int documents = 0;
    int lines = 0;
    int placements = 0; // tkokamo rows
    int numbers = 0;    // brojevi rows
    int depreciations = 0; // depreciation documents, one per year that has ended
    int corrections = 0;   // value corrections
    int disposals = 0;     // disposal lines
};

// Fills the open store of a session with a small Croatian primary school: its identity (settings
// korime1, korime2, koroib, korkontoizvor), the chart of accounts for fixed assets with the
// counter-accounts and sources, the depreciation groups, a dozen rooms with the persons in charge,
// about 150 assets bought on acquisition documents from 2019 up to today, where the pieces stand,
// a few inventory numbers, one value correction, one partial disposal (valued) and the yearly
// depreciation of every year that has ended, all numbered in date order. The same seed gives the same school (only the time-based document
// and line codes differ). Everything is written in one transaction; the tables must be empty.
class DemoGenerator
{
public:
    static constexpr quint64 DefaultSeed = 20190902;
    static constexpr int FirstYear = 2019;
    static constexpr int AssetCount = 150;

    explicit DemoGenerator(Session &session, quint64 seed = DefaultSeed);

    // Throws store::StoreError when a write fails (nothing is then left of the demo).
    DemoCounts generate();

private:
    struct Asset;
    struct Document;

    void writeIdentity();
    void writeCodeLists(DemoCounts &counts);
    std::vector<Asset> planAssets();
    std::vector<Document> planDocuments(std::vector<Asset> &assets);
    void writeAssets(const std::vector<Asset> &assets, DemoCounts &counts);
    void writeDocuments(const std::vector<Document> &documents, const std::vector<Asset> &assets,
                        DemoCounts &counts);
    void writePlacements(const std::vector<Asset> &assets, DemoCounts &counts);

    quint64 next();
    int between(int low, int high); // inclusive
    bool chance(int percent);

    Session &m_session;
    quint64 m_state;
    QDate m_lastDay;
};

} // namespace osa::demo
