#include "OutputDat.h"
#include "PlantedFifo.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <iterator>
#include <memory>

namespace harlo::testing {
namespace {

std::string threeDecimals(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

TEST(OutputDat, HarmonicsLineFollowsThePrintZones)
{
    auto stats = std::make_unique<harlo_stats>();
    stats->phase[1].values.frequency = 49.996f;
    stats->phase[1].values.i_rms = 4.1533f;
    for (int i = 0; i < 120; ++i)
        stats->display[1].current_largest[i] = i < 40 ? 0.25f * float(i) : 99.0f;

    std::string expected = " 3 " + std::string(11, ' ') + "50.00" + std::string(9, ' ') + "4.153\t";
    for (int i = 0; i < 40; ++i)
        expected += threeDecimals(0.25 * i) + "\t";
    expected += "\r\n";
    EXPECT_EQ(OutputDat::harmonicsLine(3, *stats, 1, true), expected);

    // A wider counter still starts the frequency at column 15.
    const std::string line = OutputDat::harmonicsLine(1234, *stats, 1, true);
    EXPECT_EQ(line.substr(0, 20), " 1234 " + std::string(8, ' ') + "50.00 ");
}

// A test that ended in the windows it lets settle has judged none, and its
// largest-current series holds nothing: its line gives the highest value
// each harmonic current reached in the windows it analysed, with the
// fundamental's place as the series holds it.
TEST(OutputDat, ATestWithoutAJudgedWindowGivesTheHighestCurrentsItAnalysed)
{
    auto stats = std::make_unique<harlo_stats>();
    stats->phase[0].values.frequency = 50.0f;
    stats->phase[0].values.i_rms = 5.1855f;
    for (int h = 0; h < 50; ++h)
        stats->phase[0].harmonic_stats[h].max_value = h == 0 ? 5.0f : 0.01f * float(h + 1);
    std::string expected = " 2 " + std::string(11, ' ') + "50.00" + std::string(9, ' ') + "5.186\t0.000\t";
    for (int order = 2; order <= 40; ++order)
        expected += threeDecimals(0.01 * order) + "\t";
    expected += "\r\n";
    EXPECT_EQ(OutputDat::harmonicsLine(2, *stats, 0, false), expected);
    std::string judged = expected.substr(0, 28) + "5.186\t";
    for (int order = 1; order <= 40; ++order)
        judged += "0.000\t";
    EXPECT_EQ(OutputDat::harmonicsLine(2, *stats, 0, true), judged + "\r\n") << "a judged test gives its series";
}

// A test without a window holds "N/A" in every place of its line, which
// keeps the places of a line with values; marked aborted, the word follows
// the last tab.
TEST(OutputDat, ATestWithoutAWindowHasNoValueInAnyPlace)
{
    std::string expected = " 1 " + std::string(11, ' ') + "N/A" + std::string(11, ' ') + "N/A\t";
    for (int order = 1; order <= 40; ++order)
        expected += "N/A\t";
    std::string line = OutputDat::harmonicsLineWithoutWindow(1);
    EXPECT_EQ(line, expected + "\r\n");
    OutputDat::markAborted(line);
    EXPECT_EQ(line, expected + "Aborted\r\n");
}

TEST(OutputDat, FlickerLineAndAppending)
{
    EXPECT_EQ(OutputDat::flickerLine(2, "0.512"), " 2 " + std::string(11, ' ') + "0.512\r\n");

    TempFolder folder;
    const auto file = folder.path() / "output.dat";
    ASSERT_EQ(OutputDat::append(file, {"a\r\n"}), "");
    ASSERT_EQ(OutputDat::append(file, {"b\r\n", "c\r\n"}), "");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\r\nb\r\nc\r\n");

    // The system says why.
    EXPECT_EQ(OutputDat::append(folder.path() / "missing" / "output.dat", {"x\r\n"}), "No such file or directory");
}

// The lines of an aborted test say so as their last item; a reader of the
// values finds them where they were.
TEST(OutputDat, AnAbortedTestsLinesEndWithTheWord)
{
    auto stats = std::make_unique<harlo_stats>();
    std::string harmonics = OutputDat::harmonicsLine(4, *stats, 0, true);
    const std::string values = harmonics.substr(0, harmonics.size() - 2);
    OutputDat::markAborted(harmonics);
    EXPECT_EQ(harmonics, values + "Aborted\r\n");

    std::string flicker = OutputDat::flickerLine(2, "0.512");
    OutputDat::markAborted(flicker);
    EXPECT_EQ(flicker, " 2 " + std::string(11, ' ') + "0.512" + std::string(9, ' ') + "Aborted\r\n");
}

// Lets a writer that waits on a FIFO go after a while (a reader opens it and
// takes what is written) and remembers that one waited.
class FifoReaderOfLastResort {
public:
    explicit FifoReaderOfLastResort(std::filesystem::path fifo) : fifo_(std::move(fifo)), thread_([this] { run(); }) {}
    ~FifoReaderOfLastResort() { stop(); }
    bool writerWaited()
    {
        stop();
        return waited_;
    }

private:
    void run()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stopping_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (stopping_)
            return;
        waited_ = true;
        const int reader = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC);
        char bytes[4096];
        while (reader >= 0 && ::read(reader, bytes, sizeof bytes) > 0) {
        }
        if (reader >= 0)
            ::close(reader);
    }
    void stop()
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    std::filesystem::path fifo_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> waited_ = false;
    std::thread thread_;
};

// A FIFO at output.dat is refused without waiting on it, whether something
// reads it or not, and the reason says what it is: the line is not lost
// without a word.
TEST(OutputDat, AFifoAtItsNameIsRefusedWithoutWaiting)
{
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "a reader holds it open" : "nothing reads it");
        TempFolder folder;
        const auto file = folder.path() / "output.dat";
        ASSERT_TRUE(plantFifo(file));
        const int reader = read ? ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        FifoReaderOfLastResort lastResort(file);
        EXPECT_EQ(OutputDat::append(file, {" 1 \r\n"}), "it is a FIFO, not a regular file");
        EXPECT_FALSE(lastResort.writerWaited());
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing was written into it";
            ::close(reader);
        }
    }
}

} // namespace
} // namespace harlo::testing
