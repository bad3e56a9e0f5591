#pragma once

#include "common/screen.h"
#include "register/assetlist.h"

class QTableWidget;

namespace osa::ui {

// The screen `povratakosa` ("povratak brisanih"): the deleted assets in code order with their
// quantity and group; "povratak" restores the asset under the cursor, which then drops out of the
// list. Closing it leaves the asset list in code order, unrestricted, on its first asset.
class RestoreScreen : public Screen
{
    Q_OBJECT
public:
    RestoreScreen(Session &session, QWidget *parent = nullptr);

    QTableWidget *list() const { return m_list; }
    void restoreCurrent();

protected:
    void done(int result) override;

private:
    void reload(int row);

    QTableWidget *m_list = nullptr;
    QList<reg::DeletedAsset> m_assets;
};

} // namespace osa::ui
