#pragma once

#include "SummaryGridWindow.h"

namespace harlo {

// The statistics of the measured parameters of the latest harmonics test per
// phase.
class frmParamSum final : public SummaryGridWindow {
    Q_OBJECT
public:
    explicit frmParamSum(const AppState& state, QWidget* parent = nullptr);
};

} // namespace harlo
