/*
 * Drives ServiceCardDetection with simulated cards and checks which card it settles on. Each test
 * writes the cardtype.txt word, builds a driver set in which only the listed cards are present,
 * and runs DetectADCard or CheckADCard. The results are read from the ServiceCard the detection
 * fills in, from the calls logged by the simulated cards and from the recorded prompts.
 * DetectADCard can end quietly with NoCard, whereas CheckADCard turns that outcome into a message
 * and the end of the program.
 */
#include "ServiceCardDetection.h"

#include "CardMessages.h"
#include "CardsTesting.h"

#include <optional>

namespace harlo {
namespace {

using testing::cardConfig;

class ServiceCardDetectionTest : public testing::CardsTest {
protected:
    // The drivers with every listed card present, the other families absent.
    CardDrivers withCards(const std::vector<SimCardConfig>& configs)
    {
        // Each listed card replaces just its own family's driver. With two cards of one family the
        // later one would win.
        CardDrivers drivers = CardDrivers::allAbsent();
        for (const SimCardConfig& config : configs) {
            SimulatedCards cards = simulated(config);
            cardsKept.push_back(cards.card);
            switch (config.family) {
            case SimFamily::Dataq: drivers.dataq = cards.drivers.dataq; break;
            case SimFamily::NiDaq: drivers.nidaq = cards.drivers.nidaq; break;
            case SimFamily::Exacq: drivers.exacq = cards.drivers.exacq; break;
            case SimFamily::Daqmx: drivers.daqmx = cards.drivers.daqmx; break;
            }
        }
        return drivers;
    }
    // The rate tells the DAQmx cards apart in these tests: 250000 gives DaqmxCard, 1250000 gives
    // DaqmxFastCard, and 100000 is taken for no card.
    static SimCardConfig daqmx(double maxRate)
    {
        SimCardConfig config = cardConfig(SimFamily::Daqmx);
        config.maxRate = maxRate;
        return config;
    }

