#pragma once

#include "DataFileConverter.h"
#include "Prompt.h"
#include "ReplayLibrary.h"

#include <functional>
#include <string>

namespace harlo {

// The rules of the converter's window Form1, without widgets: which buttons
// are enabled, what Label1 says, and when a conversion runs. A failed
// conversion is told through the Prompt and ends the program with exit
// code 1, naming the text files it left incomplete; a data file whose last
// window was cut short is told through the Prompt too. A name that is no
// data file's starts nothing and tells nothing: the window stays as it is.
class ConverterModel {
public:
    struct Hooks {
        std::function<void()> changed; // the state below changed: show it
        std::function<void()> pump;    // let the window process its events
        std::function<void()> beep;
    };

    // How a start or a conversion ended.
    enum class Outcome {
        Waiting,    // no path: the operator is waited for
        Converted,  // every window of the data file
        Incomplete, // every whole window; the last was cut short
        NoDataFile, // the path names no data file: nothing written, nothing told
    };

    ConverterModel(ReplayLibrary& library, Hooks hooks);

    // ConverterMain after the window is shown: a path converts at once when
    // it names a data file, and the program is done unless the window waits
    // (Waiting, NoDataFile).
    Outcome start(const std::string& commandLinePath);
    // Command2's dialog returned a name (empty: cancelled).
    void fileSelected(const std::string& path);
    void setIncludeVoltage(bool include) { includeVoltage_ = include; }
    // Command1.
    void convertClicked();

    bool command1Enabled() const { return command1Enabled_ && !busy_; }
    bool command2Enabled() const { return command2Enabled_ && !busy_; }
    const std::string& label() const { return label_; }
    bool labelVisible() const { return labelVisible_; }
    bool labelCentred() const { return labelCentred_; }
    const std::string& dataFile() const { return dataFile_; }

    static constexpr const char* Caption = "Convert to ASCII files";

private:
    Outcome convert();
    void tell(const std::string& text, PromptIcon icon) const;
    [[noreturn]] void fail(const std::string& cause, const DataFileConverter& converter);
    void changed() const;

    ReplayLibrary& library_;
    Hooks hooks_;
    std::string dataFile_;
    bool includeVoltage_ = false;
    bool command1Enabled_ = false;
    bool command2Enabled_ = false;
    bool busy_ = false;
    std::string label_;
    bool labelVisible_ = false;
    bool labelCentred_ = false;
};

} // namespace harlo
