#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace harlo::testing {

// A zip of one entry that unpacks to `megabytes` megabytes (MiB) of zeros,
// from about a kilobyte each: a megabyte of zeros is deflated once, ending
// on a full flush so that its blocks stand alone, and repeated, then closed
// by an empty last block. Its sizes and check sum are true, so a reader
// that trusts them unpacks it all. Below 4096 megabytes.
inline std::string zipBomb(std::string_view name, uint32_t megabytes)
{
    constexpr uInt Megabyte = 1u << 20;
    const std::string zeros(Megabyte, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string block(deflateBound(&stream, Megabyte) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = Megabyte;
    stream.next_out = reinterpret_cast<Bytef*>(block.data());
    stream.avail_out = static_cast<uInt>(block.size());
    deflate(&stream, Z_FULL_FLUSH);
    block.resize(block.size() - stream.avail_out);
    deflateEnd(&stream);

    std::string packed;
    uLong crc = crc32(0, nullptr, 0);
    const uLong megabyteCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), Megabyte);
    for (uint32_t i = 0; i < megabytes; ++i) {
        packed += block;
        crc = crc32_combine(crc, megabyteCrc, Megabyte);
    }
    packed += std::string("\x03\x00", 2); // the last block, empty

    const auto le = [](uint64_t value, int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i)
            text += static_cast<char>(value >> (8 * i));
        return text;
    };
    const uint64_t unpacked = uint64_t{megabytes} * Megabyte;
    // Version 2.0, no flags, deflated, 1 January 1980, the check sum, the
    // sizes, the name's length and no extra field.
    const std::string entry = le(20, 2) + le(0, 2) + le(8, 2) + le(0, 2) + le(0x21, 2) + le(crc, 4) +
                              le(packed.size(), 4) + le(unpacked, 4) + le(name.size(), 2) + le(0, 2);
    const std::string local = le(0x04034b50, 4) + entry + std::string(name) + packed;
    const std::string central =
        le(0x02014b50, 4) + le(20, 2) + entry + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(0, 4) + std::string(name);
    return local + central + le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(1, 2) + le(1, 2) + le(central.size(), 4) +
           le(local.size(), 4) + le(0, 2);
}

} // namespace harlo::testing
