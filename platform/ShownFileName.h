#pragma once

#include <QString>
#include <filesystem>

namespace harlo {

// The file that a name shown as text stands for: a file dialog's choice, or
// a scripted answer. Text cannot hold the bytes of a name that is not UTF-8,
// and shows each of them as U+FFFD; where a folder or file of the name as the
// text spells it is not there, the one entry of its folder whose name shows
// as that text is taken. Where there is no such entry or more than one, the
// name stays as the text spells it, and opening it says it is missing.
std::filesystem::path fileShownAs(const QString& text);

} // namespace harlo
