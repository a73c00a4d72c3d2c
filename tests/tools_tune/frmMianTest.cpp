/*
 * Drives the tuning window through its widgets, found by object name, against a simulated card,
 * and checks the labels, buttons, prompts and result file that follow. Each test chooses its card
 * first, builds the rules with tuning() and hands them to the window, so the rules are declared
 * before the window and outlive it. A click on cmdFind runs the whole seek before click() returns,
 * which is why the checks can stand right after it.
 */
#include "frmMian.h"

#include "TuningTesting.h"

#include "SystemFile.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace harlo {
namespace {

using testing::cardConfig;

class frmMianTest : public testing::TuningTest {
protected:
    // A name without a widget of the asked type fails the test under that name, but the null
    // pointer is still returned, because EXPECT does not end the test.
    template <typename Widget>
    Widget* child(const QWidget& window, const char* name)
    {
        auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Grabs the window as it stands at the call, and fails the test when the picture cannot be
    // saved.
    void screenshot(QWidget& window, const char* name)
    {
        const QString path = QStringLiteral(HARLO_TUNE_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
    }
};

TEST_F(frmMianTest, SeekNowShowsTheValueAndItsIterationsAndOffersTheUpdate)
{
    SimCardConfig config = cardConfig(SimFamily::Dataq);
    // 500 Hz off a round 16 MHz, so the 16000500 expected below shows a measured value rather than
    // a nominal one.
    config.baseClock = 16000500.0;
    useCard(config);
    auto tool = tuning();
    frmMian window(*tool);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Frequency tuning for HARLO");
    EXPECT_TRUE(child<QRadioButton>(window, "OptFreq_3")->isChecked()) << "Exacq is the default";
    EXPECT_TRUE(child<QRadioButton>(window, "Opttime_1")->isChecked()) << "2 minutes is the default";
    EXPECT_TRUE(child<QRadioButton>(window, "OptSFreq_0")->isChecked());
    // isVisible() is true only for a widget whose window is shown, so these checks need the show()
    // above.
    EXPECT_TRUE(child<QRadioButton>(window, "OptSFreq_2")->isVisible()) << "400 Hz is shown";
    EXPECT_FALSE(child<QRadioButton>(window, "OptFreq_2")->isVisible());
    EXPECT_FALSE(child<QRadioButton>(window, "OptFreq_4")->isVisible());
    QPushButton* update = child<QPushButton>(window, "cmdUpdate");
    EXPECT_TRUE(update->isVisible());
    EXPECT_FALSE(update->isEnabled()) << "nothing found yet";

    // The window starts on the Exacq option while this card is a Dataq one, so the fitting option
    // has to be clicked before the seek.
    child<QRadioButton>(window, "OptFreq_0")->click();
    child<QRadioButton>(window, "Opttime_0")->click();
    child<QPushButton>(window, "cmdFind")->click();
    EXPECT_EQ(child<QLabel>(window, "lblCap_3")->text(), "16000500");
    EXPECT_EQ(child<QLabel>(window, "lblCap_4")->text(), "60");
    EXPECT_EQ(child<QLabel>(window, "lblCap_5")->text(), "Frequency found (Hz) :");
    EXPECT_TRUE(update->isEnabled());
    EXPECT_TRUE(child<QPushButton>(window, "cmdFind")->isEnabled());
    screenshot(window, "frmMian");
    window.close();
}

TEST_F(frmMianTest, TheDemonstrationsExacqCardAsTheReadmeTriesIt)
{
    useDemonstrationCard();
    auto tool = tuning();
    frmMian window(*tool);
    window.show();
    // The card option stays at its Exacq default, which fits this card; just the seek time is
    // changed.
    child<QRadioButton>(window, "Opttime_0")->click();
    child<QPushButton>(window, "cmdFind")->click();
    EXPECT_EQ(child<QLabel>(window, "lblCap_3")->text(), "20000480") << "the figure the README gives";
    EXPECT_EQ(child<QLabel>(window, "lblCap_4")->text(), "60");
    screenshot(window, "frmMian_demo_exacq");
    window.close();
    EXPECT_TRUE(prompt->records().empty());
}

TEST_F(frmMianTest, TheDefaultExacqOptionOnAnNiDaqCardNamesTheOptionsForItAndTheWindowStays)
{
    useCard(cardConfig(SimFamily::NiDaq));
    auto tool = tuning();
    frmMian window(*tool);
    window.show();
    // The answer is queued before the click, since the message comes up and is answered while
    // click() is still running.
    prompt->answer(PromptAnswer::Ok);
    child<QPushButton>(window, "cmdFind")->click();
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_TRUE(prompt->records()[0].text.contains("Choose \"16 MHz (Dataq ISA Card)\" or \"20 MHz (NI E Cards)\""))
        << prompt->records()[0].text.toStdString();
    EXPECT_TRUE(child<QPushButton>(window, "cmdFind")->isEnabled());

    // The same window then seeks with a fitting option, which shows that the refused attempt left
    // it usable.
    child<QRadioButton>(window, "OptFreq_1")->click();
    child<QRadioButton>(window, "Opttime_0")->click();
    child<QPushButton>(window, "cmdFind")->click();
    EXPECT_EQ(child<QLabel>(window, "lblCap_3")->text(), "20000000");
    window.close();
}

TEST_F(frmMianTest, TheCalModeHasNoUpdateAndWritesTheResultLineOnClose)
{
    useCard(cardConfig(SimFamily::Dataq));
    auto tool = tuning(true);
    frmMian window(*tool);
    window.show();
    EXPECT_FALSE(child<QPushButton>(window, "cmdUpdate")->isVisible());
    screenshot(window, "frmMian_Cal");
    // Closed without a seek, so the result line carries no value and just its line end is in the
    // file.
    window.close();
    EXPECT_EQ(readSystemFile(Paths::inSystem(Paths::TunedFrequencyFile)), "\r\n");
}

} // namespace
} // namespace harlo
