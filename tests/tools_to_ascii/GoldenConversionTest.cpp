// Golden conversions: data files that the analysis library wrote in a live
// test of a synthesised signal, converted through the library's replay and
// checked against the signal and against the stored records as the
// library's file reader reads them.

#include "ConverterModel.h"
#include "DataFile.h"
#include "FileHeader.h"
#include "Form1.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "ShippedFlickerLimits.h"
#include "SplitText.h"
#include "StoredRecords.h"
#include "SyntheticDataFile.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::split;
using testing::storedFlicker;
using testing::storedHarmonics;

// The rows of a text file: its lines, split at the TABs.
std::vector<std::vector<std::string>> rowsOf(const fs::path& file)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(readWholeFile(file).value_or(""), "\r\n"))
        rows.push_back(split(line, "\t"));
    return rows;
}

std::string clock(const harlo_input& in)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", in.hour, in.minute, in.second);
    return text;
}

// Each printed value is the stored sample times the stored scale, to the
// seven digits a single is printed with.
void expectSamples(const std::vector<std::string>& row, const int16_t* samples, float scale, std::size_t count)
{
    ASSERT_EQ(row.size(), count);
    for (std::size_t k = 0; k < count; ++k) {
        const float expected = static_cast<float>(samples[k]) * scale;
        EXPECT_NEAR(std::stod(row[k]), expected, 1e-6 * std::max(1.0f, std::fabs(expected))) << k;
    }
}

class GoldenConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        Paths::prepareProgramFolder();
        ProgramEnd::install(throwProgramEndRequested);
    }
    void TearDown() override
    {
        Prompt::install(nullptr);
        ProgramEnd::install(nullptr);
    }

    std::string convert(const testing::SyntheticFile& test, const std::string& name,
                        testing::LiveFlicker* live = nullptr)
    {
        const fs::path file = Paths::inProgram(Paths::DataFilesFolder) / name;
        EXPECT_EQ(testing::writeDataFile(test, file, live), 0);
        ZarnlReplay library;
        ConverterModel model(library, {});
        EXPECT_EQ(model.start(file.string()), ConverterModel::Outcome::Converted);
        return model.label();
    }

    // The prompt of the window's tests, scripted; TearDown removes it.
    ScriptedPrompt& installPrompt()
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        ScriptedPrompt& prompt = *scripted;
        Prompt::install(std::move(scripted));
        return prompt;
    }

    fs::path ascii(const std::string& file) const { return Paths::inProgram(Paths::AsciiFolder) / file; }
    fs::path data(const std::string& name) const { return Paths::inProgram(Paths::DataFilesFolder) / name; }

    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
};

// Column indexes of the newest layout, single phase.
constexpr std::size_t FreqColumn = 4;
constexpr std::size_t VoltageColumn = 5;
constexpr std::size_t FundamentalColumn = 9;
constexpr std::size_t Harm3Column = 15; // Harm-2 is column 14

// "Fund. Current (Amps)" is the fundamental current the window measured, as
// its record holds it, to the seven digits a single is printed with: the
// synthesised 2 A, also when the setup does not show the fundamental (as
// these tests' setups do not).
void expectFundamental(const std::string& cell, const HarmonicsRecord& stored, int phase)
{
    const float measured = stored.output.phase_values[phase].i_fund;
    EXPECT_NEAR(std::stod(cell), measured, 1e-6 * measured);
    EXPECT_NEAR(std::stod(cell), testing::FundamentalAmps, testing::FundamentalAmps * 0.005);
}

