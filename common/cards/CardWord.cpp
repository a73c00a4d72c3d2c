#include "CardWord.h"

#include "CardMessages.h"
#include "DelimitedInput.h"
#include "InputFile.h"
#include "Paths.h"
#include "SystemFile.h"

#include <filesystem>

namespace harlo {

std::optional<std::string> readCardWord()
{
    const std::filesystem::path file = Paths::inProgram(Paths::CardTypeFile);
    InputFile cardFile(file);
    const std::optional<std::string> text = cardFile.readAll();
    if (cardFile.refusal() == InputFile::Refusal::Missing)
        return std::nullopt;
    // A card file that is there but not read must not pass for a missing one.
    if (!text)
        endAfterCardMessage("The card file " + file.string() + " cannot be read: " + cardFile.reason() + ".");
    DelimitedInput input(*text);
    const std::optional<DelimitedInput::Item> item = input.next();
    return item ? item->text : std::string();
}

bool exacqDriverInstalled()
{
    return nameTaken(Paths::inSystem(Paths::ExacqDriverFile));
}

} // namespace harlo
