#include "CardWord.h"

#include "DelimitedInput.h"
#include "Paths.h"
#include "SystemFile.h"
#include "WholeFile.h"

#include <filesystem>

namespace harlo {

std::optional<std::string> readCardWord()
{
    const std::optional<std::string> text = readWholeFile(Paths::inProgram(Paths::CardTypeFile));
    if (!text)
        return std::nullopt;
    DelimitedInput input(*text);
    const std::optional<DelimitedInput::Item> item = input.next();
    return item ? item->text : std::string();
}

bool exacqDriverInstalled()
{
    return nameTaken(Paths::inSystem(Paths::ExacqDriverFile));
}

} // namespace harlo