TEST_F(GoldenConversion, HarmonicsSinglePhase)
{
    const std::string caption = convert(testing::harmonicsTest(1, 30), "HARLOL_H-000012.harlo_data");
    const std::vector<HarmonicsRecord> stored = storedHarmonics(data("HARLOL_H-000012.harlo_data"));
    ASSERT_GE(stored.size(), 30u);
    EXPECT_EQ(caption, "Coversion completed.\r\n" + std::to_string(stored.size()) + " windows converted.");

    const auto parameters = rowsOf(ascii("parameters/HARLOL_H-000012.harlo_parameters"));
    ASSERT_EQ(parameters.size(), stored.size() + 1) << "a header and one row per stored window";
    EXPECT_EQ(parameters[0].size(), 53u + 1u);
    const auto twoCycles = rowsOf(ascii("two cycles/HARLOL_H-000012.harlo_two_cycles"));
    ASSERT_EQ(twoCycles.size(), stored.size() + 1) << "the file starts with a line end";
    for (std::size_t w = 0; w < stored.size(); ++w) {
        SCOPED_TRACE(w);
        const std::vector<std::string>& row = parameters[w + 1];
        ASSERT_EQ(row.size(), 53u + 1u);
        EXPECT_EQ(row[0], " " + std::to_string(stored[w].output.window_no) + " ");
        EXPECT_EQ(row[1], clock(stored[w].input));
        EXPECT_NEAR(std::stod(row[FreqColumn]), 50.0, 0.01);
        EXPECT_NEAR(std::stod(row[VoltageColumn]), 230.0, 230.0 * 0.001);
        expectFundamental(row[FundamentalColumn], stored[w], 0);
        EXPECT_NEAR(std::stod(row[Harm3Column]), testing::Harm3Amps, testing::Harm3Amps * 0.005);
        const harlo_phase_wave& wave = stored[w].output.wave[0];
        expectSamples(twoCycles[w + 1], wave.i_wave, wave.i_scale, 256);
    }

    // A section for every window whose current failed, 6144 samples a
    // window giving 256 values.
    const std::string currents = readWholeFile(ascii("current waveforms/HARLOL_H-000012.harlo_current")).value_or("");
    const auto sections = split(currents, "\r\n\r\nCurrent failed in window#");
    std::size_t failed = 0;
    for (const HarmonicsRecord& record : stored)
        failed += (record.output.failure_code & HARLO_FAIL_CURRENT) != 0;
    EXPECT_EQ(failed, stored.size()) << "I3 lies over 200 % of its limit in every window";
    ASSERT_EQ(sections.size(), failed + 1);
    EXPECT_EQ(sections[0], "");
    for (std::size_t s = 1; s < sections.size(); ++s)
        EXPECT_EQ(split(split(sections[s], "\r\n")[1], "\t").size(), 256u);
    EXPECT_EQ(split(readWholeFile(ascii("setups/HARLOL_H-000012.harlo_setup")).value_or(""), "\r\n").size(), 63u);
}

TEST_F(GoldenConversion, HarmonicsThreePhase)
{
    convert(testing::harmonicsTest(3, 12), "HARLOL_H-000013.harlo_data");
    const std::vector<HarmonicsRecord> stored = storedHarmonics(data("HARLOL_H-000013.harlo_data"));
    ASSERT_GE(stored.size(), 12u);
    const char* letters[] = {"A", "B", "C"};
    const char* suffixes[] = {"_a", "_b", "_c"};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const auto rows = rowsOf(ascii(std::string("parameters/HARLOL_H-000013.harlo_parameters") + suffixes[p]));
        ASSERT_EQ(rows.size(), stored.size() + 1);
        EXPECT_EQ(rows[0][2], "Phase");
        const auto twoCycles = rowsOf(ascii(std::string("two cycles/HARLOL_H-000013.harlo_two_cycles") + suffixes[p]));
        ASSERT_EQ(twoCycles.size(), stored.size() + 1);
        for (std::size_t w = 0; w < stored.size(); ++w) {
            ASSERT_EQ(rows[w + 1].size(), 54u + 1u);
            EXPECT_EQ(rows[w + 1][0], " " + std::to_string(stored[w].output.window_no) + " ");
            EXPECT_EQ(rows[w + 1][2], letters[p]);
            EXPECT_NEAR(std::stod(rows[w + 1][FreqColumn + 1]), 50.0, 0.01);
            EXPECT_NEAR(std::stod(rows[w + 1][VoltageColumn + 1]), 230.0, 230.0 * 0.001);
            expectFundamental(rows[w + 1][FundamentalColumn + 1], stored[w], p);
            EXPECT_NEAR(std::stod(rows[w + 1][Harm3Column + 1]), testing::Harm3Amps, testing::Harm3Amps * 0.005);
            const harlo_phase_wave& wave = stored[w].output.wave[p];
            expectSamples(twoCycles[w + 1], wave.i_wave, wave.i_scale, 256);
        }
    }
}

