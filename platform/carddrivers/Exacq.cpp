/*
 * Provides the Exacq driver object for a computer without that driver, and the accessors that read
 * and fill the raw board information record. Calls on the object from absent() throw
 * DriverUnavailable through missing() before touching their reference arguments, so outputs such
 * as the achieved clock keep the caller's values.
 */
#include "Exacq.h"

#include "DriverUnavailable.h"
#include "LittleEndian.h"

#include <algorithm>

namespace harlo {
namespace {

class AbsentExacq final : public Exacq {
public:
    int32_t XDA_Board_Init(int16_t, int32_t) override { missing(); }
    int32_t XDA_Board_GetInfo(int16_t, ExacqBoardInfo&, int32_t) override { missing(); }
    int32_t XDA_Board_Cleanup(int16_t, int32_t) override { missing(); }
    int32_t XDA_Dout_Config(int16_t, int32_t, int32_t, int32_t) override { missing(); }
    int32_t XDA_Dout_Write(int16_t, int32_t, int32_t, int32_t) override { missing(); }
    int32_t XDA_Ain_SetBufferSA(int16_t, int32_t, std::span<int16_t>) override { missing(); }
    int32_t XDA_Ain_SetParm(int16_t, int32_t, int32_t, double) override { missing(); }
    int32_t XDA_Ain_SetSequence(int16_t, int32_t, std::span<const int32_t>, std::span<const double>) override
    {
        missing();
    }
    int32_t XDA_Ain_SetClock(int16_t, double, double&) override { missing(); }
    int32_t XDA_Ain_SetScanRate(int16_t, double, double) override { missing(); }
    int32_t XDA_Ain_Start(int16_t, int32_t, int32_t) override { missing(); }
    int32_t XDA_Ain_MB_Check(int16_t, int32_t&, int32_t&) override { missing(); }
    int32_t XDA_Ain_MB_Copy(int16_t, int32_t&, std::span<int16_t>) override { missing(); }
    int32_t XDA_Ain_Stop(int16_t) override { missing(); }

private:
    [[noreturn]] static void missing() { throw DriverUnavailable("Exacq"); }
};

} // namespace

int32_t ExacqBoardInfo::boardType() const { return readInt32LE(bytes, BoardTypeOffset); }

void ExacqBoardInfo::setBoardType(int32_t type) { writeInt32LE(bytes, BoardTypeOffset, type); }

// Writes a fixed-width text field; offset + length must stay within the 3072 bytes, as nothing
// here checks it.
void ExacqBoardInfo::setText(std::size_t offset, std::size_t length, const std::string& text)
{
    // Clearing the whole field first keeps the tail of a longer earlier text from showing behind a
    // shorter one.
    std::fill_n(bytes.begin() + offset, length, uint8_t(0));
    // Longer text is cut: 20 characters for the 16-byte serial field keep the first 16, with no
    // NUL in the field, and the board type at byte 80 stays intact.
    std::copy_n(text.begin(), std::min(text.size(), length), bytes.begin() + offset);
}

std::unique_ptr<Exacq> Exacq::absent() { return std::make_unique<AbsentExacq>(); }

} // namespace harlo
