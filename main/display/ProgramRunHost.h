#pragma once

#include "TestRun.h"
#include "HarmonicsDisplay.h"
#include "clsAllPlots.h"

#include <QPointer>
#include <map>
#include <optional>
#include <memory>

namespace harlo {

class SetupSubsystem;
class TestNumberWindow;
class frmFlicker;
class frmGraphics;
class ResultWindows;
class frmMsgBox;
class frmTestNumber;
class frmWarning;

// What a test run shows in the running program: the main window's status
// bar, menus and unattended-run timer, the debug monitor, the test window's
// readings, and the operator's windows (instructions, test number, fixed
// reference values, data-saving warning, completion banner).
class ProgramRunHost final : public TestRunHost {
public:
    ProgramRunHost(AppState& app, SetupSubsystem& setup, ResultWindows& results);
    ~ProgramRunHost() override;

    // The run and its window, once they exist: the harmonics window when
    // the test set up is a harmonics test, else the form.
    void attach(TestRun* run, frmFlicker* flicker, frmGraphics* graphics = nullptr);

    std::string statusText(int panel) const override;
    void setStatusText(int panel, const std::string& text) override;
    void setStatusVisible(int panel, bool visible) override;
    void setStatusPicture(int panel, const std::filesystem::path& picture) override;
    void setMonitorText(int index, const std::string& text) override;
    void addMonitorLine(const std::string& line) override;
    void Plot_ini() override;
    void display_data() override;
    void display_plots() override;
    void display_flicker_data() override;
    void display_flicker_plots() override;
    void setReadingValue(int index, const std::string& text) override;
    void placeInstructionWindow() override;
    void setCurrentReadingVisible(bool visible) override;
    void setCurrentReading(const std::string& text) override;
    void setInstruction(const std::string& text) override;
    void showInstruction(const std::string& caption) override;
    void unloadInstructionWindow() override;
    void hideInstructionWindow() override;
    void showFixedValues(const FixedReferenceValues& values) override;
    void unloadFixedValues() override;

    bool menuChecked(RunMenu menu) override;
    void UpdateUIState(const std::string& state) override;
    bool HasTestData() override;
    void enableTimer1() override;
    void refreshStatusWindow() override;
    void beep() override;
    void showBanner() override;
    bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
    void showMessage(const std::string& text) override;
    void closeTest() override;
    void closeProgram(int exitCode) override;
    bool testNumberAsked() override;
    void openTestNumberWindow() override;

    // The setup's side of the operator's windows: the instruction window
    // shown with its text (and caption, when given) and unloaded; the test
    // number window brought to the front.
    void showInstructionWindow(const std::optional<std::string>& caption, const std::string& text);
    void showTestNumberWindow();

    void showSavingWarning(int16_t saveCode) override;
    void unloadSavingWarning() override;
    void showMonitor() override;

    void windowChanged() override;
    // History length: the harmonics window's history charts show the
    // newest `points` entries, drawn again at once after a test.
    void setHistoryChartPoints(int points);
    void startReshow() override;
    bool legendShown() const override;
    void showLegend(int16_t chartKind) override;
    void reloadLegend(int16_t chartKind) override;
    void unloadLegend() override;

private:
    frmMsgBox& instructionWindow();
    void showPanel(int panel);

    AppState& app_;
    SetupSubsystem& setup_;
    ResultWindows& results_;
    // The chart controller of the program's run.
    clsAllPlots objPlots_;
    // The result tables and message lines of the harmonics window.
    HarmonicsDisplay harmonics_;
    TestRun* run_ = nullptr;
    QPointer<frmFlicker> flicker_;
    QPointer<frmGraphics> graphics_;
    QPointer<frmMsgBox> instructions_;
    QPointer<frmTestNumber> testNumber_;
    QPointer<frmWarning> warning_;
    std::unique_ptr<TestNumberWindow> testNumberModel_;
    // Texts and pictures of the status-bar panels, which show both.
    std::map<int, std::string> panelTexts_;
    std::map<int, std::filesystem::path> panelPictures_;
};

} // namespace harlo
