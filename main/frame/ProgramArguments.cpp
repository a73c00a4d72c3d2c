/*
 * Turns the parsed words of the command line into the request the program acts on, and holds the
 * texts for help, usage and version. Both parse() overloads leave the reading to CommandLineWords
 * and differ only in the form of their input. Nothing is printed here; the caller picks the text
 * that fits action().
 */
#include "ProgramArguments.h"

#include "CommandLineWords.h"
#include "ExitCodes.h"
#include "ProgramInfo.h"

namespace harlo {

// The one place where a result is filled, so both overloads treat a new field alike.
ProgramArguments ProgramArguments::from(const CommandLineWords& words)
{
    ProgramArguments result;
    result.action_ = words.action;
    result.setupFile_ = words.file;
    result.problem_ = words.problem;
    return result;
}

ProgramArguments ProgramArguments::parse(const QStringList& arguments)
{
    return from(CommandLineWords::parse(arguments));
}

ProgramArguments ProgramArguments::parse(int argc, const char* const* argv)
{
    return from(CommandLineWords::parse(argc, argv));
}

// Ends with a line break, which help() and the message for a refused command line rely on when
// they add text after it.
QString ProgramArguments::usage()
{
    return QStringLiteral("Usage: %1 [--help | --version] [--] [setup file]\n").arg(QLatin1String(ProgramInfo::Title));
}

QString ProgramArguments::help()
{
    // The arg() call applies to the raw text alone, not to usage() or the exit code table joined
    // around it. Inside that text a percent sign followed by a digit is a place marker, so %1
    // stands only where the shipped data folder belongs. The line break right after the opening
    // parenthesis gives the blank line below the usage.
    return usage() + QStringLiteral(R"(
The harmonics and flicker test program. Without a setup file it opens with
the setup form of a new test, which waits for an operator: where no window
is seen it says so and ends with exit code 1. With one (a .harlo_setup
file) it takes that setup over and waits for Start, and runs unattended
when commands.lst is in the program folder. The rest of the command line is
the setup file's path, blanks included.

Options:
  -h, --help   show this help and end
  --version    show the program's version and end
  --           the words after it are the setup file, even one beginning with "-"

Environment:
  HARLO_HOME           program folder: database, data files, setups, cardtype.txt,
                       simcard.ini (default: ~/.local/share/harlo)
  HARLO_SYSTEM_DIR     system folder: flag files and the calibration text file
                       (default: <program folder>/system)
  HARLO_FLOPPY_DIR     floppy folder (default: <program folder>/floppy)
  HARLO_DATA_DIR       shipped files copied into a new program folder
                       (default: %1)
  XDG_CONFIG_HOME      per-user settings, under Norvale/ (default: ~/.config)
  HARLO_PROMPT         "scripted": message boxes are answered from HARLO_PROMPT_SCRIPT
                       and echoed on standard error (default: dialogs)
  HARLO_PROMPT_SCRIPT  the answers, one a line: Ok, Cancel, Yes, No, Retry, Abort,
                       Ignore, input:<text>, input-cancel, file:<path> (default: none)
  QT_QPA_PLATFORM      Qt's platform; "offscreen" runs without a display, where a
                       message box without a scripted answer, or the setup form
                       of a run without a setup file, ends the program
                       (default: the desktop's)
  DISPLAY, WAYLAND_DISPLAY  the display the windows open on

)").arg(QStringLiteral(HARLO_SHIPPED_DATA_DIR)) +
           QLatin1String(ExitCodesHelp);
}

// Each arg() fills the lowest marker left, so the order of the calls matters: 4, 2 and 7 give
// "4.2.7" after the title.
QString ProgramArguments::version()
{
    return QStringLiteral("%1 %2.%3.%4\n")
        .arg(QLatin1String(ProgramInfo::Title))
        .arg(ProgramInfo::Major)
        .arg(ProgramInfo::Minor)
        .arg(ProgramInfo::Revision);
}

} // namespace harlo
