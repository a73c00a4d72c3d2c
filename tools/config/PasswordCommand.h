#pragma once

#include <iosfwd>

namespace harlo {

// harlol_config --set-password: the new edit-lock password, typed twice.
class PasswordCommand {
public:
    // Reads the password from standard input, without echo on a terminal;
    // the exit code of the program.
    static int run();
    // Reads two lines from `in`, asking on `out` when `ask` is set; stores the
    // password when both agree and it is not blank. ExitNormal when stored,
    // ExitFailed otherwise.
    static int setFrom(std::istream& in, std::ostream& out, bool ask);
};

} // namespace harlo
