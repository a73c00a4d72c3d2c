#include "CardDetection.h"

#include "AcquisitionMessages.h"
#include "DaqmxCheck.h"
#include "DelimitedInput.h"
#include "DriverUnavailable.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "WholeFile.h"

#include <array>
#include <filesystem>
#include <optional>

namespace harlo {
namespace {

constexpr int16_t FirstNiDevice = 1;
constexpr double Family6MaxRate = 250000.0;
constexpr double Family7MaxRate = 1250000.0;

// A step of the probe whose driver may not be installed: the step is
// skipped and whatever it would have set stays as it was.
template <typename Step>
void tryStep(Step step)
{
    try {
        step();
    } catch (const DriverUnavailable&) {
    }
}

struct DeviceFamily {
    int32_t cardCode;
    int16_t signScale;
};

// The device type codes of the NI-DAQ driver and the Exacq board types.
std::optional<DeviceFamily> familyOfDeviceType(int32_t deviceType)
{
    switch (deviceType) {
    case 4: return DeviceFamily {ExacqCard, 1};
    case 7:
    case 8: return DeviceFamily {ExacqThreePhaseCard, 1};
    case 31: return DeviceFamily {NiDaqIntervalCard, 16};
    case 36:
    case 53:
    case 267:
    case 269:
    case 271: return DeviceFamily {NiDaqCard, 16};
    case 39:
    case 50:
    case 52:
    case 202:
    case 220:
    case 314:
    case 316: return DeviceFamily {NiDaqCard, 1};
    default: return std::nullopt;
    }
}

bool exacqDriverInstalled()
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(Paths::inSystem(Paths::ExacqDriverFile), error));
}

} // namespace

std::optional<std::string> CardDetection::cardWord()
{
    const std::optional<std::string> text = readWholeFile(Paths::inProgram(Paths::CardTypeFile));
    if (!text)
        return std::nullopt;
    DelimitedInput input(*text);
    const std::optional<DelimitedInput::Item> item = input.next();
    return item ? item->text : std::string();
}

std::string CardDetection::chosenWord()
{
    const std::optional<std::string> read = cardWord();
    std::string word = read.value_or("MNI");
    if (word == "MNX")
        word = "MNI";
    if (!word.empty())
        return word;
    if (exacqDriverInstalled())
        return "EXACQ";
    state_.NiDevice = FirstNiDevice;
    int16_t status = 1;
    int16_t deviceType = 0;
    tryStep([&] { status = drivers_.nidaq->Init_DA_Brds(state_.NiDevice, deviceType); });
    return status != 0 ? "MNI" : "NI";
}

int32_t CardDetection::byDeviceType(int32_t deviceType)
{
    if (const std::optional<DeviceFamily> family = familyOfDeviceType(deviceType)) {
        state_.SignScale = family->signScale;
        return family->cardCode;
    }
    int32_t code = NoCard;
    tryStep([&] {
        if (drivers_.dataq->di_open() == 0)
            code = DataqCard;
    });
    return code;
}

int32_t CardDetection::probeExacq()
{
    Exacq& exacq = *drivers_.exacq;
    for (int16_t board = 1; board <= 63 && state_.ExacqBoard < 0; ++board) {
        tryStep([&] {
            if (exacq.XDA_Board_Init(board, 0) == 0)
                state_.ExacqBoard = board;
        });
    }
    if (state_.ExacqBoard < 0) {
        showAcquisitionMessage("         The A/D card is not working or does not exist.\n"
                               "         You may need to reboot if the card worked earlier.");
        ProgramEnd::now(1);
    }
    int32_t deviceType = 0;
    tryStep([&] { exacq.XDA_Board_Init(state_.ExacqBoard, 0); });
    tryStep([&] {
        ExacqBoardInfo info;
        exacq.XDA_Board_GetInfo(state_.ExacqBoard, info, static_cast<int32_t>(info.bytes.size()));
        deviceType = info.boardType();
    });
    tryStep([&] { exacq.XDA_Dout_Config(state_.ExacqBoard, 0, -1, 0); });
    return byDeviceType(deviceType);
}

int32_t CardDetection::probeNiDaq()
{
    NiDaq& nidaq = *drivers_.nidaq;
    state_.NiDevice = FirstNiDevice;
    int16_t deviceType = 0;
    tryStep([&] { nidaq.Init_DA_Brds(state_.NiDevice, deviceType); });
    tryStep([&] { nidaq.DIG_Line_Config(FirstNiDevice, 0, 2, 1); });
    return byDeviceType(deviceType);
}

int32_t CardDetection::probeDaqmx()
{
    Daqmx& daqmx = *drivers_.daqmx;
    std::array<char, 100> names {};
    tryStep([&] { daqmx_check(daqmx, daqmx.DAQmxGetSysDevNames(names)); });
    names.back() = '\0';
    const std::string list(names.data());
    state_.DaqmxDevice = list.empty() ? "Dev1" : list.substr(0, list.find(','));

    std::array<char, 100> productType {};
    tryStep([&] { daqmx_check(daqmx, daqmx.DAQmxGetDevProductType(state_.DaqmxDevice, productType)); });
    tryStep([&] { daqmx_check(daqmx, daqmx.DAQmxResetDevice(state_.DaqmxDevice)); });
    tryStep([&] { daqmx_check(daqmx, daqmx.DAQmxCreateTask("", state_.DaqmxTask)); });
    tryStep([&] {
        daqmx_check(daqmx, daqmx.DAQmxCreateAIVoltageChan(state_.DaqmxTask, state_.DaqmxDevice + "/ai0", "",
                                                          Daqmx::TerminalReferencedSingleEnded, -5.0, 5.0,
                                                          Daqmx::UnitsVolts, ""));
    });
    double rate = 0.0;
    tryStep([&] { daqmx_check(daqmx, daqmx.DAQmxGetSampClkMaxRate(state_.DaqmxTask, rate)); });
    if (rate == Family6MaxRate || rate == Family7MaxRate) {
        state_.SignScale = 1;
        return rate == Family6MaxRate ? DaqmxCard : DaqmxFastCard;
    }
    return NoCard;
}

int32_t CardDetection::ProbeADBoard()
{
    state_.ExacqBoard = -1;
    const std::string word = chosenWord();
    if (word == "EXACQ")
        return probeExacq();
    if (word == "NI")
        return probeNiDaq();
    if (word == "MNI")
        return probeDaqmx();
    return NoCard;
}

int32_t CardDetection::DetectADCard()
{
    state_.NiDevice = FirstNiDevice;
    state_.CardCode = ProbeADBoard();
    int32_t serial = 0;
    switch (state_.CardCode) {
    case DataqCard:
        tryStep([&] {
            DataqInfo info;
            drivers_.dataq->di_info(info);
            serial = info.serial();
        });
        tryStep([&] { drivers_.dataq->di_close(); });
        break;
    case NiDaqCard:
    case NiDaqIntervalCard:
        tryStep([&] { drivers_.nidaq->Get_DAQ_Device_Info(state_.NiDevice, NiDaq::SerialNumberInfo, serial); });
        break;
    case DaqmxCard:
    case DaqmxFastCard:
        tryStep([&] {
            uint32_t number = 0;
            daqmx_check(*drivers_.daqmx, drivers_.daqmx->DAQmxGetDevSerialNum(state_.DaqmxDevice, number));
            serial = static_cast<int32_t>(number);
        });
        break;
    default: break;
    }
    return serial;
}

} // namespace harlo
