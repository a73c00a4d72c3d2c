#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// The program-wide settings that the defaults file publishes. Each keeps its
// start value when its key is absent.
struct DefaultsVariables {
    std::string HelpFileName; // help file name and brand switch
    int32_t RS232Delay = 0;   // pause in ms of every command to the AC source
    bool LttwFlag = false;
    int16_t Dmax24Delay = 0;
    int16_t Over16A = 0;
    int16_t OverrideHcc = 0;
    bool ShowOemInfo = false;
    bool GetRawData = false;
    int16_t VoltagePage = 0;
    int16_t IgnoreBelow5W = 0;
};

// Reads the defaults file harlozarnl.defaults of the program folder and keeps
// the flag files that switch the analysis library's diagnostics on and off.
class clsDiskIO {
public:
    // A line whose value could not be converted; its key keeps its default.
    struct Problem {
        int lineNumber;
        std::string line;
    };

    // "current" gives the current limit, "FixedType" the fixed value type,
    // any other name (case counts) 0.
    float getDef(std::string_view name) const;

    // Reads the file into this instance and into the published variables,
    // then creates or deletes the flicker dump flag. Lines that cannot be
    // converted are skipped and returned, so that the caller can tell the
    // operator; the lines after them are still read.
    std::vector<Problem> LoadDefaults(DefaultsVariables& published);
    // Why the file, when it is there, was not read at all; empty when it was
    // read or is not there.
    const std::string& whyNotRead() const { return whyNotRead_; }

    // Flag 0 deletes the file, 1 creates it (keeping an existing one), any
    // other value does nothing. With useDefault, a DC removal method of 0 or 1
    // from the defaults file replaces the caller's flag. Errors are ignored.
    void CreateFlagFile(int16_t& flag, const std::filesystem::path& path, bool useDefault) const;

private:
    bool apply(std::string_view key, std::string_view value, DefaultsVariables& published);

    float currentLimit_ = 0;
    int16_t serialPause_ = 20;
    int16_t fixedValueType_ = 0;
    int32_t dcRemovalMethod_ = -1;
    int16_t flickerIntermediateOutput_ = 0;
    std::string whyNotRead_;
};

} // namespace harlo
