#pragma once

#include <QDialog>

namespace harlo {

class FixedValuesModel;
class FormBinding;

// The fixed reference values form: shows its model; OK and Cancel go to it.
class frmFixedValues final : public QDialog {
    Q_OBJECT
public:
    explicit frmFixedValues(FixedValuesModel& model, QWidget* parent = nullptr);
    ~frmFixedValues() override;

    void detach();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FixedValuesModel* model_;
    FormBinding* binding_;
};

} // namespace harlo
