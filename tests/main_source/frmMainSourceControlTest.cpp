/*
 * Drives the source control panel through its real widgets against the fixture's simulated source.
 * Clicks and typed text go in at the window, and the results are read back from its labels and
 * from the state of the source. One test goes in through clsSourceControl instead, which works on
 * the same panel, link and state. The panel is never shown unless a test shows it, and the trace
 * window it can open is a separate object that has to be cleared away separately.
 */
#include "SourceFixture.h"
#include "clsSourceControl.h"
#include "frmMainSourceControl.h"
#include "frmViewer.h"

#include <QApplication>
#include <QTest>
#include <cstring>

namespace harlo {
namespace {

class ControlPanelWindow : public testing::SourceFixture {
protected:
    ControlPanelWindow() { std::memset(&setup, 0, sizeof setup); }
    // The trace window is not a member, so it is deleted here, while the panel and the fixture's
    // link still exist. Without one the pointer is null and the delete does nothing.
    ~ControlPanelWindow() override { delete frmViewer::existing(); }

    template <typename T>
    T* control(const char* name)
    {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    setup_struct setup {};
    frmMainSourceControl window {link, state};
};

TEST_F(ControlPanelWindow, ShowsItsDesignTimeTexts)
{
    EXPECT_EQ(window.windowTitle(), "HARLO ZARN Source Control");
    EXPECT_EQ(control<QLineEdit>("txtNom_0")->text(), "100");
    EXPECT_EQ(control<QLineEdit>("txtNom_1")->text(), "50");
    EXPECT_EQ(control<QLineEdit>("txtNom_2")->text(), "2");
    EXPECT_EQ(control<QPushButton>("cmdIdentify")->text(), "Indentify");
    EXPECT_EQ(control<QPushButton>("cmdErorr")->text(), "Error Check");
    EXPECT_EQ(control<QLabel>("lblStatus")->text(), "Status");
    EXPECT_EQ(control<QLabel>("qv_lbl1")->text(), "Setting up power source....");
    EXPECT_FALSE(window.isVisible()) << "made hidden";
}

TEST_F(ControlPanelWindow, FindsTheSourceAndShowsWhereItIs)
{
    control<QPushButton>("cmdIdentify")->click();
    EXPECT_EQ(control<QLabel>("lblStatus")->text(), "IEEE-488 # 5");
    EXPECT_TRUE(control<QRadioButton>("optInterface_1")->isChecked());
    EXPECT_EQ(control<QLineEdit>("txtAddress")->text(), "5");
    EXPECT_TRUE(control<QPushButton>("cmdIdentify")->isEnabled());

    // A click on an option shows what the scan found, nothing else.
    control<QRadioButton>("optInterface_2")->click();
    EXPECT_TRUE(control<QRadioButton>("optInterface_1")->isChecked());

    control<QPushButton>("cmdErorr")->click();
    EXPECT_EQ(control<QLabel>("lblStatus")->text(), "No Error");
}

TEST_F(ControlPanelWindow, TypedNominalValuesAreProgrammed)
{
    control<QPushButton>("cmdIdentify")->click();
    source().execute("outp 1");
    QLineEdit* voltage = control<QLineEdit>("txtNom_0");
    voltage->clear();
    // Typed key by key, as a user would, after the old text is cleared; otherwise the digits would
    // join the 100 already there.
    QTest::keyClicks(voltage, "120");
    control<QPushButton>("cmdProgram")->click();
    EXPECT_EQ(source().state().phases[0].voltage, 120);
    // Nobody typed a current: 2 is the first text of txtNom_2, so untouched fields are programmed
    // too.
    EXPECT_EQ(source().state().current, 2);
}

TEST_F(ControlPanelWindow, FacadeFindsSwitchesAndSetsTheImpedance)
{
    setup.Interface_method = 2;
    setup.test_cat = HARLO_TEST_FLICKER;
    setup.cal.System_code = 3;
    setup.cal.Imp_pair[0] = {0.4f, 0.25f};
    SourceControlInputs inputs;
    inputs.setup = &setup;
    inputs.SourceVoltage = 230;
    inputs.SourceFrequency = 50;
    inputs.CurrentLimit = 10;
    clsSourceControl facade(window.panel(), state, link, inputs);

    EXPECT_EQ(facade.check_source(), 2);
    EXPECT_EQ(control<QLineEdit>("txtNom_0")->text(), "230");
    EXPECT_FALSE(window.isVisible());

    EXPECT_EQ(facade.turn_power_on(clsSourceControl::True), 1);
    EXPECT_TRUE(source().state().output);
    EXPECT_EQ(facade.check_power_on(), 1);
    // Here -1 comes with a successful switch-off, as the next line shows, so callers must not take
    // it for a failure.
    EXPECT_EQ(facade.turn_power_on(0), -1);
    EXPECT_FALSE(source().state().output);

    // Both go in as 0, yet the source ends up with 0.4 and 0.25, so the values programmed are
    // those of Imp_pair[0] in the setup.
    float r = 0;
    float x = 0;
    facade.set_source_impedence(r, x);
    EXPECT_TRUE(source().state().impedanceOn);
    EXPECT_FLOAT_EQ(float(source().state().phases[0].impedanceReal), 0.4f);
    EXPECT_FLOAT_EQ(float(source().state().phases[0].impedanceReactive), 0.25f);
    EXPECT_FALSE(source().state().levelControl);
}

TEST_F(ControlPanelWindow, ViewBusShowsTheTraceAndClosingThePanelTakesItAlong)
{
    control<QPushButton>("cmdViewer")->click();
    ASSERT_NE(frmViewer::existing(), nullptr);
    EXPECT_TRUE(frmViewer::existing()->isVisible());
    frmViewer::existing()->showMinimized();
    window.panel().qv_view_bus();
    EXPECT_FALSE(frmViewer::existing()->isMinimized());

    window.show();
    control<QLineEdit>("txtNom_0")->setText("999");
    window.panel().controls.txtNom[0] = "999";
    window.close();
    // Qt carries out a deleteLater only when its event is delivered, and no event loop runs here,
    // so the event is sent by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmViewer::existing(), nullptr);
    EXPECT_EQ(control<QLineEdit>("txtNom_0")->text(), "100") << "back to its first texts";
}

} // namespace
} // namespace harlo
