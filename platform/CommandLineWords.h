#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace harlo {

// The command line every program of the system takes: in front, --help (or
// -h) and --version answer at once, and "--" lets a path that begins with
// "-" through; any other word beginning with "-" there is an unknown
// option. The rest is one path, its words joined again with blanks, so a
// path with blanks needs no quotes.
struct CommandLineWords {
    enum class Action { Run, Help, Version, Refuse };

    Action action = Action::Run;
    QString path;     // to show
    std::string file; // the path to open the file by
    QString problem;  // why the command line was refused

    // arguments: the words after the program's name.
    static CommandLineWords parse(const QStringList& arguments);
    // The words of the process after the program's name. `file` keeps the
    // bytes it was given: a name that is not UTF-8 still names its file,
    // where the text of `path` has lost those bytes.
    static CommandLineWords parse(int argc, const char* const* argv);
};

} // namespace harlo
