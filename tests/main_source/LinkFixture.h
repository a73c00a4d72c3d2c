#pragma once

#include "Clock.h"
#include "EventPump.h"
#include "Prompt.h"
#include "SourceLink.h"
#include "TempFolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace harlo::testing {

// Runs Qt's events, so that sockets move while the link waits on a virtual
// clock.
class QtEvents final : public EventPump {
public:
    void pump() override { QCoreApplication::processEvents(); }
};

// A link on a virtual clock, with private folders and scripted prompts.
class LinkFixture : public ::testing::Test {
protected:
    LinkFixture()
        : home("HARLO_HOME", folder.path().string()), config("XDG_CONFIG_HOME", (folder.path() / "config").string())
    {
        Clock::install(&clock);
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
    }
    ~LinkFixture() override
    {
        Clock::install(nullptr);
        Prompt::install(nullptr);
    }

    uint32_t elapsed(uint32_t since) { return Clock::elapsed(since, clock.tickCount()); }

    TempFolder folder;
    ScopedEnv home;
    ScopedEnv config;
    VirtualClock clock {100000};
    QtEvents events;
    ScriptedPrompt* prompt = nullptr;
    SourceLink link {LinkTiming(&clock, &events, &events)};
};

} // namespace harlo::testing
