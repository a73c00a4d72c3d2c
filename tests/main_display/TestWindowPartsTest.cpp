// The parts the two test windows share: the buttons with their error box,
// the test information boxes, the recall slider with its move buttons, the
// one-shot redraw and the readouts bound to the run's window controls.

#include "Prompt.h"
#include "ReadoutControl.h"
#include "RecallSliderBar.h"
#include "RedrawTimer.h"
#include "TestButtonBar.h"
#include "TestInfoBoxes.h"
#include "Text.h"
#include "WindowReadouts.h"
#include "harlo_records_setup.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace harlo {
namespace {

// A prompt that answers every message with OK and keeps what it was asked.
struct PromptFixture : ::testing::Test {
    // Borrowed: Prompt::install takes over the owning pointer, so use this one only until TearDown
    // installs the next prompt.
    ScriptedPrompt* prompt = nullptr;
    void SetUp() override
    {
        auto scripted = std::make_unique<ScriptedPrompt>();
        prompt = scripted.get();
        Prompt::install(std::move(scripted));
    }
    // A fresh prompt takes over, so that answers and records of this test cannot reach the next
    // one.
    void TearDown() override { Prompt::install(std::make_unique<ScriptedPrompt>()); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& record : prompt->records())
            texts.push_back(record.text.toStdString());
        return texts;
    }
};

using TestButtonBarTest = PromptFixture;