    // Holds the cards in the order they were listed, so that a test can read their call logs by
    // index. It is not emptied between calls of withCards, so an index matches the list only after
    // the first call.
    std::vector<std::shared_ptr<SimCard>> cardsKept;
    ServiceCard card;
};

TEST_F(ServiceCardDetectionTest, FamiliesMultipliersAndSerials)
{
    struct Case {
        std::optional<std::string> cardType; // nothing: no cardtype.txt
        bool exacqDriverFile;
        std::vector<SimCardConfig> cards;
        int32_t code;
        int16_t multiplier;
        int32_t serial;
    };
    SimCardConfig exacqWithText = cardConfig(SimFamily::Exacq, 7);
    // The serial starts at the first digit and its number stops at the next letter, so SN3054B
    // gives 3054.
    exacqWithText.serialText = "SN3054B";
    // The word is matched with its case: "ni" finds nothing although the card is there, while NI
    // in quotes counts as NI. A card that is not found leaves serial 0 and multiplier 1. The
    // serial 48879 is 0xBEEF in decimal.
    const Case cases[] = {
        {std::nullopt, false, {daqmx(250000)}, DaqmxCard, 1, 0xBEEF},
        {"MNI", false, {daqmx(1250000)}, DaqmxFastCard, 1, 0xBEEF},
        {"MNI", false, {daqmx(100000)}, NoCard, 1, 0},
        {"NI", false, {cardConfig(SimFamily::NiDaq, 31)}, NiDaqIntervalCard, 16, 0xBEEF},
        {"NI", false, {cardConfig(SimFamily::NiDaq, 36)}, NiDaqCard, 16, 0xBEEF},
        {"NI", false, {cardConfig(SimFamily::NiDaq, 39)}, NiDaqCard, 1, 0xBEEF},
        {"NI", true, {cardConfig(SimFamily::NiDaq, 53)}, NiDaqCard, 16, 0xBEEF},
        // An unknown device type: the DATAQ card answers.
        {"\"NI\"", false, {cardConfig(SimFamily::NiDaq, 999), cardConfig(SimFamily::Dataq)}, DataqCard, 1, 0xBEEF},
        {"NI", false, {cardConfig(SimFamily::NiDaq, 999)}, NoCard, 1, 0},
        {"EXACQ", false, {exacqWithText}, ExacqThreePhaseCard, 1, 3054},
        // An empty word: the driver file, else NI-DAQ device 1, decides.
        {"", true, {cardConfig(SimFamily::Exacq, 4)}, ExacqCard, 1, 48879},
        {"", false, {cardConfig(SimFamily::NiDaq, 39)}, NiDaqCard, 1, 0xBEEF},
        {"", false, {daqmx(250000)}, DaqmxCard, 1, 0xBEEF},
        {"ni", false, {cardConfig(SimFamily::NiDaq, 39)}, NoCard, 1, 0},
        {"MNX", false, {daqmx(250000)}, NoCard, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType.value_or("(no file)"));
        // Sets up both the card type file and the driver file for the case, since either can
        // decide the family.
        setUpMachine(c.cardType, c.exacqDriverFile);
        CardDrivers drivers = withCards(c.cards);
        card = ServiceCard {};
        ServiceCardDetection detection(drivers, card);
        EXPECT_EQ(detection.DetectADCard(), c.serial);
        EXPECT_EQ(card.CardCode, c.code);
        EXPECT_EQ(card.PointMultiplier, c.multiplier);
    }
    // Checked after the whole table: even the cases that end in NoCard must not have shown a
    // message.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(ServiceCardDetectionTest, AnEmptyWordWithTheDriverFileTakesExacqWithoutAskingNiDaq)
{
    writeCardType("");
    installExacqDriver();
    SimCardConfig exacq = cardConfig(SimFamily::Exacq, 4);
    // A board number other than 1 shows that the detection looks for the board and stores what it
    // found.
    exacq.board = 3;
    CardDrivers drivers = withCards({exacq, cardConfig(SimFamily::NiDaq, 39)});
    ServiceCardDetection detection(drivers, card);
    detection.DetectADCard();
    EXPECT_EQ(card.CardCode, ExacqCard);
    EXPECT_EQ(card.ExacqBoard, 3);
    EXPECT_TRUE(cardsKept[1]->calls().entries().empty()) << "NI-DAQ was asked";
    const std::vector<std::string>& calls = cardsKept[0]->calls().entries();
    const std::vector<std::string> port = {"XDA_Dout_Config(3, 0, -1, 0)", "XDA_Dout_Write(3, 0, 2, 0)"};
    // Searching for the pair as a run requires the write to follow directly after the
    // configuration, wherever in the log the two stand.
    EXPECT_NE(std::search(calls.begin(), calls.end(), port.begin(), port.end()), calls.end())
        << "line 2 of port 0 left an output at level 0";
}

TEST_F(ServiceCardDetectionTest, TheNiDaqmxDeviceIsTheFirstNameOfTheList)
{
    writeCardType("MNI");
    SimCardConfig config = daqmx(250000);
    config.devices = {"Dev1", "Dev2"};
    CardDrivers drivers = withCards({config});
    ServiceCardDetection detection(drivers, card);
    detection.CheckADCard();
    EXPECT_EQ(card.DaqmxDevice, "Dev1");
    // Entry 3 is the fourth logged call. An additional driver call before the channel is created
    // would shift it and fail this line.
    EXPECT_EQ(cardsKept[0]->calls().entries().at(3), R"(DAQmxCreateAIVoltageChan(1, "Dev1/ai0", "", 10083, -5, 5, 10348, ""))");
}

TEST_F(ServiceCardDetectionTest, WhatEndsTheProgramAfterItsMessage)
{
    SimCardConfig noBoard = cardConfig(SimFamily::Exacq, 4);
    // Board 0 stands for an Exacq driver that is present but finds no board, as against the empty
    // card list, where the driver itself is absent.
    noBoard.board = 0;
    SimCardConfig noDevice = daqmx(250000);
    noDevice.devices.clear();
    struct Case {
        std::string cardType;
        std::vector<SimCardConfig> cards;
        // The last three cases end in NoCard without a message under DetectADCard, so only
        // CheckADCard brings them to the prompt.
        bool check; // CheckADCard, else DetectADCard
        const char* message;
    };
    const Case cases[] = {
        {"EXACQ", {noBoard}, false, NoExacqBoardMessage},
        {"EXACQ", {}, false, NoExacqBoardMessage},
        {"MNI", {noDevice}, false, NoCardMessage},
        {"MNI", {}, false, NoCardMessage},
        {"ni", {cardConfig(SimFamily::NiDaq, 39)}, true, NoCardMessage},
        {"MNX", {daqmx(250000)}, true, NoCardMessage},
        {"MNI", {daqmx(100000)}, true, NoCardMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType);
        writeCardType(c.cardType);
        CardDrivers drivers = withCards(c.cards);
        card = ServiceCard {};
        ServiceCardDetection detection(drivers, card);
        prompt->answer(PromptAnswer::Ok);
        // The prompt's records add up over the cases, so the new message is recognised by the
        // count growing by one.
        const std::size_t before = prompt->records().size();
        try {
            c.check ? detection.CheckADCard() : detection.DetectADCard();
            // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
            // because the exit code of the exception is checked too.
            ADD_FAILURE() << "the program went on";
        } catch (const ProgramEndRequested& end) {
            EXPECT_EQ(end.exitCode(), 1);
        }
        ASSERT_EQ(prompt->records().size(), before + 1);
        EXPECT_EQ(prompt->records().back().text.toStdString(), c.message);
    }
}

} // namespace
} // namespace harlo
