/*
 * Saves and restores window geometry and grid column widths in the user's settings, behind one
 * process-wide switch. Both directions build their keys with the same helpers, so what
 * rememberWindow writes is what restoreWindow looks up. With the switch off neither touches the
 * settings.
 */
#include "common/windowmemory.h"

#include "common/grid.h"
#include "shell/usersettings.h"

#include <QHeaderView>
#include <QWidget>

namespace osa::ui {

namespace {

bool g_on = false;

QString windowKey(const QWidget *window)
{
    // Windows with the same object name share one entry, and so do all unnamed ones.
    return QStringLiteral("okna/") + (window->objectName().isEmpty() ? QStringLiteral("bezimeno") : window->objectName());
}

// The grids of `window` with the keys their widths are kept under.
QList<std::pair<Grid *, QString>> grids(QWidget *window)
{
    // An unnamed grid is keyed by its index among all grids found, named ones included: the second
    // grid gets "1". Adding a grid before it shifts that key.
    QList<std::pair<Grid *, QString>> out;
    const QList<Grid *> found = window->findChildren<Grid *>();
    for (int i = 0; i < found.size(); ++i)
        out.append({found[i], windowKey(window) + QStringLiteral("/stupci/")
                                  + (found[i]->objectName().isEmpty() ? QString::number(i) : found[i]->objectName())});
    return out;
}

} // namespace

void setWindowMemory(bool on)
{
    g_on = on;
}

bool windowMemory()
{
    return g_on;
}

bool restoreWindow(QWidget *window)
{
    if (!g_on)
        return false;
    const std::unique_ptr<QSettings> settings = shell::userSettings();
    const QByteArray geometry = settings->value(windowKey(window) + QStringLiteral("/polozaj")).toByteArray();
    // Geometry decides the result; without it the widths are not looked at.
    if (geometry.isEmpty() || !window->restoreGeometry(geometry))
        return false;
    for (const auto &[grid, key] : grids(window)) {
        const QVariantList widths = settings->value(key).toList();
        if (widths.size() != grid->model()->columnCount())
            continue;
        for (int c = 0; c < widths.size(); ++c) {
            const int width = widths[c].toInt();
            // A hidden column and one that takes the room the window gives keep what the grid set.
            if (width > 0 && !grid->isColumnHidden(c)
                && grid->horizontalHeader()->sectionResizeMode(c) == QHeaderView::Interactive)
                grid->setColumnWidth(c, width);
        }
    }
    return true;
}

void rememberWindow(QWidget *window)
{
    if (!g_on)
        return;
    const std::unique_ptr<QSettings> settings = shell::userSettings();
    settings->setValue(windowKey(window) + QStringLiteral("/polozaj"), window->saveGeometry());
    for (const auto &[grid, key] : grids(window)) {
        QVariantList widths;
        // A hidden column is stored as 0, which keeps the list as long as the column count and is
        // skipped when restoring.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            widths << (grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
        settings->setValue(key, widths);
    }
    settings->sync();
}

} // namespace osa::ui
