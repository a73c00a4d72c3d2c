#include "CardWord.h"

#include "DelimitedInput.h"
#include "Paths.h"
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
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(Paths::inSystem(Paths::ExacqDriverFile), error));
}

} // namespace harlo
