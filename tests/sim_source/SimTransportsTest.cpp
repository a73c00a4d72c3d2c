/*
 * Reaches a simulated source over a simulated GPIB bus and over a simulated serial port. The GPIB
 * fixture attaches one source at address 5 of board 0; a test makes a call and then reads ibsta,
 * iberr and ibcnt, which speak of the latest call and so must be checked before the next. Time
 * comes from a virtual clock or a tick function of the test, which lets waits and time stamps be
 * compared exactly.
 */
#include "Clock.h"
#include "EventPump.h"
#include "SimGpibInstrument.h"
#include "SimSerialPort.h"

#include <gtest/gtest.h>

namespace harlo::sim {
namespace {

using namespace harlo::gpib;

class SimulatedGpib : public ::testing::Test {
protected:
    VirtualClock clock {1000};
    EventPump pump;
    // Built from the clock and the pump, which therefore have to be declared before it.
    SimulatedBus bus {clock, pump};
    SimGpibInstrument source;

    void SetUp() override { bus.attach(5, &source); }

    std::string receive(Address address, size_t size = 255)
    {
        // The length of the buffer is the most that Receive may take. It is then cut to the count
        // that came in, with a negative count taken as none.
        std::string buffer(size, ' ');
        bus.Receive(0, address, buffer, STOPend);
        return buffer.substr(0, size_t(std::max(bus.ibcnt(), 0)));
    }
};

TEST_F(SimulatedGpib, QueryIsAnsweredWithEndOnTheLastByte)
{
    bus.Send(0, 5, "*idn?", NLend);
    EXPECT_EQ(bus.ibsta() & ERR, 0);
    EXPECT_EQ(bus.ibcnt(), 6) << "the data and the newline";
    EXPECT_EQ(receive(5), "NORVALE,SIM-G100,SN10042,2.01\n");
    EXPECT_NE(bus.ibsta() & END, 0);
}

TEST_F(SimulatedGpib, ShortReadLeavesTheRestForTheNextRead)
{
    bus.Send(0, 5, "*idn?", NLend);
    // Exactly eight characters, so the comma is the last one; END stays off because more is
    // waiting.
    EXPECT_EQ(receive(5, 8), "NORVALE,");
    EXPECT_EQ(bus.ibsta() & END, 0);
    EXPECT_EQ(receive(5), "SIM-G100,SN10042,2.01\n");
}

TEST_F(SimulatedGpib, FailuresCarryThePublishedCodes)
{
    struct Case {
        const char* what;
        std::function<void()> call;
        uint16_t bits;
        int16_t error;
    };
    // The last case reads without having sent a query, so it ends by time-out and sets TIMO as
    // well as ERR.
    const std::vector<Case> cases = {
        {"send to an empty address", [&] { bus.Send(0, 7, "*idn?", NLend); }, ERR, ENOL},
        {"address 31 does not exist", [&] { bus.Send(0, 31, "*idn?", NLend); }, ERR, EARG},
        {"another board", [&] { bus.ibstop(1); }, ERR, ENEB},
        {"time-out code out of range", [&] { bus.ibtmo(0, 18); }, ERR, EARG},
        {"read from a silent instrument", [&] { receive(5); }, ERR | TIMO, EABO},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(bus.ibsta() & (ERR | TIMO), c.bits) << c.what;
        EXPECT_EQ(bus.iberr(), c.error) << c.what;
    }
}

TEST_F(SimulatedGpib, SilentReadWaitsTheBoardTimeOut)
{
    for (const auto& [code, milliseconds] : {std::pair{T1s, 1000u}, std::pair{T300ms, 300u}, std::pair{T100ms, 100u}}) {
        bus.ibtmo(0, code);
        // Nothing was asked, so the read runs its full time, and the virtual clock must have moved
        // by just that.
        const uint32_t start = clock.tickCount();
        receive(5);
        EXPECT_EQ(Clock::elapsed(start, clock.tickCount()), milliseconds) << code;
    }
}

TEST_F(SimulatedGpib, RemoteAndLocalFollowTheAddressList)
{
    const std::array<Address, 2> list = {5, NOADDR};
    bus.EnableRemote(0, list);
    EXPECT_EQ(bus.ibsta() & ERR, 0);
    EXPECT_TRUE(bus.isRemote(5));
    EXPECT_TRUE(source.source().state().remote);
    bus.EnableLocal(0, list);
    EXPECT_FALSE(bus.isRemote(5));

    // One address without a listener makes the call fail, although the instrument at 5 is there.
    const std::array<Address, 3> withEmpty = {5, 6, NOADDR};
    bus.EnableRemote(0, withEmpty);
    EXPECT_EQ(bus.iberr(), ENOL) << "nobody listens at 6";
}

TEST(GpibDriver, NoBoardAndMissingLibrary)
{
    NoBoard none;
    none.SendIFC(0);
    EXPECT_EQ(none.ibsta() & ERR, ERR);
    EXPECT_EQ(none.iberr(), ENEB);

    MissingLibrary missing;
    EXPECT_THROW(missing.ibstop(0), DriverNotLoaded);
    EXPECT_EQ(DriverNotLoaded::number, 48);

    EXPECT_EQ(&Driver::instance(), &Driver::instance());
    Driver::instance().ibstop(0);
    EXPECT_EQ(Driver::instance().iberr(), ENEB) << "a program without a driver has no board";
}

TEST(SimSerialPort, SourceHearsOnlyAtItsOwnRate)
{
    SourcePersonality personality;
    personality.baud = 115200;
    SimulatedSource source(personality);
    uint32_t tick = 0;
    // Reads the test's variable at each call, so assigning to tick moves the time.
    SimSerialPort port(source, [&tick] { return tick; });

    ASSERT_TRUE(port.open({460800, true}));
    port.write("*idn?\n");
    EXPECT_EQ(port.readAvailable(), "");

    port.configure({115200, true});
    tick = 20;
    port.write("*idn?\n");
    EXPECT_EQ(port.readAvailable(), "NORVALE,SIM-G100,SN10042,2.01\n");
    EXPECT_EQ(port.readAvailable(), "") << "what was read is gone";
    // The write that the source did not hear is recorded too; the second carries the tick at which
    // it was made.
    ASSERT_EQ(port.writes().size(), 2u);
    EXPECT_EQ(port.writes()[1].tick, 20u);
}

} // namespace
} // namespace harlo::sim
