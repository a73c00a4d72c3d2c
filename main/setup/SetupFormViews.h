#pragma once

namespace harlo {

class AdditionalSetupModel;
class FixedValuesModel;
class HeaderFooterModel;
class SetupFormModel;
class TestListModel;

// The windows of the setup dialogs: each shows its form's model and sends
// the operator's clicks and keys to it. The program shows Qt forms; tests of
// the logic need none.
class SetupFormViews {
public:
    virtual ~SetupFormViews() = default;

    virtual void showSetupForm(SetupFormModel& model, bool maximised) = 0;
    virtual void closeSetupForm() = 0;
    // Modal: returns when the dialog is closed.
    virtual void showAdditionalSetup(AdditionalSetupModel& model, bool modal) = 0;
    virtual void closeAdditionalSetup() = 0;
    virtual void showFixedValues(FixedValuesModel& model) = 0;
    virtual void closeFixedValues() = 0;
    // Modal: returns when the list is closed.
    virtual void showTestList(TestListModel& model) = 0;
    virtual void closeTestList() = 0;
    virtual void showHeaderFooter(HeaderFooterModel& model) = 0;
    virtual void closeHeaderFooter() = 0;
};

// No windows: the dialogs exist as models only.
class NoSetupFormViews final : public SetupFormViews {
public:
    void showSetupForm(SetupFormModel&, bool) override {}
    void closeSetupForm() override {}
    void showAdditionalSetup(AdditionalSetupModel&, bool) override {}
    void closeAdditionalSetup() override {}
    void showFixedValues(FixedValuesModel&) override {}
    void closeFixedValues() override {}
    void showTestList(TestListModel&) override {}
    void closeTestList() override {}
    void showHeaderFooter(HeaderFooterModel&) override {}
    void closeHeaderFooter() override {}
};

} // namespace harlo
