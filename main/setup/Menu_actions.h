#pragma once

#include <cstdint>

namespace harlo {

class SetupSubsystem;

// The command layer behind the main menu: new test, close, save test data,
// copy charts, edit or view the setup, and the test list.
class Menu_actions {
public:
    explicit Menu_actions(SetupSubsystem& setup);

    // 1 new test, 3 close, 4 and 5 save test data (as).
    void FileAction(int16_t code);
    // 1 and 2 copy the top or bottom charts, 3 edit the test setup.
    void EditAction(int16_t code);
    // 1 view the test setup, 2 the test list.
    void ViewAction(int16_t code);
    // 1 perform a new test, 2 replay an existing test.
    void TestAction(int16_t code);

private:
    void newTest();
    void close();
    void saveTestData();
    void editSetup();

    SetupSubsystem& setup_;
};

} // namespace harlo
