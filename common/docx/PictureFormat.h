#pragma once

#include <optional>
#include <string_view>

namespace harlo::docx {

// The picture formats a report embeds: PNG, which the charts are exported
// as, and the Windows metafiles of reports made by older systems.
struct PictureFormat {
    std::string_view extension;
    std::string_view contentType;

    // Told by the bytes, never by the file name; nothing for any other
    // format.
    static std::optional<PictureFormat> sniff(std::string_view bytes);
};

} // namespace harlo::docx