// The handler throws out of a click. The bar has to catch that, show the exception's text in one
// message and undo the wait cursor that the handler left set.
TEST_F(TestButtonBarTest, AFailingClickSaysWhyAndPutsThePointerBack)
{
    std::vector<std::size_t> clicked;
    TestButtonBar bar([&](std::size_t button) {
        clicked.push_back(button);
        if (button == ReportButton) {
            // Override cursors form an application-wide stack, and the throw leaves this one on
            // it.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            throw std::runtime_error("The report template is missing.");
        }
    });
    // Queued beforehand, because click() runs the handler and the error message before it returns.
    prompt->answer(PromptAnswer::Ok);
    bar.button(StartButton)->click();
    bar.button(ReportButton)->click();
    EXPECT_EQ(clicked, (std::vector<std::size_t>{StartButton, ReportButton}));
    ASSERT_EQ(prompt->records().size(), 1u);
    EXPECT_EQ(prompt->records()[0].text, QStringLiteral("The report template is missing."));
    EXPECT_EQ(prompt->records()[0].icon, PromptIcon::Information);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The bar is never shown, so the checks ask isHidden(), which reflects an explicit hide;
// isVisible() would be false for each button here.
TEST(TestButtonBar, ShowsTheButtonsAsTheRunSetsThem)
{
    TestButtonBar bar([](std::size_t) {});
    std::array<TestWindowModel::Button, 6> buttons{};
    buttons[StartButton].Visible = false;
    buttons[PowerButton].Enabled = false;
    bar.showFrom(buttons);
    EXPECT_TRUE(bar.button(StartButton)->isHidden());
    EXPECT_FALSE(bar.button(StopButton)->isHidden());
    EXPECT_FALSE(bar.button(PowerButton)->isEnabled());
    EXPECT_EQ(bar.button(PowerButton)->text(), QStringLiteral("P&ower"));
    EXPECT_EQ(bar.button(PowerButton)->toolTip(), QStringLiteral("Click here to toggle the power on/off"));
}

// The boxes write into setup, which is declared ahead of them and so is destroyed after them.
struct InfoBoxesTest : PromptFixture {
    setup_struct setup{};
    int changes = 0;
    std::unique_ptr<TestInfoBoxes> boxes;
    // This override replaces the fixture's SetUp, so it has to call it, or prompt would stay null.
    void SetUp() override
    {
        PromptFixture::SetUp();
        putFixedField(setup.test_input.EUT, "  Lamp 12  ");
        putFixedField(setup.test_input.customer, "Norvale");
        setup.test_input.margin = 100;
        setup.test_input.duration = 2.5f;
        boxes = std::make_unique<TestInfoBoxes>(setup, [this] { ++changes; });
        boxes->load();
        // Counting starts after the load, so a test sees only the changes from its own edits.
        changes = 0;
    }
    QLineEdit* box(TestInfoBoxes::Box b) const { return boxes->txttestSetup(b); }
};

// The load writes the trimmed text back as well: "Lamp 12" fills indexes 0 to 6 of the field, so
// index 7 holds the first padding blank.
TEST_F(InfoBoxesTest, TheLoadShowsTheSetupTrimmedAndKeepsItTrimmed)
{
    EXPECT_EQ(box(TestInfoBoxes::EUT)->text(), QStringLiteral("Lamp 12"));
    EXPECT_EQ(getFixedField(setup.test_input.EUT), "Lamp 12");
    EXPECT_EQ(setup.test_input.EUT[7], ' ') << "padded with blanks";
    EXPECT_EQ(box(TestInfoBoxes::Margin)->text(), QStringLiteral("100"));
    EXPECT_EQ(box(TestInfoBoxes::Duration)->text(), QStringLiteral("2.5"));
}

// The comment field holds 160 characters, so 200 typed ones lose the last 40. Text boxes write
// their field without calling the change callback, unlike the margin.
TEST_F(InfoBoxesTest, TextsGoIntoTheirFieldsCutToLength)
{
    box(TestInfoBoxes::Comment)->setText(QString(200, u'x'));
    EXPECT_EQ(getFixedField(setup.test_input.comment), std::string(160, 'x'));
    box(TestInfoBoxes::TestedBy)->setText(QStringLiteral("R. Imre"));
    EXPECT_EQ(getFixedField(setup.test_input.testby), "R. Imre");
    EXPECT_EQ(changes, 0) << "a text leaves the stored setup as it is";
}

// Unwanted characters are dropped silently, whether they come key by key or in one insert: "-a,5"
// leaves "5" and "1-2x3" leaves "123". Neither asks the prompt anything.
TEST_F(InfoBoxesTest, TheMarginTakesDigitsAndAPointOnly)
{
    box(TestInfoBoxes::Margin)->clear();
    EXPECT_EQ(setup.test_input.margin, 0) << "an empty margin is 0";
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(box(TestInfoBoxes::Margin), QStringLiteral("-a,5"));
    EXPECT_EQ(box(TestInfoBoxes::Margin)->text(), QStringLiteral("5"));
    EXPECT_EQ(setup.test_input.margin, 5);
    box(TestInfoBoxes::Margin)->clear();
    box(TestInfoBoxes::Margin)->insert(QStringLiteral("1-2x3"));
    EXPECT_EQ(box(TestInfoBoxes::Margin)->text(), QStringLiteral("123")) << "pasted characters dropped as well";
    EXPECT_TRUE(messages().empty());
}

// A text that cannot be taken as a number costs one message and its last character, then the rest
// is tried again. The margin accepts 4, 40, 400 and 4000 as they are typed; 40000 is refused and
// falls back to 4000.
TEST_F(InfoBoxesTest, ANumberThatDoesNotFitLosesItsLastCharacter)
{
    prompt->answer(PromptAnswer::Ok);
    box(TestInfoBoxes::Margin)->clear();
    QTest::keyClicks(box(TestInfoBoxes::Margin), QStringLiteral("40000"));
    EXPECT_EQ(messages(), std::vector<std::string>{"Invalid entry."});
    EXPECT_EQ(box(TestInfoBoxes::Margin)->text(), QStringLiteral("4000"));
    EXPECT_EQ(setup.test_input.margin, 4000);

    // Two answers for two refusals: "1.2.." is cut to "1.2.", which fails too, and then to "1.2",
    // which fits. With the margin's message that makes three.
    prompt->answer(PromptAnswer::Ok);
    prompt->answer(PromptAnswer::Ok);
    box(TestInfoBoxes::Duration)->setText(QStringLiteral("1.2.."));
    EXPECT_EQ(messages().size(), 3u) << "each shortened text is tried again";
    EXPECT_EQ(box(TestInfoBoxes::Duration)->text(), QStringLiteral("1.2"));
    EXPECT_FLOAT_EQ(setup.test_input.duration, 1.2f);
    // A lone point counts as zero.
    box(TestInfoBoxes::Duration)->setText(QStringLiteral("."));
    EXPECT_FLOAT_EQ(setup.test_input.duration, 0.0f);
    EXPECT_TRUE(prompt->allAnswersUsed());
}

// "Norvale" has 7 letters, so a selection of 7 from position 0 covers the word only once the
// leading blanks are gone from the box.
TEST_F(InfoBoxesTest, ABoxTakingTheFocusSelectsItsTextWithoutTheBlanksAround)
{
    box(TestInfoBoxes::Customer)->setText(QStringLiteral("  Norvale  "));
    // Sent straight to the box, so the test does not depend on a window being active.
    QFocusEvent focus(QEvent::FocusIn);
    QApplication::sendEvent(box(TestInfoBoxes::Customer), &focus);
    // Runs the event loop, so that a selection put off until after the focus event is made before
    // the checks.
    QTest::qWait(10);
    EXPECT_EQ(box(TestInfoBoxes::Customer)->selectionStart(), 0);
    EXPECT_EQ(box(TestInfoBoxes::Customer)->selectionLength(), 7);
}

TEST(InfoBoxes, TakeInputOnlyWhenEditable)
{
    setup_struct setup{};
    TestInfoBoxes boxes(setup, [] {});
    boxes.setEditable(false);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(boxes.txttestSetup(i)->isEnabled()) << i;
}

// Values set by showFrom must stay silent, or showing the run's state would come back as an
// operator's move.
TEST(RecallSliderBar, ReportsTheOperatorsMovesButNotTheRunsState)
{
    std::vector<std::string> reported;
    RecallSliderBar bar({[&](int p) { reported.push_back("scroll " + std::to_string(p)); },
                         [&](int p) { reported.push_back("change " + std::to_string(p)); },
                         [&](int b) { reported.push_back("move " + std::to_string(b)); }});
    std::array<bool, 6> moves{};
    moves.fill(true);
    bar.showFrom({1, 40, 40, true}, moves);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(bar.Slider()->maximum(), 40);
    EXPECT_EQ(bar.Slider()->value(), 40);
    EXPECT_EQ(bar.cmdMove(0)->text(), QStringLiteral("<<<"));
    EXPECT_EQ(bar.cmdMove(5)->text(), QStringLiteral(">>>"));

    bar.cmdMove(1)->click();
    // One page step takes the slider from 40 to 30. It is not held down, so this is reported as a
    // change without a scroll.
    bar.Slider()->triggerAction(QAbstractSlider::SliderPageStepSub);
    // While the slider is held, a new position is reported as a scroll and the value stays at 30.
    // Letting go makes 12 the value, which brings the change.
    bar.Slider()->setSliderDown(true);
    bar.Slider()->setSliderPosition(12);
    EXPECT_EQ(bar.Slider()->value(), 30) << "dragging alone loads nothing";
    bar.Slider()->setSliderDown(false);
    EXPECT_EQ(reported, (std::vector<std::string>{"move 1", "change 30", "scroll 12", "change 12"}));

    moves.fill(false);
    bar.showFrom({1, 40, 12, false}, moves);
    EXPECT_TRUE(bar.isHidden());
}

// Two requests before the timer fires share one draw. The further 60 ms wait is longer than the 25
// ms delay, so a second draw would show up in the count.
TEST(RedrawTimer, RequestsDrawOnce25msLater)
{
    int draws = 0;
    RedrawTimer reshow([&] { ++draws; });
    reshow.request();
    reshow.request();
    EXPECT_TRUE(reshow.Enabled());
    EXPECT_EQ(draws, 0);
    // Ends as soon as the draw happens; the long limit only allows for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return draws > 0; }, 1000));
    QTest::qWait(60);
    EXPECT_EQ(draws, 1);
    reshow.request();
    reshow.cancel();
    QTest::qWait(60);
    EXPECT_EQ(draws, 1) << "an unloaded window draws nothing";
}

// The model's captions count from 0 and the control's from 1: Caption[1] is read back as
// caption(2), and Caption[3] as caption(4). A name the model leaves unset comes from the design.
TEST(WindowReadouts, ShowTheRunsReadingsAndTheDesignsNames)
{
    TestWindowModel model = TestWindowModel::harmonics();
    QWidget window;
    // The lookup gives the same window for every name. It is declared before the readouts, so it
    // outlives them.
    WindowReadouts readouts(TestWindowDesign::frmGraphics, model, [&](const std::string&) { return &window; });
    model.Display1[0].Caption[1] = "50.00";
    model.Display1[0].Color[0] = 65280;
    model.Display3B[1].Caption = {"", "1.00", "2.00", "3.00"};
    readouts.refresh();
    ReadoutControl* frequency = readouts.control("display1", 0);
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->caption(1), " Frequency (Hz)");
    EXPECT_EQ(frequency->caption(2), "50.00");
    EXPECT_EQ(frequency->propertyText("label2_color"), "65280");
    EXPECT_EQ(readouts.control("Display3B", 1)->caption(4), "3.00");
    EXPECT_TRUE(readouts.control("Display0", 2)->isHidden()) << "the line quality stays hidden, as designed";
    // An index the design lacks gives a null pointer, so callers have to check.
    EXPECT_EQ(readouts.control("Display2B", 9), nullptr);

    // A name written into the model replaces the design's at the next refresh.
    model.Display0[3].Caption[0] = " Start time";
    model.Display0[5].Visible = false;
    readouts.refresh();
    EXPECT_EQ(readouts.control("Display0", 3)->caption(1), " Start time");
    EXPECT_TRUE(readouts.control("Display0", 5)->isHidden());
}

