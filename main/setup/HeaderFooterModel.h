#pragma once

#include "FormControls.h"

#include <array>
#include <string>

namespace harlo {

class SetupSubsystem;

// The report header editor "Header set up for report" without its widgets:
// the two header lines of the last record of table header_footer, shown at
// load and stored again when the window closes (there is no cancel).
class HeaderFooterModel : public FormModel {
public:
    explicit HeaderFooterModel(SetupSubsystem& setup);
    HeaderFooterModel(const HeaderFooterModel&) = delete;
    HeaderFooterModel& operator=(const HeaderFooterModel&) = delete;

    std::string caption = "Header set up for report";
    std::array<TextBox, 2> txtHeader;
    std::array<Label, 2> lblHeader;
    bool oemIcon = false;
    // False once the window was closed.
    bool open = true;

    void Form_Load();
    // Stores both lines; false, after a message, when the database refused.
    bool Form_Unload();

private:
    SetupSubsystem& setup_;
};

} // namespace harlo
