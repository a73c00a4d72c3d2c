#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace harlo {

// The main window's menu tree and the state of every entry: enabled, visible
// and checked. The window's menu bar only mirrors it, so the rules that change
// the state run and are tested without widgets.
class MenuModel {
public:
    struct Entry {
        std::string name;    // the control's name, "mnuRecall_n_3" for element 3 of an array
        std::string parent;  // the menu that holds it; empty for a top-level menu
        std::string caption; // with '&' before the access key
        std::string shortcut;
        bool checkable = false;
        bool enabled = true;
        bool visible = true;
        bool checked = false;
    };

    // The tree of the main window with its start states.
    static MenuModel standard();

    // The name of element index of a control array.
    static std::string element(std::string_view array, int index);

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry& entry(std::string_view name) const;
    bool contains(std::string_view name) const;

    bool enabled(std::string_view name) const { return entry(name).enabled; }
    bool visible(std::string_view name) const { return entry(name).visible; }
    bool checked(std::string_view name) const { return entry(name).checked; }
    void setEnabled(std::string_view name, bool enabled);
    void setVisible(std::string_view name, bool visible);
    void setChecked(std::string_view name, bool checked);

    // Checks element index of the array and unchecks the others.
    void checkOnly(std::string_view array, int index);
    int count(std::string_view array) const;

    // Called after every change of an entry's state.
    void setObserver(std::function<void(const Entry&)> observer) { observer_ = std::move(observer); }

private:
    void add(Entry entry);
    Entry& find(std::string_view name);
    template <typename Member>
    void change(std::string_view name, Member member, bool value);

    std::vector<Entry> entries_;
    std::function<void(const Entry&)> observer_;
};

} // namespace harlo
