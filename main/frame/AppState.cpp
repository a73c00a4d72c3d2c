/*
 * Sets up the program state and keeps the test's file names alive for the pointers handed to the
 * analysis library.
 */
#include "AppState.h"

#include "SetupRecord.h"

namespace harlo {

AppState::AppState() : setup(initialSetup()) {}

void AppState::setFileNames(std::string dataFile, std::string rawFile)
{
    dataFileName_ = std::move(dataFile);
    rawFileName_ = std::move(rawFile);
    fileNames.data_file = dataFileName_.c_str();
    fileNames.raw_file = rawFileName_.c_str();
}

} // namespace harlo
