/*
 * Finds the installed card by trying one driver family and turning its answer into a card code.
 * DetectADCard calls ProbeADBoard, which gets a word from chosenWord and runs the probe for it;
 * the Exacq and NI-DAQ probes hand their device type to byDeviceType, while the NI-DAQmx probe
 * judges by the sampling rate. Driver calls run inside tryDriverStep, so the value a variable
 * holds before a step is also the result when that step fails. The word is kept in word_ for
 * noCardCause, which is meaningful only after a probe.
 */
#include "CardDetection.h"

#include "CardMessages.h"
#include "CardTable.h"
#include "CardWord.h"
#include "DaqmxCheck.h"
#include "DriverStep.h"
#include "ExacqBoards.h"
#include "Paths.h"
#include "SystemFile.h"

#include <array>
#include <optional>

namespace harlo {
namespace {

constexpr int16_t FirstNiDevice = 1;

} // namespace

std::string CardDetection::chosenWord()
{
    const std::optional<std::string> read = readCardWord();
    // No word read at all counts as MNI, and MNX is treated the same. Only a word that was read
    // but is empty goes on to the search through the drivers below.
    std::string word = read.value_or("MNI");
    if (word == "MNX")
        word = "MNI";
    if (!word.empty())
        return word;
    if (exacqDriverInstalled())
        return "EXACQ";
    state_.NiDevice = FirstNiDevice;
    // Starts as a failure, so an NI-DAQ driver that cannot be called leads to MNI. Only a status
    // of 0 from the driver selects NI.
    int16_t status = 1;
    int16_t deviceType = 0;
    tryDriverStep([&] { status = drivers_.nidaq->Init_DA_Brds(state_.NiDevice, deviceType); });
    return status != 0 ? "MNI" : "NI";
}

int32_t CardDetection::byDeviceType(int32_t deviceType)
{
    // A known type also fixes the factor for the raw samples, so code and SignScale are set
    // together. The DATAQ branch below leaves SignScale as it was.
    if (const std::optional<DeviceFamily> family = familyOfDeviceType(deviceType)) {
        state_.SignScale = family->multiplier;
        return family->cardCode;
    }
    // An unknown type may still be a DATAQ card, which shows itself by opening. It is left open on
    // purpose: DetectADCard reads its serial and then closes it.
    int32_t code = NoCard;
    tryDriverStep([&] {
        if (drivers_.dataq->di_open() == 0)
            code = DataqCard;
    });
    return code;
}

int32_t CardDetection::probeExacq()
{
    Exacq& exacq = *drivers_.exacq;
    state_.ExacqBoard = findExacqBoard(exacq);
    // The cause depends on word_, which ProbeADBoard has set by now. When no plain cause is found,
    // the general message is used.
    if (state_.ExacqBoard < 0) {
        const std::string cause = noCardCause();
        endAfterCardMessage(cause.empty() ? NoExacqBoardMessage : cause);
    }
    // Stays 0 when the board information cannot be read, and byDeviceType then decides on 0.
    int32_t deviceType = 0;
    tryDriverStep([&] { exacq.XDA_Board_Init(state_.ExacqBoard, 0); });
    tryDriverStep([&] {
        ExacqBoardInfo info;
        exacq.XDA_Board_GetInfo(state_.ExacqBoard, info, static_cast<int32_t>(info.bytes.size()));
        deviceType = info.boardType();
    });
    tryDriverStep([&] { exacq.XDA_Dout_Config(state_.ExacqBoard, 0, -1, 0); });
    return byDeviceType(deviceType);
}

int32_t CardDetection::probeNiDaq()
{
    NiDaq& nidaq = *drivers_.nidaq;
    state_.NiDevice = FirstNiDevice;
    int16_t deviceType = 0;
    tryDriverStep([&] { nidaq.Init_DA_Brds(state_.NiDevice, deviceType); });
    tryDriverStep([&] { nidaq.DIG_Line_Config(FirstNiDevice, 0, 2, 1); });
    return byDeviceType(deviceType);
}

int32_t CardDetection::probeDaqmx()
{
    Daqmx& daqmx = *drivers_.daqmx;
    std::array<char, 100> names {};
    tryDriverStep([&] { daqmx_check(daqmx, daqmx.DAQmxGetSysDevNames(names)); });
    // Guarantees an end for the string even if the driver filled the whole array.
    names.back() = '\0';
    const std::string list(names.data());
    // Takes the first name of the list: "Dev1,Dev2" gives "Dev1", and a single name is taken whole
    // because no comma is found. An empty list, also the result of a failed call, falls back to
    // "Dev1".
    state_.DaqmxDevice = list.empty() ? "Dev1" : list.substr(0, list.find(','));

    std::array<char, 100> productType {};
    tryDriverStep([&] { daqmx_check(daqmx, daqmx.DAQmxGetDevProductType(state_.DaqmxDevice, productType)); });
    tryDriverStep([&] { daqmx_check(daqmx, daqmx.DAQmxResetDevice(state_.DaqmxDevice)); });
    tryDriverStep([&] { daqmx_check(daqmx, daqmx.DAQmxCreateTask("", state_.DaqmxTask)); });
    tryDriverStep([&] {
        daqmx_check(daqmx, daqmx.DAQmxCreateAIVoltageChan(state_.DaqmxTask, state_.DaqmxDevice + "/ai0", "",
                                                          Daqmx::TerminalReferencedSingleEnded, -5.0, 5.0,
                                                          Daqmx::UnitsVolts, ""));
    });
    // The maximum rate tells the two families apart, and it can only be asked of a task that has a
    // channel, hence the steps above. A failed step leaves 0, which matches neither family and
    // ends as NoCard.
    double rate = 0.0;
    tryDriverStep([&] { daqmx_check(daqmx, daqmx.DAQmxGetSampClkMaxRate(state_.DaqmxTask, rate)); });
    if (rate == Daqmx::Family6MaxRate || rate == Daqmx::Family7MaxRate) {
        state_.SignScale = 1;
        return rate == Daqmx::Family6MaxRate ? DaqmxCard : DaqmxFastCard;
    }
    return NoCard;
}

int32_t CardDetection::ProbeADBoard()
{
    // Clears the board first, so that a probe of another family leaves no board number that looks
    // valid.
    state_.ExacqBoard = -1;
    word_ = chosenWord();
    if (word_ == "EXACQ")
        return probeExacq();
    if (word_ == "NI")
        return probeNiDaq();
    if (word_ == "MNI")
        return probeDaqmx();
    return NoCard;
}

// Looks at the word first and at the simulated card's file second. An empty result means that
// neither explains the failure, and the caller must supply its own message.
std::string CardDetection::noCardCause() const
{
    const std::string cardFile(Paths::CardTypeFile);
    if (word_ != "EXACQ" && word_ != "NI" && word_ != "MNI")
        return noCardBecause(cardFile + " in " + Paths::programFolder().string() + " names the card \"" + word_ +
                             "\", which is no card family of this program: MNI for an NI-DAQmx card, NI for an "
                             "NI-DAQ or DATAQ card, EXACQ for an Exacq card.");
    // No vendor driver is loaded here: without simcard.ini every family is
    // absent.
    const std::filesystem::path simCard = Paths::inProgram(Paths::SimCardFile);
    if (!nameTaken(simCard))
        return noCardBecause(cardFile + " names the card family " + word_ +
                             ", but no card driver is installed on this computer, and no simulated card stands in "
                             "for it: the file that configures one, " + simCard.string() +
                             ", is missing (scripts/demo/" + std::string(Paths::SimCardFile) +
                             " is the demonstration's).");
    return {};
}

int32_t CardDetection::DetectADCard()
{
    state_.NiDevice = FirstNiDevice;
    state_.CardCode = ProbeADBoard();
    // Remains 0 when the serial cannot be read, which the calibration import takes as unknown.
    int32_t serial = 0;
    switch (state_.CardCode) {
    case DataqCard:
        tryDriverStep([&] {
            DataqInfo info;
            drivers_.dataq->di_info(info);
            serial = info.serial();
        });
        tryDriverStep([&] { drivers_.dataq->di_close(); });
        break;
    case NiDaqCard:
    case NiDaqIntervalCard:
        tryDriverStep([&] { drivers_.nidaq->Get_DAQ_Device_Info(state_.NiDevice, NiDaq::SerialNumberInfo, serial); });
        break;
    case DaqmxCard:
    case DaqmxFastCard:
        tryDriverStep([&] {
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
