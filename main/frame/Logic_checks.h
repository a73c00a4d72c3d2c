#pragma once

#include <string_view>

namespace harlo {

class MenuModel;
class SourceServices;
struct AppState;

// Keeps the main menus in step with the open windows and the test run. The
// events are "Open frmSetup", "Close frmSetup", "Open frmGraphics",
// "Close frmGraphics", "Test Started" and "Test Completed"; any event, also
// an unknown one, ends with the common part.
void UpdateUIState(std::string_view event, MenuModel& menus, const AppState& state, SourceServices& source);

} // namespace harlo
