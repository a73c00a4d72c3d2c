#pragma once

#include <QIcon>
#include <QPixmap>
#include <filesystem>

namespace harlo {

// The pictures and icons of the program folder, read as every input file is
// (InputFile): Qt's own loading would wait on a FIFO at the name. A file
// that is not there, is no regular file or holds no picture gives a null
// picture or an empty icon.
QPixmap readPicture(const std::filesystem::path& file);
// Every size an icon file holds.
QIcon readIcon(const std::filesystem::path& file);

} // namespace harlo
