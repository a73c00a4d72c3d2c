#pragma once

#include <cstdint>
#include <string>

namespace harlo {

// The source control facade as the test run drives it; every call goes to
// the facade made by the last renew().
class RunSource {
public:
    virtual ~RunSource() = default;
    // A new facade for the test being set up, replacing the previous one.
    virtual void renew() = 0;
    // True once the source is under computer control.
    virtual bool PowerIsOn() = 0;
    virtual int32_t check_source() = 0;
    // 1 output on, -1 off, 0 no computer control.
    virtual int16_t check_power_on() = 0;
    // 0 without computer control.
    virtual int16_t turn_power_on(bool on) = 0;
    virtual void set_front_panel(int16_t lock) = 0;
    virtual void set_source_impedence() = 0;
    // "Not available" without computer control.
    virtual std::string source_name() = 0;
    // The source under computer control stopped answering or its link went
    // (the operator was told); identifying it again clears this.
    virtual bool linkLost() = 0;
    // The whole message that tells why the link counts as lost, naming where
    // it went, as the operator is shown it; empty while it does not.
    virtual std::string linkLostMessage() = 0;
};

} // namespace harlo
