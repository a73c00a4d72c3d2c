#pragma once

#include "SummaryGridWindow.h"

namespace harlo {

// The voltage harmonics of the latest harmonics test per phase against the
// source limits.
class frmVHarmSum final : public SummaryGridWindow {
    Q_OBJECT
public:
    explicit frmVHarmSum(const AppState& state, QWidget* parent = nullptr);
};

} // namespace harlo
