#include "QtSetupFormViews.h"

#include "FixedValuesModel.h"
#include "SetupForms.h"
#include "WindowPlacement.h"
#include "frmFixedValues.h"
#include "frmHeaderFooter.h"
#include "frmSetup.h"
#include "frmSetup2.h"
#include "frmTestList.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>

namespace harlo {
namespace {

// Shows the window modal, waiting for it when asked to.
void showModal(QDialog* dialog, bool wait)
{
    dialog->setModal(true);
    if (wait)
        dialog->exec();
    else
        dialog->show();
}

// Lets the window go: it shows nothing of its model any more.
template <typename Window>
void letGo(QPointer<Window>& window)
{
    if (!window)
        return;
    window->detach();
    window->hide();
    window->deleteLater();
    window = nullptr;
}

// The question about values just measured goes in front of the window it
// belongs to, centred on it. The values are shown above that centre, clear
// of the question, in a window that takes no focus (which would make it the
// question's owner, centred on it): the operator reads them while
// answering.
constexpr int QuestionClearance = 90;

void showAboveTheQuestion(QWidget& window)
{
    window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window.show();
    const QWidget* owner = window.parentWidget();
    if (!owner)
        return;
    const QRect frame = window.frameGeometry();
    const QPoint centre = owner->window()->frameGeometry().center();
    placeWindowFrame(window, {centre.x() - frame.width() / 2, centre.y() - QuestionClearance - frame.height()});
}

} // namespace

QtSetupFormViews::QtSetupFormViews(std::function<QMdiArea*()> mdiArea, bool modalLoops)
    : mdiArea_(std::move(mdiArea)), modalLoops_(modalLoops)
{
}

QtSetupFormViews::~QtSetupFormViews()
{
    for (QWidget* window : std::initializer_list<QWidget*>{setup_, setup2_, fixedValues_, testList_, headerFooter_})
        delete window;
}

// A dialog opened from a modal one belongs to it: the modal one would
// block it otherwise.
QWidget* QtSetupFormViews::dialogParent() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QMdiArea* area = mdiArea_ ? mdiArea_() : nullptr;
    return area ? area->window() : nullptr;
}

void QtSetupFormViews::showSetupForm(SetupFormModel& model, bool maximised)
{
    if (!setup_) {
        setup_ = new frmSetup(model);
        if (QMdiArea* area = mdiArea_ ? mdiArea_() : nullptr)
            setupFrame_ = area->addSubWindow(setup_);
    }
    QWidget* window = setupFrame_ ? static_cast<QWidget*>(setupFrame_) : setup_;
    if (maximised)
        window->showMaximized();
    else
        window->show();
    window->raise();
}

void QtSetupFormViews::closeSetupForm()
{
    if (setup_)
        setup_->detach();
    if (setupFrame_) {
        setupFrame_->hide();
        setupFrame_->deleteLater();
        setupFrame_ = nullptr;
        setup_ = nullptr;
        return;
    }
    letGo(setup_);
}

void QtSetupFormViews::showAdditionalSetup(AdditionalSetupModel& model, bool modal)
{
    if (!setup2_)
        setup2_ = new frmSetup2(model, [this] { return !forms_ || forms_->closeAdditionalSetup(); }, dialogParent());
    if (modal)
        showModal(setup2_, modalLoops_);
    else
        setup2_->show();
}

void QtSetupFormViews::closeAdditionalSetup() { letGo(setup2_); }

void QtSetupFormViews::showFixedValues(FixedValuesModel& model)
{
    letGo(fixedValues_);
    fixedValues_ = new frmFixedValues(model, dialogParent());
    if (model.OpenMode == "Got Fixed")
        showAboveTheQuestion(*fixedValues_);
    else
        fixedValues_->show();
}

void QtSetupFormViews::closeFixedValues() { letGo(fixedValues_); }

void QtSetupFormViews::showTestList(TestListModel& model)
{
    letGo(testList_);
    testList_ = new frmTestList(model, dialogParent());
    showModal(testList_, modalLoops_);
}

void QtSetupFormViews::closeTestList() { letGo(testList_); }

void QtSetupFormViews::showHeaderFooter(HeaderFooterModel& model)
{
    letGo(headerFooter_);
    headerFooter_ = new frmHeaderFooter(model, [this] { return !forms_ || forms_->closeHeaderFooter(); },
                                        dialogParent());
    headerFooter_->setWindowFlag(Qt::Dialog);
    headerFooter_->show();
}

void QtSetupFormViews::closeHeaderFooter() { letGo(headerFooter_); }

} // namespace harlo
