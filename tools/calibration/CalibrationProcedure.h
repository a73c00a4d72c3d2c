#pragma once

#include "BaseClockSeek.h"
#include "Beeper.h"
#include "CalibrationCopies.h"
#include "CalibrationRecord.h"
#include "CalibrationStore.h"
#include "CalibrationWindowServices.h"
#include "CardAccess.h"
#include "CardDrivers.h"
#include "Clock.h"
#include "DataControl.h"
#include "EventPump.h"
#include "ServiceCard.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace harlo {

// The calibration program's rules behind its window: the start-up over its
// own database, the pending record the window's boxes edit, the Calibrate
// procedure (card check, base-clock seek, DC offsets, one reference value
// per channel, gain factors), Accept (the record, the calibration text file,
// the report and its copies), and the close.
//
// The pending record lives here until Accept stores it; a card failure or
// another early end stores nothing.
class CalibrationProcedure final : public SeekReadout {
public:
    static constexpr int GridRows = 12;
    enum GridColumn { ChanColumn = 0, ValueColumn = 1, DcColumn = 2, FactorColumn = 3 };

    struct Services {
        CardDrivers& drivers;
        TextPrinter& printer;
        Beeper& beeper;
        Clock& clock = Clock::instance();
        EventPump& pump = EventPump::instance();
    };

    explicit CalibrationProcedure(Services services);
    ~CalibrationProcedure() override;

    // The start-up: edition, redirect, database, defaults, the pending
    // record and the window's first choices. Ends the program (exit code 1)
    // when the database cannot be opened or holds no calibration.
    void load(CalibrationView& view);

    // The OEM edition's texts 1 to 4; an empty text for any other index.
    static QString strLabels(int index);
    // The captions the edition gives Label4, fraHARLO and optImp(0..3).
    QString serialCaption() const;
    QString systemCaption() const;
    QString impedanceCaption(int option) const;

    // The window's boxes and options.
    void setThreePhase(bool threePhase);
    bool threePhase() const { return ChannelCount == 12; }
    void setNominalFrequency(int option);
    // Selects a CT source (0 internal, 1 to 3 external on the low, middle
    // or high range); the scale box's text (empty for Internal): that of
    // the input the range is on.
    QString selectCt(int option);
    void scaleEdited(const QString& text);
    // Selects impedance pair `option` (0-7); its R and L texts.
    std::array<QString, 2> selectImpedanceValues(int option);
    // R (0) or L (1) of the pair selected in box pair `group` edited.
    void impedanceEdited(int group, int which, const QString& text);
    void setImpedanceSetUp(int option) { impedanceSetUp_ = option; }
    QString uiText(int box) const { return uiTexts_.at(box); }
    void setUiText(int box, const QString& text) { uiTexts_.at(box) = text; }

    // The service frame's boxes.
    QString pauseText = QStringLiteral("0");
    QString maxVoltText = QStringLiteral("5");
    QString seekMinutesText = QStringLiteral("2");
    bool entireBuffer = true;
    bool abcPhase = true;

    void Calibrate();
    void Accept();
    bool acceptEnabled() const { return acceptEnabled_; }
    // A click on lblTrack: a running seek stops after its block.
    void stopSeek();
    // The window's close: asks for a calibration not accepted, then lets
    // the card go; during a calibration it ends the program there.
    void unload();

    int16_t calState() const { return CalState; }
    int16_t voltageOption() const { return VoltageOption; }
    bool oem() const { return oem_; }
    const std::string& backupDir() const { return BackupDir; }
    const CalibrationRecord& pending() const { return pending_; }
    db::DataControl& grid() { return *grid_; }
    std::filesystem::path databaseFile() const;

    // SeekReadout
    void clear() override;
    void show(int32_t baseFrequency, int iterations) override;

private:
    struct ServiceBoxes {
        int16_t pauseMs;
        double maxVolt;
        double seekMinutes;
    };
    std::optional<ServiceBoxes> readServiceBoxes();
    bool runProcedure(const ServiceBoxes& boxes);
    bool setClockDivisor(int32_t baseFrequency);
    void measureOffsets();
    bool measureFactors(const ServiceBoxes& boxes);
    std::size_t ctInput() const;
    bool promptChannel(int channel);
    bool computeFactor(int row);
    void fill_value(int row, float value);
    void setGrid(int row, int column, const QVariant& value);
    QVariant grid(int row, int column) const;
    CalibrationRecord acceptedRecord(const std::tm& local) const;
    void writeReport(const CalibrationRecord& record);
    void waitMs(int milliseconds);
    [[noreturn]] void endProgram();
    void releaseCard();
    void message(const QString& text);

    Services services_;
    CalibrationView* view_ = nullptr;
    std::unique_ptr<CalibrationStore> store_;
    std::unique_ptr<db::DataControl> grid_;
    ServiceCard card_;
    std::unique_ptr<CardAccess> access_;
    std::unique_ptr<BaseClockSeek> seek_;

    bool oem_ = false;
    std::string BackupDir;
    int16_t VoltageOption = 0;
    int16_t CalState = 0;
    int16_t ChannelCount = 4;
    int16_t CtIndex = 0;
    int32_t CardSerial = 0;
    int NominalFreq = 50;
    int impedanceSetUp_ = 0;
    std::array<int, 2> impedanceSelected_ {0, 4};
    std::array<QString, 3> uiTexts_;
    bool acceptEnabled_ = false;
    bool running_ = false; // inside Calibrate
    std::optional<int32_t> baseFrequency_;
    std::string FileDate;
    std::string FileTime;
    CalibrationRecord previous_;
    CalibrationRecord pending_;
};

// VoltageOption from HARLO_30.defaults of the program folder: the key
// "VoltageOption =" exactly; 0 without the file or the key, and the reading
// stops at a value that is not a 16-bit integer. A file that is there but
// cannot be read gives 0 too, and `whyNot` says why.
int16_t readVoltageOption(std::string& whyNot);

} // namespace harlo
