#pragma once

#include "AppState.h"
#include "FakeProcessLauncher.h"
#include "FrameServices.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlo::testing {

// Every call a fake receives, in order, as one line of text.
using CallLog = std::vector<std::string>;

// Fails in two separate ways: a non-empty failure makes open() return false with that text, while
// a non-empty readFailure makes lastTestNumber() throw. Both are empty at first, so an untouched
// fake opens and reports no last test.
class FakeDatabase final : public TestDatabase {
public:
    explicit FakeDatabase(CallLog& log) : log_(log) {}
    bool open(const std::filesystem::path& path, std::string& error) override
    {
        log_.push_back("database.open " + path.string());
        openedPath = path;
        // The call is already logged here, so whatever the hook adds to the log comes after it. An
        // empty std::function would throw when called, hence the test.
        if (onOpen)
            onOpen();
        // The caller's error text is overwritten on success too, where it becomes empty. An empty
        // failure is what makes the return value true.
        error = failure;
        return failure.empty();
    }
    std::optional<int32_t> lastTestNumber() override
    {
        log_.push_back("database.lastTestNumber");
        // Thrown after the call is logged, so a test still sees that the read was tried.
        if (!readFailure.empty())
            throw std::runtime_error(readFailure);
        return lastTest;
    }
    std::string failure;
    std::optional<int32_t> lastTest;
    std::filesystem::path openedPath;
    std::function<void()> onOpen;
    std::string readFailure;

private:
    CallLog& log_;
};

// Scripts the card and its calibration. The detected card is whatever the test put into card, and
// LoadCalibration plays both sides of the run mode choice by calling the selector back.
class FakeAcquisition final : public AcquisitionServices {
public:
    explicit FakeAcquisition(CallLog& log) : log_(log) {}
    void LoadCalibration(const std::filesystem::path& file, RunModeSelector& selector) override
    {
        log_.push_back("acquisition.LoadCalibration " + file.filename().string());
        // The selector is asked before a scripted failure is thrown, so serialSeen holds its
        // answer even when the calibration fails to load.
        serialSeen = selector.SelectRunMode(lastOperParam2);
        if (!failure.empty())
            throw std::runtime_error(failure);
    }
    CardProbe DetectADCard() override
    {
        log_.push_back("acquisition.DetectADCard");
        return card;
    }
    // Changes the scripted card itself: a later DetectADCard returns code 0 with the other card
    // fields as they were. The call leaves no line in the log.
    void setNoCard() override { card.cardCode = 0; }
    void showCalibrationSummary() override { log_.push_back("acquisition.showCalibrationSummary"); }
    bool cardSimulated() const override { return simulated; }
    bool simulated = false;

    CardProbe card;
    std::optional<int32_t> lastOperParam2;
    std::string failure;
    // Keeps the -1 until LoadCalibration has run, which lets a test tell that the selector was not
    // asked, as long as its answers are not -1 themselves.
    int32_t serialSeen = -1;

private:
    CallLog& log_;
};

class FakeSource final : public SourceServices {
public:
    explicit FakeSource(CallLog& log) : log_(log) {}
    void qv_SetLUMET(bool on) override { log_.push_back(std::string("source.qv_SetLUMET ") + (on ? "on" : "off")); }
    void qv_SetImpedance(float r, float x, bool off) override
    {
        // The values are cut to whole numbers, so 0.4 and 0 give the same line. A test of
        // fractional impedances cannot rely on this log.
        log_.push_back("source.qv_SetImpedance " + std::to_string(int(r)) + " " + std::to_string(int(x)) + " " +
                       (off ? "off" : "no-off"));
    }
    void loadPanel(std::string_view helpFileName) override
    {
        log_.push_back("source.loadPanel " + std::string(helpFileName));
    }
    // The two clearing calls are not logged. A test reads the flags instead, and these start as
    // true so that a clearing can be seen.
    void clearSourceVerified() override { sourceVerified = false; }
    void clearPowerIsOn() override { powerIsOn = false; }
    bool sourceVerified = true;
    bool powerIsOn = true;

private:
    CallLog& log_;
};

