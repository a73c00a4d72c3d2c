// Conversions of whole data files: the driver over scripted records, and
// golden conversions of data files that the analysis library wrote from
// synthesised signals.

#include "AsciiOutputPaths.h"
#include "ConverterModel.h"
#include "DataFile.h"
#include "FileSizeLimit.h"
#include "Form1.h"
#include "Paths.h"
#include "ProgressClocks.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "SplitText.h"
#include "SyntheticDataFile.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::split;


std::string contentOf(const fs::path& file) { return readWholeFile(file).value_or("<missing>"); }

// A program folder prepared as the programs of the system leave it, with
// scripted prompts and an end of the program that the test can see.
class ConverterTest : public ::testing::Test {
protected:
    // Unlike a test of the window, this prepares just the surroundings; each test makes its own
    // converter as a Conversion.
    void SetUp() override
    {
        Paths::prepareProgramFolder();
        auto scripted = std::make_unique<ScriptedPrompt>();
        // Taken before the move, after which Prompt owns the object and this pointer is for
        // queueing answers and reading records.
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        ProgramEnd::install(throwProgramEndRequested);
    }
    // Resets both handlers while the temporary folder and the variables are still in place.
    void TearDown() override
    {
        ProgramEnd::install(nullptr);
        Prompt::install(nullptr);
    }

    fs::path dataFile(const std::string& name) const { return Paths::inProgram(Paths::DataFilesFolder) / name; }

    // The files under ASCII_files, by their path below it.
    std::set<std::string> asciiFiles() const
    {
        // Folders are left out, because the prepared program folder already holds empty ones that
        // say nothing about a conversion. The iterator throws if the root itself is missing, so a
        // test that removes it must check first.
        std::set<std::string> files;
        const fs::path root = Paths::inProgram(Paths::AsciiFolder);
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file())
                files.insert(fs::relative(entry.path(), root).string());
        return files;
    }

    fs::path ascii(const std::string& file) const { return Paths::inProgram(Paths::AsciiFolder) / file; }

    // Declared before the two variables, which are built from its path; destroyed after them.
    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
    ScriptedPrompt* prompt = nullptr;
};

// ---- The driver over scripted records

// Hands the converter a header and a script of replay results, each with
// what it puts into the records.
class ScriptedReplay final : public ReplayLibrary {
public:
    // One replay call: what it puts into the records and then what it returns. Result 0 stands for
    // a window that was replayed.
    struct Step {
        int32_t result = 0;
        std::function<void(ConverterRecords&)> fill;
    };

    int32_t openResult = 0;
    harlo_version version{2, 40, 3, 1, 0};
    int16_t testCategory = 1;
    int16_t loadType = 0;
    int16_t frequency = 0;
    std::vector<Step> steps;
    // Keeps the size last asked for, so that a test can check it.
    int32_t historySize = 0;

    // Fills the header fields before it returns openResult, so they are set even when the header
    // is refused. It also rewinds the script to its first step.
    int32_t openReplay(const char*, ConverterRecords& r) override
    {
        r.version = version;
        r.setup.test_cat = testCategory;
        r.setup.freq = frequency;
        r.ini.load_type = loadType;
        next_ = 0;
        return openResult;
    }
    int32_t sizeHistory(int32_t entries) override
    {
        historySize = entries;
        return 0;
    }
    // Both kinds of replay take their steps from the same script, so a test chooses the kind
    // through testCategory alone.
    int32_t replayHarmonics(ConverterRecords& r) override { return step(r); }
    int32_t replayFlicker(ConverterRecords& r) override { return step(r); }

    // n windows numbered from 1.
    void windows(int n)
    {
        // Appends to the script, so windows can be combined with other steps. The number is
        // captured by value, as the step runs long after the loop has ended.
        for (int w = 1; w <= n; ++w)
            steps.push_back({0, [w](ConverterRecords& r) {
                                 // Both places get the number, because the script does not know
                                 // which kind of test will replay it.
                                 r.waves.history.window = w;
                                 r.outputF.window_no = w;
                             }});
    }

private:
    int32_t step(ConverterRecords& r)
    {
        // A used-up script returns 1, which the converter takes as the regular end of the data: an
        // empty script gives a completed conversion of 0 windows and no message.
        if (next_ >= steps.size())
            return 1;
        Step& s = steps[next_++];
        // A step may come without a fill, as the replay error does; calling an empty std::function
        // would throw.
        if (s.fill)
            s.fill(r);
        return s.result;
    }
    std::size_t next_ = 0;
};

