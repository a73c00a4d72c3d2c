/*
 * Lines up six buttons and sends their clicks, and those made by calling click directly, through
 * one handler. What the handler throws as a std::exception stops at click and becomes a message,
 * so it does not unwind into Qt's event loop. The bar keeps no run state of its own: showFrom
 * copies visibility and enabling from the model each time it is called.
 */
#include "TestButtonBar.h"

#include "ProgramInfo.h"
#include "Prompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <exception>

namespace harlo {
namespace {

constexpr std::array<const char*, 6> ButtonCaptions{"&Start", "St&op", "P&ower", "&Report", "&Pause", "&Continue"};
constexpr std::array<const char*, 6> Names{"cmdGraphics_0", "cmdGraphics_1", "cmdGraphics_2",
                                           "cmdGraphics_3", "cmdGraphics_4", "cmdGraphics_5"};

} // namespace

TestButtonBar::TestButtonBar(ClickHandler handler, QWidget* parent) : QWidget(parent), handler_(std::move(handler))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QPushButton(QString::fromLatin1(ButtonCaptions[i]), this);
        buttons_[i]->setObjectName(QString::fromLatin1(Names[i]));
        // i is captured by value, since the loop variable is gone when a click arrives.
        connect(buttons_[i], &QPushButton::clicked, this, [this, i] { click(i); });
        layout->addWidget(buttons_[i]);
    }
    buttons_[PowerButton]->setToolTip(QStringLiteral("Click here to toggle the power on/off"));
    layout->addStretch();
}

void TestButtonBar::showFrom(const std::array<TestWindowModel::Button, 6>& cmdGraphics)
{
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setVisible(cmdGraphics[i].Visible);
        buttons_[i]->setEnabled(cmdGraphics[i].Enabled);
    }
}

void TestButtonBar::click(std::size_t button)
{
    try {
        handler_(button);
    } catch (const std::exception& error) {
        // Override cursors form a stack, so one restore is not enough after nested ones; the box
        // then opens with the normal pointer.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Prompt::instance().message(QString::fromLatin1(ProgramInfo::Title), QString::fromLocal8Bit(error.what()),
                                   PromptButtons::Ok, PromptIcon::Information);
    }
}

} // namespace harlo
