#pragma once

#include "CommandLineWords.h"

#include <QString>
#include <QStringList>
#include <string>

namespace harlo {

// What the main program was asked on its command line. The command line is
// the path of a setup file, taken whole: its words are joined again with
// blanks, so a path with blanks needs no quotes, and blanks around it stay.
// In front of it, --help and --version answer at once; "--" lets a path that
// begins with "-" through. Any other word beginning with "-" in front is an
// unknown option.
class ProgramArguments {
public:
    using Action = CommandLineWords::Action;

    // arguments: the words after the program's name.
    static ProgramArguments parse(const QStringList& arguments);
    // The setup file keeps the bytes of the process's words, which name the
    // file even where they are not UTF-8.
    static ProgramArguments parse(int argc, const char* const* argv);

    Action action() const { return action_; }
    // Empty: a new test.
    const std::string& setupFile() const { return setupFile_; }
    // Why the command line was refused.
    const QString& problem() const { return problem_; }

    static QString usage();
    static QString help();
    static QString version();

private:
    static ProgramArguments from(const CommandLineWords& words);

    Action action_ = Action::Run;
    std::string setupFile_;
    QString problem_;
};

} // namespace harlo