// A converter with its scripted library and counters for what it shows and sounds. The model comes
// last because it refers to the library and its hooks use the other members. The hooks capture
// this, so an object must stay where it was made: a copy's hooks would still report to the first
// one.
struct Conversion {
    ScriptedReplay library;
    std::vector<std::string> labels;
    int beeps = 0;
    ConverterModel model{library, ConverterModel::Hooks{[this] { labels.push_back(model.label()); }, nullptr,
                                                        [this] { ++beeps; }}};
};

// Categories 0 and 1 write a current waveform file and category 2 does not. Load type 0 gives one
// parameters and one two cycles file; types 1 and 2 give three of each, ending in _a, _b and _c,
// while the waveforms stay in one file. The last case shows that the extension is accepted in
// capitals and that the output names do not take them over.
TEST_F(ConverterTest, OutputFilesAreNamedAfterTheDataFile)
{
    struct Case {
        std::string dataFile;
        int16_t category;
        int16_t loadType;
        std::set<std::string> files;
    };
    const Case cases[] = {
        {"HARLOL_H-000012.harlo_data", 1, 0,
         {"setups/HARLOL_H-000012.harlo_setup", "parameters/HARLOL_H-000012.harlo_parameters",
          "two cycles/HARLOL_H-000012.harlo_two_cycles", "voltage waveforms/HARLOL_H-000012.harlo_voltage",
          "current waveforms/HARLOL_H-000012.harlo_current"}},
        {"HARLOL_H-000013.harlo_data", 0, 2,
         {"setups/HARLOL_H-000013.harlo_setup", "parameters/HARLOL_H-000013.harlo_parameters_a",
          "parameters/HARLOL_H-000013.harlo_parameters_b", "parameters/HARLOL_H-000013.harlo_parameters_c",
          "two cycles/HARLOL_H-000013.harlo_two_cycles_a", "two cycles/HARLOL_H-000013.harlo_two_cycles_b",
          "two cycles/HARLOL_H-000013.harlo_two_cycles_c", "voltage waveforms/HARLOL_H-000013.harlo_voltage",
          "current waveforms/HARLOL_H-000013.harlo_current"}},
        {"HARLOL_F-000007.harlo_data", 2, 0,
         {"setups/HARLOL_F-000007.harlo_setup", "parameters/HARLOL_F-000007.harlo_parameters",
          "two cycles/HARLOL_F-000007.harlo_two_cycles", "voltage waveforms/HARLOL_F-000007.harlo_voltage"}},
        {"HARLOL_F-000008.HARLO_DATA", 2, 1,
         {"setups/HARLOL_F-000008.harlo_setup", "parameters/HARLOL_F-000008.harlo_parameters_a",
          "parameters/HARLOL_F-000008.harlo_parameters_b", "parameters/HARLOL_F-000008.harlo_parameters_c",
          "two cycles/HARLOL_F-000008.harlo_two_cycles_a", "two cycles/HARLOL_F-000008.harlo_two_cycles_b",
          "two cycles/HARLOL_F-000008.harlo_two_cycles_c", "voltage waveforms/HARLOL_F-000008.harlo_voltage"}},
    };
    // Grows from case to case, since the text files of earlier cases stay in the folder.
    std::set<std::string> all;
    for (const Case& c : cases) {
        // The content does not matter, as the records come from the script, but the file must be
        // there: a data file that cannot be opened fails the conversion.
        std::ofstream(dataFile(c.dataFile)) << "data";
        Conversion run;
        run.library.testCategory = c.category;
        run.library.loadType = c.loadType;
        run.library.windows(2);
        EXPECT_EQ(run.model.start(dataFile(c.dataFile).string()), ConverterModel::Outcome::Converted) << c.dataFile;
        EXPECT_EQ(run.beeps, 1);
        all.insert(c.files.begin(), c.files.end());
        // Compares the whole set, so a file too many fails as well as one too few.
        EXPECT_EQ(asciiFiles(), all) << c.dataFile;
    }
}

