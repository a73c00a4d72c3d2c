#include "RunContext.h"

#include "AppState.h"
#include "TestInHand.h"

namespace harlo {

// Any test mode other than 2 is a replay.
bool RunContext::live() const { return app.TestMode == 2; }
bool RunContext::harmonics() const { return app.setup.test_cat < 2; }
bool RunContext::measuringRun() const { return TestInHand::measuringRunInHand(app); }

} // namespace harlo
