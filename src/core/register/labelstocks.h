#pragma once

#include <QList>
#include <QString>

namespace osa::reg {

// One label stock the user can choose under "ispis naljepnica na:" (setting `korbro`): its number,
// the caption of the settings screen and the name of its layout file.
struct LabelStock
{
    int korbro = 0;
    QString caption;
    QString layout;
};

// The ten stocks in the order of the settings screen (korbro 1 to 10).
const QList<LabelStock> &labelStocks();

// The stock of a `korbro` value; nullptr for a value outside 1–10.
const LabelStock *labelStock(int korbro);

// The stock for which no barcode pictures are made.
constexpr int StockWithoutPictures = 5;

} // namespace osa::reg
