/*
 * Builds the main window's menu tree as one flat list of named entries and applies the later
 * changes to their state. standard() adds a menu before the entries that name it as parent, so a
 * walk from front to back meets each menu before its contents. After that an entry is found by its
 * name in a linear search, and a change of state goes through change(), which informs the
 * observer. The elements of a control array are ordinary entries; only the spelling of their names
 * ties them together.
 */
#include "MenuModel.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace harlo {
namespace {

// One row of the tables in standard(). The braces fill the fields by position, and the flags run
// enabled, checkable, checked here, while MenuModel::Entry puts checkable before enabled. A row
// such as {"mnuEditSetup", "Edit Test &Setup", "", false} is therefore a disabled entry, not an
// uncheckable one.
struct Item {
    const char* name;
    const char* caption;
    const char* shortcut = "";
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

struct ArrayMenu {
    const char* name;    // the submenu
    const char* caption;
    const char* element; // the control array inside it
    // Refers to an array that lives only as long as the braces that made it, so an ArrayMenu is
    // used up within the call it is passed to.
    std::initializer_list<const char*> captions;
    // Counted from 0. A value outside the captions would leave the array with no checked element.
    int checkedIndex;
    // Goes to the submenu's own entry; its elements are added enabled in either case.
    bool enabled = true;
};

} // namespace

// The adding loop in standard(), count() and checkOnly() all spell element names through this
// function, so the form can change here without parting them.
std::string MenuModel::element(std::string_view array, int index)
{
    return std::string(array) + '_' + std::to_string(index);
}

MenuModel MenuModel::standard()
{
    MenuModel model;
    auto menu = [&](const char* name, const char* caption) { model.add({name, "", caption, "", false, true, true, false}); };
    auto items = [&](const char* parent, std::initializer_list<Item> list) {
        for (const Item& item : list)
            model.add({item.name, parent, item.caption, item.shortcut, item.checkable, item.enabled, true,
                       item.checked});
    };
    auto arrayMenu = [&](const ArrayMenu& sub) {
        model.add({sub.name, "mnuOptions", sub.caption, "", false, sub.enabled, true, false});
        // The index in the name follows the position of the caption. A caption inserted in the
        // middle renumbers the ones after it, and code that uses an element's number must follow.
        int index = 0;
        for (const char* caption : sub.captions) {
            model.add({element(sub.element, index), sub.name, caption, "", true, true, true,
                       index == sub.checkedIndex});
            ++index;
        }
    };

    menu("mnuFile", "&File");
    items("mnuFile", {{"mnuFileNew", "&New Test", "Ctrl+N"},
                      {"mnuFileOpen", "&Open data file", "Ctrl+O"},
                      {"mnuFileOpenSeup", "Open setup file"},
                      {"mnuFileClose", "&Close"},
                      {"mnuSaveSetup", "Save &Test setup"},
                      {"mnuFileSave", "&Save test data", "Ctrl+S"},
                      {"mnuFileSaveAs", "Save test data &As"},
                      {"mnuFileOpenReport", "Open &report"},
                      {"mnuFilePrintReport", "&Print report"},
                      {"mnuFileExit", "E&xit"}});
    menu("mnuEdit", "&Edit");
    items("mnuEdit", {{"mnuCopyTop", "Copy &Top Graph"},
                      {"mnuCopyBottom", "Copy &Bottom Graph"},
                      {"mnuEditSetup", "Edit Test &Setup", "", false},
                      {"mnuEditHF", "Edit &Header"}});
    menu("mnuView", "&View");
    items("mnuView", {{"mnuViewSetup", "Test Set &up"},
                      {"mnuViewTestList", "Test &List"},
                      {"mnuCalHistory", "Calibration Info"},
                      {"mnuStatusWindow", "Test &Status"}});
    menu("mnuOptions", "&Options");
    items("mnuOptions", {{"mnuNewRef", "&Get a new reference for each test", "", true, true, true},
                         {"mnuASCII", "&Generate ASCII files at the end of test", "", true, true, true},
                         {"mnuShowBanner", "Show banner at the end of test", "", true, true, true}});
    model.add({"mnuPower", "mnuOptions", "Power on/off control", "", false, true, true, false});
    items("mnuPower", {{"mnuP1", "Manual on and off", "", true, true, true},
                       {"mnuP2", "Auto on and off", "", true, true, false},
                       {"mnuP3", "Auto on but manual off", "", true, true, false}});
    arrayMenu({"mnuRecallType", "&Recall type", "mnuRecallType_n",
               {"Every window", "Every failed/distorted window", "Every failed source window",
                "Every failed current window"},
               0});
    // The last argument is an index, not a size: 6 picks the seventh caption, "1000".
    arrayMenu({"mnuRecallSize", "Recall Size", "mnuRecall_n", {"0", "20", "50", "100", "200", "500", "1000"}, 6});
    arrayMenu({"mnuHistXlabel", "History x axis label", "mnuHistX", {"Window #", "Window Time"}, 0});
    arrayMenu({"mnuHistLength", "History length", "mnuHistLen_n",
               {"0 pts", "100 pts", "200 pts", "500 pts", "1000 pts", "2000 pts"}, 4, false});
    arrayMenu({"mnuReplayDelay", "Replay Delay", "mnuReplayDelay_n",
               {"0.0 seconds", "0.2 seconds", "0.5 seconds", "1.0 second", "2.0 seconds", "5.0 seconds"}, 0});
    // Index 3 starts the rate at "Every 5 acquisitions".
    arrayMenu({"mnuDisplayRate", "Display Rate", "mnuDisplayRate_n",
               {"Every acquisition", "Every 2 acquisitions", "Every 3 acquisitions", "Every 5 acquisitions",
                "Every 10 acquisitions", "Every 25 acquisitions", "Every 50 acquisitions", "Every 100 acquisitions",
                "Every 250 acquisitions", "Every 500 acquisitions", "All the way to end"},
               3});
    menu("mnuTest", "&Test");
    items("mnuTest", {{"mnuTestPerform", "&Perform a new test"},
                      {"mnuTestReplay", "&Replay an existing test", "", false},
                      {"mnuSelTestList", "Select a setup from Test List"},
                      {"mnuFixedValues", "Edit/View fixed references"},
                      {"mnuHarmsData", "Current Harmonics"},
                      {"mnuVHarmData", "Voltage Harmonics"},
                      {"mnuParamData", "Parameters data"}});
    menu("mnuHelp", "&Help");
    items("mnuHelp", {{"mnuHelpContents", "&Contents"}, {"mnuHelpSearch", "&Search"}, {"mnuHelpAbout", "&About"}});
    return model;
}

// Names are the only key for a lookup, so a second entry of the same name could never be reached;
// it is refused before the list changes. The observer is not told of additions.
void MenuModel::add(Entry entry)
{
    if (contains(entry.name))
        throw std::logic_error("menu entry named twice: " + entry.name);
    entries_.push_back(std::move(entry));
}

bool MenuModel::contains(std::string_view name) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

// Shares the search of find(), which itself changes nothing; the cast only removes the const that
// find() lacks. An unknown name throws std::out_of_range here, and so also from enabled(),
// visible() and checked().
const MenuModel::Entry& MenuModel::entry(std::string_view name) const
{
    return const_cast<MenuModel*>(this)->find(name);
}

MenuModel::Entry& MenuModel::find(std::string_view name)
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end())
        throw std::out_of_range("no menu entry named " + std::string(name));
    return *it;
}

