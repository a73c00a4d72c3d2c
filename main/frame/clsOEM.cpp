/*
 * Copies the result of the destination check into the object, and looks up the OEM edition's texts
 * by number.
 */
#include "clsOEM.h"

#include "Destination.h"

#include <array>

namespace harlo {

void clsOEM::checkOEM()
{
    const Destination destination = checkDestination();
    destination_ = destination.word;
    oem_ = destination.oem;
}

std::string clsOEM::strString(int16_t index)
{
    static constexpr std::array<const char*, 5> texts = {
        "Tambrel Pellor Kalto -", "Tambrel.bmp", "kalto.chm", "Lumet included in the Kerrow",
        "Kerrow serial number:",
    };
    // Numbers start at 1: 1 reads place 0, while 0 and 6 give an empty text.
    if (index < 1 || index > static_cast<int16_t>(texts.size()))
        return {};
    return texts[index - 1];
}

} // namespace harlo
