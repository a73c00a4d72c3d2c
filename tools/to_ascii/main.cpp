#include "CommandLineWords.h"
#include "Form1.h"
#include "QtEventPump.h"
#include "ReplayLibrary.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr const char* Name = "harlozarnl_to_ascii";

void print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

QString usage() { return QStringLiteral("Usage: %1 [--help | --version] [--] [data file]\n").arg(QLatin1String(Name)); }

QString help()
{
    return usage() + QStringLiteral(R"(
Turns a test data file (.harlo_data) into tab-separated text files under
ASCII_files in the program folder: the setup dump, the window parameters,
the two-cycle samples and the failed waveforms. With a data file it converts
at once and ends; without one its window waits for the operator to pick one.
The rest of the command line is the data file's path, blanks included.

Options:
  -h, --help   show this help and end
  --version    show the program's version and end
  --           the words after it are the data file, even one beginning with "-"

Environment:
  HARLO_HOME       program folder, whose ASCII_files sub-folders receive the
                   text files (default: ~/.local/share/harlo)
  QT_QPA_PLATFORM  Qt's platform; "offscreen" runs without a display

Exit codes: 0 converted, or the window closed; 1 a conversion failed; 2 a bad
command line.
)");
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const harlo::CommandLineWords words = harlo::CommandLineWords::parse(arguments);
    using Action = harlo::CommandLineWords::Action;
    if (words.action == Action::Help) {
        print(stdout, help());
        return 0;
    }
    if (words.action == Action::Version) {
        print(stdout, QStringLiteral("%1 %2.%3.%4\n").arg(QLatin1String(Name)).arg(HARLO_PROGRAM_MAJOR)
                          .arg(HARLO_PROGRAM_MINOR).arg(HARLO_PROGRAM_REVISION));
        return 0;
    }
    if (words.action == Action::Refuse) {
        print(stderr, QStringLiteral("%1: %2\n%3Try \"%1 --help\".\n").arg(QLatin1String(Name), words.problem, usage()));
        return 2;
    }
    // Qt takes none of the command line: all of it is the data file's.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    harlo::QtEventPump pump;
    harlo::EventPump::install(&pump);
    harlo::ZarnlReplay library;
    harlo::Form1 window(library);
    window.show();
    if (window.model().start(words.path.toStdString()))
        return 0;
    return application.exec();
}
