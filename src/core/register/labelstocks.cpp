/*
 * Holds the fixed table of label stocks and looks an entry up by its `korbro` number.
 */
#include "register/labelstocks.h"

namespace osa::reg {

const QList<LabelStock> &labelStocks()
{
    // Built on the first call and kept for the rest of the run, so the pointers handed out by
    // labelStock() into it stay valid.
    static const QList<LabelStock> stocks{
        {1, QStringLiteral("Brother (v.1)"), QStringLiteral("ptouch1")},
        {2, QStringLiteral("Zebra (1)"), QStringLiteral("ptouch1z")},
        {3, QStringLiteral("Brother (v.2)"), QStringLiteral("ptouch2")},
        {4, QStringLiteral("A4 printer"), QStringLiteral("ptoucha4")},
        {5, QStringLiteral("Tarmeli"), QStringLiteral("tarmeli")},
        {6, QStringLiteral("Brother 24mm"), QStringLiteral("ptouch24")},
        {7, QStringLiteral("Zebra (2)"), QStringLiteral("ptouch2z")},
        {8, QStringLiteral("Avery Zweckform No. 3658"), QStringLiteral("ptouch8")},
        {9, QStringLiteral("list A4,  11 redova po 3"), QStringLiteral("ptouch311")},
        {10, QStringLiteral("Avery Zweckform No. 6009"), QStringLiteral("ptouch412")},
    };
    return stocks;
}

const LabelStock *labelStock(int korbro)
{
    // Numbers are compared, not used as an index; the first match wins.
    for (const LabelStock &stock : labelStocks())
        if (stock.korbro == korbro)
            return &stock;
    return nullptr;
}

} // namespace osa::reg
