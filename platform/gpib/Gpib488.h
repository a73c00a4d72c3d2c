#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

// The calls of the NI-488.2 GPIB driver that the source link makes, with the
// driver's published status word, error codes and counts. A program talks to
// the driver installed here: a simulated bus, a bus with no board, or (later)
// a real driver loaded at run time behind the same interface.
namespace harlo::gpib {

// Bits of the status word `ibsta`.
enum StatusBit : uint16_t {
    ERR = 0x8000,
    TIMO = 0x4000,
    END = 0x2000,
    SRQI = 0x1000,
    RQS = 0x0800,
    CMPL = 0x0100,
    LOK = 0x0080,
    REM = 0x0040,
    CIC = 0x0020,
    ATN = 0x0010,
    TACS = 0x0008,
    LACS = 0x0004,
    DTAS = 0x0002,
    DCAS = 0x0001,
};

// Values of `iberr` when ERR is set.
enum ErrorCode : int16_t {
    EDVR = 0,
    ECIC = 1,
    ENOL = 2,
    EADR = 3,
    EARG = 4,
    ESAC = 5,
    EABO = 6,
    ENEB = 7,
    EDMA = 8,
    EOIP = 10,
    ECAP = 11,
    EFSO = 12,
    EBUS = 14,
    ESTB = 15,
    ESRQ = 16,
    ETAB = 20,
};

using Address = int16_t;
constexpr Address NOADDR = -1; // ends an address list
constexpr int NLend = 1;       // Send: a newline with EOI after the data
constexpr int STOPend = 256;   // Receive: stop at EOI

// Time-out codes of ibtmo, and what they stand for.
enum TimeoutCode : int {
    TNONE = 0,
    T100ms = 9,
    T300ms = 10,
    T1s = 11,
    T1000s = 17,
};
// Milliseconds of a time-out code (0 for "none" and for codes that do not
// exist).
uint32_t timeoutMilliseconds(int code);

// The driver's three globals after the last call.
struct Status {
    uint16_t ibsta = 0;
    int16_t iberr = 0;
    int32_t ibcnt = 0;
};

// The driver library could not be loaded: the run-time error number 48 of
// the old platform ("error in loading DLL"), raised by every call.
class DriverNotLoaded : public std::runtime_error {
public:
    DriverNotLoaded();
    static constexpr int number = 48;
};

class Driver {
public:
    virtual ~Driver() = default;

    virtual void ibstop(int board) = 0;
    virtual void ibclr(int board) = 0;
    virtual void SendIFC(int board) = 0;
    virtual void ibtmo(int board, int code) = 0;
    // `addresses` ends with NOADDR.
    virtual void EnableRemote(int board, std::span<const Address> addresses) = 0;
    virtual void EnableLocal(int board, std::span<const Address> addresses) = 0;
    virtual void Send(int board, Address address, std::string_view data, int endMode) = 0;
    // Reads at most buffer.size() bytes into the buffer; ibcnt tells how many.
    virtual void Receive(int board, Address address, std::span<char> buffer, int termination) = 0;

    const Status& status() const { return status_; }
    uint16_t ibsta() const { return status_.ibsta; }
    int16_t iberr() const { return status_.iberr; }
    int32_t ibcnt() const { return status_.ibcnt; }

    // The driver of the program: "no board" unless another was installed.
    static Driver& instance();
    // Takes the given driver (not owned); nullptr goes back to "no board".
    static void install(Driver* driver);

protected:
    void succeed(int32_t count = 0, uint16_t extraBits = 0);
    void fail(ErrorCode error, uint16_t extraBits = 0);

    Status status_;
};

// A computer without a GPIB board: every call fails with ENEB.
class NoBoard final : public Driver {
public:
    void ibstop(int) override { fail(ENEB); }
    void ibclr(int) override { fail(ENEB); }
    void SendIFC(int) override { fail(ENEB); }
    void ibtmo(int, int) override { fail(ENEB); }
    void EnableRemote(int, std::span<const Address>) override { fail(ENEB); }
    void EnableLocal(int, std::span<const Address>) override { fail(ENEB); }
    void Send(int, Address, std::string_view, int) override { fail(ENEB); }
    void Receive(int, Address, std::span<char>, int) override { fail(ENEB); }
};

// A driver library that is not installed: every call raises DriverNotLoaded.
class MissingLibrary final : public Driver {
public:
    void ibstop(int) override { throw DriverNotLoaded(); }
    void ibclr(int) override { throw DriverNotLoaded(); }
    void SendIFC(int) override { throw DriverNotLoaded(); }
    void ibtmo(int, int) override { throw DriverNotLoaded(); }
    void EnableRemote(int, std::span<const Address>) override { throw DriverNotLoaded(); }
    void EnableLocal(int, std::span<const Address>) override { throw DriverNotLoaded(); }
    void Send(int, Address, std::string_view, int) override { throw DriverNotLoaded(); }
    void Receive(int, Address, std::span<char>, int) override { throw DriverNotLoaded(); }
};

} // namespace harlo::gpib
