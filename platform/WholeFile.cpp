/*
 * Reads whole files through InputFile. One function reports failure by returning nothing, the
 * other returns an empty string and leaves it to the reason to tell an absent file from an
 * unreadable one.
 */
#include "WholeFile.h"

#include "InputFile.h"

namespace harlo {

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string* whyNot)
{
    InputFile input(file);
    std::optional<std::string> content = input.readAll();
    // On success `whyNot` is left untouched.
    if (!content && whyNot)
        *whyNot = input.reason();
    return content;
}

std::string readFileIfThere(const std::filesystem::path& file, std::string& whyNot)
{
    InputFile input(file);
    std::optional<std::string> content = input.readAll();
    whyNot = input.refusal() == InputFile::Refusal::Missing ? std::string() : input.reason();
    return content.value_or(std::string());
}

} // namespace harlo
