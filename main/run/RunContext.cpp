#include "RunContext.h"

#include "AD_Process.h"
#include "AppState.h"

namespace harlo {

// Any test mode other than 2 is a replay.
bool RunContext::live() const { return app.TestMode == 2; }
bool RunContext::harmonics() const { return app.setup.test_cat < 2; }
bool RunContext::measuringRun() const { return live() && AD_Process::measuresFixedValues(app.ini.class_code); }

} // namespace harlo
