#pragma once

#include "clsSetup.h"

#include <memory>
#include <optional>
#include <string>

namespace harlo {

namespace db {
class Database;
}

class AdditionalSetupModel;
class FixedValuesModel;
class HeaderFooterModel;
class SetupFormModel;
class SetupSubsystem;
class TestListModel;

// The setup dialogs' lives: each is loaded on first use (its load rule
// runs), shown through the views, and unloaded with its unload rule. The
// setup form's load, unload and buttons other than OK are here; the other
// dialogs keep their own in their models.
class SetupForms final : public SetupFormAccess {
public:
    explicit SetupForms(SetupSubsystem& setup);
    ~SetupForms() override;

    // ---- The test setup form.
    SetupFormModel& frmSetup() override;
    void unloadSetupForm() override;
    bool setupFormLoaded() const { return setupForm_ != nullptr; }
    void showSetupForm(bool maximised);
    // ComTestSetup(i) clicked: OK accepts the setup; Cancel and Close
    // unload; Restore loads the last source again; Help; Additional Setup.
    void setupButton(int index);

    // Stores the dmax limit (percent) of the setup form's list in the limits
    // table the setup record uses; a failure is shown. While the form is
    // open the setup's table may change (the additional setup's test
    // limits): the table written before gets back the limit it held, so
    // that only the table the setup uses holds the choice.
    void storeDmaxLimit(float percent);

    // ---- The additional setup dialog, opened from the setup form.
    AdditionalSetupModel* additionalSetup() { return additionalSetup_.get(); }
    void showAdditionalSetup();
    // Its Close button and close box; false when the dialog refused.
    bool closeAdditionalSetup();

    // ---- The fixed reference values form, opened for "Setup", "Menu" or
    // "Got Fixed".
    FixedValuesModel* fixedValues() { return fixedValues_.get(); }
    void showFixedValues(const std::string& openMode);
    void closeFixedValues();

    // ---- The test list, shown modally for "None", "Replay" or "Setup".
    TestListModel* testList() { return testList_.get(); }
    void showTestList(const std::string& listMode);
    void closeTestList();

    // ---- The report header editor.
    HeaderFooterModel* headerFooter() { return headerFooter_.get(); }
    void showHeaderFooter();
    // Its close box: the lines are stored.
    bool closeHeaderFooter();

private:
    void loadSetupForm();
    void showSetupHelp();
    void writeDmax(db::Database& database, float percent);

    // The table the open form wrote its dmax choice to first, with the
    // limit the table held before.
    struct DmaxWritten {
        int16_t table;
        float before;
    };
    std::optional<DmaxWritten> dmaxWritten_;

    SetupSubsystem& setup_;
    std::unique_ptr<SetupFormModel> setupForm_;
    std::unique_ptr<AdditionalSetupModel> additionalSetup_;
    std::unique_ptr<FixedValuesModel> fixedValues_;
    std::unique_ptr<TestListModel> testList_;
    std::unique_ptr<HeaderFooterModel> headerFooter_;
    bool loadingSetupForm_ = false;
};

} // namespace harlo
