#include "PictureFormat.h"

#include "PngPixels.h"

#include <cstdint>
#include <string>

namespace harlo::docx {

namespace {

uint32_t littleEndian(std::string_view bytes, std::size_t offset, std::size_t size)
{
    uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return value;
}

bool isPng(std::string_view bytes) { return bytes.starts_with("\x89PNG\r\n\x1a\n"); }

// A placeable metafile starts with its key; a plain one with its type (1 in
// memory, 2 on disk) and a header size of 9 words.
bool isWmf(std::string_view bytes)
{
    if (bytes.size() < 18)
        return false;
    if (littleEndian(bytes, 0, 4) == 0x9AC6CDD7)
        return true;
    const uint32_t type = littleEndian(bytes, 0, 2);
    return (type == 1 || type == 2) && littleEndian(bytes, 2, 2) == 9;
}

// An enhanced metafile starts with its header record (type 1), whose
// signature " EMF" stands at byte 40.
bool isEmf(std::string_view bytes)
{
    return bytes.size() >= 44 && littleEndian(bytes, 0, 4) == 1 && littleEndian(bytes, 40, 4) == 0x464D4520;
}

} // namespace

std::string PictureFormat::sizeFault(std::uintmax_t size)
{
    if (size <= MaxBytes)
        return {};
    return "holds " + std::to_string(size) + " bytes, more than the " + std::to_string(MaxBytes) +
           " a chart picture may";
}

std::string PictureFormat::fault(std::string_view bytes)
{
    if (std::string tooLarge = sizeFault(bytes.size()); !tooLarge.empty())
        return tooLarge;
    if (isPng(bytes))
        return pngFault(bytes);
    if (isEmf(bytes) || isWmf(bytes))
        return {};
    return "is no PNG, WMF or EMF picture";
}

std::optional<PictureFormat> PictureFormat::sniff(std::string_view bytes)
{
    if (!fault(bytes).empty())
        return std::nullopt;
    if (isPng(bytes))
        return PictureFormat{"png", "image/png"};
    if (isEmf(bytes))
        return PictureFormat{"emf", "image/x-emf"};
    return PictureFormat{"wmf", "image/x-wmf"};
}

} // namespace harlo::docx
