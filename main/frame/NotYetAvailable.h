#pragma once

#include "FrameServices.h"

// Placeholders for the services that other subsystems will provide. Each
// tells the operator plainly what is not there yet, so that the program runs
// as far as it can; main.cpp replaces each one as its subsystem arrives.

namespace harlo {

class SourceNotYetAvailable final : public SourceServices {
public:
    void qv_SetLUMET(bool on) override;
    void qv_SetImpedance(float resistance, float reactance, bool off) override;
    void clearSourceVerified() override;
    void clearPowerIsOn() override;
};

class TestWindowsNotYetAvailable final : public TestWindowServices {
public:
    void start_click(TestWindowKind window) override;
    void setHistoryChartPoints(int points) override;
    void showSummaryGrid(SummaryGrid grid, const std::string& recordSource) override;
};

} // namespace harlo
