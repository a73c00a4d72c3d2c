// The simulated AC source as a program of its own: on the loopback LAN port
// or on a pseudo-terminal that the main program opens as a serial port.
//
//   harlo_simsource [--port N | --pty] [--verbose] [source options]
//
// It prints one line on standard output when it is ready: "listening on
// 127.0.0.1:N" or "serial line on /dev/pts/N", and runs until it is ended.
// What happens to clients, and with --verbose each command and answer, goes
// to standard error.
#include "ExitCodes.h"
#include "NumberText.h"
#include "Paths.h"
#include "PtySource.h"
#include "SimSourceServer.h"

#include <QCoreApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using harlo::sim::SourcePersonality;

constexpr quint16 ScpiPort = 5025;

struct Options {
    bool pty = false;
    quint16 port = ScpiPort;
    bool verbose = false;
    bool help = false;
    bool version = false;
    SourcePersonality personality;
};

void printHelp()
{
    // The texts come in as arguments, so a percent sign in an option's help is printed as it
    // stands. The temporary strings behind c_str() live until the call has returned.
    std::printf(
        "usage: harlo_simsource [--port N | --pty] [--verbose] [source options]\n"
        "\n"
        "The simulated AC source: answers the SCPI commands of the source control and\n"
        "the IEEE 488.2 common commands on 127.0.0.1 (one client at a time) or on a\n"
        "pseudo-terminal, and puts what it outputs on the simulated bench.\n"
        "\n"
        "options:\n"
        "  --port N                    TCP port on 127.0.0.1, 0 for any free one [%u]\n"
        "  --pty                       a pseudo-terminal instead of the TCP port\n"
        "  --verbose                   log each command and answer on standard error\n"
        "  --help                      this text\n"
        "  --version                   the program's version\n"
        "\n"
        "source options [default]:\n%s"
        "\n"
        "environment:\n"
        "  HARLO_HOME                  the program folder whose simulated card (simcard.ini)\n"
        "                              follows this source through %s\n"
        "                              [~/.local/share/harlo]\n"
        "\n"
        "%s",
        unsigned(ScpiPort), SourcePersonality::optionHelp().c_str(), std::string(harlo::Paths::SimBenchFile).c_str(),
        harlo::ExitCodesHelp);
}

std::optional<quint16> portNumber(const char* text)
{
    // The number is checked at 32 bits before it is narrowed. Otherwise 70000 would wrap round to
    // port 4464. Zero is allowed and asks for any free port.
    const std::optional<int32_t> value = harlo::toInt32(text);
    if (!value || *value < 0 || *value > 65535)
        return std::nullopt;
    return quint16(*value);
}

// The options, or the reason they cannot be taken.
std::optional<std::string> parse(int argc, char** argv, Options& options)
{
    // Arguments that are not the program's own are kept in their order, so an option and its value
    // still stand side by side when applyCommandLine() pairs them.
    std::vector<std::string> sourceOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--pty") {
            options.pty = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--port") {
            // Without this check the read below would take argv[argc], which is a null pointer.
            if (i + 1 == argc)
                return "--port needs a port number";
            const std::optional<quint16> port = portNumber(argv[++i]);
            if (!port)
                return "the value \"" + std::string(argv[i]) + "\" of --port is not a port number (0 to 65535)";
            options.port = *port;
        } else {
            sourceOptions.push_back(argument);
        }
    }
    // The source options are judged last, so an error in --port is reported before one of theirs.
    return options.personality.applyCommandLine(sourceOptions);
}

void logLine(const QString& line) { std::fprintf(stderr, "harlo_simsource: %s\n", qPrintable(line)); }

// A message or answer on one line of the log.
QString quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // A plain char may be signed, and a byte from 0x80 up would then be negative and count as
        // a control character. As unsigned it passes through for fromStdString() to read as UTF-8,
        // while an escape byte becomes \x1b.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (byte < 0x20 || byte == 0x7f)
            out += "\\x" + std::string(1, "0123456789abcdef"[byte >> 4]) + "0123456789abcdef"[byte & 15];
        else
            out += c;
    }
    return QString::fromStdString(out + "\"");
}

void logExchange(std::string_view message, std::string_view reply)
{
    // The two texts go into one arg() call, which fills both places at once. In a chain of calls,
    // a "%2" inside the message would be taken for the place of the reply.
    if (reply.empty())
        logLine(QStringLiteral("received %1").arg(quoted(message)));
    else
        logLine(QStringLiteral("received %1, answered %2").arg(quoted(message), quoted(reply)));
}

void joinBench(harlo::sim::SimulatedSource& source)
{
    const std::filesystem::path bench = harlo::Paths::inProgram(harlo::Paths::SimBenchFile);
    // A failure is only logged: the source still serves its client, and just the simulated card
    // does not follow it.
    if (const std::optional<std::string> error = source.joinBench(bench))
        logLine(QStringLiteral("not on the simulated bench (the simulated card keeps its own signal): %1")
                    .arg(QString::fromStdString(*error)));
    else
        logLine(QStringLiteral("on the simulated bench: the simulated card of %1 follows this source")
                    .arg(QString::fromStdString(bench.parent_path().string())));
}

int serve(const Options& options, harlo::sim::SimulatedSource& source)
{
    if (options.pty) {
        // The line lives on this stack frame, so exec() has to run inside the same block. The
        // source is borrowed from main(), which keeps it until this function returns. A port given
        // along with --pty has no effect.
        harlo::sim::PtySource line(source);
        if (!line.open()) {
            logLine(QStringLiteral("no pseudo-terminal: %1").arg(line.errorString()));
            return harlo::ExitFailed;
        }
        std::printf("serial line on %s\n", qPrintable(line.devicePath()));
        // Standard output is usually buffered when it goes to a pipe, and exec() does not return
        // while the program serves. Without the flush, a program waiting for this line would not
        // see it.
        std::fflush(stdout);
        return QCoreApplication::exec();
    }
    harlo::sim::SimSourceServer server(source);
    // The log is connected before listen(), so that anything the server logs from then on is not
    // lost.
    QObject::connect(&server, &harlo::sim::SimSourceServer::logged, &logLine);
    if (!server.listen(options.port)) {
        logLine(QStringLiteral("cannot listen on port %1: %2").arg(options.port).arg(server.errorString()));
        return harlo::ExitFailed;
    }
    // The server's own port is printed rather than the option, because with port 0 the real number
    // is known only after listening.
    std::printf("listening on 127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    // The whole command line is checked before --help is looked at, so a wrong option beside
    // --help still ends with the error. With both --help and --version, the help wins.
    if (const std::optional<std::string> error = parse(argc, argv, options)) {
        std::fprintf(stderr, "harlo_simsource: %s\nTry 'harlo_simsource --help'.\n", error->c_str());
        return harlo::ExitBadCommandLine;
    }
    if (options.help) {
        printHelp();
        return harlo::ExitNormal;
    }
    if (options.version) {
        std::printf("harlo_simsource %s\n", HARLO_VERSION);
        return harlo::ExitNormal;
    }
    // The application must exist before the Qt objects and the event loop in serve(). It is
    // declared before the source and so is destroyed after it.
    QCoreApplication application(argc, argv);
    harlo::sim::SimulatedSource source(options.personality);
    // The log is set before serving starts, so it has the first exchange too.
    if (options.verbose)
        source.setExchangeLog(logExchange);
    // The bench is joined before the ready line is printed, so a controller that waits for that
    // line finds this step done.
    joinBench(source);
    return serve(options, source);
}
