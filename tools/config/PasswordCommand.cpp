/*
 * Reads a new password twice and stores it when both entries agree. run decides by the kind of
 * standard input: on a terminal it asks and keeps the echo off until setFrom has returned,
 * otherwise it reads two lines without asking. Questions and messages go to standard error.
 */
#include "PasswordCommand.h"

#include "EditPassword.h"
#include "ExitCodes.h"

#include <QString>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace harlo {
namespace {

// Turns the terminal's echo off for the life of the object.
class NoEcho {
public:
    NoEcho() : active_(tcgetattr(STDIN_FILENO, &saved_) == 0)
    {
        if (!active_)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input that was typed ahead and not yet read.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~NoEcho()
    {
        if (active_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    // Must stand before active_: members are initialised in this order, and the {} would otherwise
    // wipe the settings that tcgetattr has just read.
    termios saved_ {};
    bool active_;
};

bool readLine(std::istream& in, std::ostream& out, bool ask, const char* question, std::string& line)
{
    if (ask)
        out << question << std::flush;
    const bool read = bool(std::getline(in, line));
    // With the echo off the user's Enter does not show, so the line end is written here.
    if (ask)
        out << '\n';
    return read;
}

} // namespace

int PasswordCommand::setFrom(std::istream& in, std::ostream& out, bool ask)
{
    std::string first;
    std::string second;
    if (!readLine(in, out, ask, "New edit-lock password: ", first)
        || !readLine(in, out, ask, "The same password again: ", second)) {
        out << "The password was not changed: two lines are needed.\n";
        return ExitFailed;
    }
    if (first != second) {
        out << "The password was not changed: the two entries differ.\n";
        return ExitFailed;
    }
    if (!EditPassword::store(QString::fromUtf8(first.data(), qsizetype(first.size())))) {
        out << "The password was not changed: it must not be empty.\n";
        return ExitFailed;
    }
    out << "The edit-lock password has been changed.\n";
    return ExitNormal;
}

int PasswordCommand::run()
{
    const bool terminal = isatty(STDIN_FILENO) != 0;
    if (!terminal)
        return setFrom(std::cin, std::cerr, false);
    NoEcho quiet;
    return setFrom(std::cin, std::cerr, true);
}

} // namespace harlo
