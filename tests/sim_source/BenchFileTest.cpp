/*
 * Checks the text form of a source's output and the file that carries it to readers. SourceOutput
 * is written and parsed back against exact strings, then BenchFile is held, published to, read and
 * released. A read gives an output only while a holder lives and has published, and one path takes
 * one holder at a time. The last test joins a SimulatedSource to such a file, so that its commands
 * show up in what is read.
 */
#include "BenchFile.h"
#include "SimulatedSource.h"
#include "TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace harlo::sim {
namespace {

namespace fs = std::filesystem;

TEST(SourceOutput, ReadsBackWhatItWrites)
{
    // The impedances, neutral and angles are left out and so are zero. The text still has the
    // impedance and neutral lines, but no phase line.
    const SourceOutput output {true, 59.5, {120, 119.25, 0}};
    EXPECT_EQ(output.text(), "output = on\nfrequency = 59.5\nvoltage = 120 119.25 0\n"
                             "impedance = 0 0 0 0 0 0\nneutral = 0 0\n");
    EXPECT_EQ(SourceOutput::parse(output.text()), output);

    // The six impedance numbers are resistance and reactance, phase after phase: 0.24 0.15, 0.24
    // 0.15, 0.5 0.
    const SourceOutput network {true, 50, {230, 0, 0}, {{{0.24, 0.15}, {0.24, 0.15}, {0.5, 0}}}, {0.16, 0.1}};
    EXPECT_EQ(network.text(), "output = on\nfrequency = 50\nvoltage = 230 0 0\n"
                              "impedance = 0.24 0.15 0.24 0.15 0.5 0\nneutral = 0.16 0.1\n");
    EXPECT_EQ(SourceOutput::parse(network.text()), network);
    EXPECT_EQ(SourceOutput::parse("output = on\nfrequency = 59.5\nvoltage = 120 119.25 0\n"), output)
        << "an output without impedance lines has none";

    SourceOutput moved = output;
    // One angle that is not zero is enough to bring in the phase line, which then gives all three.
    moved.angles = {90, 240, 0};
    EXPECT_EQ(moved.text(), "output = on\nfrequency = 59.5\nvoltage = 120 119.25 0\n"
                            "impedance = 0 0 0 0 0 0\nneutral = 0 0\nphase = 90 240 0\n");
    EXPECT_EQ(SourceOutput::parse(moved.text()), moved);
}

TEST(SourceOutput, RefusesAnythingButAWholeOutput)
{
    // Most texts differ from a whole output in one point. Counts must be exact, the frequency
    // above zero and a number, voltages and reactances not negative, and angles such as -120 and
    // 361 are out of range. An unknown key or a line without its equals sign also spoils the whole
    // text.
    for (const char* text : {
             "",
             "output = on\nfrequency = 60\n",                                 // no voltage
             "output = maybe\nfrequency = 60\nvoltage = 1 2 3\n",
             "output = on\nfrequency = 0\nvoltage = 1 2 3\n",
             "output = on\nfrequency = nan\nvoltage = 1 2 3\n",
             "output = on\nfrequency = 60\nvoltage = 1 2\n",
             "output = on\nfrequency = 60\nvoltage = 1 -2 3\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3 4\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\ncolour = red\n",
             "output on\nfrequency = 60\nvoltage = 1 2 3\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\nimpedance = 0.4 0.25\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\nimpedance = 0.4 0.25 0.4 0.25 0.4 -0.25\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\nneutral = 0.16 0.1 0\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\nneutral = 0.16 inf\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\nphase = 90 240\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\nphase = 90 240 -120\n",
             "output = on\nfrequency = 60\nvoltage = 1 2 3\nphase = 90 240 361\n",
         })
        EXPECT_EQ(SourceOutput::parse(text), std::nullopt) << text;
}

class Bench : public ::testing::Test {
protected:
    testing::TempFolder folder;
    // Must come after folder, since members are initialised in the order of their declaration.
    // This only names the file; a test starts without it.
    fs::path file = folder.path() / "simbench.txt";
};

TEST_F(Bench, TellsWhatTheSourceHoldingItPutsOut)
{
    EXPECT_EQ(BenchFile::read(file), std::nullopt) << "no source, no file";
    // Held by pointer so that the test can end this source at a chosen point.
    auto bench = std::make_unique<BenchFile>(file);
    ASSERT_TRUE(bench->held()) << bench->error();
    EXPECT_EQ(BenchFile::read(file), std::nullopt) << "nothing published yet";
    const SourceOutput output {true, 60, {120, 120, 120}};
    bench->publish(output);
    EXPECT_EQ(BenchFile::read(file), output);
    // An output switched off is still published, with its voltages, so a reader can tell it from
    // no source at all.
    bench->publish({false, 60, {120, 120, 120}});
    EXPECT_EQ(BenchFile::read(file), (SourceOutput {false, 60, {120, 120, 120}}));

    BenchFile second(file);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), "another simulated source is on the bench " + file.string());

    // A source that has ended leaves its file behind, but tells nothing.
    bench.reset();
    // The file alone is therefore no sign of a live source; a reader must go through
    // BenchFile::read.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(BenchFile::read(file), std::nullopt);
    EXPECT_TRUE(BenchFile(file).held()) << "the next source takes the bench";
}

TEST_F(Bench, ALinkInItsPlaceIsNotFollowed)
{
    const fs::path target = folder.path() / "elsewhere.txt";
    // The target holds a valid output, so following the link would find something to read.
    std::ofstream(target) << SourceOutput {true, 60, {120, 120, 120}}.text();
    fs::create_symlink(target, file);
    BenchFile bench(file);
    EXPECT_FALSE(bench.held());
    EXPECT_NE(bench.error().find("cannot open " + file.string()), std::string::npos) << bench.error();
    // With the target held directly, the read through the link does not fail for want of a holder.
    BenchFile holder(target);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(BenchFile::read(file), std::nullopt);
}

TEST_F(Bench, ASourceOnTheBenchPublishesEachChangeOfItsOutput)
{
    SimulatedSource source; // one output: phases B and C are not connected
    ASSERT_EQ(source.joinBench(file), std::nullopt);
    // Joining publishes the present state at once, before any command has come in.
    EXPECT_EQ(BenchFile::read(file), (SourceOutput {false, 50, {0, 0, 0}}));
    source.receive("volt 120\nfreq 60\noutp 1\n");
    EXPECT_EQ(BenchFile::read(file), (SourceOutput {true, 60, {120, 0, 0}}));
    // The selected phase's angle, coupled or not.
    source.execute("phas 75");
    SourceOutput moved {true, 60, {120, 0, 0}};
    moved.angles[0] = 75;
    EXPECT_EQ(BenchFile::read(file), moved);
    EXPECT_EQ(source.execute("phas?"), "75\n");
    source.execute("*rst");
    // The comparison covers the angles too, so *rst has also put the 75 degrees back to 0.
    EXPECT_EQ(BenchFile::read(file), (SourceOutput {false, 50, {0, 0, 0}}));

    // The first source is still alive and keeps the bench; joinBench hands on the refusal of the
    // file.
    SimulatedSource other;
    EXPECT_EQ(other.joinBench(file), "another simulated source is on the bench " + file.string());
}

} // namespace
} // namespace harlo::sim
