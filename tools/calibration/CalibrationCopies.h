#pragma once

#include "TextPrinter.h"

#include <filesystem>
#include <optional>
#include <string>

namespace harlo {

// The backup folder of a calibration: BackupDir and the power analysis
// unit's serial, every character of it other than letters, digits, blank,
// ".", "_" and "-" turned into "_", so that the operator's text cannot lead
// out of BackupDir. Nothing for an empty name, "." or "..".
std::optional<std::filesystem::path> backupFolderOf(const std::filesystem::path& backupDir,
                                                    const std::string& varrowSerial);

// After the report is written: asks whether to copy the calibration text
// file to the floppy, back up the report and the file, and print the
// report; Yes does all three in that order.
class CalibrationCopies {
public:
    CalibrationCopies(TextPrinter& printer, std::string backupDir) : printer_(printer), backupDir_(std::move(backupDir)) {}

    void offer(const std::filesystem::path& report, const std::filesystem::path& textFile,
               const std::string& varrowSerial);

    // Each failed copy asks whether to try again.
    void copyToFloppy(const std::filesystem::path& textFile);
    // Nothing without a backup folder. An existing folder asks whether to
    // take the next free one (-1, -2, ...).
    void backup(const std::filesystem::path& report, const std::filesystem::path& textFile,
                const std::string& varrowSerial);
    void print(const std::filesystem::path& report);

private:
    std::filesystem::path chooseFolder(const std::filesystem::path& folder);

    TextPrinter& printer_;
    std::string backupDir_;
};

} // namespace harlo
