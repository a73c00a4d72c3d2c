#pragma once

#include "LegendFrames.h"

#include <QWidget>
#include <cstdint>

class QGroupBox;

namespace harlo {

struct AppState;

// "Legend for the Graphs": what the colours of the chart the operator chose
// in a test window mean. Not modal; it stays usable while a test runs. The
// test windows set chart_kind, then show it, or call reload while it is
// loaded.
class frmLegend final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Legend for the Graphs";

    // Reads the test category, the Class D envelope switch and the brand
    // from state; keeps state.LegendShown true exactly while loaded.
    explicit frmLegend(AppState& state, QWidget* parent = nullptr);
    ~frmLegend() override;

    // The chart whose legend is wanted (see legendFrameFor).
    int16_t chart_kind = 0;

    // Loads the window: the legend of chart_kind, the OEM icon for that
    // edition, shown without making it modal.
    void Show();
    // Draws the legend of chart_kind alone and puts the window back at 200,
    // 200 twips, 3750 by 1800, wherever the operator had moved it.
    void reload();
    void Unload();

    int frameShown() const { return frameShown_; }
    // The frame in view with its entries: "FraLegend_<frame>".
    QGroupBox* FraLegend() const { return frame_; }

protected:
    // The operator closing the window unloads it.
    void closeEvent(QCloseEvent* event) override;

private:
    void drawFrame(const LegendFrame& frame);

    AppState& state_;
    QGroupBox* frame_ = nullptr;
    int frameShown_ = -1;
    bool loaded_ = false;
};

} // namespace harlo
