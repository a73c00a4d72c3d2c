// The simulated AC source as a program of its own: on the loopback LAN port
// or on a pseudo-terminal that the main program opens as a serial port.
//
//   harlo_simsource [--port N | --pty] [source options]
//
// It prints one line on standard output when it is ready: "listening on
// 127.0.0.1:N" or "serial line on /dev/pts/N", and runs until it is ended.
#include "PtySource.h"
#include "SimSourceServer.h"

#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: harlo_simsource [--port N | --pty] [source options]\nsource options:\n%s",
                 harlo::sim::SourcePersonality::optionHelp().c_str());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::vector<std::string> options;
    bool pty = false;
    quint16 port = 5025;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--pty") {
            pty = true;
        } else if (argument == "--port" && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (value < 0 || value > 65535) {
                usage();
                return 2;
            }
            port = quint16(value);
        } else if (argument == "--help") {
            usage();
            return 0;
        } else {
            options.push_back(argument);
        }
    }
    harlo::sim::SourcePersonality personality;
    if (const auto error = personality.applyCommandLine(options)) {
        std::fprintf(stderr, "harlo_simsource: %s\n", error->c_str());
        usage();
        return 2;
    }
    harlo::sim::SimulatedSource source(personality);

    if (pty) {
        harlo::sim::PtySource line(source);
        if (!line.open()) {
            std::fprintf(stderr, "harlo_simsource: no pseudo-terminal: %s\n", qPrintable(line.errorString()));
            return 1;
        }
        std::printf("serial line on %s\n", qPrintable(line.devicePath()));
        std::fflush(stdout);
        return application.exec();
    }
    harlo::sim::SimSourceServer server(source);
    if (!server.listen(port)) {
        std::fprintf(stderr, "harlo_simsource: cannot listen on port %u: %s\n", unsigned(port),
                     qPrintable(server.errorString()));
        return 1;
    }
    std::printf("listening on 127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return application.exec();
}
