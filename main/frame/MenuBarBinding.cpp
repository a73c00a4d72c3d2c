/*
 * Creates a Qt menu or action for each model entry and then keeps them in step with the model. A
 * click goes from the action to the handler, and model changes come back through the observer to
 * apply. The model must list a parent before its children, and must outlive the binding, which
 * calls it once more when destroyed.
 */
#include "MenuBarBinding.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

namespace harlo {
namespace {

QString menuText(const std::string& utf8) { return QString::fromStdString(utf8); }

bool hasChildren(const MenuModel& model, const std::string& name)
{
    for (const MenuModel::Entry& e : model.entries())
        if (e.parent == name)
            return true;
    return false;
}

} // namespace

MenuBarBinding::MenuBarBinding(MenuModel& model, QMenuBar* bar, ClickHandler onClick)
    : QObject(bar), model_(model)
{
    for (const MenuModel::Entry& entry : model.entries()) {
        QAction* action = nullptr;
        if (hasChildren(model, entry.name)) {
            QMenu* menu = entry.parent.empty() ? bar->addMenu(menuText(entry.caption))
                                               : menus_.at(entry.parent)->addMenu(menuText(entry.caption));
            menu->setObjectName(menuText(entry.name));
            menus_[entry.name] = menu;
            action = menu->menuAction();
        } else {
            // A leaf needs a parent already present in menus_; at throws for a leaf on the top
            // level.
            action = menus_.at(entry.parent)->addAction(menuText(entry.caption));
            action->setCheckable(entry.checkable);
            if (!entry.shortcut.empty())
                action->setShortcut(QKeySequence(menuText(entry.shortcut)));
            const std::string name = entry.name;
            connect(action, &QAction::triggered, this, [this, name, onClick] {
                onClick(name);
                apply(model_.entry(name)); // a click toggles the action; the model decides
            });
        }
        action->setObjectName(menuText(entry.name));
        actions_[entry.name] = action;
        // apply finds the action through actions_, so it has to be entered there first.
        apply(entry);
    }
    model_.setObserver([this](const MenuModel::Entry& entry) { apply(entry); });
}

// The observer captures this, so it must be removed before the binding is gone.
MenuBarBinding::~MenuBarBinding() { model_.setObserver(nullptr); }

QAction* MenuBarBinding::action(const std::string& name) const
{
    const auto it = actions_.find(name);
    if (it == actions_.end())
        throw std::out_of_range("no menu action named " + name);
    return it->second;
}

void MenuBarBinding::apply(const MenuModel::Entry& entry)
{
    const auto it = actions_.find(entry.name);
    if (it == actions_.end())
        return;
    QAction* action = it->second;
    action->setEnabled(entry.enabled);
    action->setVisible(entry.visible);
    // setChecked does not emit triggered, so this cannot call the click handler again.
    if (action->isCheckable())
        action->setChecked(entry.checked);
}

} // namespace harlo