class GoldenFlicker : public GoldenConversion, public ::testing::WithParamInterface<int> {};

TEST_P(GoldenFlicker, RowsOfEveryStoredRecord)
{
    const int hz = GetParam();
    const std::string name = "HARLOL_F-00000" + std::to_string(hz / 10) + ".harlo_data";
    const std::string base = name.substr(0, name.size() - 10);
    convert(testing::flickerTest(1, hz, 20), name);
    const std::vector<FlickerRecord> stored = storedFlicker(data(name));
    const std::size_t columns = hz == 50 ? 100 : 120;

    const auto parameters = rowsOf(ascii("parameters/" + base + "harlo_parameters"));
    ASSERT_EQ(parameters[0].size(), 14 + columns + 1);
    EXPECT_EQ(parameters[0][14 + columns - 1], "Vrms-" + std::to_string(columns));
    const auto twoCycles = rowsOf(ascii("two cycles/" + base + "harlo_two_cycles"));
    std::size_t row = 1;
    std::size_t twoCycleRow = 1;
    std::size_t references = 0;
    for (const FlickerRecord& record : stored) {
        const int32_t w = record.output.window_no;
        if (w < 0)
            continue;
        ASSERT_LT(row, parameters.size());
        const std::vector<std::string>& cells = parameters[row++];
        if (w == 0) {
            ++references;
            ASSERT_EQ(cells.size(), 5u);
            EXPECT_TRUE(cells[3].starts_with("Reference Voltage RMS value is 2")) << cells[3];
            EXPECT_NEAR(std::stod(cells[3].substr(31)), 230.0, 1.0);
            continue;
        }
        SCOPED_TRACE(w);
        ASSERT_EQ(cells.size(), 14 + columns + 1);
        EXPECT_EQ(cells[0], " " + std::to_string(w) + " ");
        EXPECT_EQ(cells[1], clock(record.input));
        EXPECT_EQ(cells[2], record.output.event_block <= 0 ? "Pass" : "Fail");
        EXPECT_NEAR(std::stod(cells[3]), hz, 0.01);
        EXPECT_NEAR(std::stod(cells[14]), 230.0, 2.0) << "the first half-cycle RMS value";
        expectSamples(twoCycles[twoCycleRow++], record.output.wave[0].v_samples, record.output.wave[0].v_scale, 400);
    }
    EXPECT_EQ(row, parameters.size()) << "no row beyond the stored records";
    EXPECT_EQ(twoCycleRow, twoCycles.size());
    EXPECT_EQ(references, 1u) << "the reference measurement's record";
    EXPECT_FALSE(fs::exists(ascii("current waveforms/" + base + "harlo_current")));
    const auto dump = split(readWholeFile(ascii("setups/" + base + "harlo_setup")).value_or(""), "\r\n");
    ASSERT_EQ(dump.size(), 63u);
    EXPECT_EQ(dump[2], "Test catagory = 2");
}

INSTANTIATE_TEST_SUITE_P(Frequencies, GoldenFlicker, ::testing::Values(50, 60),
                         [](const auto& info) { return "At" + std::to_string(info.param) + "Hz"; });

// Columns of a flicker parameters row.
constexpr std::size_t FlickerDmaxColumn = 8;
constexpr std::size_t FlickerPstColumn = 11;
constexpr std::size_t FlickerPltColumn = 12;
constexpr int BlocksPerPstPeriod = 594;