// A window loaded afresh for the next test shows the design's names again
// where the last test had written its own.
TEST(WindowReadouts, AFreshWindowShowsTheDesignsNamesAgain)
{
    TestWindowModel model = TestWindowModel::harmonics();
    QWidget window;
    WindowReadouts readouts(TestWindowDesign::frmGraphics, model, [&](const std::string&) { return &window; });
    model.Display0[3].Caption = {" Window time", "0:07:32"};
    model.Display0[5].Caption[0] = "written over";
    readouts.refresh();
    ASSERT_EQ(readouts.control("Display0", 3)->caption(1), " Window time");

    // Assigned into the same object, because the readouts read this model at each refresh.
    model = TestWindowModel::harmonics();
    readouts.refresh();
    EXPECT_EQ(readouts.control("Display0", 3)->caption(1), " Start Time");
    EXPECT_EQ(readouts.control("Display0", 3)->caption(2), "");
    EXPECT_EQ(readouts.control("Display0", 5)->caption(1), "Label1") << "a message line stores no name";
}

// The label is altered directly to make a write visible: had the second refresh written the same
// reading again, "drawn once" would be gone.
TEST(WindowReadouts, AnUnchangedReadingIsNotWrittenAgain)
{
    TestWindowModel model = TestWindowModel::harmonics();
    QWidget window;
    WindowReadouts readouts(TestWindowDesign::frmGraphics, model, [&](const std::string&) { return &window; });
    model.Display0[7].Caption[1] = "Phase A:The worst harmonic is #3";
    readouts.refresh();
    QLabel* line = readouts.control("Display0", 7)->valueLabel(0, 0);
    EXPECT_EQ(line->text(), QStringLiteral("Phase A:The worst harmonic is #3"));
    // Drawn over behind the binding's back: a refresh with the same reading
    // leaves it, a new reading replaces it.
    line->setText(QStringLiteral("drawn once"));
    readouts.refresh();
    EXPECT_EQ(line->text(), QStringLiteral("drawn once"));
    model.Display0[7].Caption[1] = "Phase A:The worst harmonic is #5";
    readouts.refresh();
    EXPECT_EQ(line->text(), QStringLiteral("Phase A:The worst harmonic is #5"));
}

} // namespace
} // namespace harlo
