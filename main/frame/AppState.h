#pragma once

#include "CommandFile.h"
#include "clsDiskIO.h"
#include "clsOEM.h"
#include "harlo_zarnl.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace harlo {

class frmHARLOMain;
namespace db {
class Database;
}

// Run mode texts (ModeText).
inline constexpr const char* ModeRealTest = "REAL TEST";
inline constexpr const char* ModeRealOrReplay = "REAL OR REPLAY";
inline constexpr const char* ModeSimuOrReplay = "SIMU. OR REPLAY";
inline constexpr const char* ModeReplayOnly = "REPLAY ONLY";

// The main program's public state: one instance for the whole run, created
// before start-up and handed to every part that reads or writes it. The
// names are those every part of the program uses.
struct AppState {
    AppState();
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // The long-lived objects of the frame. The main window sets objMainForm
    // when start-up creates it.
    frmHARLOMain* objMainForm = nullptr;
    clsOEM objOEM;
    clsDiskIO objDiskIO;

    // Start-up.
    int32_t TestStatus = -99;
    // The status of a test or replay running, completed, and ended aborted.
    static constexpr int32_t TestInProgress = 5;
    static constexpr int32_t TestCompleted = 6;
    static constexpr int32_t TestAborted = 7;
    bool TestDataReady = false;
    bool StatusWindowOpen = false;
    bool LegendShown = false; // the chart legend window is loaded
    bool HarmonicsWindowOpen = false;
    bool FlickerWindowOpen = false;
    bool SetupFormOpen = false;
    int32_t ReportTestNum = 0;
    // The test whose last report came out as a document with content.
    int32_t LastReportTestNum = 0;
    std::string BackupDir;
    std::filesystem::path TestDbPath;
    db::Database* TestDb = nullptr; // the test database, open for the whole run
    std::filesystem::path HelpFile; // the application's help file; empty without a help file name
    std::string ProductCaption;

    // Run mode. The card family code itself is the acquisition's.
    bool RealAD = false;
    int32_t SimuMode = 0;
    std::string ModeText;

    // Published by the defaults file.
    DefaultsVariables defaults;

    // Main window.
    bool Interactive = true;
    int32_t CurrentTestNum = 0;
    int32_t TestMode = 0; // 2 live test, 1 replay
    int16_t SendRST = 0;
    CommandFile commandFile; // commands.lst, kept open while an unattended run lasts

    // Options menu.
    int32_t RecallType = 0;
    int16_t RecallSize = 0;
    int32_t HistXLabel = 0;
    int32_t HistoryLength = 0;
    int16_t ReplayDelay = 0;
    int16_t DisplayRate = 0;

    // Files of the current test.
    std::string SaveDataName;
    std::string DataFileName;

    // Replay of a stored test.
    bool ReplayFinished = false;
    bool NoWaveshapeLimit = false;
    std::chrono::seconds TestStartTime{0}; // time of day

    // A live flicker test has started since the last File > Close. (The
    // source's own flags, SourceVerified and PowerIsOn, are the source's.)
    bool FlickerImpedanceOn = false;

    // The test setup record and its two companions.
    setup_struct setup;
    int16_t D_VSD_Fixed = 0;
    int16_t Air_Conditioner = 0;

    // The records handed to the analysis library, one instance each for the
    // whole run.
    harlo_version version{};
    harlo_ini ini{};
    harlo_harmonic_var harmonicVar{};
    harlo_flicker_var flickerVar{};
    harlo_fn fileNames{"", ""};
    // The file names that fileNames points at.
    void setFileNames(std::string dataFile, std::string rawFile);

private:
    std::string dataFileName_;
    std::string rawFileName_;
};

} // namespace harlo