// A flicker test saved with the usual spacing of records: 100 spread over
// the test after its first ten. A card of 1000 samples a second, so that
// hours of test time run in seconds, and a steady flicker below every
// limit of the shipped limit set (0.12 % sinusoidal at 8 Hz, Pst about
// 0.4), so that no failure keeps a record.
testing::SyntheticFile savedFlickerTest(float minutes)
{
    testing::SyntheticFile file = testing::flickerTest(1, 50, 0);
    testing::setShippedFlickerLimits(file.header);
    harlo_ini& ini = file.header.ini;
    ini.sample_rate = ini.window_samples = 1000.0f;
    ini.misc[HARLO_MISC_FLICKER_SAVES_FIRST] = 10.0f;
    ini.misc[HARLO_MISC_FLICKER_SAVES_PERIODIC] = 100.0f;
    file.header.setup.test_input.duration = minutes;
    file.blocks = static_cast<int32_t>(60.0 * minutes) + static_cast<int32_t>(ini.misc[HARLO_MISC_SETTLE_BLOCKS]);
    file.signal.modulation = {sim::ModulationShape::Sinusoidal, 8.0, 0.12};
    return file;
}

class SavedFlickerLengths : public GoldenConversion, public ::testing::WithParamInterface<float> {};

// The rows of the periods' last windows give the live test's Pst and the
// Plt it made, from the first period to the last, which may close with the
// test's last window, and the last row gives the live test's last ones.
TEST_P(SavedFlickerLengths, RowsGiveEveryPstAndPltOfTheLiveTest)
{
    const float minutes = GetParam();
    auto live = std::make_unique<testing::LiveFlicker>();
    convert(savedFlickerTest(minutes), "HARLOL_F-000040.harlo_data", live.get());
    ASSERT_FALSE(HasFailure()) << "the test was not written and converted";
    const flicker_phase& liveA = live->output.phase[0];
    ASSERT_EQ(live->output.fail_any, 0);
    const int pstCount = static_cast<int>(60.0 * minutes) / BlocksPerPstPeriod;
    ASSERT_EQ(liveA.pst_rec.count, pstCount);

    const auto rows = rowsOf(ascii("parameters/HARLOL_F-000040.harlo_parameters"));
    ASSERT_GT(rows.size(), 2u);
    double cubes = 0.0;
    for (int k = 1; k <= pstCount; ++k) {
        SCOPED_TRACE("Pst " + std::to_string(k));
        const float pst = live->stats.history[0].pst_hist[k - 1];
        ASSERT_GT(pst, 0.2f);
        cubes = (k - 1) % 12 == 0 ? 0.0 : cubes;
        cubes += std::pow(static_cast<double>(pst), 3.0);
        const std::string window = " " + std::to_string(k * BlocksPerPstPeriod) + " ";
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& cells) { return cells[0] == window; });
        ASSERT_NE(row, rows.end());
        EXPECT_NEAR(std::stod((*row)[FlickerPstColumn]), pst, 1e-6);
        EXPECT_NEAR(std::stod((*row)[FlickerPltColumn]), std::cbrt(cubes / 12.0), 1e-6);
    }
    const std::vector<std::string>& last = rows.back();
    EXPECT_NEAR(std::stod(last[FlickerPstColumn]), liveA.pst_rec.value, 1e-6);
    EXPECT_NEAR(std::stod(last[FlickerPltColumn]), liveA.plt_rec.value, 1e-6);
}

// The last period closing with the last window: 49.5 minutes, and 118.8
// with the first Plt group.
INSTANTIATE_TEST_SUITE_P(Minutes, SavedFlickerLengths, ::testing::Values(49.5f, 118.8f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "Minutes" + std::to_string(static_cast<int>(info.param * 10.0f)) + "Tenths";
                         });

