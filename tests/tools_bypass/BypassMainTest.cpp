/*
 * Runs BypassMain against simulated card drivers, in one test for the cards it serves and in
 * another for what ends the program. Each case writes the card word, builds its own simulated
 * cards and hands their drivers to BypassMain. The first test then compares the outcome and the
 * exact sequence of driver calls; the second catches ProgramEndRequested and compares the exit
 * code and the last prompt text.
 */
#include "BypassMain.h"

#include "CardMessages.h"
#include "CardsTesting.h"

#include <optional>

namespace harlo {
namespace {

using testing::cardConfig;
using Calls = std::vector<std::string>;

class BypassMainTest : public testing::CardsTest {};

TEST_F(BypassMainTest, TheCardWordDecidesWhatIsSetAndWhetherTheLineIsHeld)
{
    struct Case {
        std::optional<std::string> cardType; // nothing: no cardtype.txt
        bool exacqDriverFile;
        SimCardConfig card;
        BypassMain::Outcome outcome;
        Calls calls;
    };
    // The board sits at number 4, so 1, 2 and 3 are tried before it, and the line must then be
    // configured and written on board 4.
    SimCardConfig board4 = cardConfig(SimFamily::Exacq, 4);
    board4.board = 4;
    const Calls exacqCalls = {"XDA_Board_Init(1, 0)", "XDA_Board_Init(2, 0)", "XDA_Board_Init(3, 0)",
                              "XDA_Board_Init(4, 0)", "XDA_Dout_Config(4, 0, -1, 0)", "XDA_Dout_Write(4, 0, 2, 0)"};
    const Calls niCalls = {"Init_DA_Brds(1)", "DIG_Line_Config(1, 0, 2, 1)"};
    // The word outranks the driver file: NI with that file present still makes only NI-DAQ calls,
    // while no cardtype.txt with it present gives the same calls as EXACQ.
    const Case cases[] = {
        {"EXACQ", false, board4, BypassMain::Outcome::End, exacqCalls},
        {std::nullopt, true, board4, BypassMain::Outcome::End, exacqCalls},
        {"NI", true, cardConfig(SimFamily::NiDaq), BypassMain::Outcome::HoldLine, niCalls},
        // An empty word asks NI-DAQ device 1 first.
        {"", false, cardConfig(SimFamily::NiDaq), BypassMain::Outcome::HoldLine,
         {"Init_DA_Brds(1)", "Init_DA_Brds(1)", "DIG_Line_Config(1, 0, 2, 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType.value_or("(no file)"));
        setUpMachine(c.cardType, c.exacqDriverFile);
        SimulatedCards cards = simulated(c.card);
        BypassMain bypass(cards.drivers);
        EXPECT_EQ(bypass.run(), c.outcome);
        EXPECT_EQ(cards.card->calls().entries(), c.calls);
    }
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(BypassMainTest, WhatEndsTheProgramWithItsMessage)
{
    SimCardConfig noBoard = cardConfig(SimFamily::Exacq, 4);
    noBoard.board = 0;
    // The message must name the failed call and its status: failing("DIG_Line_Config") lets
    // Init_DA_Brds pass first and ends in "DIG_Line_Config status -10403".
    const auto failing = [](const char* call) {
        SimCardConfig config = cardConfig(SimFamily::NiDaq);
        config.failCall = call;
        config.failStatus = -10403;
        return config;
    };
    struct Case {
        std::string cardType;
        std::optional<SimCardConfig> card; // nothing: no driver installed
        std::string message;
    };
    const std::string served = "linebypass serves the Exacq cards (cardtype.txt EXACQ) and the NI-DAQ cards (NI).  ";
    const std::string notSet = "  The bypass line is not set.";
    const std::string daqmx =
        served + "The card chosen in cardtype.txt of the program folder, an NI-DAQmx card (\"MNI\"), is not one of "
                 "them." + notSet;
    // MNI gives the same message whichever card is simulated, as the word alone decides; "ni"
    // shows that case matters in the word.
    const Case cases[] = {
        // A card the tool does not serve is named, and the card is not touched.
        {"MNI", cardConfig(SimFamily::Daqmx), daqmx},
        {"MNI", cardConfig(SimFamily::NiDaq), daqmx},
        {"ni", cardConfig(SimFamily::NiDaq),
         served + "The card word \"ni\" of cardtype.txt in the program folder chooses no card family, and so is "
                  "not one of them." + notSet},
        {"", cardConfig(SimFamily::Daqmx),
         served + "cardtype.txt of the program folder names no card, and with neither the Exacq driver nor an "
                  "NI-DAQ card found, the card is taken for an NI-DAQmx card, which is not one of them." + notSet},
        {"EXACQ", noBoard, NoExacqBoardMessage},
        {"EXACQ", std::nullopt, NoExacqBoardMessage},
        {"NI", failing("Init_DA_Brds"), "The bypass line could not be set (Init_DA_Brds status -10403)."},
        {"NI", failing("DIG_Line_Config"), "The bypass line could not be set (DIG_Line_Config status -10403)."},
        {"NI", std::nullopt,
         "The bypass line could not be set (Init_DA_Brds: the NI-DAQ card driver is not installed)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        writeCardType(c.cardType);
        SimulatedCards cards = c.card ? simulated(*c.card) : SimulatedCards {CardDrivers::allAbsent(), nullptr};
        BypassMain bypass(cards.drivers);
        // Queued before the run, since the message is shown during run().
        prompt->answer(PromptAnswer::Ok);
        try {
            bypass.run();
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramEndRequested& end) {
            EXPECT_EQ(end.exitCode(), 1);
        }
        EXPECT_EQ(prompt->records().back().text.toStdString(), c.message);
        // The empty word is left out, since looking for a card may itself call a driver. Both
        // words here come with a card in every case, so cards.card is not null, as it is where no
        // driver is installed.
        if (c.cardType == "MNI" || c.cardType == "ni") {
            EXPECT_TRUE(cards.card->calls().entries().empty()) << "the card was touched";
        }
    }
}

} // namespace
} // namespace harlo
