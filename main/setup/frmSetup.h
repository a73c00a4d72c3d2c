#pragma once

#include <QWidget>

namespace harlo {

class FormBinding;
class SetupFormModel;

// The test setup form "Test Set up Screen": shows its model and passes the
// operator's clicks and keys to it. Closing it by its close box unloads the
// form through the model.
class frmSetup final : public QWidget {
    Q_OBJECT
public:
    explicit frmSetup(SetupFormModel& model, QWidget* parent = nullptr);
    ~frmSetup() override;

    // The model is about to go: show nothing more of it.
    void detach();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* categoryAndWindow();
    QWidget* classAndFlickerChoices();
    QWidget* supply();
    QWidget* defaultUserInput();
    QWidget* buttons();
    void showFormState();

    SetupFormModel* model_;
    FormBinding* binding_;
};

} // namespace harlo
