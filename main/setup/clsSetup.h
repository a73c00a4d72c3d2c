#pragma once

#include "SetupState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace harlo {

struct AppState;
class SetupFormModel;

// Gives the setup form's model, loading the form first when it is not
// loaded, so that its load rule has run before anything is put into it.
class SetupFormAccess {
public:
    virtual ~SetupFormAccess() = default;
    virtual SetupFormModel& frmSetup() = 0;
    // Unloads the setup form, with its unload rule; nothing when it is not
    // loaded.
    virtual void unloadSetupForm() = 0;
};

// The test setup's keeper (one instance for the run): loads stored setups
// into the setup form, captures the form into the setup record, stores the
// record in table Setup, and sets the limit-evaluation integers.
//
// Problems (a test or setup that the database does not hold, an entry that
// is not a number, a database failure) are shown to the operator and
// reported by a false result; nothing is changed by a call that fails.
class clsSetup {
public:
    // cardCode: the card family code of the acquisition.
    clsSetup(AppState& app, SetupState& state, SetupFormAccess& forms, std::function<int16_t()> cardCode);

    // "Database": the stored setup of the test SelectedTest (its test number;
    // -1 the last test) into the form, and its run options into the record;
    // its four texts only when the defaults show OEM information.
    // "Temp" and "File": the setup record into the form, texts included
    // ("Temp" also shows the entered fixed reference values). Any other
    // source loads nothing; every source becomes LastSetupSource.
    bool LoadSetup(const std::string& source);

    // "Temp": the form into the setup record, with a copy of the current
    // calibration, and the form's dmax limit into the limits table the
    // record uses. "Database": the record into table Setup when it is not
    // stored yet, reusing the last record when it holds the same setup. Any
    // other target does nothing.
    bool SaveSetup(const std::string& target);

    // The limit-evaluation integers of the setup record.
    void Get_limits();

    // The identity of a replayed test from the header just read: test
    // number, date, source identification and fixed reference values.
    void retrieve();

    // Chooses the test whose setup "Database" loads. Test numbers are 16-bit
    // in the records, so a larger one is refused with a message.
    bool selectTest(int32_t testNumber);

private:
    bool loadFromDatabase();
    void loadFromRecord(bool temp);
    bool captureForm();
    bool storeInDatabase();
    void showProblem(const std::string& text) const;

    AppState& app_;
    SetupState& state_;
    SetupFormAccess& forms_;
    std::function<int16_t()> cardCode_;
};

} // namespace harlo
