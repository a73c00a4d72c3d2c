#pragma once

#include "CalibrationFields.h"
#include "CalibrationProcedure.h"
#include "CalibrationStore.h"
#include "CardsTesting.h"
#include "Database.h"
#include "Recordset.h"

#include <QString>
#include <chrono>
#include <ctime>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace harlo::testing {

namespace cf = db::calibration_field;

// The window as the procedure sees it: what it was told to show, and the
// reference values an operator would type, by row.
class RecordingView final : public CalibrationView {
public:
    void showTrack(const QString& text) override { tracks.push_back(text); }
    void showCardSerial(const QString& text) override { cardSerial = text; }
    void showBaseFrequency(const QString& name, const QString& value) override
    {
        baseFrequencyName = name;
        baseFrequency = value;
    }
    void setupChart(double volts) override { maxVolt = volts; }
    void showEquipment() override { ++equipmentShown; }
    std::optional<float> askReferenceValue(int row) override
    {
        askedRows.push_back(row);
        if (closeEntryAt && *closeEntryAt == int(askedRows.size()))
            return std::nullopt;
        return meter(row);
    }
    void refresh() override {}
    void setSeries(std::span<const float>) override {}

    // What the meter shows on a row: the simulated source's 230 V and 5 A.
    std::function<float(int row)> meter = [](int row) { return row % 4 == 0 ? 230.0f : 5.0f; };
    std::optional<int> closeEntryAt; // the n-th dialog (from 1) is closed by its close box
    std::vector<int> askedRows;
    std::vector<QString> tracks;
    QString cardSerial;
    QString baseFrequencyName;
    QString baseFrequency;
    double maxVolt = 0;
    int equipmentShown = 0;
};

class RecordingPrinter final : public TextPrinter {
public:
    std::optional<QString> print(const std::filesystem::path& file) override
    {
        printed.push_back(file);
        return failure;
    }
    std::vector<std::filesystem::path> printed;
    std::optional<QString> failure;
};

class CountingBeeper final : public Beeper {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// Scales of a real system: 100 V a volt on the voltage channels, 10 A a
// volt on the current ranges.
inline float systemScale(int channel) { return channel < 12 && channel % 4 != 0 ? 10.0f : 100.0f; }

// The simulated card's own coding: gains off by gainError[channel] and
// offsets, so that a calibration has something to find.
struct CardError {
    std::array<double, 16> gain {};
    std::array<int16_t, 16> offset {};
};

inline CardError knownCardError()
{
    CardError error;
    const std::array<double, 4> gains = {0.004, -0.002, 0.001, 0.003};
    const std::array<int16_t, 4> offsets = {12, -3, 5, 0};
    for (int n = 0; n < 12; ++n) {
        error.gain[n] = gains[n % 4] + 0.0005 * (n / 4);
        error.offset[n] = static_cast<int16_t>(offsets[n % 4] + n / 4);
    }
    return error;
}

inline ChannelCoding codingOf(const CardError& error)
{
    CalibrationValues own;
    for (int n = 0; n < 16; ++n) {
        own.chanScale[n] = systemScale(n);
        own.chanCoef[n] = static_cast<float>(PointVolts * (1.0 + error.gain[n]));
        own.chanOffset[n] = error.offset[n];
    }
    return ChannelCoding(own);
}

// A calibration database whose last record is an earlier calibration of the
// system, the card of a family out of calibration by a known error, and the
// procedure over both.
class CalibrationTest : public CardsTest {
protected:
    void SetUp() override
    {
        CardsTest::SetUp();
        std::filesystem::create_directories(Paths::inProgram(Paths::DatabaseFolder));
        std::filesystem::create_directories(Paths::floppyFolder());
        tzset();
        useCard(cardConfig(SimFamily::Dataq));
    }

    // The card, and the card word that leads the detection to it.
    void useCard(SimCardConfig config, const CardError& error = knownCardError(),
                 std::shared_ptr<SignalSource> signal = nullptr)
    {
        cards = SimulatedCards::make(config, codingOf(error), clock, std::move(signal));
        writeCardType(config.family == SimFamily::Exacq ? "EXACQ" : config.family == SimFamily::Daqmx ? "MNI" : "NI");
    }

    // Rewrites the last calibrate record: number 7, the system's scales,
    // impedance pairs, texts.
    void seedEarlierCalibration(const std::filesystem::path& file = db::Database::calibrationDatabaseFile())
    {
        db::Database database(file, db::DatabaseKind::Calibration);
        db::Recordset table(database, db::Source::Calibrate);
        table.moveLast();
        table.edit();
        table.setValue(cf::CalibrationNum, 7);
        for (int n = 0; n < 16; ++n) {
            table.setValue(cf::ChanScale + n, systemScale(n));
            table.setValue(cf::ImpPair + n, 100 + n);
        }
        table.setValue(cf::BaseFreq, 16000000);
        table.setValue(cf::VarrowSerial, QStringLiteral("  PA-1234 "));
        table.setValue(cf::SourceSerial, QStringLiteral("Source 5001iX"));
        table.setValue(cf::CalBy, QStringLiteral("J. Smith"));
        table.update();
    }

    int calibrateRecords(const std::filesystem::path& file = db::Database::calibrationDatabaseFile())
    {
        return CalibrationStore(file).recordCount();
    }
    CalibrationRecord lastRecord() { return *CalibrationStore(db::Database::calibrationDatabaseFile()).last(); }

    std::unique_ptr<CalibrationProcedure> start()
    {
        auto procedure = std::make_unique<CalibrationProcedure>(
            CalibrationProcedure::Services {cards.drivers, printer, beeper, clock, pump});
        procedure->load(view);
        procedure->seekMinutesText = QStringLiteral("0.2");
        return procedure;
    }

    // The prompts of a whole calibration before the reference values.
    void answerCalibrationStart()
    {
        prompt->answer(PromptAnswer::Ok); // set the source to 230 V at 50 Hz
        prompt->answer(PromptAnswer::Ok); // calibrate the DC offset
    }

    // Fixes the moment Accept reads.
    void setLocalTime(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm moment {};
        moment.tm_year = year - 1900;
        moment.tm_mon = month - 1;
        moment.tm_mday = day;
        moment.tm_hour = hour;
        moment.tm_min = minute;
        moment.tm_sec = second;
        clock.setTime(std::chrono::system_clock::from_time_t(timegm(&moment)));
    }

    static std::string readBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    ScopedEnv timeZone {"TZ", "UTC"};
    RecordingView view;
    RecordingPrinter printer;
    CountingBeeper beeper;
    EventPump pump;
    SimulatedCards cards {CardDrivers::allAbsent(), nullptr};
};

} // namespace harlo::testing