// The same change of every phase, falling by 1.5 % and coming back every
// half second from just after settling on: never steady for a second, so
// every window's dmax is the fall from the phase's reference, on each
// phase's own file.
TEST_F(GoldenConversion, ThreePhaseFlickerGivesEachPhaseItsOwnDmax)
{
    testing::SyntheticFile test = testing::flickerTest(3, 50, 12);
    const double settle = test.header.ini.misc[HARLO_MISC_SETTLE_BLOCKS];
    test.signal.modulation = {};
    for (int k = 0; k < 24; ++k)
        test.signal.steps.push_back({settle + 0.3 + 0.5 * k, k % 2 == 0 ? -1.5 : 1.5});
    convert(test, "HARLOL_F-000041.harlo_data");
    for (const char* suffix : {"_a", "_b", "_c"}) {
        SCOPED_TRACE(suffix);
        const auto rows = rowsOf(ascii(std::string("parameters/HARLOL_F-000041.harlo_parameters") + suffix));
        int windows = 0;
        for (const std::vector<std::string>& cells : rows) {
            // The rows of the windows after the reference measurement: " 1 " on.
            const bool window = cells.size() > FlickerDmaxColumn && cells[0].size() > 1 && cells[0][0] == ' '
                && std::isdigit(static_cast<unsigned char>(cells[0][1])) && cells[0] != " 0 ";
            if (!window)
                continue;
            ++windows;
            EXPECT_NEAR(std::stod(cells[FlickerDmaxColumn]), 1.5, 2e-3) << "window" << cells[0] << "row";
        }
        EXPECT_EQ(windows, 12);
    }
}

// The window as the operator uses it: waiting for a file, then after the
// conversion of the file picked, with "Included Voltage" checked.
TEST_F(GoldenConversion, TheWindowWaitsThenShowsTheCompletion)
{
    const fs::path file = data("HARLOL_H-000031.harlo_data");
    ASSERT_EQ(testing::writeDataFile(testing::harmonicsTest(1, 4), file), 0);
    ScriptedPrompt& prompt = installPrompt();
    ZarnlReplay library;
    Form1 window(library);
    window.show();
    EXPECT_EQ(window.model().start(""), ConverterModel::Outcome::Waiting);
    auto* convertButton = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_TRUE(convertButton->isEnabled() && window.findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
    convertButton->click();
    EXPECT_FALSE(label->isVisible()) << "no path, no conversion";
    EXPECT_TRUE(prompt.records().empty()) << "without a file the button does nothing, silently";
    EXPECT_TRUE(window.grab().save(QStringLiteral(HARLO_TO_ASCII_TEST_PICTURES "/Form1-waiting.png")));

    prompt.answerFile(QString::fromStdString(file.string()));
    window.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    ASSERT_TRUE(convertButton->isEnabled());
    window.findChild<QCheckBox*>(QStringLiteral("chkIncludeV"))->setChecked(true);
    convertButton->click();
    const std::size_t windows = storedHarmonics(file).size();
    EXPECT_EQ(label->text().toStdString(), "Coversion completed.\n" + std::to_string(windows) + " windows converted.");
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(window.grab().save(QStringLiteral(HARLO_TO_ASCII_TEST_PICTURES "/Form1-converted.png")));

    // With "Included Voltage" a second row of voltage samples and the 100
    // voltage values.
    const auto twoCycles = rowsOf(ascii("two cycles/HARLOL_H-000031.harlo_two_cycles"));
    EXPECT_EQ(twoCycles.size(), 2 * windows + 1);
    const auto parameters = rowsOf(ascii("parameters/HARLOL_H-000031.harlo_parameters"));
    EXPECT_EQ(parameters[1].size(), 53u + 100u + 1u);
}

// Started with a name that is no data file's, the window stays with both
// buttons disabled and says nothing: only Cancel (or its close box) is left.
TEST_F(GoldenConversion, TheWindowStaysWithBothButtonsDisabledAfterANameThatIsNoDataFile)
{
    const fs::path wave = data("HARLOL_H-000033.harlo_wave");
    std::ofstream(wave) << "samples";
    ScriptedPrompt& prompt = installPrompt();
    ZarnlReplay library;
    Form1 window(library);
    window.show();
    EXPECT_EQ(window.model().start(wave.string()), ConverterModel::Outcome::NoDataFile);
    auto* convertButton = window.findChild<QPushButton*>(QStringLiteral("Command1"));
    EXPECT_FALSE(convertButton->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("Command2"))->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("Command3"))->isEnabled());
    convertButton->click();
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("Label1"))->isVisible());
    EXPECT_TRUE(prompt.records().empty()) << prompt.records().front().text.toStdString();
    EXPECT_TRUE(window.grab().save(QStringLiteral(HARLO_TO_ASCII_TEST_PICTURES "/Form1-no-data-file.png")));
}

