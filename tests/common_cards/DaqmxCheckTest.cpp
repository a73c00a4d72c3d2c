/*
 * Checks that daqmx_check stays silent for zero and positive status codes, and that a negative
 * code shows a message box and then throws ProgramEndRequested. The box is expected to carry the
 * application name as title, the code, and the text fetched from the driver. One test swaps in a
 * driver that leaves its text unterminated.
 */
#include "DaqmxCheck.h"

#include "CardsTesting.h"
#include "ChannelCoding.h"
#include "SimDaqmx.h"
#include "SynthesisedSignal.h"
#include "SimulatedCards.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace harlo {
namespace {

class DaqmxCheckTest : public testing::CardsTest {
protected:
    // Must stay declared before daqmx, whose initialiser already uses the clock.
    VirtualClock clock;
    // The cast shares ownership with the temporary's card pointer, so the simulated driver
    // outlives the SimulatedCards object it came from.
    std::shared_ptr<SimDaqmx> daqmx = std::dynamic_pointer_cast<SimDaqmx>(
        SimulatedCards::make([] {
            SimCardConfig config;
            config.family = SimFamily::Daqmx;
            return config;
        }(),
                             ChannelCoding(), clock)
            .card);
};

TEST_F(DaqmxCheckTest, SuccessAndWarningsPassQuietly)
{
    daqmx_check(*daqmx, 0);
    daqmx_check(*daqmx, 200015);
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(DaqmxCheckTest, AnErrorShowsTheDriversTextAndEndsTheProgram)
{
    QCoreApplication::setApplicationName("HARLOL");
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(daqmx_check(*daqmx, SimDaqmx::ErrorSamplesOverwritten), ProgramEndRequested);
    ASSERT_EQ(prompt->records().size(), 1u);
    const auto& box = prompt->records().front();
    EXPECT_EQ(box.title, "HARLOL");
    const QString first = "DAQmx error code = -200279\r\nError message = ";
    EXPECT_TRUE(box.text.startsWith(first)) << box.text.toStdString();
    // The call with an empty span returns the size needed, which sizes the buffer for the second
    // call.
    std::vector<char> text(daqmx->DAQmxGetErrorString(SimDaqmx::ErrorSamplesOverwritten, {}));
    daqmx->DAQmxGetErrorString(SimDaqmx::ErrorSamplesOverwritten, text);
    EXPECT_EQ(box.text.mid(first.size()).toStdString(), std::string(text.data()));
}

// A driver whose text fills the whole buffer it was sized for.
class FullBufferDaqmx : public SimDaqmx {
public:
    using SimDaqmx::SimDaqmx;
    int32_t DAQmxGetErrorString(int32_t, std::span<char> text) override
    {
        if (text.empty())
            return 6;
        std::copy_n("ABCDEFGH", text.size(), text.begin()); // no terminator of its own
        return 0;
    }
};

TEST_F(DaqmxCheckTest, TheTextIsCutAtTheCountedTerminator)
{
    SimCardConfig config;
    FullBufferDaqmx driver(config, std::make_shared<SynthesisedSignal>(config.signal), ChannelCoding(), clock);
    prompt->answer(PromptAnswer::Ok);
    EXPECT_THROW(daqmx_check(driver, -1), ProgramEndRequested);
    // The driver counts 6 characters and fills them with ABCDEF. The sixth place belongs to the
    // terminator, so F is dropped and ABCDE remains.
    EXPECT_TRUE(prompt->records().front().text.endsWith("Error message = ABCDE"));
}

} // namespace
} // namespace harlo
