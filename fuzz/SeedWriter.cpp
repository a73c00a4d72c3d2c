// Writes the seeds that the system's own writers make: data files written
// by a live session of the analysis library, simulation and raw sample files,
// setup text files, a calibration text file, and the replies of the
// simulated source to the program's questions. The regression inputs made
// from them are written beside them. Run after a format changes:
//   harlo_fuzz_seeds fuzz/seeds

#include "CalibrationTextFile.h"
#include "SampleFileWriter.h"
#include "Paths.h"
#include "ScanLayout.h"
#include "SetupTextFile.h"
#include "SignalSynthesiser.h"
#include "SimulatedSource.h"
#include "SourceConversation.h"
#include "SyntheticTest.h"
#include "harlo_zarnl.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace harlo::fuzz {
namespace {

// Throws rather than returns, so that the first failed step ends the run: main() prints the text
// and returns 1.
void check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// A file that cannot be opened gives an empty string, not an error; writeNanLimitCopy() catches
// that with its check of the size.
std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    check(static_cast<bool>(out.flush()), "cannot write " + path.string());
}

// A load of 2 A with odd harmonics on a 230 V supply, on every phase the
// test measures; a flicker test's voltage is modulated.
sim::SignalContent signalFor(const sim::SyntheticTest& test)
{
    sim::SignalContent content;
    content.frequencyHz = test.frequencyChoice == 1 ? 60.0 : 50.0;
    sim::PhaseSignal phase;
    phase.voltage = {230.0, 0.0, {}};
    phase.current = {2.0, -10.0, {{3, 0.8, 180.0}, {5, 0.4, 0.0}}};
    // One copy of the same phase content for each measured phase, so three or one.
    content.phases.assign(test.threePhase ? 3 : 1, phase);
    if (test.testCategory == HARLO_TEST_FLICKER)
        content.modulation = {sim::ModulationShape::Rectangular, 8.8, 1.0};
    return content;
}

sim::ScanLayout layoutFor(const sim::SyntheticTest& test, const FileHeader& header)
{
    // Both layouts come from the header that sim::makeHeader() made for the same test; only the
    // harmonics layout also depends on the window's cycles.
    if (test.testCategory == HARLO_TEST_FLICKER)
        return sim::flickerScanLayout(header.ini, test.currentRanges);
    return sim::harmonicsScanLayout(header.ini, test.currentRanges, header.setup.window_cycles);
}

// Blocks of the synthetic signal as the acquisition hands them to the
// library: an analysis window for harmonics, one second for flicker.
class BlockSource {
public:
    explicit BlockSource(const sim::SyntheticTest& test)
        : header_(sim::makeHeader(test)), synthesiser_(signalFor(test), header_.ini.sample_rate),
          generator_(synthesiser_, layoutFor(test, header_))
    {
    }

    const FileHeader& header() const { return header_; }
    int32_t samplesPerChannel() const { return static_cast<int32_t>(header_.ini.window_samples); }

    std::vector<int16_t> block(int n) const
    {
        // Room for all channels together: the samples of one channel times the number of channels
        // in the layout.
        std::vector<int16_t> samples(static_cast<std::size_t>(samplesPerChannel()) * generator_.channels());
        // Block n starts where block n - 1 ended, so the signal runs on without a jump. With 1000
        // samples per channel, block 2 starts at 2000. The product is taken in 64 bits.
        generator_.fill(samples, std::int64_t{n} * samplesPerChannel());
        return samples;
    }

    // The reference is good only as long as this BlockSource lives.
    const sim::SampleGenerator& generator() const { return generator_; }

private:
    // Members are built in the order declared here: the synthesiser needs the header's sample
    // rate, and the generator needs both. Moving one changes that order, whatever the
    // constructor's list says.
    FileHeader header_;
    sim::SignalSynthesiser synthesiser_;
    sim::SampleGenerator generator_;
};

