#include "ScanBlockCopy.h"

#include "CurrentRanges.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace harlo {
namespace {

TEST(SixteenBitPositions, ConvertBothWays)
{
    struct Case {
        int32_t position;
        int16_t signed16;
    };
    for (const Case c : {Case {0, 0}, Case {32767, 32767}, Case {32768, -32768}, Case {65535, -1},
                         Case {65536 + 32767, 32767}, Case {-32768, -32768}})
        EXPECT_EQ(ToSigned16(c.position), c.signed16) << c.position;
    EXPECT_THROW(ToSigned16(65536 + 32768), std::overflow_error);
    EXPECT_THROW(ToSigned16(-32769), std::overflow_error);

    EXPECT_EQ(ToUnsigned16(-1), 65535);
    EXPECT_EQ(ToUnsigned16(-32768), 32768);
    EXPECT_EQ(ToUnsigned16(1234), 1234);
}

// A ring whose every sample is its own position (mod 2^15), so that a copy
// shows where each sample came from.
std::vector<int16_t> numberedRing(int32_t size)
{
    std::vector<int16_t> ring(std::size_t(size), 0);
    for (int32_t i = 0; i < size; ++i)
        ring[std::size_t(i)] = int16_t(i % 32768);
    return ring;
}

TEST(ScanBlockCopy, WrapsAtTheEndOfTheRingAndFillsFromTheDestinationStart)
{
    const std::vector<int16_t> ring = numberedRing(100);
    std::vector<int16_t> block(12, -7);
    CopyScanBlock({ring, 100, 1}, 95, block, 2, 10);
    EXPECT_EQ(block, (std::vector<int16_t> {-7, -7, 95, 96, 97, 98, 99, 0, 1, 2, 3, 4}));
}

TEST(ScanBlockCopy, TakesStartAndCountInTheirSixteenBitForms)
{
    const std::vector<int16_t> ring = numberedRing(65536);
    // -1 is position 65535; a count of -30000 stands for 35536 samples.
    std::vector<int16_t> block(35536);
    CopyScanBlock({ring, 65536, 1}, -1, block, 0, -30000);
    EXPECT_EQ(block[0], int16_t(65535 % 32768));
    EXPECT_EQ(block[1], 0) << "after position 65535 comes 0";
    EXPECT_EQ(block[35535], int16_t(35534 % 32768));
}

TEST(ScanBlockCopy, ScalesTwelveBitCodesToSixteenBits)
{
    const std::vector<int16_t> ring {-2048, 2047, 0, -1};
    std::vector<int16_t> block(4);
    CopyScanBlock({ring, 4, 16}, 0, block, 0, 4);
    EXPECT_EQ(block, (std::vector<int16_t> {-32768, 2047 * 16, 0, -16}));
}

TEST(ScanBlockCopy, RefusesACopyThatLeavesItsBuffers)
{
    const std::vector<int16_t> ring = numberedRing(100);
    std::vector<int16_t> block(10);
    EXPECT_THROW(CopyScanBlock({ring, 100, 1}, 0, block, 5, 10), std::out_of_range);
    EXPECT_THROW(CopyScanBlock({ring, 100, 1}, 150, block, 0, 60), std::out_of_range);
}

// The interval-scanning card delivers each scan from its highest channel
// down; the copy puts each input where the analysis reads it: a phase's
// voltage, then its low range (channel 3), middle and high range (channel
// 1), then the inputs the analysis does not read. Positions whose input the
// card did not reach, or past the list, keep what came there.
TEST(ScanBlockCopy, PutsTheScansOfTheIntervalScanningCardInOrder)
{
    const std::vector<int> allRanges = scanInputs(ScanKind::Harmonics, 0);
    struct Case {
        const char* what;
        int16_t channels;
        std::vector<int> inputs;
        std::vector<int16_t> expected; // as the program expects it
    };
    const std::vector<Case> cases {
        {"one phase, all ranges, 60 Hz", 5, allRanges, {0, 3, 2, 1, 4}},
        {"one phase, all ranges, 50 Hz", 6, allRanges, {0, 3, 2, 1, 4, 0}},
        {"three phases, all ranges", 12, allRanges, {0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9}},
        {"one phase, the low range alone", 4, scanInputs(ScanKind::Harmonics, 1), {0, 3, 1, 0}},
        {"one phase, the high range alone", 2, scanInputs(ScanKind::Harmonics, 3), {0, 1}},
        {"three phases, the middle range alone", 11, scanInputs(ScanKind::Harmonics, 2),
         {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9}},
        // A single-phase inrush test reads the middle range at position 2,
        // a range named at position 1; the card scans up to the input it
        // reads.
        {"an inrush test, all ranges", 3, scanInputs(ScanKind::FlickerWithCurrent, 0), {0, 1, 2}},
        {"an inrush test, the middle range alone", 3, scanInputs(ScanKind::FlickerWithCurrent, 2), {0, 2, 0}},
        // A scan longer than the copy's 16 places: an input whose place
        // lies beyond them keeps what came.
        {"seventeen channels", 17, {0, 16}, {16, 16, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        // The card delivers channel C - 1 first; each sample holds its
        // channel's number.
        std::vector<int16_t> scan;
        for (int channel = c.channels - 1; channel >= 0; --channel)
            scan.push_back(static_cast<int16_t>(channel));
        // Three scans in a ring that makes the second wrap.
        std::vector<int16_t> ring;
        for (int k = 0; k < 3; ++k)
            for (int16_t sample : scan)
                ring.push_back(int16_t(sample + 100 * k));
        const int32_t size = int32_t(ring.size());
        std::rotate(ring.begin(), ring.begin() + c.channels + 1, ring.end());
        std::vector<int16_t> block(ring.size());
        CopyScanBlock({ring, size, 1}, size - c.channels - 1, block, 0, size, c.channels, c.inputs);
        for (int k = 0; k < 3; ++k)
            for (int position = 0; position < c.channels; ++position)
                EXPECT_EQ(block[std::size_t(k * c.channels + position)], c.expected[std::size_t(position)] + 100 * k)
                    << c.what << ", scan " << k << ", position " << position;
    }
}

TEST(ScanBlockCopy, CopiesLongBlocksInTwoPiecesOfWholeScans)
{
    EXPECT_EQ(FirstCopyPiece(32767, 5), 32767);
    EXPECT_EQ(FirstCopyPiece(32768, 4), 30000);
    EXPECT_EQ(FirstCopyPiece(40000, 7), 29995);
    EXPECT_EQ(FirstCopyPiece(40000, 11) % 11, 0);
}

// A long block near the end of the ring: the second piece starts where the
// first ended, wrapped to the start of the ring, and fills the block on.
TEST(ScanBlockCopy, CopiesTheSecondPieceFromWhereTheFirstEnded)
{
    struct Piece {
        int32_t position;
        int32_t offset;
        int32_t count;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> pieces;
    const auto record = [&](int32_t position, int32_t offset, int32_t count) {
        pieces.push_back({position, offset, count});
    };
    CopyInPieces(60000, 40000, 65536, 7, record);
    EXPECT_EQ(pieces, (std::vector<Piece> {{60000, 0, 29995}, {24459, 29995, 10005}}));

    pieces.clear();
    CopyInPieces(65530, 1200, 65536, 4, record);
    EXPECT_EQ(pieces, (std::vector<Piece> {{65530, 0, 1200}})) << "a short block is one copy, wrapped by the copy";
}

TEST(ExacqBlockCopy, CopiesWithoutReordering)
{
    const std::vector<int16_t> buffer {5, 4, 3, 2, 1};
    std::vector<int16_t> block(5);
    CopyScanBlockExacq({buffer, 5, 1}, 0, block, 0, 5);
    EXPECT_EQ(block, buffer);
}

} // namespace
} // namespace harlo
