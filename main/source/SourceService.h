#pragma once

#include "SourceServices.h"

namespace harlo {

// The AC source as the frame uses it: through the source control panel of
// the program and the source's state.
class SourceService final : public SourceServices {
public:
    void loadPanel(std::string_view helpFileName) override;
    void qv_SetLUMET(bool on) override;
    void qv_SetImpedance(float resistance, float reactance, bool off) override;
    void clearSourceVerified() override;
    void clearPowerIsOn() override;
};

} // namespace harlo
