/*
 * Provides the traditional NI-DAQ driver object for a computer without that driver. Each override
 * goes straight to missing(), which throws DriverUnavailable, so no status is returned, no ring
 * buffer is filled and reference outputs such as `stopped` and `retrieved` stay as the caller set
 * them.
 */
#include "NiDaq.h"

#include "DriverUnavailable.h"

namespace harlo {
namespace {

class AbsentNiDaq final : public NiDaq {
public:
    int16_t Init_DA_Brds(int16_t, int16_t&) override { missing(); }
    int16_t Get_DAQ_Device_Info(int16_t, int32_t, int32_t&) override { missing(); }
    int16_t DIG_Line_Config(int16_t, int16_t, int16_t, int16_t) override { missing(); }
    int16_t DIG_Out_Line(int16_t, int16_t, int16_t, int16_t) override { missing(); }
    int16_t DAQ_Clear(int16_t) override { missing(); }
    int16_t AI_Configure(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) override { missing(); }
    int16_t DAQ_DB_Config(int16_t, int16_t) override { missing(); }
    int16_t SCAN_Setup(int16_t, int16_t, std::span<const int16_t>, std::span<const int16_t>) override { missing(); }
    int16_t SCAN_Start(int16_t, std::span<int16_t>, int32_t, int16_t, uint16_t, int16_t, uint16_t) override
    {
        missing();
    }
    int16_t Lab_ISCAN_Start(int16_t, int16_t, int16_t, std::span<int16_t>, int32_t, int16_t, uint16_t,
                            uint16_t) override
    {
        missing();
    }
    int16_t DAQ_Check(int16_t, int16_t&, int32_t&) override { missing(); }
    int16_t Lab_ISCAN_Check(int16_t, int16_t&, int32_t&, std::span<int16_t>) override { missing(); }

private:
    // Static and [[noreturn]]: it needs no state, and the overrides compile without a return
    // statement.
    [[noreturn]] static void missing() { throw DriverUnavailable("NI-DAQ"); }
};

} // namespace

// The caller owns the result; each call makes a new object, and creating it does not throw
// DriverUnavailable, only using it does.
std::unique_ptr<NiDaq> NiDaq::absent() { return std::make_unique<AbsentNiDaq>(); }

} // namespace harlo
