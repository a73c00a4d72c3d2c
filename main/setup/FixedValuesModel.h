#pragma once

#include "FormControls.h"

#include <array>
#include <string>

namespace harlo {

class SetupSubsystem;

// The fixed reference values form "Fixed Reference" without its widgets: a
// rated power, or a rated fundamental current with a rated power factor, one
// value for all phases or one per phase. Its OK checks the values, keeps
// them in FixedValue1 and FixedValue2 and passes the texts to the setup
// form's boxes.
class FixedValuesModel : public FormModel {
public:
    // openMode: "Setup" (from the additional setup dialog), "Menu" (from the
    // main menu) or "Got Fixed" (after the values were measured).
    FixedValuesModel(SetupSubsystem& setup, std::string openMode);
    FixedValuesModel(const FixedValuesModel&) = delete;
    FixedValuesModel& operator=(const FixedValuesModel&) = delete;

    std::string caption = "Fixed Reference";
    const std::string OpenMode;
    Frame fraFixedvalues;
    // Boxes 0 to 2: value 1 of phases A, B, C; 3 to 5: value 2.
    std::array<TextBox, 6> txtFixedValues;
    // 0 "Current RMS (Amps):", 1 "Power factor(s):", 2 "Power (Watts):".
    std::array<Label, 3> lblFValue1;
    // 0 OK, 1 Cancel.
    std::array<Button, 2> cmdOK;

    // False once the form was closed.
    bool open = true;
    // The OEM edition's window takes its own icon.
    bool oemIcon = false;

    void Form_Load();
    // True when every value passed and the form may close.
    bool OK();
    // OK closes the form when every value passed; Cancel closes it.
    void cmdOK_Click(int index);

private:
    SetupSubsystem& setup_;
};

} // namespace harlo
