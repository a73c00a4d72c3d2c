#pragma once

#include <QPointer>
#include <cstdint>

class QWidget;

namespace harlo {

struct AppState;
class frmLegend;

// The program's one legend window as the test windows use it: shown afresh
// for a chart kind, redrawn for another while loaded, closed.
class LegendWindow {
public:
    LegendWindow(AppState& app, QWidget* parent) : app_(app), parent_(parent) {}
    ~LegendWindow();

    bool shown() const;
    void show(int16_t chartKind);
    void reload(int16_t chartKind);
    void unload();

    frmLegend* window() const;

private:
    AppState& app_;
    QWidget* parent_;
    QPointer<frmLegend> legend_;
};

} // namespace harlo
