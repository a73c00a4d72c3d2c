/*
 * Works out which data acquisition card a service program has and fills the caller's ServiceCard
 * with it. DetectADCard resolves the card word, runs the one probe that word selects, stores the
 * family code and then reads the serial by that code. The Exacq and NI-DAQ probes share
 * byDeviceType, which falls back to the DATAQ driver. The probes also leave their board or device
 * in card_, where serial picks it up, so serial has to run last.
 */
#include "ServiceCardDetection.h"

#include "CardMessages.h"
#include "CardTable.h"
#include "CardWord.h"
#include "DaqmxCheck.h"
#include "DriverStep.h"
#include "ExacqBoards.h"
#include "ExacqSerial.h"

#include <array>

namespace harlo {
namespace {

constexpr int16_t NiDevice = 1;

} // namespace

std::string resolveCardWord(const std::string& word, NiDaq& nidaq)
{
    if (!word.empty())
        return word;
    if (exacqDriverInstalled())
        return "EXACQ";
    // Starts as a failure, so a call that delivers no status counts as no answer and the word
    // becomes MNI.
    int16_t status = 1;
    int16_t type = 1;
    tryDriverStep([&] { status = nidaq.Init_DA_Brds(NiDevice, type); });
    return status == 0 ? "NI" : "MNI";
}

// A device type of no known family is tried as a DATAQ card, so the words EXACQ and NI can both
// end in DataqCard. PointMultiplier changes only when the family is known.
int32_t ServiceCardDetection::byDeviceType(int32_t deviceType)
{
    if (const std::optional<DeviceFamily> family = familyOfDeviceType(deviceType)) {
        card_.PointMultiplier = family->multiplier;
        return family->cardCode;
    }
    int16_t status = 1;
    tryDriverStep([&] {
        // Closing first lets di_open start from a closed driver. After a status of 0 the driver
        // stays open, since serial still reads from it and closes it afterwards.
        drivers_.dataq->di_close();
        status = drivers_.dataq->di_open();
    });
    return status == 0 ? DataqCard : NoCard;
}

int32_t ServiceCardDetection::probeExacq()
{
    Exacq& exacq = *drivers_.exacq;
    card_.ExacqBoard = findExacqBoard(exacq);
    if (card_.ExacqBoard < 0)
        endAfterCardMessage(NoExacqBoardMessage);
    const int16_t board = card_.ExacqBoard;
    int32_t deviceType = 0;
    tryDriverStep([&] {
        exacq.XDA_Board_Init(board, 0);
        ExacqBoardInfo info;
        exacq.XDA_Board_GetInfo(board, info, static_cast<int32_t>(info.bytes.size()));
        deviceType = info.boardType();
        exacq.XDA_Dout_Config(board, 0, -1, 0);
        exacq.XDA_Dout_Write(board, 0, 2, 0);
    });
    return byDeviceType(deviceType);
}

int32_t ServiceCardDetection::probeNiDaq()
{
    card_.NiDevice = NiDevice;
    int16_t deviceType = 1;
    tryDriverStep([&] {
        drivers_.nidaq->Init_DA_Brds(NiDevice, deviceType);
        drivers_.nidaq->DIG_Line_Config(NiDevice, 0, 2, 1);
    });
    return byDeviceType(deviceType);
}

int32_t ServiceCardDetection::probeDaqmx()
{
    Daqmx& daqmx = *drivers_.daqmx;
    std::array<char, 100> names {};
    tryDriverStep([&] { daqmx_check(daqmx, daqmx.DAQmxGetSysDevNames(names)); });
    // The forced terminator keeps the string below from reading past the 100 characters. A list of
    // "Dev1, Dev2" then gives "Dev1".
    names.back() = '\0';
    const std::string list(names.data());
    card_.DaqmxDevice = list.substr(0, list.find(','));
    if (card_.DaqmxDevice.empty())
        endAfterCardMessage(NoCardMessage);
    double rate = 0.0;
    // The maximum sample clock rate is asked of a task, so the task and its ai0 channel must exist
    // before the query. That rate alone tells the two NI-DAQmx families apart, and any other rate
    // gives NoCard.
    tryDriverStep([&] {
        daqmx_check(daqmx, daqmx.DAQmxResetDevice(card_.DaqmxDevice));
        daqmx_check(daqmx, daqmx.DAQmxCreateTask("", card_.DaqmxTask));
        daqmx_check(daqmx, daqmx.DAQmxCreateAIVoltageChan(card_.DaqmxTask, card_.DaqmxDevice + "/ai0", "",
                                                          Daqmx::TerminalReferencedSingleEnded, -5.0, 5.0,
                                                          Daqmx::UnitsVolts, ""));
        daqmx_check(daqmx, daqmx.DAQmxGetSampClkMaxRate(card_.DaqmxTask, rate));
    });
    if (rate != Daqmx::Family6MaxRate && rate != Daqmx::Family7MaxRate)
        return NoCard;
    card_.PointMultiplier = 1;
    return rate == Daqmx::Family6MaxRate ? DaqmxCard : DaqmxFastCard;
}

int32_t ServiceCardDetection::serial()
{
    int32_t serial = 0;
    tryDriverStep([&] {
        switch (card_.CardCode) {
        case DataqCard: {
            DataqInfo info;
            drivers_.dataq->di_info32(info);
            serial = info.serial();
            drivers_.dataq->di_close();
            break;
        }
        case NiDaqCard:
        case NiDaqIntervalCard:
            drivers_.nidaq->Get_DAQ_Device_Info(card_.NiDevice, NiDaq::SerialNumberInfo, serial);
            break;
        case ExacqCard:
        case ExacqThreePhaseCard: {
            ExacqBoardInfo info;
            drivers_.exacq->XDA_Board_GetInfo(card_.ExacqBoard, info, static_cast<int32_t>(info.bytes.size()));
            serial = exacqSerialNumber(exacqSerialText(info));
            break;
        }
        case DaqmxCard:
        case DaqmxFastCard: {
            uint32_t number = 0;
            daqmx_check(*drivers_.daqmx, drivers_.daqmx->DAQmxGetDevSerialNum(card_.DaqmxDevice, number));
            // A serial above 2147483647 comes out negative: 4294967295 becomes -1.
            serial = static_cast<int32_t>(number);
            break;
        }
        default: break;
        }
    });
    return serial;
}

int32_t ServiceCardDetection::DetectADCard()
{
    const std::string word = resolveCardWord(readCardWord().value_or("MNI"), *drivers_.nidaq);
    // Cleared before the probes, so a word such as "ni", which runs none of them, leaves no family
    // from an earlier detection and serial returns 0.
    card_.CardCode = NoCard;
    if (word == "EXACQ")
        card_.CardCode = probeExacq();
    else if (word == "NI")
        card_.CardCode = probeNiDaq();
    else if (word == "MNI")
        card_.CardCode = probeDaqmx();
    return serial();
}

int32_t ServiceCardDetection::CheckADCard()
{
    const int32_t cardSerial = DetectADCard();
    if (card_.CardCode == NoCard)
        endAfterCardMessage(NoCardMessage);
    return cardSerial;
}

} // namespace harlo
