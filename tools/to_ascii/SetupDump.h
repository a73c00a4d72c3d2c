#pragma once

#include "ConverterRecords.h"
#include "TextOutputFile.h"

#include <filesystem>
#include <string>

namespace harlo {

// The setup dump of a data file (WriteSetupFile): 62 "key = value" lines of
// the setup, the six fixed reference values and the calibration copy,
// written with the lines of the main program's setup text file, but for
// four keys of their own, three lines left out and their own heading.
namespace SetupDump {

std::string text(const ConverterRecords& records);
// Throws ConversionFailure when the file cannot be written.
void write(TextOutputFiles& files, const std::filesystem::path& path, const ConverterRecords& records);

} // namespace SetupDump

} // namespace harlo