// A name that is no data file's starts nothing and tells nothing: from the
// command line both buttons stay disabled and the window waits; in the
// window, Convert after such a name does nothing. Nothing is written.
TEST_F(ConverterTest, APathThatIsNoDataFileConvertsNothingAndTellsNothing)
{
    for (const char* name : {"HARLOL_H-000012.harlo_wave", "harlo_data", "HARLOL_H-000012.harlo_dat"}) {
        SCOPED_TRACE(name);
        const std::string path = dataFile(name).string();
        // The file exists, so it is the name that keeps it from being converted and not a failure
        // to open it.
        std::ofstream(path) << "data";
        Conversion run;
        // With windows in the script, a conversion started by mistake would write text files and
        // be noticed.
        run.library.windows(2);
        EXPECT_EQ(run.model.start(path), ConverterModel::Outcome::NoDataFile);
        EXPECT_FALSE(run.model.command1Enabled());
        EXPECT_FALSE(run.model.command2Enabled());
        // Calls the handler directly although the button is disabled, to show that the model
        // itself declines.
        run.model.convertClicked();
        EXPECT_FALSE(run.model.labelVisible());
        EXPECT_EQ(run.beeps, 0);

        Conversion operated;
        operated.library.windows(2);
        operated.model.start("");
        operated.model.fileSelected(path);
        operated.model.convertClicked();
        EXPECT_TRUE(operated.model.command1Enabled()) << "the window waits for another file";
        EXPECT_FALSE(operated.model.labelVisible());

        // The text after << is evaluated only when the check fails, and then there is a record for
        // front() to return.
        EXPECT_TRUE(prompt->records().empty()) << prompt->records().front().text.toStdString();
        EXPECT_TRUE(asciiFiles().empty());
    }
}

TEST_F(ConverterTest, TheCaptionCountsTheWindowsAndTheSkippedRecords)
{
    std::ofstream(dataFile("HARLOL_H-000001.harlo_data")) << "data";
    struct Case {
        std::vector<int32_t> results;
        std::string caption;
        // True where the replay ends within a window, which is told in a message although the
        // conversion completes.
        bool cutShort = false;
    };
    for (const Case& c : {Case{{0, 0, 0}, "Coversion completed.\r\n3 windows converted."},
                          Case{{0, HARLO_E_FILE_ENDS_EARLY}, "Coversion completed.\r\n2 windows converted.", true},
                          Case{{}, "Coversion completed.\r\n0 windows converted."}}) {
        Conversion run;
        // Turns each result into a step, so the results alone describe the replay.
        for (int32_t result : c.results)
            run.library.steps.push_back({result, [](ConverterRecords& r) { r.waves.history.window = 1; }});
        EXPECT_EQ(run.model.start(""), ConverterModel::Outcome::Waiting);
        EXPECT_TRUE(run.model.command1Enabled() && run.model.command2Enabled()) << "waiting for the operator";
        run.model.fileSelected("");
        EXPECT_EQ(run.model.dataFile(), "") << "a cancelled dialog changes nothing";
        run.model.fileSelected(dataFile("HARLOL_H-000001.harlo_data").string());
        // The prompt is shared by the cases of the loop, so the records are counted from here and
        // not from zero.
        const std::size_t told = prompt->records().size();
        // The message is answered while convertClicked() runs, so its answer has to be queued
        // before.
        if (c.cutShort)
            prompt->answer(PromptAnswer::Ok);
        run.model.convertClicked();
        EXPECT_EQ(prompt->records().size(), told + (c.cutShort ? 1u : 0u));
        if (c.cutShort) {
            EXPECT_EQ(prompt->records().back().text.toStdString(),
                      "The conversion of " + dataFile("HARLOL_H-000001.harlo_data").string() +
                          " is incomplete: The data file ends early: its last window was cut short and is left "
                          "out.");
        }
        EXPECT_EQ(run.model.label(), c.caption);
        EXPECT_TRUE(run.model.labelCentred());
        EXPECT_EQ(run.beeps, 0) << "only a conversion from the command line beeps";
        EXPECT_EQ(run.library.historySize, 1);
        const std::string parameters = contentOf(ascii("parameters/HARLOL_H-000001.harlo_parameters"));
        // The file splits into one part more than there are calls with result 0: three windows
        // give four parts, none gives one. The cases share a file name, so this also shows that a
        // conversion replaces the old text and does not append to it.
        EXPECT_EQ(split(parameters, "\r\n").size(), 1 + std::count(c.results.begin(), c.results.end(), 0));
        // The same number of parts in each case, so the setup does not depend on how many windows
        // follow.
        EXPECT_EQ(split(contentOf(ascii("setups/HARLOL_H-000001.harlo_setup")), "\r\n").size(), 63u);
    }
}

