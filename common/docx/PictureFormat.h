#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harlo::docx {

// The picture formats a report embeds: PNG, which the charts are exported
// as, and the Windows metafiles of reports made by older systems.
struct PictureFormat {
    std::string_view extension;
    std::string_view contentType;

    // A chart picture is some tens of kilobytes and 1200 x 600 pixels; a file
    // or a PNG far beyond that is no chart, and would only cost the
    // document's viewer its memory.
    static constexpr std::uintmax_t MaxBytes = 16u << 20;
    static constexpr uint32_t MaxPngSide = 10000;

    // Told by the bytes, never by the file name; nothing for any other
    // format, and for a picture that fault() refuses.
    static std::optional<PictureFormat> sniff(std::string_view bytes);
    // Why the bytes are no picture a report embeds ("is no PNG, WMF or EMF
    // picture", "holds ... bytes, ...", a PNG whose image data does not
    // hold the pixels it claims), to follow the picture's name; empty when
    // they are one.
    static std::string fault(std::string_view bytes);
    // The part of fault() that the size of a file tells before it is read.
    static std::string sizeFault(std::uintmax_t size);
};

} // namespace harlo::docx
