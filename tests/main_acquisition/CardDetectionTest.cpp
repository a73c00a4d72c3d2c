/*
 * Checks how the A/D card is chosen at start-up from the word in cardtype.txt and from what the
 * installed drivers answer. A test writes the word, builds a driver set with one simulated card in
 * it, runs DetectADCard() and compares the returned serial with the card code, sign scale, board
 * or device left in CardState. Failures fall into two groups: some quietly end in NoCard with
 * serial 0, others show a message and throw ProgramEndRequested, for which an answer must be
 * queued first. The fixture's state outlives a single detection, so a test that detects twice
 * either resets it or uses the old values to show what was rewritten.
 */
#include "CardDetection.h"

#include "AcquisitionTesting.h"
#include "ChannelCoding.h"
#include "Paths.h"
#include "SimulatedCards.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace harlo {
namespace {

namespace fs = std::filesystem;

class CardDetectionTest : public testing::AcquisitionTest {
protected:
    // Binary mode keeps a "\r\n" in the word exactly as the case gives it.
    void writeCardType(const std::string& content)
    {
        std::ofstream(program.path() / Paths::CardTypeFile, std::ios::binary) << content;
    }
    // An empty file is enough, as only its presence counts. Its folder is created first because an
    // ofstream does not create folders and would fail silently.
    void installExacqDriver()
    {
        const fs::path marker = Paths::inSystem(Paths::ExacqDriverFile);
        fs::create_directories(marker.parent_path());
        std::ofstream(marker) << "";
    }
    // The drivers with the simulated card of `config` in place of its family.
    CardDrivers withCard(const SimCardConfig& config)
    {
        // Only the drivers are kept from the simulated cards. A test that wants to read the call
        // log has to hold on to the SimulatedCards object itself.
        return SimulatedCards::make(config, ChannelCoding(), clock).drivers;
    }
    // The number and the text are the same serial, 0xBEEF being 48879. The default rate of 250000
    // makes a DAQmx card an ordinary DaqmxCard; the cases below pass 1250000 for the fast one and
    // 100000 for one that is not accepted.
    static SimCardConfig card(SimFamily family, int32_t deviceType = 0, double maxRate = 250000.0)
    {
        SimCardConfig config;
        config.family = family;
        config.deviceType = deviceType;
        config.maxRate = maxRate;
        config.serial = 0x00BEEF;
        config.serialText = "48879";
        return config;
    }