// Records what the frame asks of the harmonics and flicker windows. Part of the interface does
// nothing here and leaves no line, so a missing line does not prove that such a call was not made.
class FakeTestWindows final : public TestWindowServices {
public:
    explicit FakeTestWindows(CallLog& log) : log_(log) {}
    void start_click(TestWindowKind window) override
    {
        // Any kind other than Harmonics is written as flicker.
        log_.push_back(std::string("testWindows.start_click ") +
                       (window == TestWindowKind::Harmonics ? "harmonics" : "flicker"));
        if (onStart)
            onStart();
    }
    void setHistoryChartPoints(int points) override
    {
        log_.push_back("testWindows.setHistoryChartPoints " + std::to_string(points));
    }
    void showSummaryGrid(SummaryGrid, const std::string& recordSource) override
    {
        // The kind of grid is dropped. Two grids with the same record source look alike in the
        // log.
        log_.push_back("testWindows.showSummaryGrid " + recordSource);
    }
    void showStatusWindow() override { log_.push_back("testWindows.showStatusWindow"); }
    std::optional<ReportedTest> reportedTest() override { return reported; }
    void copyCharts(TestWindowKind, bool topCharts) override
    {
        log_.push_back(std::string("testWindows.copyCharts ") + (topCharts ? "top" : "bottom"));
    }
    void prepareTest(TestWindowKind) override { log_.push_back("testWindows.prepareTest"); }
    void showTestWindow(TestWindowKind, const std::string&) override { log_.push_back("testWindows.showTestWindow"); }
    void unloadTestWindow(TestWindowKind) override { log_.push_back("testWindows.unloadTestWindow"); }
    void setFixedValuesAccepted(bool) override {}
    void showInstructionWindow(const std::optional<std::string>&, const std::string&) override {}
    void unloadInstructionWindow() override {}
    bool testNumberRequested() override { return false; }
    void showTestNumberWindow() override {}
    std::function<void()> onStart;
    // The default lets code that needs a reported test run without further scripting. A test of
    // the opposite case resets it to nullopt.
    std::optional<ReportedTest> reported = ReportedTest{6, true};

private:
    CallLog& log_;
};

class FakeSetup final : public SetupServices {
public:
    explicit FakeSetup(CallLog& log) : log_(log) {}
    bool loadSetupFile(const std::string& path) override
    {
        log_.push_back("setup.loadSetupFile " + path);
        // The path is not looked up, so tests can name setup files that do not exist. The answer
        // comes from loads alone.
        return loads;
    }
    void saveSetupFile(const std::string& name) override { log_.push_back("setup.saveSetupFile " + name); }
    void ByPass(const std::string& source) override { log_.push_back("setup.ByPass " + source); }
    bool setupFormOkVisible() override { return okVisible; }
    void saveSetupTemp() override { log_.push_back("setup.saveSetupTemp"); }
    void selectDmaxEntry(int index) override { log_.push_back("setup.selectDmaxEntry " + std::to_string(index)); }
    // The menu actions are logged with their bare code, so the first one reads "setup.FileAction
    // 1".
    void FileAction(int code) override { log_.push_back("setup.FileAction " + std::to_string(code)); }
    void EditAction(int code) override { log_.push_back("setup.EditAction " + std::to_string(code)); }
    void ViewAction(int code) override { log_.push_back("setup.ViewAction " + std::to_string(code)); }
    void TestAction(int code) override { log_.push_back("setup.TestAction " + std::to_string(code)); }
    void showHeaderFooterEditor() override { log_.push_back("setup.showHeaderFooterEditor"); }
    void showTestListForSetup() override { log_.push_back("setup.showTestListForSetup"); }
    void showFixedValuesFromMenu() override { log_.push_back("setup.showFixedValuesFromMenu"); }

    bool loads = true;
    bool okVisible = false;

private:
    CallLog& log_;
};

class FakeHelpViewer final : public HelpViewer {
public:
    explicit FakeHelpViewer(CallLog& log) : log_(log) {}
    bool open(const std::filesystem::path& page) override
    {
        // Drops the folder, so expectations do not depend on where the help pages lie.
        log_.push_back("help.open " + page.filename().string());
        return true;
    }

private:
    CallLog& log_;
};

// Answers the replay opening with a header made by the test.
class FakeAnalysis final : public AnalysisLibrary {
public:
    explicit FakeAnalysis(CallLog& log) : log_(log) {}
    int16_t harlo_ini_replay(harlo_version& version, setup_struct& setup, harlo_ini& ini, const harlo_fn& fn,
                             harlo_harmonic_var&, harlo_flicker_var&) override
    {
        log_.push_back(std::string("analysis.harlo_ini_replay ") + fn.data_file + " [" + fn.raw_file + "]");
        // As scripted here, the outputs are written on result 0 alone. With any other result the
        // caller's structures keep what they held, and the harmonic and flicker variables are left
        // untouched in both cases.
        if (result == 0) {
            version = storedVersion;
            setup = storedSetup;
            ini = storedIni;
        }
        return result;
    }
    int16_t result = 0;
    harlo_version storedVersion{};
    setup_struct storedSetup{};
    harlo_ini storedIni{};

private:
    CallLog& log_;
};