// The file dialog shows each byte of a folder name that is not UTF-8 as
// U+FFFD; the file picked there is converted all the same.
TEST_F(GoldenConversion, AFilePickedInAFolderWhoseNameIsNotUtf8IsConverted)
{
    const fs::path file = data("d\xff/HARLOL_H-000032.harlo_data");
    fs::create_directories(file.parent_path());
    ASSERT_EQ(testing::writeDataFile(testing::harmonicsTest(1, 4), file), 0);
    ScriptedPrompt& prompt = installPrompt();
    ZarnlReplay library;
    Form1 window(library);
    EXPECT_EQ(window.model().start(""), ConverterModel::Outcome::Waiting);
    prompt.answerFile(QString::fromStdString(data("d\uFFFD/HARLOL_H-000032.harlo_data").string()));
    window.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label1"))->text().toStdString(),
              "Coversion completed.\n" + std::to_string(storedHarmonics(file).size()) + " windows converted.");
    EXPECT_TRUE(fs::exists(ascii("parameters/HARLOL_H-000032.harlo_parameters")));
}

struct ProgramRun {
    int exitCode = -1;
    std::string errors;
};

// The converter program on one file, off screen, every message answered OK.
ProgramRun runProgram(const fs::path& file, const fs::path& answers)
{
    std::ofstream(answers) << "Ok\nOk\n";
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HARLO_PROMPT"), QStringLiteral("scripted"));
    environment.insert(QStringLiteral("HARLO_PROMPT_SCRIPT"), QString::fromStdString(answers.string()));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HARLO_TO_ASCII_PROGRAM), {QString::fromStdString(file.string())});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    if (program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), program.readAllStandardError().toStdString()};
}

// The program itself, as the main program starts it at the end of a test:
// no window to wait on, exit code 0, the files in place.
TEST_F(GoldenConversion, TheProgramConvertsAFileNamedOnItsCommandLine)
{
    const fs::path file = data("HARLOL_H-000021.harlo_data");
    ASSERT_EQ(testing::writeDataFile(testing::harmonicsTest(1, 5), file), 0);
    const ProgramRun run = runProgram(file, folder.path() / "answers");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("prompt"), std::string::npos) << run.errors;
    const auto rows = rowsOf(ascii("parameters/HARLOL_H-000021.harlo_parameters"));
    EXPECT_EQ(rows.size(), storedHarmonics(file).size() + 1);
    EXPECT_TRUE(fs::exists(ascii("setups/HARLOL_H-000021.harlo_setup")));
}

// In a program folder that the main program has not prepared, the program
// makes no folder: it names the one missing, writes nothing and ends with
// exit code 1.
TEST_F(GoldenConversion, TheProgramMakesNoFolderAndNamesTheOneMissing)
{
    const fs::path file = data("HARLOL_H-000025.harlo_data");
    ASSERT_EQ(testing::writeDataFile(testing::harmonicsTest(1, 3), file), 0);
    for (const std::string_view missing : {Paths::AsciiFolder, Paths::AsciiSetupsFolder}) {
        SCOPED_TRACE(missing);
        fs::remove_all(Paths::inProgram(Paths::AsciiFolder));
        Paths::prepareProgramFolder();
        fs::remove_all(Paths::inProgram(missing));
        const ProgramRun run = runProgram(file, folder.path() / "answers");
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find("The conversion of " + file.string() + " failed: The output folder " +
                                  Paths::inProgram(missing).string() + " is missing: "),
                  std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("No text file was written."), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(Paths::inProgram(missing))) << "the program made it";
        std::error_code none;
        for (const auto& entry : fs::recursive_directory_iterator(Paths::inProgram(Paths::AsciiFolder), none))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was written";
    }
}

