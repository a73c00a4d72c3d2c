#pragma once

#include <string>

namespace harlo {

class AcquisitionTimer;

// What the acquisition uses of the active test window: its acquisition
// timer and its progress display.
class AcquisitionWindow {
public:
    virtual ~AcquisitionWindow() = default;
    virtual AcquisitionTimer& AD_timer() = 0;
    // lblProgress(0) shows `caption`; the progress bar shows `percent`.
    virtual void showProgress(const std::string& caption, float percent) = 0;
};

} // namespace harlo
