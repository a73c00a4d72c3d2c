#pragma once

#include "SetupFormViews.h"
#include "frmFixedValues.h"
#include "frmHeaderFooter.h"
#include "frmSetup.h"
#include "frmSetup2.h"
#include "frmTestList.h"

#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace harlo {

class SetupForms;

// The setup dialogs as Qt forms: the setup form as a window of the main
// window's document area, the others as dialogs over the main window.
class QtSetupFormViews final : public SetupFormViews {
public:
    // mdiArea: the main window's document area, when there is one yet.
    // modalLoops: modal dialogs wait for their closing (false shows them
    // and returns, for tests that drive them).
    explicit QtSetupFormViews(std::function<QMdiArea*()> mdiArea = {}, bool modalLoops = true);
    ~QtSetupFormViews() override;

    // The keeper that closing a dialog by its close box asks.
    void attach(SetupForms& forms) { forms_ = &forms; }

    void showSetupForm(SetupFormModel& model, bool maximised) override;
    void closeSetupForm() override;
    void showAdditionalSetup(AdditionalSetupModel& model, bool modal) override;
    void closeAdditionalSetup() override;
    void showFixedValues(FixedValuesModel& model) override;
    void closeFixedValues() override;
    void showTestList(TestListModel& model) override;
    void closeTestList() override;
    void showHeaderFooter(HeaderFooterModel& model) override;
    void closeHeaderFooter() override;

    frmSetup* setupWindow() const { return setup_; }
    frmSetup2* additionalSetupWindow() const { return setup2_; }
    frmFixedValues* fixedValuesWindow() const { return fixedValues_; }
    frmTestList* testListWindow() const { return testList_; }
    frmHeaderFooter* headerFooterWindow() const { return headerFooter_; }

private:
    QWidget* dialogParent() const;

    std::function<QMdiArea*()> mdiArea_;
    bool modalLoops_;
    SetupForms* forms_ = nullptr;
    QPointer<frmSetup> setup_;
    QPointer<QMdiSubWindow> setupFrame_;
    QPointer<frmSetup2> setup2_;
    QPointer<frmFixedValues> fixedValues_;
    QPointer<frmTestList> testList_;
    QPointer<frmHeaderFooter> headerFooter_;
};

} // namespace harlo
