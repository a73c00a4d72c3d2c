#pragma once

#include "CallLog.h"
#include "CardAccess.h"
#include "CardDrivers.h"
#include "ChannelCoding.h"
#include "Clock.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "SignalSource.h"
#include "SimCardConfig.h"
#include "SimulatedCards.h"
#include "TempFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlo::testing {

// Volts of one 16-bit point at the A/D input.
inline constexpr double PointVolts = 10.0 / 65536.0;

// A calibration under which the simulated cards code volts at the A/D input
// as the service programs read them: one point is PointVolts, no offset.
inline ChannelCoding pointCoding()
{
    CalibrationValues calibration;
    calibration.chanScale.fill(1.0f);
    calibration.chanCoef.fill(static_cast<float>(PointVolts));
    return ChannelCoding(calibration);
}

// A signal given as a function of the channel and the moment.
class FunctionSignal final : public SignalSource {
public:
    using Function = std::function<double(int channel, double seconds)>;
    explicit FunctionSignal(Function function) : function_(std::move(function)) {}
    double value(int channel, double seconds) const override { return function_(channel, seconds); }

private:
    Function function_;
};

// A signal whose sample number k (counted from 0 s at `rate` samples a
// second) is the 16-bit point code(k).
inline std::shared_ptr<SignalSource> pointSignal(double rate, std::function<double(int64_t k)> code)
{
    return std::make_shared<FunctionSignal>(
        [=](int, double seconds) { return code(std::llround(seconds * rate)) * PointVolts; });
}

// A sine of `volts` peak and `hertz` on every channel.
inline std::shared_ptr<SignalSource> sineSignal(double volts, double hertz = 50.0)
{
    return std::make_shared<FunctionSignal>(
        [=](int, double seconds) { return volts * std::sin(2.0 * M_PI * hertz * seconds); });
}

inline SimCardConfig cardConfig(SimFamily family, int32_t deviceType = 0)
{
    SimCardConfig config;
    config.family = family;
    config.deviceType = deviceType ? deviceType : (family == SimFamily::NiDaq ? 39 : family == SimFamily::Exacq ? 4 : 0);
    config.serial = 0xBEEF;
    config.serialText = "48879";
    config.baseClock = family == SimFamily::Dataq ? 16000000.0 : 20000000.0;
    return config;
}

// The driver calls of a card without the status polls, whose number
// depends on timing.
inline std::vector<std::string> callsWithoutPolls(const CallLog& log)
{
    static const std::vector<std::string> polls = {"di_buffer_status(", "DAQ_Check(", "Lab_ISCAN_Check(",
                                                   "XDA_Ain_MB_Check(", "DAQmxGetReadAvailSampPerChan("};
    std::vector<std::string> calls;
    for (const std::string& call : log.entries()) {
        if (std::none_of(polls.begin(), polls.end(), [&](const std::string& p) { return call.rfind(p, 0) == 0; }))
            calls.push_back(call);
    }
    return calls;
}

// Prompts answered from a script, the end of the program thrown, and the
// program and system folders of the test's own.
class CardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
        ProgramEnd::install(throwProgramEndRequested);
    }
    void TearDown() override
    {
        ProgramEnd::install(nullptr);
        Prompt::install(nullptr);
    }

    void writeCardType(const std::string& content)
    {
        std::ofstream(program.path() / Paths::CardTypeFile, std::ios::binary) << content;
    }
    void installExacqDriver()
    {
        const std::filesystem::path marker = Paths::inSystem(Paths::ExacqDriverFile);
        std::filesystem::create_directories(marker.parent_path());
        std::ofstream(marker) << "";
    }
    // What the machine tells of its card: cardtype.txt with `cardType`
    // (nothing: no file) and the Exacq driver file, or not.
    void setUpMachine(const std::optional<std::string>& cardType, bool exacqDriverFile)
    {
        std::filesystem::remove(program.path() / Paths::CardTypeFile);
        if (cardType)
            writeCardType(*cardType);
        std::filesystem::remove_all(system.path() / "Program Files");
        if (exacqDriverFile)
            installExacqDriver();
    }
    // The simulated card of `config` in place of its family's driver.
    SimulatedCards simulated(const SimCardConfig& config, std::shared_ptr<SignalSource> signal = nullptr)
    {
        return SimulatedCards::make(config, pointCoding(), clock, std::move(signal));
    }
    std::vector<QString> promptTexts() const
    {
        std::vector<QString> texts;
        for (const auto& record : prompt->records())
            texts.push_back(record.text);
        return texts;
    }

    ScriptedPrompt* prompt = nullptr;
    TempFolder program, system;
    ScopedEnv home {"HARLO_HOME", program.path().string()};
    ScopedEnv systemDir {"HARLO_SYSTEM_DIR", system.path().string()};
    VirtualClock clock;
};

} // namespace harlo::testing