// The label shows the call reached a few times a second, not after every
// call: with an interval passing at every call it shows each; with no time
// passing, the first only.
TEST_F(ConverterTest, TheProgressLabelGrowsByADotAndStartsAgainEveryTenCalls)
{
    std::ofstream(dataFile("HARLOL_H-000001.harlo_data")) << "data";
    const auto labelsOf = [&](Clock& clock) {
        // Installed for this one conversion; the clock used before is not needed once the lambda
        // returns.
        const testing::InstalledClock installed(clock);
        Conversion run;
        // 25 windows make 26 replay calls, the last of which finds the end.
        run.library.windows(25);
        run.model.start(dataFile("HARLOL_H-000001.harlo_data").string());
        std::vector<std::string> progress;
        // The model reports other labels through the same hook, such as the completed caption, and
        // these are left out here.
        for (const std::string& label : run.labels)
            if (label.starts_with("Converting Win#"))
                progress.push_back(label);
        return progress;
    };
    testing::JumpingClock jumping;
    const std::vector<std::string> everyCall = labelsOf(jumping);
    ASSERT_EQ(everyCall.size(), 26u) << "the call that finds the end shows its text too";
    // Takes the number of the call counted from 1, checks the text in front and returns just the
    // dots, so the lines below compare nothing else.
    const auto afterCall = [&](int call) {
        const std::string prefix = "Converting Win#" + std::to_string(call) + ": ";
        EXPECT_TRUE(everyCall[call - 1].starts_with(prefix)) << everyCall[call - 1];
        return everyCall[call - 1].substr(prefix.size());
    };
    EXPECT_EQ(afterCall(1), ". .");
    // Calls 10, 11 and 12 show one, two and three dots: the row starts again at a call divisible
    // by ten.
    EXPECT_EQ(afterCall(10), ".");
    EXPECT_EQ(afterCall(11), ". .");
    EXPECT_EQ(afterCall(12), ". . .");
    EXPECT_EQ(afterCall(19), ". . . . . . . . .");
    EXPECT_EQ(afterCall(26), ". . . . . . .");

    VirtualClock still(1000);
    // The text of the first call appears without any time passing; the other 25 calls find no
    // interval gone and show nothing.
    EXPECT_EQ(labelsOf(still), std::vector<std::string>{"Converting Win#1: . ."});
}

// The end of a failed conversion's message: which text files it left
// incomplete, and only those (by their path under ASCII_files).
std::string incompleteFilesNote(bool anyWritten, const std::vector<std::string>& incomplete)
{
    // Three endings: nothing written, files written but none left incomplete, or a list with one
    // full path to a line. The callers compare the end of the message with it, so the files must
    // be given in the order in which the converter lists them.
    if (!anyWritten)
        return "\nNo text file was written.";
    if (incomplete.empty())
        return "\nNo text file was left incomplete.";
    std::string note = "\nThe text files written so far are incomplete:";
    for (const std::string& file : incomplete)
        note += "\n" + (Paths::inProgram(Paths::AsciiFolder) / file).string();
    return note;
}

