#pragma once

#include <string>

namespace harlo {

// What the frame needs of the test setup: its text files, its forms and the
// command layer.
class SetupServices {
public:
    virtual ~SetupServices() = default;

    // Loads a setup text file into the setup record; false when it was not
    // loaded (the loader has told the operator why).
    virtual bool loadSetupFile(const std::string& path) = 0;
    // Writes the current setup as a setup text file ("Save" mode).
    virtual void saveSetupFile(const std::string& name) = 0;
    // Takes the current setup record over as if OK had been pressed.
    virtual void ByPass(const std::string& source) = 0;
    // True while the setup form is open with its OK button visible.
    virtual bool setupFormOkVisible() = 0;
    // Stores the setup form's state in the setup record (SaveSetup "Temp").
    virtual void saveSetupTemp() = 0;
    // Selects an entry of the setup form's dmax list.
    virtual void selectDmaxEntry(int index) = 0;

    // The command layer.
    virtual void FileAction(int code) = 0;
    virtual void EditAction(int code) = 0;
    virtual void ViewAction(int code) = 0;
    virtual void TestAction(int code) = 0;

    // Windows opened from the main menu.
    virtual void showHeaderFooterEditor() = 0;   // not modal
    virtual void showTestListForSetup() = 0;     // modal, opened for "Setup"
    virtual void showFixedValuesFromMenu() = 0;  // not modal, opened from "Menu"
};

} // namespace harlo
