#pragma once

#include "SummaryGridWindow.h"

namespace harlo {

// The current harmonics of the latest harmonics test per phase against their
// limits: DBGrid1 for steady-state tests, DBGrid2 for tests with transitory
// limits, where the same fields read against those limits.
class frmHarmSum final : public SummaryGridWindow {
    Q_OBJECT
public:
    explicit frmHarmSum(const AppState& state, QWidget* parent = nullptr);
};

} // namespace harlo
