#pragma once

#include "common/griddelegate.h"

namespace osa::ui {

// The editor of a grid cell whose whole content is selected on entering it, so that a typed value
// replaces the old one instead of joining it (the counted quantity of a count line).
class SelectingDelegate : public GridDelegate
{
    Q_OBJECT
public:
    using GridDelegate::GridDelegate;

    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
};

} // namespace osa::ui
