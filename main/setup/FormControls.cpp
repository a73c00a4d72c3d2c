/*
 * Holds the values of a form's controls and reports their changes. A setter returns when nothing
 * would change; otherwise it stores the value, tells the form and then runs the click rule, if the
 * control has one. That order lets observer and rule read the new value, and a rule that sets the
 * same value again ends there.
 */
#include "FormControls.h"

namespace harlo {

Control::Control(FormModel& form, std::string caption, bool enabled, bool visible)
    : form_(form), caption_(std::move(caption)), enabled_(enabled), visible_(visible)
{
}

void Control::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    changed();
}

void Control::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    changed();
}

void Control::setCaption(std::string caption)
{
    if (caption_ == caption)
        return;
    caption_ = std::move(caption);
    changed();
}

TextBox::TextBox(FormModel& form, std::string text, bool enabled, bool visible)
    : Control(form, {}, enabled, visible), text_(std::move(text))
{
}

void TextBox::setText(std::string text)
{
    if (text_ == text)
        return;
    text_ = std::move(text);
    changed();
}

CheckBox::CheckBox(FormModel& form, std::string caption, bool enabled, bool visible)
    : Control(form, std::move(caption), enabled, visible)
{
}

void CheckBox::setValue(int value)
{
    if (value_ == value)
        return;
    value_ = value;
    changed();
    if (rule_)
        rule_();
}

// The first selection is taken as given, without a range check, a notice or a rule; -1 starts with
// none.
OptionGroup::OptionGroup(FormModel& form, std::initializer_list<std::string> captions, int selected)
    : form_(form), selected_(selected)
{
    for (const std::string& caption : captions)
        options_.emplace_back(form, caption);
}

void OptionGroup::select(int index)
{
    if (index < 0 || index >= count() || selected_ == index)
        return;
    selected_ = index;
    form_.changed();
    if (rule_)
        rule_(index);
}

void OptionGroup::clear(int index)
{
    if (selected_ != index)
        return;
    selected_ = -1;
    form_.changed();
}

ListBox::ListBox(FormModel& form, std::vector<std::string> entries)
    : Control(form, {}), entries_(std::move(entries))
{
}

void ListBox::setIndex(int index)
{
    // Position -1 is let through and takes the choice away. This runs the rule, unlike
    // OptionGroup::clear.
    if (index < -1 || index >= int(entries_.size()) || index_ == index)
        return;
    index_ = index;
    changed();
    if (rule_)
        rule_();
}

// Looks at one key at a time, so a text such as "1.2.3" gets through; whoever reads the box must
// check the whole text.
bool numberKeyAccepted(char key) { return (key >= '0' && key <= '9') || key == '\b' || key == '.'; }

} // namespace harlo
