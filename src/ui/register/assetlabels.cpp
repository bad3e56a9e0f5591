/*
 * Fixes the label source to the asset list and leaves the rest to printLabels.
 */
#include "register/assetlabels.h"

#include "register/labelprinting.h"

namespace osa::ui {

void printAssetLabels(Session &session, QWidget *parent)
{
    printLabels(session, reg::LabelSource::AssetList, parent);
}

} // namespace osa::ui
