#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace harlo {

// Starts the program on its own, never through a shell, and does not wait
// for it: it outlives this process and is no child of it. The program and
// its arguments reach it as the bytes they are, so that a path that is not
// UTF-8 still names its file (Qt's processes take text, which cannot hold
// such bytes). A program without a slash in its name is sought on the search
// path. False when it cannot start.
bool startDetachedProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

} // namespace harlo
