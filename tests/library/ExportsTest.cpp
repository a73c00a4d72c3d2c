// The library as its callers see it: the C functions of the shared library.
// What needs no analysis is checked here; the analyses have their own tests.

#include "PlantedFifo.h"
#include "RawSampleFile.h"
#include "SampleFileWriter.h"
#include "ScanLayout.h"
#include "SyntheticTest.h"
#include "TempFolder.h"
#include "harlo_zarnl.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <memory>
#include <vector>

namespace harlo {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

// Gives a test its own folder and the two file names of a session in it. The order of the members
// matters: `folder` must exist before `system` and the names read its path, and `fn` holds
// pointers into `dataName` and `rawName`, so those strings must stay unchanged while `fn` is in
// use.
class Exports : public ::testing::Test {
protected:
    // Runs also when a failed ASSERT has left the test early, so no session reaches the next test.
    // gtest calls it before the members are destroyed, so the folder is still there while the
    // session ends.
    void TearDown() override { harlo_termination(); }

    TempFolder folder;
    ScopedEnv system{"HARLO_SYSTEM_DIR", folder.path().string()};
    std::string rawName = (folder.path() / "HARLOL_H-000002.harlo_wave").string();
    std::string dataName = (folder.path() / "HARLOL_H-000002.harlo_data").string();
    harlo_fn fn{dataName.c_str(), rawName.c_str()};
    harlo_harmonic_var oh{};
    harlo_flicker_var of{};
};

TEST_F(Exports, RawRecordingRunsThroughTheLibrary)
{
    sim::SyntheticTest test;
    test.saveCode = 4;
    const FileHeader header = sim::makeHeader(test);
    ASSERT_EQ(harlo_initialization(&header.version, &header.setup, &header.ini, &fn, &oh, &of), HARLO_OK);

    std::vector<int16_t> block(6144 * 4, 3);
    harlo_input input{0, 6144, 10, 0, 0, 0};
    auto output = std::make_unique<harlo_output>();
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    // The answer counts the blocks taken so far: the same block offered three times gives 1, 2, 3.
    for (int32_t expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(harlo_harm0(block.data(), &input, output.get(), stats.get(), waves.get(), nullptr, 0, &oh, &of),
                  expected);
    EXPECT_EQ(harlo_termination(), HARLO_OK);
    // With no session left, ending again still answers OK; `TearDown` then makes a third call.
    EXPECT_EQ(harlo_termination(), HARLO_OK);
    // Measured only once the session has ended. Three blocks of 6144 * 4 values are 73728 values
    // of two bytes, 147456 bytes; with the other 2630 the file has 150086.
    EXPECT_EQ(std::filesystem::file_size(rawName), 2630u + 73728 * 2);
}

// One generator serves twice, to write the file and to work out what the library must hand back,
// so the two blocks have to agree value for value.
TEST_F(Exports, SimulationFileIsServedThroughTheLibrary)
{
    const FileHeader header = sim::makeHeader({});
    sim::SignalContent content;
    sim::PhaseSignal phase;
    phase.voltage = {230.0, 0.0, {}};
    phase.current = {1.0, 0.0, {}};
    content.phases.push_back(phase);
    const sim::SignalSynthesiser synthesiser(content, header.ini.sample_rate);
    const sim::SampleGenerator generator(synthesiser, sim::harmonicsScanLayout(header.ini, 0, 10));
    const std::string simuName = (folder.path() / "H1050.harlo_simu").string();
    ASSERT_EQ(sim::writeSampleFile(simuName, header, generator, 6144), FileStatus::Ok);

    harlo_version version{};
    auto setup = std::make_unique<setup_struct>();
    auto ini = std::make_unique<harlo_ini>();
    const harlo_simu simu{simuName.c_str()};
    ASSERT_EQ(simu_start(&version, setup.get(), ini.get(), &simu), HARLO_OK);
    EXPECT_EQ(ini->window_samples, 6144.0f);
    std::vector<int16_t> block(6144 * 4);
    std::vector<int16_t> expected(6144 * 4);
    // Starts at sample 0, because the first copy after `simu_start` must begin with the first
    // sample of the file.
    generator.fill(expected, 0);
    EXPECT_EQ(simu_copy_buffer(block.data(), static_cast<int32_t>(block.size())), 0);
    EXPECT_EQ(block, expected);
    // A request for one value, where a block has 24576, is answered with 1 instead of 0.
    EXPECT_EQ(simu_copy_buffer(block.data(), 1), 1);
    EXPECT_EQ(simu_stop(-1), HARLO_OK);

    const harlo_simu missing{"/nonexistent/H1050.harlo_simu"};
    EXPECT_EQ(simu_start(&version, setup.get(), ini.get(), &missing), 1);
}

// The order counts: the first call is refused and opens no session, so the replay calls further
// down meet none.
TEST_F(Exports, CallsWithoutTheirRecordsOrSessionAreRefused)
{
    const FileHeader header = sim::makeHeader({});
    EXPECT_EQ(harlo_initialization(nullptr, &header.setup, &header.ini, &fn, &oh, &of), HARLO_E_BAD_ARGUMENT);
    EXPECT_EQ(harlo_ini_hist(-1), HARLO_E_BAD_ARGUMENT);
    EXPECT_EQ(harlo_ini_hist(5000), HARLO_OK);
    // A null buffer is refused once values are asked for, even though no file is open either. With
    // a count of 0 the null does not matter, and the call gets as far as the missing file.
    EXPECT_EQ(simu_copy_buffer(nullptr, 10), HARLO_E_BAD_ARGUMENT);
    EXPECT_EQ(simu_copy_buffer(nullptr, 0), 1) << "no simulation file is open";

    harlo_input input{};
    auto output = std::make_unique<harlo_output>();
    auto stats = std::make_unique<harlo_stats>();
    auto waves = std::make_unique<harlo_waves>();
    EXPECT_EQ(harlo_replay(&input, output.get(), stats.get(), waves.get(), nullptr, &oh, &of), HARLO_E_NO_SESSION);
    auto outputF = std::make_unique<harlo_output_f>();
    auto statsF = std::make_unique<harlo_stats_f>();
    EXPECT_EQ(harlo_flicker_replay(&input, outputF.get(), statsF.get(), &oh, &of), HARLO_E_NO_SESSION);

    harlo_version version{};
    auto setup = std::make_unique<setup_struct>();
    auto ini = std::make_unique<harlo_ini>();
    const harlo_fn nowhere{"/nonexistent/x.harlo_data", ""};
    EXPECT_EQ(harlo_ini_replay(&version, setup.get(), ini.get(), &nowhere, &oh, &of), HARLO_E_CANNOT_OPEN);
}

// A stored test or a simulation file in whose place lies a FIFO or a
// folder cannot be opened; the library never waits for a writer.
TEST_F(Exports, AStoredTestOrSimulationFileThatIsNoRegularFileIsNotOpened)
{
    std::filesystem::create_directory(folder.path() / "folder.harlo_data");
    ASSERT_TRUE(testing::plantFifo(folder.path() / "fifo.harlo_data"));
    harlo_version version{};
    auto setup = std::make_unique<setup_struct>();
    auto ini = std::make_unique<harlo_ini>();
    for (const char* name : {"folder.harlo_data", "fifo.harlo_data"}) {
        SCOPED_TRACE(name);
        const std::string file = (folder.path() / name).string();
        const harlo_fn stored{file.c_str(), ""};
        const harlo_simu simulation{file.c_str()};
        // Opening a FIFO for reading normally blocks until a writer opens it. The watch is set up
        // before both calls, so a wait in either of them fails the test.
        testing::FifoWatch watch(folder.path() / "fifo.harlo_data");
        EXPECT_EQ(harlo_ini_replay(&version, setup.get(), ini.get(), &stored, &oh, &of), HARLO_E_CANNOT_OPEN);
        EXPECT_EQ(simu_start(&version, setup.get(), ini.get(), &simulation), 1);
        EXPECT_FALSE(watch.readerWaited()) << "the library waited for a writer";
    }
}

TEST_F(Exports, SettingsOutOfRangeAreRefused)
{
    FileHeader header = sim::makeHeader({});
    // All records are present, so the refusal is about a value: it has a code of its own, apart
    // from the HARLO_E_BAD_ARGUMENT that a null record gets.
    header.ini.sample_rate = 0.0f;
    EXPECT_EQ(harlo_initialization(&header.version, &header.setup, &header.ini, &fn, &oh, &of), HARLO_E_BAD_SETTINGS);
}

// A copy of the analysis library, loaded from a folder of its own as an
// installation would have it.
class MovedLibrary {
public:
    // The folder must not hold a library of that name yet, since `copy_file` throws on an existing
    // target. RTLD_NOW resolves the symbols at once, so an unmet dependency shows here. A failed
    // load is only noted, and `function` then returns null.
    explicit MovedLibrary(const std::filesystem::path& folder)
    {
        const std::filesystem::path copy = folder / std::filesystem::path(HARLO_ZARNL_LIBRARY).filename();
        std::filesystem::copy_file(HARLO_ZARNL_LIBRARY, copy);
        handle_ = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle_, nullptr) << dlerror();
    }
    // Function pointers taken from the library are dead after this. Declared after its folder, the
    // object unloads the library before the folder goes.
    ~MovedLibrary()
    {
        if (handle_)
            dlclose(handle_);
    }
    // A copy would close the same handle a second time.
    MovedLibrary(const MovedLibrary&) = delete;
    MovedLibrary& operator=(const MovedLibrary&) = delete;

    // `Function` is a function type, not a pointer, so `decltype` of the declared function
    // supplies the signature. The result is null when the load failed or the name is not exported.
    template <typename Function>
    Function* function(const char* name) const
    {
        return handle_ ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
    }

private:
    void* handle_ = nullptr;
};

// A library moved away from its sources, whose data folder lacks the
// wisdom, finds the wisdom beside itself; without it, the debug output says
// once where it looked.
TEST_F(Exports, AMovedLibraryFindsTheWisdomBesideItselfOrSaysOnceWhereItLooked)
{
    TempFolder noData;
    const ScopedEnv data("HARLO_DATA_DIR", noData.path().string());
    const FileHeader header = sim::makeHeader({});
    const std::filesystem::path shipped = std::filesystem::path(HARLO_SHIPPED_DATA_DIR) / "harlo_zarnl.wisdom";
    for (const bool beside : {true, false}) {
        TempFolder installed;
        if (beside)
            std::filesystem::copy_file(shipped, installed.path() / "harlo_zarnl.wisdom");
        const MovedLibrary library(installed.path());
        const auto initialise = library.function<decltype(harlo_initialization)>("harlo_initialization");
        const auto terminate = library.function<decltype(harlo_termination)>("harlo_termination");
        ASSERT_TRUE(initialise && terminate);
        ::testing::internal::CaptureStderr();
        // Two sessions on one loaded library show that the note is written once per load, not once
        // per session.
        for (int session = 0; session < 2; ++session) {
            EXPECT_EQ(initialise(&header.version, &header.setup, &header.ini, &fn, &oh, &of), HARLO_OK);
            EXPECT_EQ(terminate(), HARLO_OK);
        }
        const std::string debug = ::testing::internal::GetCapturedStderr();
        const std::string where = (installed.path() / "harlo_zarnl.wisdom").string();
        if (beside) {
            EXPECT_EQ(debug, "") << where;
        } else {
            EXPECT_EQ(debug.find("harlo_zarnl: no FFT wisdom this FFTW can use in "), 0u) << debug;
            EXPECT_NE(debug.find(" or " + where + ": the window transforms are planned by estimate\n"),
                      std::string::npos)
                << debug;
            // The search starts at 1 to step over the note's own start at 0. The path in the note
            // does not match, as a dot follows the name there and not a colon.
            EXPECT_EQ(debug.find("harlo_zarnl:", 1), std::string::npos) << "noted once: " << debug;
        }
    }
}

} // namespace
} // namespace harlo
