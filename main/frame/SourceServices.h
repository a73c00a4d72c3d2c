#pragma once

#include <string_view>

namespace harlo {

// What the frame needs of the AC source control panel.
class SourceServices {
public:
    virtual ~SourceServices() = default;
    // The panel's load, once the defaults are read: the OEM edition gives it
    // its own icon.
    virtual void loadPanel(std::string_view helpFileName) = 0;
    // True engages the source's impedance network, False bypasses it.
    virtual void qv_SetLUMET(bool on) = 0;
    // Switches the output impedance off when off is true or a value is not
    // above 0, else on with the given resistance and reactance.
    virtual void qv_SetImpedance(float resistance, float reactance, bool off) = 0;
    // SourceVerified := False: the next test set-up identifies the source again.
    virtual void clearSourceVerified() = 0;
    // PowerIsOn := False: the test windows are closed.
    virtual void clearPowerIsOn() = 0;
};

} // namespace harlo
