#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace harlo {

// One block of a live test as the pump queued it. The first five fields
// are those of harlo_input, which the step sequencer fills from them.
struct QueuedBlock {
    int32_t time_stamp = 0; // ms tick of the copy; negated when the block follows a gap
    int32_t samples = 0;    // per channel
    int16_t hour = 0;       // wall-clock time of the copy
    int16_t minute = 0;
    int16_t second = 0;
    // Interleaved by scan, sized afresh for each block with one element
    // more than the samples written; the rest stays 0.
    std::vector<int16_t> data;
};

// The five-slot queue between the block pump, its one writer, and the step
// sequencer, its one reader, with the counters and read state of the pump.
// One instance for the program run.
struct BlockQueue {
    static constexpr int Slots = 5;

    std::array<QueuedBlock, Slots> blocks;
    int64_t BlockCounter = 0;    // blocks queued since the card started
    int32_t BlocksQueued = 0;    // BlockCounter after each queued block
    int32_t BlocksProcessed = 0; // advanced by the step sequencer
    // The ms tick by which the analysis of the newest block is due: its copy
    // plus the samples still waiting in the driver.
    int32_t next_tick = 0;
    int32_t BlockTick = 0; // ms tick of the last copy

    // Where the pump reads: a position in the driver's ring in samples of
    // all channels, the samples of the next block, and how far the blocks
    // have followed a fractional window.
    int32_t ReadPosition = 0;
    int32_t BlockLength = 0;
    int16_t BlockLengthened = 0;
    double SamplesQueued = 0.0;
    double WindowTarget = 0.0;
    float ProgressPercent = 0.0f;

    // "Started": a test begins with nothing queued and nothing analysed.
    void restart()
    {
        BlocksQueued = 0;
        BlocksProcessed = 0;
    }
    QueuedBlock& slot(int64_t block) { return blocks[std::size_t(block % Slots)]; }
    int32_t backlog() const { return BlocksQueued - BlocksProcessed; }
};

} // namespace harlo
