#pragma once

#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace harlo::bench {

// Before the application of a window benchmark: windows draw off screen
// unless a display is asked for, and the off-screen platform's note at every
// shown window, that it keeps no size hints, stays out of the figures.
inline void prepareOffscreenBench()
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

} // namespace harlo::bench