// A program folder, a system folder and a settings folder of its own, the
// fakes of every neighbouring service, and scripted prompts.
class FrameFixture : public ::testing::Test {
protected:
    FrameFixture()
        : home_("HARLO_HOME", (folder_.path() / "home").string()),
          system_("HARLO_SYSTEM_DIR", (folder_.path() / "system").string()),
          config_("XDG_CONFIG_HOME", (folder_.path() / "config").string())
    {
        std::filesystem::create_directories(folder_.path() / "home/database");
        std::filesystem::create_directories(folder_.path() / "system");
        // The end of the program becomes a ProgramEndRequested exception, which a test can catch
        // to read the exit code while the test process lives on.
        ProgramEnd::install(throwProgramEndRequested);
        auto prompt = std::make_unique<ScriptedPrompt>();
        // Taken before the move, which leaves the unique_ptr empty. The pointer is good while this
        // prompt stays installed.
        prompt_ = prompt.get();
        Prompt::install(std::move(prompt));

        services.database = std::make_unique<FakeDatabase>(log);
        services.acquisition = std::make_unique<FakeAcquisition>(log);
        services.source = std::make_unique<FakeSource>(log);
        services.testWindows = std::make_unique<FakeTestWindows>(log);
        services.setup = std::make_unique<FakeSetup>(log);
        services.help = std::make_unique<FakeHelpViewer>(log);
        services.analysis = std::make_unique<FakeAnalysis>(log);
        // Gets no log, so started processes do not show up among the logged calls and are read
        // from the launcher itself.
        services.launcher = std::make_unique<FakeProcessLauncher>();
    }
    ~FrameFixture() override
    {
        // An unscripted prompt replaces the one used by the test, so left-over answers do not
        // reach the next test. From here on prompt_ must not be used.
        Prompt::install(std::make_unique<ScriptedPrompt>());
        ProgramEnd::install(nullptr);
    }

    std::filesystem::path home() const { return folder_.path() / "home"; }
    std::filesystem::path system() const { return folder_.path() / "system"; }
    // An absolute argument would replace the folder instead of extending it, by the rule of the
    // path operator.
    std::filesystem::path path(const std::string& relative) const { return folder_.path() / relative; }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the "\r\n" of the tests' texts as given. The temporary stream closes
        // at the end of this statement, so the content is written when the function returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string readFile(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // These casts are unchecked. A test that puts another type into one of these services must not
    // use its accessor afterwards; services.help, which has no accessor, can be exchanged freely.
    FakeDatabase& database() { return static_cast<FakeDatabase&>(*services.database); }
    FakeAcquisition& acquisition() { return static_cast<FakeAcquisition&>(*services.acquisition); }
    FakeSource& source() { return static_cast<FakeSource&>(*services.source); }
    FakeTestWindows& testWindows() { return static_cast<FakeTestWindows&>(*services.testWindows); }
    FakeSetup& setup() { return static_cast<FakeSetup&>(*services.setup); }
    FakeAnalysis& analysis() { return static_cast<FakeAnalysis&>(*services.analysis); }
    FakeProcessLauncher& launcher() { return static_cast<FakeProcessLauncher&>(*services.launcher); }
    ScriptedPrompt& prompt() { return *prompt_; }

    // The titles and texts of every prompt shown so far.
    std::vector<std::string> promptTexts() const
    {
        std::vector<std::string> texts;
        for (const ScriptedPrompt::Record& record : prompt_->records())
            texts.push_back(record.title.toStdString() + ": " + record.text.toStdString());
        return texts;
    }

    // Declared before services, so it is destroyed after them and the fakes' references to it stay
    // valid to the end.
    CallLog log;
    AppState state;
    FrameServices services;

private:
    // Has to stay ahead of the environment members: members are initialised in the order of
    // declaration, and each of the three builds its value from this folder's path.
    TempFolder folder_;
    ScopedEnv home_;
    ScopedEnv system_;
    ScopedEnv config_;
    ScriptedPrompt* prompt_ = nullptr;
};

} // namespace harlo::testing