// A live test of `blocks` blocks through the library's functions, which
// write the data file (save code 3) or the raw sample file (4).
void runLiveTest(const sim::SyntheticTest& test, int blocks, const fs::path& dataFile, const fs::path& rawFile)
{
    const BlockSource source(test);
    const FileHeader& header = source.header();
    // fn holds only pointers into these two strings, so they are named variables that live until
    // after harlo_termination().
    const std::string dataName = dataFile.string();
    const std::string rawName = rawFile.string();
    const harlo_fn fn{dataName.c_str(), rawName.c_str()};
    // The same two state structs go to the initialization and then to each block's call, whichever
    // kind of test runs, so they must stay in place for the whole session.
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
    check(harlo_initialization(&header.version, &header.setup, &header.ini, &fn, &oh, &of) == HARLO_OK,
          "the library refuses the synthetic test");
    harlo_input input{};
    input.samples = source.samplesPerChannel();
    auto output = std::make_unique<harlo_output>();
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    auto outputF = std::make_unique<harlo_output_f>();
    auto statsF = std::make_unique<harlo_stats_f>();
    for (int n = 0; n < blocks; ++n) {
        std::vector<int16_t> block = source.block(n);
        const bool flicker = test.testCategory == HARLO_TEST_FLICKER;
        // Time stamps go up by 1000 for a flicker block, which is one second, and by 200 for a
        // harmonics block: block 3 gets 3000 or 600.
        input.time_stamp = flicker ? 1000 * n : 200 * n;
        const int32_t result = flicker
            ? harlo_flicker(block.data(), &input, outputF.get(), statsF.get(), 0, &oh, &of)
            : harlo_harm0(block.data(), &input, output.get(), stats.get(), waves.get(), nullptr, 0, &oh, &of);
        // Only a negative result is a refusal; zero and positive results let the session go on.
        check(result >= 0, "the library refuses a synthetic block: " + std::to_string(result));
    }
    // Ends the session before the caller goes on, since writeNanLimitCopy() reads a data file back
    // right after its live test.
    check(harlo_termination() == HARLO_OK, "the library cannot finish its files");
}

sim::SyntheticTest harmonicsTest(bool threePhase)
{
    // Only the phases are chosen here. The save code keeps its default, which writeSampleFiles()
    // changes for the raw recording.
    sim::SyntheticTest test;
    test.threePhase = threePhase;
    return test;
}

sim::SyntheticTest flickerTest()
{
    sim::SyntheticTest test;
    test.testCategory = HARLO_TEST_FLICKER;
    test.classCode = 100;
    return test;
}

// The header's second voltage limit of a flicker data file as NaN: the
// flicker estimate once converted it to an integer unchecked.
void writeNanLimitCopy(const fs::path& from, const fs::path& to)
{
    std::string bytes = fileBytes(from);
    // The file begins with the version, setup and ini structs in this order. The offset goes past
    // the first two to voltage_limits in the third, then one float further to the second limit.
    const std::size_t at = sizeof(harlo_version) + sizeof(setup_struct) + offsetof(harlo_ini, voltage_limits)
        + sizeof(float);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    check(bytes.size() >= at + sizeof nan, "the flicker file is too short for its header");
    // Replaces as many bytes as it puts in, so the file keeps its length and everything behind the
    // limit keeps its place.
    bytes.replace(at, sizeof nan, reinterpret_cast<const char*>(&nan), sizeof nan);
    writeBytes(to, bytes);
}

void writeDataFiles(const fs::path& seeds, const fs::path& scratch)
{
    const fs::path folder = seeds / "data_file";
    fs::create_directories(folder);
    // runLiveTest() needs a name for both files; the one that is no seed points into the scratch
    // folder, so that nothing stray lands among the seeds.
    runLiveTest(harmonicsTest(false), 3, folder / "harmonics-1phase.harlo_data", scratch / "unused.harlo_wave");
    runLiveTest(harmonicsTest(true), 4, folder / "harmonics-3phase.harlo_data", scratch / "unused.harlo_wave");
    runLiveTest(flickerTest(), 7, folder / "flicker.harlo_data", scratch / "unused.harlo_wave");
    // Has to follow the flicker test, whose finished file it copies.
    writeNanLimitCopy(folder / "flicker.harlo_data", folder / "regression-flicker-nan-voltage-limit.harlo_data");
}

