#pragma once

class QWidget;

namespace osa {
class Session;
}

namespace osa::ui {

// "ispis naljepnica" of the asset list: the labels of the marked assets (work table "IIS1"), one
// per asset or per whole piece as the setting `korbarcodepo1` says.
void printAssetLabels(Session &session, QWidget *parent);

} // namespace osa::ui
