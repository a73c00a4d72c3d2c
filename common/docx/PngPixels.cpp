#include "PngPixels.h"

#include "PictureFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <zlib.h>

namespace harlo::docx {
namespace {

uint32_t bigEndian(std::string_view bytes, std::size_t offset)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// A PNG's first chunk is its header: 13 bytes from byte 16, the width and
// the height first.
constexpr std::size_t PngHeaderEnd = 33;

// The header chunk's fields, from byte 16 of the file.
struct PngHeader {
    uint32_t width;
    uint32_t height;
    unsigned bitDepth;
    unsigned colourType;
    unsigned interlace;
};

PngHeader headerOf(std::string_view png)
{
    return {bigEndian(png, 16), bigEndian(png, 20), static_cast<unsigned char>(png[24]),
            static_cast<unsigned char>(png[25]), static_cast<unsigned char>(png[28])};
}

// The bits of one pixel; nothing for a colour type and bit depth that PNG
// does not have together.
std::optional<uint64_t> bitsPerPixel(const PngHeader& header)
{
    const auto depthAmong = [&header](std::initializer_list<unsigned> depths) {
        for (unsigned depth : depths)
            if (header.bitDepth == depth)
                return true;
        return false;
    };
    switch (header.colourType) {
    case 0: if (depthAmong({1, 2, 4, 8, 16})) return header.bitDepth; break;     // grey
    case 2: if (depthAmong({8, 16})) return 3u * header.bitDepth; break;         // red, green, blue
    case 3: if (depthAmong({1, 2, 4, 8})) return header.bitDepth; break;         // palette index
    case 4: if (depthAmong({8, 16})) return 2u * header.bitDepth; break;         // grey, alpha
    case 6: if (depthAmong({8, 16})) return 4u * header.bitDepth; break;         // colours, alpha
    default: break;
    }
    return std::nullopt;
}

// The rows of a width x height image, each behind its filter byte; an empty
// image has no rows at all.
uint64_t rowBytes(uint64_t width, uint64_t height, uint64_t bits)
{
    return width == 0 || height == 0 ? 0 : height * (1 + (width * bits + 7) / 8);
}

// What the image data unpacks to: the rows of the image, or of each of the
// seven passes of an interlaced one.
uint64_t unpackedSize(const PngHeader& header, uint64_t bits)
{
    if (header.interlace == 0)
        return rowBytes(header.width, header.height, bits);
    struct Pass {
        uint32_t x, y, xStep, yStep;
    };
    static constexpr std::array<Pass, 7> passes = {
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    const auto across = [](uint32_t size, uint32_t start, uint32_t step) -> uint64_t {
        return size > start ? (size - start + step - 1) / step : 0;
    };
    uint64_t total = 0;
    for (const Pass& pass : passes)
        total += rowBytes(across(header.width, pass.x, pass.xStep), across(header.height, pass.y, pass.yStep), bits);
    return total;
}

// Unpacks the image data chunks in order into nothing, and counts the bytes,
// up to `needed`: past it nothing more is learnt. A chunk cut short gives
// what it holds.
uint64_t unpackedBytes(std::string_view png, uint64_t needed)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return 0;
    std::array<Bytef, 65536> sink;
    uint64_t unpacked = 0;
    int status = Z_OK;
    constexpr std::size_t FirstChunk = 8;
    for (std::size_t at = FirstChunk; at + 8 <= png.size() && status != Z_STREAM_END && unpacked < needed;) {
        const std::size_t length = bigEndian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        const std::string_view data = png.substr(at + 8, length);
        at += 12 + length; // length, type, data and check sum
        if (type == "IEND")
            break;
        if (type != "IDAT")
            continue;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = static_cast<uInt>(data.size());
        do {
            stream.next_out = sink.data();
            stream.avail_out = static_cast<uInt>(sink.size());
            status = inflate(&stream, Z_NO_FLUSH);
            unpacked += sink.size() - stream.avail_out;
        } while (status == Z_OK && unpacked < needed && (stream.avail_in > 0 || stream.avail_out == 0));
        // Wanting more input is no fault: the next chunk brings it.
        if (status == Z_BUF_ERROR)
            status = Z_OK;
        if (status != Z_OK && status != Z_STREAM_END)
            break; // damaged data holds what it gave so far
    }
    inflateEnd(&stream);
    return unpacked;
}

} // namespace

std::string pngFault(std::string_view png)
{
    if (png.size() < PngHeaderEnd || bigEndian(png, 8) != 13 || png.substr(12, 4) != "IHDR")
        return "is a PNG picture cut short before the end of its header";
    const PngHeader header = headerOf(png);
    if (header.width == 0 || header.height == 0 || header.width > PictureFormat::MaxPngSide ||
        header.height > PictureFormat::MaxPngSide)
        return "claims " + std::to_string(header.width) + " x " + std::to_string(header.height) +
               " pixels, where a chart picture has from 1 to " + std::to_string(PictureFormat::MaxPngSide) +
               " on a side";
    const std::optional<uint64_t> bits = bitsPerPixel(header);
    if (!bits)
        return "is a PNG picture whose header names colour type " + std::to_string(header.colourType) + " at " +
               std::to_string(header.bitDepth) + " bits, which PNG does not have";
    const uint64_t needed = unpackedSize(header, *bits);
    const uint64_t unpacked = unpackedBytes(png, needed);
    if (unpacked >= needed)
        return {};
    return "claims " + std::to_string(header.width) + " x " + std::to_string(header.height) +
           " pixels, but its image data unpacks to " + std::to_string(unpacked) + " of the " + std::to_string(needed) +
           " bytes they take";
}

} // namespace harlo::docx
