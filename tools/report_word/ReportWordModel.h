#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace harlo {

// The rules of the Word report program's window Report, without widgets:
// which buttons are enabled, what Label1 says, when a document is made and
// when the program ends. A document is made through the report engine in
// the program's profile (bold, the voltage page as the defaults ask); a
// failure is told through the Prompt.
class ReportWordModel {
public:
    struct Hooks {
        std::function<void()> changed; // the state below changed: show it
        std::function<void()> pump;    // let the window show it before the work
        std::function<void()> finish;  // the program is done: end it
    };

    explicit ReportWordModel(Hooks hooks);

    // The start after the window is shown. An empty path waits for the
    // operator. Otherwise the document of the path is made at once, and the
    // result is the program's exit code; a path of the wrong type gives
    // nothing, and the window waits to be closed.
    std::optional<int> start(const std::string& commandLinePath);
    // Command2's dialog returned a name (empty: cancelled).
    void fileSelected(const std::string& path);
    // Command1.
    void generateClicked();
    // Timer1, once a second after a document made from the window.
    void tick();

    // 0 once the document was written, else 1.
    int exitCode() const { return documentWritten_ ? 0 : 1; }
    bool command1Enabled() const { return command1Enabled_; }
    bool command2Enabled() const { return command2Enabled_; }
    bool countdownRunning() const { return countdownRunning_; }
    const std::string& label() const { return label_; }
    const std::string& reportPath() const { return reportPath_; }

    static constexpr const char* Caption = "Generating report";
    static constexpr const char* WrongType = "Wrong file type.  Please try a gain.";
    static constexpr const char* DialogTitle = "select a report file";
    static constexpr const char* ReportFileFilter = "HARLO report files (*.rpt_runtime *.rpt_replay)";
    static constexpr int CountdownSeconds = 10;

private:
    // The document of reportPath_, or its failure told.
    bool generate();
    void show(std::string label);
    void finish();

    Hooks hooks_;
    std::string reportPath_;
    std::filesystem::path document_;
    bool voltagePageOn_ = false;
    // The program makes one report: its flicker chart count starts at 0.
    std::int16_t flickerChartCount_ = 0;
    bool documentWritten_ = false;
    bool command1Enabled_ = false;
    bool command2Enabled_ = true;
    bool countdownRunning_ = false;
    int ticks_ = 0;
    std::string label_;
};

} // namespace harlo
