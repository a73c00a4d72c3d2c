#pragma once

#include <cstdint>
#include <span>

namespace harlo {

// Ring positions and counts of the DATAQ and NI-DAQ driver calls travel as
// 16-bit values. ToUnsigned16 reads a position (0 to 65535) that arrived
// signed; ToSigned16 turns a position or count up to 65535 into the 16-bit
// form and throws std::overflow_error outside -32768 to 65536 + 32767.
int32_t ToUnsigned16(int16_t x);
int16_t ToSigned16(int32_t x);

// A buffer that a driver fills and the block copy reads: the NI-DAQ ring or
// the Exacq multi-buffer copy, interleaved by scan.
struct ScanSource {
    std::span<const int16_t> samples;
    int32_t RingSize = 0;   // the position at which reading wraps to 0
    int16_t SignScale = 1;  // 16 for the 12-bit cards, else 1
};

// Copies `count` samples from ring position `start` into `destination` from
// `destinationStart` on, each times SignScale, wrapping at the end of the
// ring; start and count may arrive in their 16-bit form. The interval-
// scanning card delivers each scan from its last channel down, so for it
// (`reorderChannels` = the channel count) every whole scan copied is put in
// the order of `scanInputs`, the input each position of the scan takes.
// Throws std::out_of_range for a copy that would leave either buffer.
// Returns 0.
int32_t CopyScanBlock(const ScanSource& ring, int32_t start, std::span<int16_t> destination, int32_t destinationStart,
                      int32_t count, int16_t reorderChannels = 0, std::span<const int> scanInputs = {});

// The same copy out of the Exacq buffer, never re-ordered.
int16_t CopyScanBlockExacq(const ScanSource& buffer, int32_t start, std::span<int16_t> destination,
                           int32_t destinationStart, int32_t count);

// The first piece of a block for the 16-bit copy calls: the whole block up
// to 32 767 samples; a longer block is copied in two pieces, the first of
// 30 000 samples cut at the end of a whole scan, so that the second piece
// starts on a scan too.
int32_t FirstCopyPiece(int32_t blockLength, int16_t channelCount);

// Copies a block of `blockLength` samples from ring position `readPosition`
// with the 16-bit copy call `copy(ringPosition, blockOffset, count)`: in one
// piece, or in the two of FirstCopyPiece, the second going on from where the
// first ended in the ring.
template <class Copy>
void CopyInPieces(int32_t readPosition, int32_t blockLength, int32_t ringSize, int16_t channelCount, Copy&& copy)
{
    const int32_t first = FirstCopyPiece(blockLength, channelCount);
    copy(readPosition, 0, first);
    if (first < blockLength)
        copy((readPosition + first) % ringSize, first, blockLength - first);
}

} // namespace harlo