TEST_F(ConverterTest, EveryFailureIsToldAndEndsTheProgram)
{
    // The files that receive text for each window, in the order of the message. The setup file is
    // not among them, because it is finished before the first window.
    const std::vector<std::string> windowFiles = {
        "voltage waveforms/HARLOL_H-000005.harlo_voltage", "current waveforms/HARLOL_H-000005.harlo_current",
        "two cycles/HARLOL_H-000005.harlo_two_cycles", "parameters/HARLOL_H-000005.harlo_parameters"};
    // Replaces a folder by a plain file of the same name, so the name exists but cannot hold any
    // output.
    const auto fileAt = [](std::string_view folder) {
        const fs::path path = Paths::inProgram(folder);
        fs::remove_all(path);
        std::ofstream(path) << "a file where a folder belongs";
    };
    struct Case {
        std::string name;
        std::function<void(Conversion&, const fs::path&)> arrange;
        // A part of the message that belongs to this failure alone; the beginning and the end are
        // checked separately.
        std::string cause;
        // Whether the setup file had been written when the failure came. It also selects the
        // ending of the message.
        bool dumpWritten;
        std::vector<std::string> incomplete;
    };
    const std::string parameters = Paths::inProgram(Paths::AsciiParametersFolder).string();
    // The refused header is reported after 4 bytes because the data file written below holds the
    // four letters of "data". The flicker case fails after the setup and before any window file
    // has been begun, so its list is empty although something was written.
    const Case cases[] = {
        {"unreadable data file", [](Conversion&, const fs::path& file) { fs::remove(file); },
         "cannot be opened for reading: No such file or directory.", false, {}},
        {"header refused", [](Conversion& run, const fs::path&) { run.library.openResult = HARLO_E_BAD_FILE; },
         "The data file cannot be read: it ends inside its header, after 4 of the header's " +
             std::to_string(HARLO_FILE_HEADER_SIZE) + " bytes.",
         false, {}},
        {"a file at the setups folder's name",
         [&](Conversion&, const fs::path&) { fileAt(Paths::AsciiSetupsFolder); },
         "The output folder " + Paths::inProgram(Paths::AsciiSetupsFolder).string() + " is not a folder.", false, {}},
        {"a file at the parameters folder's name",
         [&](Conversion&, const fs::path&) { fileAt(Paths::AsciiParametersFolder); },
         "The output folder " + parameters + " is not a folder.", false, {}},
        {"source condition 3",
         [](Conversion& run, const fs::path&) {
             // The step returns 0, so the replay itself succeeds and the failure comes from the
             // value in the record.
             run.library.steps.push_back({0, [](ConverterRecords& r) { r.stats.voltage_failed = 3; }});
         },
         "source condition code 3", true, windowFiles},
        {"test result -1",
         [](Conversion& run, const fs::path&) {
             run.library.steps.push_back({0, [](ConverterRecords& r) { r.stats.test_verdict = -1; }});
         },
         "test result code -1", true, windowFiles},
        {"flicker frequency code 2",
         [](Conversion& run, const fs::path&) {
             // Changes the header and adds no step: the frequency alone stops the conversion.
             run.library.testCategory = 2;
             run.library.frequency = 2;
         },
         "frequency code 2", true, {}},
        {"replay error", [](Conversion& run, const fs::path&) { run.library.steps.push_back({HARLO_E_BAD_FILE, {}}); },
         "cannot replay the data file (code -4)", true, windowFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the folders, since a case may have left a file in place of one of them. It also
        // removes the setup file, whose presence is checked for each case.
        fs::remove_all(Paths::inProgram(Paths::AsciiFolder));
        Paths::prepareProgramFolder();
        const fs::path file = dataFile("HARLOL_H-000005.harlo_data");
        std::ofstream(file) << "data";
        Conversion run;
        c.arrange(run, file);
        prompt->answer(PromptAnswer::Ok);
        try {
            run.model.start(file.string());
            // Reached when start() returns instead of ending the program.
            ADD_FAILURE() << "the program goes on";
        } catch (const ProgramEndRequested& end) {
            EXPECT_EQ(end.exitCode(), 1);
        }
        ASSERT_FALSE(prompt->records().empty());
        const std::string text = prompt->records().back().text.toStdString();
        // rfind() with position 0 looks at the beginning of the text only, so this checks the
        // prefix.
        EXPECT_EQ(text.rfind("The conversion of " + file.string() + " failed: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.cause), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(incompleteFilesNote(c.dumpWritten, c.incomplete))) << text;
        EXPECT_EQ(fs::exists(ascii("setups/HARLOL_H-000005.harlo_setup")), c.dumpWritten);
    }
}

// The converter makes no folder: a folder that the conversion would write
// into and that is missing stops it before the first file, named (the
// highest one missing), and stays missing. A flicker test writes no current
// waveforms and does without their folder.
TEST_F(ConverterTest, AMissingFolderStopsTheConversionWithNothingWritten)
{
    struct Case {
        // Relative to the program folder. Where the whole ASCII folder is missing, the message has
        // to name that one and not a folder below it.
        std::string_view missing;
        int16_t category;
        bool converted;
    };
    // The last two cases remove the same folder and differ in the category: 1 needs it and fails,
    // 2 converts without it.
    const Case cases[] = {
        {Paths::AsciiFolder, 1, false},
        {Paths::AsciiSetupsFolder, 1, false},
        {Paths::AsciiParametersFolder, 2, false},
        {Paths::AsciiTwoCyclesFolder, 1, false},
        {Paths::AsciiVoltageWavesFolder, 2, false},
        {Paths::AsciiCurrentWavesFolder, 1, false},
        {Paths::AsciiCurrentWavesFolder, 2, true},
    };
    const fs::path file = dataFile("HARLOL_H-000006.harlo_data");
    std::ofstream(file) << "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + ", category " + std::to_string(c.category));
        fs::remove_all(Paths::inProgram(Paths::AsciiFolder));
        Paths::prepareProgramFolder();
        const fs::path missing = Paths::inProgram(c.missing);
        // Removes the folder after the preparation, so that it is the one thing lacking.
        fs::remove_all(missing);
        // Records add up over the cases, so each compares with the count before its own
        // conversion.
        const std::size_t told = prompt->records().size();
        Conversion run;
        run.library.testCategory = c.category;
        run.library.windows(3);
        if (c.converted) {
            EXPECT_EQ(run.model.start(file.string()), ConverterModel::Outcome::Converted);
            EXPECT_EQ(prompt->records().size(), told);
            // Setup, parameters, two cycles and voltage: load type 0 gives one file of each, and
            // the flicker test has no current waveforms.
            EXPECT_EQ(asciiFiles().size(), 4u);
        } else {
            prompt->answer(PromptAnswer::Ok);
            try {
                run.model.start(file.string());
                ADD_FAILURE() << "the program goes on";
            } catch (const ProgramEndRequested& end) {
                EXPECT_EQ(end.exitCode(), ExitFailed);
            }
            // An assertion that stops the test, because the next check reads the last record.
            ASSERT_EQ(prompt->records().size(), told + 1);
            EXPECT_EQ(prompt->records().back().text.toStdString(),
                      "The conversion of " + file.string() + " failed: The output folder " + missing.string() +
                          " is missing: the converter makes no folder; the main program prepares the folders of "
                          "its program folder at its start.\nNo text file was written.");
            // In the first case the ASCII folder itself is missing, and asciiFiles() would throw
            // there.
            if (fs::exists(Paths::inProgram(Paths::AsciiFolder))) {
                EXPECT_TRUE(asciiFiles().empty());
            }
        }
        EXPECT_FALSE(fs::exists(missing)) << "the converter made it";
    }
}

// A write that the disk refuses names the file and the system's reason, and
// the files it leaves incomplete.
TEST_F(ConverterTest, AFailedWriteSaysTheSystemsReason)
{
    const fs::path file = dataFile("HARLOL_H-000007.harlo_data");
    std::ofstream(file) << "data";
    Conversion run;
    // Enough windows to pass the limit of 100000 bytes: 2000 of them need just 50 bytes of text
    // each in one file.
    run.library.windows(2000);
    prompt->answer(PromptAnswer::Ok);
    {
        // Applies to the conversion alone and ends with the block, before the message is examined.
        const testing::FileSizeLimit disk(100000);
        EXPECT_THROW(run.model.start(file.string()), ProgramEndRequested);
    }
    ASSERT_EQ(prompt->records().size(), 1u);
    const std::string text = prompt->records().back().text.toStdString();
    // The two cycles file is the one expected to reach the limit first. EFBIG is the error for a
    // file that grows too large, and strerror() gives the system's own wording, so the test does
    // not spell it out.
    EXPECT_NE(text.find("The text file " + ascii("two cycles/HARLOL_H-000007.harlo_two_cycles").string() +
                        " cannot be written: " + std::strerror(EFBIG) + "."),
              std::string::npos)
        << text;
    // All four window files are listed and not just the refused one, since none of them received
    // its remaining windows. The setup file was complete before and is left out.
    EXPECT_TRUE(text.ends_with(incompleteFilesNote(
        true, {"voltage waveforms/HARLOL_H-000007.harlo_voltage", "current waveforms/HARLOL_H-000007.harlo_current",
               "two cycles/HARLOL_H-000007.harlo_two_cycles", "parameters/HARLOL_H-000007.harlo_parameters"})))
        << text;
}

} // namespace
} // namespace harlo
