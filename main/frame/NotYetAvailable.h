#pragma once

#include "FrameServices.h"

// Placeholders for the services that other subsystems will provide. Each
// tells the operator plainly what is not there yet, so that the program runs
// as far as it can; main.cpp replaces each one as its subsystem arrives.

namespace harlo {

class AcquisitionNotYetAvailable final : public AcquisitionServices {
public:
    void LoadCalibration(const std::filesystem::path& file, RunModeSelector& selector) override;
    CardProbe DetectADCard() override;
    void setNoCard() override;
    void showCalibrationSummary() override;
};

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

class SetupNotYetAvailable final : public SetupServices {
public:
    bool loadSetupFile(const std::string& path) override;
    void saveSetupFile(const std::string& name) override;
    void ByPass(const std::string& source) override;
    bool setupFormOkVisible() override;
    void saveSetupTemp() override;
    void selectDmaxEntry(int index) override;
    void FileAction(int code) override;
    void EditAction(int code) override;
    void ViewAction(int code) override;
    void TestAction(int code) override;
    void showHeaderFooterEditor() override;
    void showTestListForSetup() override;
    void showFixedValuesFromMenu() override;
};

class AnalysisLibraryNotYetAvailable final : public AnalysisLibrary {
public:
    int16_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                             harlo_harmonic_var& harmonicVar, harlo_flicker_var& flickerVar) override;
};

} // namespace harlo
