#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace harlo {

// The state of a form's controls, kept in plain objects so that the form's
// rules run and are tested without widgets; the widget class of the form only
// mirrors this state and forwards the operator's clicks and keys.
//
// A value set from code runs the control's click rule just as the operator's
// click does, but only when the value really changes: selecting the option
// that is already selected, or giving a check box the value it holds, runs
// nothing. That is what ends rules that select each other's options.

// Told of every change of any control of one form.
class FormModel {
public:
    virtual ~FormModel() = default;
    void setObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    void changed() const
    {
        if (observer_)
            observer_();
    }

private:
    std::function<void()> observer_;
};

// What every control has: enabled, visible and a caption (a label's or
// button's text, a frame's title, an option's or check box's text).
class Control {
public:
    Control(FormModel& form, std::string caption, bool enabled = true, bool visible = true);

    bool enabled() const { return enabled_; }
    bool visible() const { return visible_; }
    const std::string& caption() const { return caption_; }
    void setEnabled(bool enabled);
    void setVisible(bool visible);
    void setCaption(std::string caption);

protected:
    void changed() const { form_.changed(); }

private:
    FormModel& form_;
    std::string caption_;
    bool enabled_;
    bool visible_;
};

using Label = Control;
using Frame = Control;
using Button = Control;

class TextBox : public Control {
public:
    TextBox(FormModel& form, std::string text, bool enabled = true, bool visible = true);

    const std::string& text() const { return text_; }
    void setText(std::string text);

private:
    std::string text_;
};

// A check box: value 0 clear, 1 ticked (2 would be greyed; only 1 counts as
// ticked).
class CheckBox : public Control {
public:
    CheckBox(FormModel& form, std::string caption, bool enabled = true, bool visible = true);

    int value() const { return value_; }
    bool ticked() const { return value_ == 1; }
    // Runs the click rule when the value changes.
    void setValue(int value);
    void onClick(std::function<void()> rule) { rule_ = std::move(rule); }

private:
    int value_ = 0;
    std::function<void()> rule_;
};

// Option buttons of one group, of which at most one is selected; the index of
// the selected one is the value the form stands for.
class OptionGroup {
public:
    OptionGroup(FormModel& form, std::initializer_list<std::string> captions, int selected);

    int count() const { return int(options_.size()); }
    Control& option(int index) { return options_.at(std::size_t(index)); }
    const Control& option(int index) const { return options_.at(std::size_t(index)); }

    // -1 when none is selected.
    int selected() const { return selected_; }
    bool isSelected(int index) const { return selected_ == index; }
    // Selects the option and runs the group's click rule with its index, when
    // it was not selected; an index outside the group selects nothing.
    void select(int index);
    // Takes the selection off the option, when it is selected; no rule runs.
    void clear(int index);
    void onClick(std::function<void(int index)> rule) { rule_ = std::move(rule); }

private:
    FormModel& form_;
    std::vector<Control> options_;
    int selected_;
    std::function<void(int)> rule_;
};

// A drop-down list of fixed entries; -1 when no entry is chosen.
class ListBox : public Control {
public:
    ListBox(FormModel& form, std::vector<std::string> entries);

    const std::vector<std::string>& entries() const { return entries_; }
    int index() const { return index_; }
    // Runs the click rule when the position changes; a position outside the
    // list is refused.
    void setIndex(int index);
    void onClick(std::function<void()> rule) { rule_ = std::move(rule); }

private:
    std::vector<std::string> entries_;
    int index_ = -1;
    std::function<void()> rule_;
};

// The keys that the number boxes of the setup forms let through: digits,
// backspace and the decimal point.
bool numberKeyAccepted(char key);

} // namespace harlo
