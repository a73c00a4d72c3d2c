/*
 * Makes the legend window on demand and gives it the chart kind before showing or redrawing it.
 */
#include "LegendWindow.h"

#include "AppState.h"
#include "frmLegend.h"

namespace harlo {

LegendWindow::~LegendWindow() { delete legend_.data(); }

frmLegend* LegendWindow::window() const { return legend_.data(); }

bool LegendWindow::shown() const { return app_.LegendShown; }

void LegendWindow::show(int16_t chartKind)
{
    // The QPointer is null before the first call and after the window is deleted; either way a new
    // one is made.
    if (!legend_)
        legend_ = new frmLegend(app_, parent_);
    legend_->chart_kind = chartKind;
    legend_->Show();
}

void LegendWindow::reload(int16_t chartKind)
{
    if (!legend_ || !shown())
        return;
    legend_->chart_kind = chartKind;
    legend_->reload();
}

void LegendWindow::unload()
{
    if (legend_)
        legend_->Unload();
}

} // namespace harlo
