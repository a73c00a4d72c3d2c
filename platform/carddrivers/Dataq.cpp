/*
 * Provides the DATAQ driver object for a computer without that driver, and access to the serial
 * inside the raw information record. Whichever call a caller makes on the object from absent(), it
 * ends in missing() and therefore in a DriverUnavailable exception, not in a status value.
 */
#include "Dataq.h"

#include "DriverUnavailable.h"
#include "LittleEndian.h"


namespace harlo {
namespace {

class AbsentDataq final : public Dataq {
public:
    int16_t di_open() override { missing(); }
    int16_t di_close() override { missing(); }
    int16_t di_info(DataqInfo&) override { missing(); }
    int16_t di_info32(DataqInfo&) override { missing(); }
    int32_t di_buffer_alloc(int16_t, int16_t) override { missing(); }
    int16_t di_buffer_free(int16_t) override { missing(); }
    int16_t di_list_length(int16_t, int16_t) override { missing(); }
    int16_t di_inlist(const DataqChannelList&) override { missing(); }
    int16_t di_burst_rate(uint16_t) override { missing(); }
    int16_t di_start_scan() override { missing(); }
    int16_t di_stop_scan() override { missing(); }
    int16_t di_buffer_status(int16_t) override { missing(); }
    int16_t di_copy_buffer(int16_t, std::span<int16_t>, int16_t) override { missing(); }
    int16_t di_digout(int16_t) override { missing(); }

private:
    // Being [[noreturn]], it lets the non-void overrides above consist of this call alone, with no
    // return value.
    [[noreturn]] static void missing() { throw DriverUnavailable("DATAQ"); }
};

} // namespace

// Bytes 39 30 00 00 (hex) at offset 88 give 0x3039, which is 12345.
int32_t DataqInfo::serial() const { return readInt32LE(bytes, SerialOffset); }

void DataqInfo::setSerial(int32_t serial) { writeInt32LE(bytes, SerialOffset, serial); }

std::unique_ptr<Dataq> Dataq::absent() { return std::make_unique<AbsentDataq>(); }

} // namespace harlo
