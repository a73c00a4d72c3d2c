/*
 * Carries one test through a Session: initialise, then harmonicsBlock or flickerBlock for each
 * block, then terminate. The session's own state after initialise decides which of the two runs
 * and how many blocks it gets. Block stamps and acquisition ticks come from one virtual clock,
 * which the loop moves on only after the session has returned, while the wall and CPU figures come
 * from real clocks.
 */
#include "LiveTest.h"

#include "CallerRecords.h"
#include "Clock.h"
#include "Session.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace harlo::bench {
namespace {

using WallClock = std::chrono::steady_clock;

// Blocks of the test: its windows and what comes before them.
int32_t blocksOfTest(const SessionState& state)
{
    // The flicker count leaves out the settling blocks, so they are added here; the harmonics
    // count already takes in its offset.
    return state.flickerSession ? state.totalWindows + state.params.settle_blocks : state.totalWindowsWithOffset;
}

void stampBlock(harlo_input& input, const BlockPool& pool, int32_t block, uint32_t tick)
{
    // The test starts at 10:00:00 on the lab's clock.
    const int64_t second = 36000 + int64_t{block} * pool.windowMs() / 1000;
    input.samples = pool.samples();
    input.time_stamp = static_cast<int32_t>(tick);
    // With windows of 200 ms, block 9000 lies 1800 s after the start: second 37800 of the day,
    // stamped 10:30:00. The hour wraps at midnight.
    input.hour = static_cast<int16_t>(second / 3600 % 24);
    input.minute = static_cast<int16_t>(second / 60 % 60);
    input.second = static_cast<int16_t>(second % 60);
}

double processCpuSeconds()
{
    // This clock adds up the CPU time of all the process's threads, so the figure can exceed the
    // wall time.
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

} // namespace

double residentMiB()
{
    // The first two fields of statm are the total and the resident size, both in pages, so the
    // total is read only to get past it. 25600 pages of 4096 bytes give 100 MiB; if nothing can be
    // read the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

LiveTestResult runLiveTest(const FileHeader& header, const BlockPool& pool, const std::filesystem::path& dataFile)
{
    LiveTestResult run;
    VirtualClock clock(100000);
    Session session(&clock);
    const std::string name = dataFile.string();
    // Holds a bare pointer into name, which must therefore outlive it unchanged.
    const harlo_fn fn{name.c_str(), ""};
    auto harmonics = std::make_unique<HarmonicsRecords>();
    auto flicker = std::make_unique<FlickerRecords>();
    // The flicker analysis works on the block in place, as on the card's
    // buffer: each block is copied there first.
    std::vector<int16_t> buffer(pool.values());

    const auto started = WallClock::now();
    const double cpuStarted = processCpuSeconds();
    run.result = session.initialise(header.version, header.setup, header.ini, &fn, harmonics->oh);
    if (run.result != 0)
        return run;
    const bool flickerTest = session.state().flickerSession;
    const int32_t blocks = blocksOfTest(session.state());
    // The block count that fills a minute: 300 for windows of 200 ms.
    const int32_t firstMinute = static_cast<int32_t>(60000 / pool.windowMs());
    double memoryAfterFirstMinute = 0.0;
    for (int32_t b = 0; b < blocks; ++b) {
        // Read before the analysis from a clock that this loop moves only at its end, so the real
        // time an analysis takes does not count as delay.
        const int32_t acquired = static_cast<int32_t>(clock.tickCount());
        int32_t result = 0;
        if (flickerTest) {
            FlickerRecords& r = *flicker;
            std::memcpy(buffer.data(), pool.block(b).data(), buffer.size() * sizeof(int16_t));
            stampBlock(r.input, pool, b, clock.tickCount());
            result = session.flickerBlock(buffer.data(), r.input, r.output, r.stats, acquired, r.of);
        } else {
            HarmonicsRecords& r = *harmonics;
            // The harmonics analysis only reads the block.
            stampBlock(r.input, pool, b, clock.tickCount());
            // The same pool serves further runs, so the cast holds only as long as the analysis
            // leaves the samples unwritten.
            result = session.harmonicsBlock(const_cast<int16_t*>(pool.block(b).data()), r.input, r.output,
                                            r.stats, r.waves, nullptr, acquired, r.oh, r.of);
        }
        clock.advance(pool.windowMs());
        run.blocks += 1;
        if (result == 1)
            run.accepted += 1;
        else if (result == 0)
            run.late += 1;
        else if (result == -1)
            run.withoutVoltage += 1;
        else {
            // Codes 1, 0 and -1 let the test go on; any other ends it. The block that stopped it
            // is in blocks but in none of the three other counts.
            run.result = result;
            break;
        }
        if (b + 1 == firstMinute)
            memoryAfterFirstMinute = residentMiB();
    }
    // Measured before terminate, while the session still holds its memory.
    run.memoryGrowthMiB = residentMiB() - memoryAfterFirstMinute;
    const int32_t ended = session.terminate();
    run.wallSeconds = std::chrono::duration<double>(WallClock::now() - started).count();
    run.cpuSeconds = processCpuSeconds() - cpuStarted;
    run.testSeconds = run.blocks * pool.windowSeconds();
    // A code that stopped the loop takes precedence over the one from terminate.
    if (run.result == 0)
        run.result = ended;
    return run;
}

} // namespace harlo::bench