// member points to one of Entry's bool fields, so the three setters share this one path. Setting
// the value an entry already has returns without a call, which also ends the round when an
// observer writes the same value back.
template <typename Member>
void MenuModel::change(std::string_view name, Member member, bool value)
{
    Entry& e = find(name);
    if (e.*member == value)
        return;
    // Stored before the observer runs, so an observer that reads the model sees the new state.
    e.*member = value;
    if (observer_)
        observer_(e);
}

void MenuModel::setEnabled(std::string_view name, bool enabled) { change(name, &Entry::enabled, enabled); }
void MenuModel::setVisible(std::string_view name, bool visible) { change(name, &Entry::visible, visible); }
void MenuModel::setChecked(std::string_view name, bool checked) { change(name, &Entry::checked, checked); }

// Probes the names from element 0 upwards and stops at the first one missing. With elements 0, 1
// and 3 it would return 2, so an array must be numbered without gaps. An unknown array gives 0.
int MenuModel::count(std::string_view array) const
{
    int n = 0;
    while (contains(element(array, n)))
        ++n;
    return n;
}

void MenuModel::checkOnly(std::string_view array, int index)
{
    const int n = count(array);
    // Checked before the loop, since an index outside the array would otherwise uncheck every
    // element.
    if (index < 0 || index >= n)
        throw std::out_of_range("no element " + std::to_string(index) + " in " + std::string(array));
    // Only entries whose state differs reach the observer. Going from element 4 to element 1
    // reports 1 as checked and then 4 as unchecked, so for a moment two are checked; going
    // upwards, for a moment none is.
    for (int i = 0; i < n; ++i)
        setChecked(element(array, i), i == index);
}

} // namespace harlo
