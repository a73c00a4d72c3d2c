#pragma once

#include <QDialog>
#include <functional>

namespace harlo {

class AdditionalSetupModel;
class FormBinding;

// The additional setup dialog: shows its model and passes the operator's
// clicks to it. Its Close button and its close box both run the model's
// unload, which may keep the dialog open.
class frmSetup2 final : public QDialog {
    Q_OBJECT
public:
    // close: what closing asks of the dialog's keeper; false keeps it open.
    frmSetup2(AdditionalSetupModel& model, std::function<bool()> close, QWidget* parent = nullptr);
    ~frmSetup2() override;

    void detach();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* sourceFrame();
    QWidget* savingAndLimits();
    QWidget* fixedValuesAndChannels();
    QWidget* timing();
    void showSize();

    AdditionalSetupModel* model_;
    FormBinding* binding_;
    std::function<bool()> close_;
    int shownHeight_ = 0;
};

} // namespace harlo
