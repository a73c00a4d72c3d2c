#pragma once

#include "MenuModel.h"

#include <QObject>
#include <functional>
#include <map>
#include <string>

class QAction;
class QMenu;
class QMenuBar;

namespace harlo {

// Builds the window's menu bar from the menu model and keeps every action's
// enabled, visible and checked state equal to the model's.
class MenuBarBinding final : public QObject {
    Q_OBJECT
public:
    using ClickHandler = std::function<void(const std::string& name)>;

    MenuBarBinding(MenuModel& model, QMenuBar* bar, ClickHandler onClick);
    ~MenuBarBinding() override;

    // The action of an entry (for a menu, its menu action).
    QAction* action(const std::string& name) const;

private:
    void apply(const MenuModel::Entry& entry);

    MenuModel& model_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
};

} // namespace harlo
