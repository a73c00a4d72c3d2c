#pragma once

#include "SetupNeighbours.h"

namespace harlo {

struct AppState;
struct FrameServices;

// The setup's neighbours in the running program: the main window, the help
// pages, the program folder and the source link. Where a subsystem is not
// part of the program yet, the operator is told so plainly.
class ProgramNeighbours final : public SetupNeighbours {
public:
    ProgramNeighbours(AppState& app, FrameServices& services);

    void DisplayFreqClicked(int16_t index) override;
    void UpdateUIState(std::string_view event) override;
    void setMenuEnabled(std::string_view menu, bool enabled) override;
    void showHelp(int32_t context) override;
    bool startProgram(const std::string& name) override;
    int16_t CardCode() override;
    bool ThreePhaseSystem() override;
    std::optional<std::string> acquisitionRefusal() override;
    void unloadTestWindow(TestWindowKind window) override;
    void showTestWindow(TestWindowKind window, const std::string& caption) override;
    void showInrushReadings() override;
    void copyCharts(TestWindowKind window, bool topCharts) override;
    void prepareTest(TestWindowKind window) override;
    void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text) override;
    void unloadInstructionWindow() override;
    void setFixedValuesAccepted(bool accepted) override;
    bool testNumberRequested() override;
    void showTestNumberWindow() override;
    void clearPowerIsOn() override;
    bool sourceNeedsCompensation() override;
    int16_t InterfaceType() override;
    void setInterfaceType(int16_t type) override;
    std::string identifySource(int16_t sourceChoice, const std::string& voltage,
                               const std::string& frequency) override;
    std::string sourceScanProblem() override;
    void setSerialLink(int16_t port, int32_t baud) override;
    void serialLink(int16_t& port, int32_t& baud) override;
    void linkSettingsChanged() override;
    void viewBus() override;

private:
    AppState& app_;
    FrameServices& services_;
};

} // namespace harlo
