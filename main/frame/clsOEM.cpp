#include "clsOEM.h"

#include "FreeFormInput.h"
#include "Paths.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>

namespace harlo {

void clsOEM::checkOEM()
{
    destination_ = "Qx";
    oem_ = false;
    std::ifstream file(Paths::inProgram(Paths::DestinationFile), std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line))
        return;
    destination_ = cp1252ToUtf8(firstFreeFormItem(line));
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
