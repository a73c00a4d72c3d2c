/*
 * Sets the bypass line on the card that the machine's card choice names, and tells the caller
 * whether the program has to stay to hold it. run() picks the path by the card word: the Exacq
 * path writes the line and returns End, the NI-DAQ path configures it and returns HoldLine.
 * Failures and other cards end in endAfterCardMessage(), so an Outcome is returned only when the
 * path ran through.
 */
#include "BypassMain.h"

#include "CardMessages.h"
#include "DriverUnavailable.h"
#include "ExacqBoards.h"
#include "ServedCards.h"

#include <functional>
#include <string>

namespace harlo {
namespace {

// Port and line are shared by both card paths; the device number is for the NI-DAQ calls alone.
constexpr int16_t NiDevice = 1;
constexpr int16_t BypassPort = 0;
constexpr int16_t BypassLine = 2;

// The words listed here have to match the ones run() compares with.
const ServedCards Served {"linebypass", "the Exacq cards (cardtype.txt EXACQ) and the NI-DAQ cards (NI)",
                          {"EXACQ", "NI"}};

// An NI-DAQ call of the bypass line: a line the driver did not set is not
// held, and the operator is told which call failed.
void niDaqStep(const char* call, const std::function<int16_t()>& step)
{
    // A bad status and an absent driver both end up as a cause in the same message, for example
    // "Init_DA_Brds status -10".
    std::string cause;
    try {
        const int16_t status = step();
        if (status == 0)
            return;
        cause = std::string(call) + " status " + std::to_string(status);
    } catch (const DriverUnavailable& error) {
        cause = std::string(call) + ": " + error.what();
    }
    endAfterCardMessage("The bypass line could not be set (" + cause + ").");
}

} // namespace

BypassMain::Outcome BypassMain::setExacqLine()
{
    Exacq& exacq = *drivers_.exacq;
    const int16_t board = findExacqBoard(exacq);
    if (board < 0)
        endAfterCardMessage(NoExacqBoardMessage);
    // The port is made an output before the level is written to its line.
    exacq.XDA_Dout_Config(board, BypassPort, -1, 0);
    exacq.XDA_Dout_Write(board, BypassPort, BypassLine, 0);
    return Outcome::End;
}

BypassMain::Outcome BypassMain::configureNiDaqLine()
{
    NiDaq& nidaq = *drivers_.nidaq;
    int16_t type = 1;
    // niDaqStep() comes back only on status 0, so the line is not configured after a failed
    // initialisation.
    niDaqStep("Init_DA_Brds", [&] { return nidaq.Init_DA_Brds(NiDevice, type); });
    niDaqStep("DIG_Line_Config", [&] { return nidaq.DIG_Line_Config(NiDevice, BypassPort, BypassLine, 1); });
    return Outcome::HoldLine;
}

BypassMain::Outcome BypassMain::run()
{
    const CardChoice choice = CardChoice::ofThisMachine(*drivers_.nidaq);
    if (choice.word == "EXACQ")
        return setExacqLine();
    if (choice.word == "NI")
        return configureNiDaqLine();
    endAfterCardMessage(Served.refusal(choice, "The bypass line is not set.").value_or(""));
}

} // namespace harlo
