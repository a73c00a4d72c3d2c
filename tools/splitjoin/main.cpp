#include "CommandLineWords.h"
#include "QtEventPump.h"
#include "frmReridUred.h"
#include "harlo_zarnl.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr const char* Name = "splitjoin";

void print(std::FILE* stream, const QString& text) { std::fputs(text.toLocal8Bit().constData(), stream); }

QString usage() { return QStringLiteral("Usage: %1 [--help | --version]\n").arg(QLatin1String(Name)); }

QString help()
{
    return usage() + QStringLiteral(R"(
Cuts a file (as a rule a zip archive of data_files) into numbered pieces of
at most the size typed in its window, and glues such pieces together again.
It takes no file on its command line: its window asks for each file.

Options:
  -h, --help   show this help and end
  --version    show the program's version and end

Environment:
  HARLO_HOME       program folder, whose data_files the dialogs open in
                   (default: ~/.local/share/harlo)
  QT_QPA_PLATFORM  Qt's platform; "offscreen" runs without a display

Exit codes: 0 the window closed, or a join target that exists; 2 a bad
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
    if (words.action == Action::Refuse || !words.path.isEmpty()) {
        const QString problem = words.action == Action::Refuse ? words.problem
                                                                : QStringLiteral("it takes no file on its command line");
        print(stderr, QStringLiteral("%1: %2\n%3Try \"%1 --help\".\n").arg(QLatin1String(Name), problem, usage()));
        return 2;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    harlo::QtEventPump pump;
    harlo::EventPump::install(&pump);
    harlo::frmReridUred window;
    window.show();
    return application.exec();
}
