/*
 * Reads the edition word from a program-folder file and derives the OEM flag from it.
 */
#include "Destination.h"

#include "DelimitedInput.h"
#include "Paths.h"
#include "Text.h"
#include "WholeFile.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace harlo {

Destination checkDestination()
{
    Destination destination;
    const std::optional<std::string> content = readWholeFile(Paths::inProgram(Paths::DestinationFile));
    if (!content)
        return destination;
    const std::optional<DelimitedInput::Item> word = DelimitedInput(*content).next();
    if (!word)
        return destination;
    destination.word = cp1252ToUtf8(word->text);
    // Upper-casing a copy leaves word in the file's own spelling.
    std::string upper = destination.word;
    // std::toupper is undefined for negative values, which UTF-8 bytes above 0x7F can be as char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    destination.oem = upper == "TAMBREL";
    return destination;
}

} // namespace harlo
