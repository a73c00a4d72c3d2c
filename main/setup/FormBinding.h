#pragma once

#include "FormControls.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace harlo {

// Keeps the widgets of a form in step with its model: every change of the
// model is shown at once, and the operator's clicks, ticks, choices and
// typing go to the model, whose rules then run. Widgets take the control
// names of the model as their object names.
class FormBinding : public QObject {
    Q_OBJECT
public:
    explicit FormBinding(FormModel& model, QObject* parent = nullptr);
    ~FormBinding() override;

    // Stops showing the model, which is about to go.
    void detach();

    void bind(Control& control, QWidget* widget, const QString& name);
    void bindFrame(Control& frame, QGroupBox* box, const QString& name);
    void bindLabel(Control& label, QLabel* widget, const QString& name);
    void bindButton(Control& button, QAbstractButton* widget, const QString& name, std::function<void()> click);
    void bindCheckBox(CheckBox& box, QCheckBox* widget, const QString& name);
    // Option buttons named name_0, name_1 …; afterClick runs after the
    // group's rule when the operator clicked option i.
    void bindOptions(OptionGroup& group, const std::vector<QRadioButton*>& buttons, const QString& name,
                     std::function<void(int)> afterClick = {});
    // keyAccepted: nothing lets every key through; selectOnFocus: the text
    // without its blanks is selected when the box takes the focus.
    void bindText(TextBox& box, QLineEdit* widget, const QString& name,
                  std::function<bool(char)> keyAccepted = {}, bool selectOnFocus = false);
    void bindList(ListBox& list, QComboBox* widget, const QString& name);
    // F1 anywhere in the form does what its Help button does.
    void bindHelpKey(QWidget* form, std::function<void()> help);
    // A frame of option buttons, one per line in its vertical layout.
    QGroupBox* optionFrame(Frame& frame, OptionGroup& group, const char* frameName, const char* groupName,
                           QWidget* parent);

    // Shows the model's state in every bound widget.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding;
    void addShow(std::function<void()> show);
    std::vector<Binding> bindings_;
    FormModel* model_;
    bool refreshing_ = false;
};

// The object name of element `index` of a control array: name_index.
QString elementName(const QString& array, int index);

// A caption of the old forms as Qt shows it: "&&" stands for "&", and a
// single "&" marks the access key.
QString shownCaption(const std::string& caption);
// The same for a label, which shows no access key.
QString labelText(const std::string& caption);

} // namespace harlo