void writeSampleFiles(const fs::path& seeds, const fs::path& scratch)
{
    const fs::path folder = seeds / "simulation_file";
    fs::create_directories(folder);
    for (const auto& [name, test] : {std::pair{"H1050.harlo_simu", harmonicsTest(false)},
                                    std::pair{"F1050.harlo_simu", flickerTest()}}) {
        const BlockSource source(test);
        // These files are written straight from the generator, without a session of the library.
        check(sim::writeSampleFile(folder / name, source.header(), source.generator(), source.samplesPerChannel())
                  == FileStatus::Ok,
              std::string("cannot write ") + name);
    }
    sim::SyntheticTest raw = harmonicsTest(false);
    // Save code 4 swaps the roles of the two names: here the raw sample file is the seed and the
    // data file name goes to the scratch folder.
    raw.saveCode = 4;
    runLiveTest(raw, 1, scratch / "unused.harlo_data", folder / "raw-recording.harlo_wave");
    // Uses the same offset as for the data file, so it relies on both kinds of file beginning with
    // the same three structs.
    writeNanLimitCopy(folder / "F1050.harlo_simu", folder / "regression-flicker-nan-voltage-limit.harlo_simu");
}

// Pads with blanks and adds no closing null; text that is too long is cut. In a field of 8, "Lab"
// is followed by 5 blanks and "Bench supply" becomes "Bench su".
void copyText(std::span<char> field, std::string_view text)
{
    std::fill(field.begin(), field.end(), ' ');
    std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

void writeSetupFiles(const fs::path& seeds)
{
    const fs::path folder = seeds / "setup_text_file";
    fs::create_directories(folder);
    SetupFileContent harmonics{sim::makeHeader(harmonicsTest(false)).setup};
    // Starts as a copy, so every field not set below is the same as in the harmonics setup.
    SetupFileContent classD = harmonics;
    classD.setup.test_class = 3;
    classD.setup.rated_value = 150.5f;
    classD.setup.D_Fixed = 1;
    classD.D_VSD_Fixed = 1;
    classD.fixedValue1 = {230.0f, 0.9f, 12.5f};
    classD.fixedValue2 = {1.0f, 0.25f, 0.0f};
    copyText(classD.setup.default_input.EUT, "Bench supply, model 7");
    // Quotes and a comma inside the text, so that one seed shows how the writer puts them into the
    // file.
    copyText(classD.setup.default_input.customer, "Lab \"North\", bay 2");
    SetupFileContent flicker{sim::makeHeader(flickerTest()).setup};
    flicker.setup.default_input.duration = 10.0f;
    for (const auto& [name, content] : {std::pair{"Steady_A.harlo_setup", harmonics},
                                       std::pair{"Trans_D.harlo_setup", classD},
                                       std::pair{"Flicker.harlo_setup", flicker}}) {
        const SetupFileResult saved = SetupTextFile::save(content, folder / name);
        check(saved.ok, saved.error);
    }
}

void writeCalibrationFile(const fs::path& seeds)
{
    const fs::path folder = seeds / "calibration_text_file";
    fs::create_directories(folder);
    CalibrationTextFile file;
    file.cardSerial = "BEEF";
    file.date = "03/14/2024";
    file.time = "2:05:09 PM";
    for (int channel = 0; channel < 16; ++channel) {
        // Channels 0, 4, 8 and 12 count as voltage. Channel 6, for example, gets scale 0.001,
        // offset -2, coefficient 1.006 and impPair 240, so that a mixed-up channel shows in the
        // values.
        const bool voltage = channel % 4 == 0;
        file.values.chanScale[channel] = voltage ? 0.02f : 0.0005f * float(channel % 4);
        file.values.chanOffset[channel] = static_cast<int16_t>(channel - 8);
        file.values.chanCoef[channel] = 1.0f + 0.001f * float(channel);
        file.values.impPair[channel] = channel % 2 == 0 ? 240.0f : 150.0f;
    }
    file.values.maxRange = {1.5f, 6.0f, 30.0f};
    file.values.baseFreq = 16000000;
    file.values.systemCode = 1;
    file.values.externalCT = 0;
    file.values.varrowSerial = "V-1234";
    file.values.sourceSerial = "SN10042";
    file.values.calBy = "J. Ames";
    writeCalibrationTextFile(folder / "HARLO calibration.dat", file);
}

// Answers the program's questions from the simulated source and keeps each
// reply (an empty line for a question it did not answer) in order.
class RecordingPort final : public SerialDevice {
public:
    // Keeps references only: the source and the record must outlive the port.
    RecordingPort(sim::SimulatedSource& source, std::string& record) : source_(source), record_(record) {}

    bool open(const SerialSettings&) override { return open_ = true; }
    bool configure(const SerialSettings&) override { return true; }
    bool isOpen() const override { return open_; }
    void close() override { open_ = false; }
    bool write(std::string_view bytes) override
    {
        const std::string reply = source_.receive(bytes);
        // A write counts as a question if it has a '?' anywhere. A reply is recorded with its own
        // line end; no reply becomes a bare line end, so later replies keep their places.
        if (bytes.find('?') != std::string_view::npos)
            record_ += reply.empty() ? "\n" : reply;
        // Outside the condition: the conversation gets every reply, recorded or not.
        arrived_ += reply;
        return true;
    }
    std::size_t bytesToWrite() override { return 0; }
    void discardOutput() override {}
    // Hands over what has arrived and empties it, so that no reply is read twice.
    std::string readAvailable() override { return std::exchange(arrived_, {}); }
    std::string errorText() const override { return {}; }

private:
    sim::SimulatedSource& source_;
    std::string& record_;
    std::string arrived_;
    bool open_ = false;
};

void writeSourceReplies(const fs::path& seeds)
{
    const fs::path folder = seeds / "source_replies";
    fs::create_directories(folder);
    struct Conversation {
        const char* name;
        int16_t sourceChoice;
        bool threePhase;
        int16_t modelIndex;
        std::vector<std::string> options;
    };
    const Conversation conversations[] = {
        {"own-series", 1, false, 1, {}},
        {"own-series-three-phase", 2, true, 17, {"model=SIM-Z1700", "outputs=3"}},
        {"group-b", 1, false, 31, {"model=SIM-B1000"}},
        {"larger-model-pair", 5, false, 33, {"model=SIM-B6000", "current-limit=5"}},
        {"second-family", 3, false, 2, {"second-family=1", "model=SIM-E100", "terminator=crlf"}},
    };
    for (const Conversation& c : conversations) {
        sim::SourcePersonality personality;
        // apply() gives back a text only when it refuses an option. It runs before the source is
        // built from the personality.
        if (const std::optional<std::string> refused = personality.apply(c.options))
            throw std::runtime_error("source option: " + *refused);
        sim::SimulatedSource source(personality);
        std::string record;
        // Each call makes a new port but on the same source and record, so a conversation that
        // opens its port again goes on in the same record.
        holdSourceConversation([&](int, std::string&) { return std::make_unique<RecordingPort>(source, record); },
                               c.sourceChoice, c.threePhase, c.modelIndex);
        // The low bits hold the source choice less one, the top bit three phases: choice 2 with
        // three phases gives 1 | 0x80 = 0x81.
        const char choice = static_cast<char>((c.sourceChoice - 1) | (c.threePhase ? 0x80 : 0));
        // The replies follow two bytes, the choice and the model index. The braces make a string
        // of these two characters; parentheses would take the first as a count.
        writeBytes(folder / c.name, std::string{choice, static_cast<char>(c.modelIndex)} + record);
    }
}

} // namespace
} // namespace harlo::fuzz

int main(int argc, char** argv)
{
    using namespace harlo::fuzz;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SEEDS_FOLDER\n", argv[0]);
        // 2 stands for a wrong call, 1 for a failure while writing, 0 for success.
        return 2;
    }
    try {
        const fs::path seeds = argv[1];
        // The process id keeps runs at the same time out of each other's folder.
        const fs::path scratch = fs::temp_directory_path() / ("harlo-seeds-" + std::to_string(::getpid()));
        fs::create_directories(scratch);
        // Both variables are set before prepareProgramFolder() and the writers, so that the
        // program's folders fall inside the scratch folder.
        setenv("HARLO_HOME", scratch.c_str(), 1);
        setenv("HARLO_SYSTEM_DIR", scratch.c_str(), 1);
        harlo::Paths::prepareProgramFolder();
        writeDataFiles(seeds, scratch);
        writeSampleFiles(seeds, scratch);
        writeSetupFiles(seeds);
        writeCalibrationFile(seeds);
        writeSourceReplies(seeds);
        fs::remove_all(scratch);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
