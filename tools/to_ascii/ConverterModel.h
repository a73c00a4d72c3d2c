#pragma once

#include "DataFileConverter.h"
#include "ReplayLibrary.h"

#include <functional>
#include <string>

namespace harlo {

// The rules of the converter's window Form1, without widgets: which buttons
// are enabled, what Label1 says, and when a conversion runs. A failed
// conversion is told through the Prompt and ends the program with exit
// code 1.
class ConverterModel {
public:
    struct Hooks {
        std::function<void()> changed; // the state below changed: show it
        std::function<void()> pump;    // let the window process its events
        std::function<void()> beep;
    };

    ConverterModel(ReplayLibrary& library, Hooks hooks);

    // ConverterMain after the window is shown: a path converts at once when
    // it names a data file; the result says whether the program is done.
    // Without a path the operator is waited for.
    bool start(const std::string& commandLinePath);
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
    // True when the path named a data file and it was converted.
    bool convert();
    void fail(const std::string& cause);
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