// A copy of a whole data file whose header `change` changes, written as
// the library writes a header.
void writeWithChangedHeader(const fs::path& whole, const fs::path& copy, const std::function<void(FileHeader&)>& change)
{
    BinaryFile original;
    FileHeader header;
    ASSERT_EQ(openWithHeader(original, whole, header), FileStatus::Ok);
    change(header);
    BinaryFile file = BinaryFile::createForWriting(copy);
    ASSERT_TRUE(writeHeader(file, header));
    std::vector<char> records(original.size() - kFileHeaderSize);
    ASSERT_EQ(original.read(records.data(), records.size()), records.size());
    ASSERT_TRUE(file.write(records.data(), records.size()));
    ASSERT_TRUE(file.close());
}

// A data file that cannot be replayed is named with what is wrong with it:
// here a header's field that holds no usable number, or a folder (the
// library's reasons, each of them, are its own tests'). No text file is
// written.
TEST_F(GoldenConversion, TheProgramNamesWhatIsWrongWithARefusedHeader)
{
    const fs::path whole = data("HARLOL_H-000024.harlo_data");
    ASSERT_EQ(testing::writeDataFile(testing::harmonicsTest(1, 3), whole), 0);
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string why;
    };
    const Case cases[] = {
        {"HARLOL_H-000031.harlo_data",
         [&](const fs::path& f) {
             writeWithChangedHeader(whole, f, [](FileHeader& header) {
                 header.ini.u_nominal = std::numeric_limits<float>::quiet_NaN();
             });
         },
         "The data file cannot be read: its header's field \"u_nominal\" holds a value that cannot be used"},
        {"HARLOL_H-000036.harlo_data", [](const fs::path& f) { fs::create_directory(f); },
         "The data file cannot be opened for reading: it is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = data(c.name);
        ASSERT_NO_FATAL_FAILURE(c.make(file));
        const ProgramRun run = runProgram(file, folder.path() / "answers");
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find("The conversion of " + file.string() + " failed: " + c.why), std::string::npos)
            << run.errors;
        EXPECT_NE(run.errors.find("No text file was written."), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("code -4"), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(ascii("setups/" + fs::path(c.name).stem().string() + ".harlo_setup")));
    }
}

// What the program could not convert in full it says, and it ends with a
// failure: a data file cut inside its last window (the whole windows before
// are converted).
TEST_F(GoldenConversion, TheProgramTellsWhatItCouldNotConvertAndEndsWithAFailure)
{
    const fs::path cut = data("HARLOL_H-000022.harlo_data");
    ASSERT_EQ(testing::writeDataFile(testing::harmonicsTest(1, 5), cut), 0);
    fs::resize_file(cut, fs::file_size(cut) - 100);
    const ProgramRun run = runProgram(cut, folder.path() / "answers");
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_NE(run.errors.find("ends early: its last window was cut short and is left out."), std::string::npos)
        << run.errors;
    EXPECT_EQ(rowsOf(ascii("parameters/HARLOL_H-000022.harlo_parameters")).size(), storedHarmonics(cut).size() + 1);
    EXPECT_EQ(storedHarmonics(cut).size(), 4u) << "the fifth window is cut";
}

// A name that is no data file's leaves the window waiting with both buttons
// disabled, and tells nothing; off screen, where nobody can close that
// window, the program names it and ends with exit code 1, as every window
// that waits there. Nothing is written.
TEST_F(GoldenConversion, TheProgramLeavesItsWindowWaitingAfterANameThatIsNoDataFile)
{
    const std::string waiting = "harlo: the window \"Convert to ASCII files\" waits for an operator, who cannot "
                                "answer it on the offscreen platform";
    for (const char* name : {"HARLOL_H-000023.harlo_wave", "HARLOL_H-000023.harlo_dat", "harlo_data"}) {
        SCOPED_TRACE(name);
        const fs::path file = data(name);
        std::ofstream(file) << "samples";
        const ProgramRun run = runProgram(file, folder.path() / "answers");
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_NE(run.errors.find(waiting), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("Convert to ASCII files:"), std::string::npos) << "a message was shown: " << run.errors;
        std::error_code none;
        for (const auto& entry : fs::recursive_directory_iterator(Paths::inProgram(Paths::AsciiFolder), none))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was written";
    }
}

} // namespace
} // namespace harlo
