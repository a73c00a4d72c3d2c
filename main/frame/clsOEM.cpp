#include "clsOEM.h"

#include "DelimitedInput.h"
#include "Paths.h"
#include "Text.h"
#include "WholeFile.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace harlo {

void clsOEM::checkOEM()
{
    destination_ = "Qx";
    oem_ = false;
    const std::optional<std::string> content = readWholeFile(Paths::inProgram(Paths::DestinationFile));
    if (!content)
        return;
    const std::optional<DelimitedInput::Item> word = DelimitedInput(*content).next();
    if (!word)
        return;
    destination_ = cp1252ToUtf8(word->text);
    std::string upper = destination_;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    oem_ = upper == "TAMBREL";
}

std::string clsOEM::strString(int16_t index)
{
    static constexpr std::array<const char*, 5> texts = {
        "Tambrel Pellor Kalto -", "Tambrel.bmp", "kalto.chm", "Lumet included in the Kerrow",
        "Kerrow serial number:",
    };
    if (index < 1 || index > static_cast<int16_t>(texts.size()))
        return {};
    return texts[index - 1];
}

} // namespace harlo