    testing::TempFolder program, system;
    testing::ScopedEnv home {"HARLO_HOME", program.path().string()};
    testing::ScopedEnv systemDir {"HARLO_SYSTEM_DIR", system.path().string()};
    VirtualClock clock;
    CardState state;
};

TEST_F(CardDetectionTest, CardWordsAndDeviceTypes)
{
    struct Case {
        std::optional<std::string> cardType; // nothing: no cardtype.txt
        SimCardConfig card;
        int32_t code;
        int16_t signScale;
        int32_t serial;
    };
    // The word is the first comma-separated part, without quotes or line end, and its case
    // matters: "ni" finds nothing although the NI card is there. An unknown word such as "PCI-MIO"
    // does not fall back to the DAQmx card that is present, whereas a missing file still finds it.
    // For NI cards the device type decides both code and sign scale: 31 gives the interval card
    // with 16, 39 the plain one with 1.
    const Case cases[] = {
        {"MNX", card(SimFamily::Daqmx), DaqmxCard, 1, 0xBEEF},
        {"\"MNI\",extra", card(SimFamily::Daqmx, 0, 1250000.0), DaqmxFastCard, 1, 0xBEEF},
        {std::nullopt, card(SimFamily::Daqmx), DaqmxCard, 1, 0xBEEF},
        {"MNI", card(SimFamily::Daqmx, 0, 100000.0), NoCard, 0, 0},
        {"NI", card(SimFamily::NiDaq, 31), NiDaqIntervalCard, 16, 0xBEEF},
        {"NI", card(SimFamily::NiDaq, 36), NiDaqCard, 16, 0xBEEF},
        {"NI\r\n", card(SimFamily::NiDaq, 39), NiDaqCard, 1, 0xBEEF},
        {"NI", card(SimFamily::NiDaq, 271), NiDaqCard, 16, 0xBEEF},
        {"ni", card(SimFamily::NiDaq, 39), NoCard, 0, 0},
        {"", card(SimFamily::NiDaq, 202), NiDaqCard, 1, 0xBEEF},   // Init_DA_Brds succeeds: NI
        {"", card(SimFamily::Daqmx), DaqmxCard, 1, 0xBEEF},        // it fails: NI-DAQmx
        {"EXACQ", card(SimFamily::Exacq, 4), ExacqCard, 1, 0},
        {"EXACQ", card(SimFamily::Exacq, 8), ExacqThreePhaseCard, 1, 0},
        {"PCI-MIO", card(SimFamily::Daqmx), NoCard, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cardType.value_or("(no file)"));
        // Each case starts without the file, or the one with no cardtype.txt would read the word
        // of the case before.
        fs::remove(program.path() / Paths::CardTypeFile);
        if (c.cardType)
            writeCardType(*c.cardType);
        CardDrivers drivers = withCard(c.card);
        state = CardState {};
        CardDetection detection(drivers, state);
        EXPECT_EQ(detection.DetectADCard(), c.serial);
        EXPECT_EQ(state.CardCode, c.code);
        EXPECT_EQ(state.SignScale, c.signScale);
    }
    // The cases that end in NoCard are among these too, so finding no card is not reported to the
    // operator here.
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(CardDetectionTest, AnEmptyWordProbesExacqWhenItsDriverIsInstalled)
{
    writeCardType("");
    installExacqDriver();
    SimCardConfig config = card(SimFamily::Exacq, 7);
    // A number above 1, so that the probe has to go on past boards that do not answer and remember
    // the one that does.
    config.board = 5;
    CardDrivers drivers = withCard(config);
    CardDetection detection(drivers, state);
    EXPECT_EQ(detection.DetectADCard(), 0) << "the import reads the Exacq serial itself";
    EXPECT_EQ(state.CardCode, ExacqThreePhaseCard);
    EXPECT_EQ(state.ExacqBoard, 5) << "the first board that initialises";
}

TEST_F(CardDetectionTest, AnUnknownDeviceTypeFallsBackToDataq)
{
    writeCardType("NI");
    SimulatedCards nidaq = SimulatedCards::make(card(SimFamily::NiDaq, 999), ChannelCoding(), clock);
    SimulatedCards dataq = SimulatedCards::make(card(SimFamily::Dataq), ChannelCoding(), clock);
    CardDrivers drivers = nidaq.drivers;
    // Joins two simulated cards in one set: the NI-DAQ one answers with a device type the
    // detection does not know, and the Dataq one is there to be found next. The set is a copy, so
    // nidaq.drivers stays without this Dataq card for the second half.
    drivers.dataq = dataq.drivers.dataq;
    // Differs from the 1 and 16 that detection gives to other cards, so any write would show.
    state.SignScale = 7;
    CardDetection detection(drivers, state);
    EXPECT_EQ(detection.DetectADCard(), 0xBEEF);
    EXPECT_EQ(state.CardCode, DataqCard);
    EXPECT_EQ(state.SignScale, 7) << "left as it was";
    EXPECT_EQ(dataq.card->calls().entries(),
              (std::vector<std::string> {"di_open()", "di_info([112])", "di_close()"}));

    // The state still says DataqCard from the first detection, so NoCard must be written and not
    // just left over.
    CardDrivers withoutDataq = nidaq.drivers;
    CardDetection none(withoutDataq, state);
    EXPECT_EQ(none.DetectADCard(), 0);
    EXPECT_EQ(state.CardCode, NoCard);
}

TEST_F(CardDetectionTest, TheDaqmxDeviceIsTheFirstNameOrDev1)
{
    writeCardType("MNI");
    SimCardConfig config = card(SimFamily::Daqmx);
    config.devices = {"Dev2", "Dev1"};
    CardDrivers drivers = withCard(config);
    CardDetection detection(drivers, state);
    detection.DetectADCard();
    EXPECT_EQ(state.DaqmxDevice, "Dev2");
    EXPECT_NE(state.DaqmxTask, 0u) << "the probe's task stays open";

    // The name list is suppressed, but the card still has a Dev1 for the probe to open. The state
    // holds "Dev2" from the first detection, so the expected "Dev1" must be set anew.
    config.devices = {"Dev1"};
    config.failCall = "DAQmxGetSysDevNames"; // answers success with an empty list
    config.failStatus = 0;
    CardDrivers empty = withCard(config);
    CardDetection second(empty, state);
    EXPECT_EQ(second.DetectADCard(), 0xBEEF);
    EXPECT_EQ(state.DaqmxDevice, "Dev1");
}

TEST_F(CardDetectionTest, NoDriverInstalledMeansNoCard)
{
    CardDrivers drivers = CardDrivers::allAbsent();
    // These words all end quietly in NoCard when the driver is absent; "EXACQ" is left out because
    // it ends the program, as the next test shows.
    for (const char* word : {"MNI", "NI", ""}) {
        writeCardType(word);
        CardDetection detection(drivers, state);
        EXPECT_EQ(detection.DetectADCard(), 0) << word;
        EXPECT_EQ(state.CardCode, NoCard) << word;
    }
    EXPECT_EQ(state.DaqmxDevice, "Dev1");
    EXPECT_TRUE(prompt->records().empty());
}

// A simulated Exacq card without a board ends the program with the reboot
// advice; without simcard.ini the message names the missing file instead.
TEST_F(CardDetectionTest, NoExacqBoardEndsTheProgram)
{
    writeCardType("EXACQ");
    SimCardConfig config = card(SimFamily::Exacq, 4);
    config.board = 0;
    // The drivers are built from config, not from this file. It is written because its presence
    // decides which of the two messages appears.
    std::ofstream(program.path() / Paths::SimCardFile) << "[card]\nfamily = Exacq\nboard = 0\n";
    CardDrivers withoutBoard = withCard(config);
    CardDetection detection(withoutBoard, state);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(detection.DetectADCard(), ProgramEndRequested);

    // With the file gone and no driver at all, the same exception follows, but the message must
    // now give the full path of the missing file.
    fs::remove(program.path() / Paths::SimCardFile);
    CardDrivers absent = CardDrivers::allAbsent();
    CardDetection noSimulatedCard(absent, state);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(noSimulatedCard.DetectADCard(), ProgramEndRequested);

    ASSERT_EQ(prompt->records().size(), 2u);
    EXPECT_EQ(prompt->records()[0].text,
              "         The A/D card is not working or does not exist.\n"
              "         You may need to reboot if the card worked earlier.");
    EXPECT_TRUE(prompt->records()[1].text.contains(
        QString::fromStdString((program.path() / Paths::SimCardFile).string() + ", is missing")))
        << prompt->records()[1].text.toStdString();
}

TEST_F(CardDetectionTest, ADaqmxErrorDuringTheProbeEndsTheProgram)
{
    writeCardType("MNI");
    SimCardConfig config = card(SimFamily::Daqmx);
    // The reset fails with a negative status, which DAQmx uses for errors. Unlike an absent driver
    // or a rate that is too low, this must not pass as "no card": the operator sees the code
    // first, then the program ends. The rest of the message is left unchecked.
    config.failCall = "DAQmxResetDevice";
    config.failStatus = -200220;
    CardDrivers drivers = withCard(config);
    CardDetection detection(drivers, state);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(detection.DetectADCard(), ProgramEndRequested);
    EXPECT_TRUE(prompt->records().front().text.startsWith("DAQmx error code = -200220\r\n"));
}

} // namespace
} // namespace harlo
