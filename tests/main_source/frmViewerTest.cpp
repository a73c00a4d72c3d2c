/*
 * Checks the command viewer, a window that lists what passes over the source link. The link's two
 * trace flags decide which lines reach it: making the window sets both, the View menu toggles them
 * one by one, and the Close button clears them. A traced line makes the window again if it has
 * gone. Dialogs are answered by a scripted prompt, whose answers must be queued before the menu
 * item that asks is triggered, and the clock is set so that saved headers are predictable.
 */
#include "LinkFixture.h"
#include "ScreenUnits.h"
#include "frmViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScreen>
#include <ctime>

namespace harlo {
namespace {

class TraceWindow : public testing::LinkFixture {
protected:
    TraceWindow()
    {
        // 5 March 2024, 14:07:09 local time.
        std::tm local {};
        // The year counts from 1900 and the month from 0, so 124 and 2 give March 2024.
        local.tm_year = 124;
        local.tm_mon = 2;
        local.tm_mday = 5;
        local.tm_hour = 14;
        local.tm_min = 7;
        local.tm_sec = 9;
        // A negative value leaves it to mktime to find out whether summer time applies, so the
        // hour stays 14 in any time zone.
        local.tm_isdst = -1;
        clock.setTime(std::chrono::system_clock::from_time_t(std::mktime(&local)));
        frmViewer::attach(link);
    }
    // The viewer outlives the test body unless it is deleted, and the next test would then start
    // with its lines. It goes before the fixture's link does.
    ~TraceWindow() override { delete frmViewer::existing(); }

    // Makes the viewer on first use and later returns the same one, so a call made only for its
    // effect is enough to start tracing.
    frmViewer& window() { return frmViewer::ensure(link); }
    QListWidget& list() { return *window().findChild<QListWidget*>("lstCommands"); }
    void trigger(const char* item) { window().findChild<QAction*>(item)->trigger(); }

    QString path(const char* name) const { return QString::fromStdString((folder.path() / name).string()); }
    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        // The marker keeps a file that could not be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    void traceAQueryAndACommand()
    {
        // Comes first because making the window is what sets the trace flags; commands sent
        // earlier would leave no lines. The calls below then leave three: "freq?", "->" and "outp
        // 1".
        window();
        link.SendSourceCommand("freq?", 0);
        link.ReadSourceReply();
        link.SendSourceCommand("outp 1", 20);
    }
};

TEST_F(TraceWindow, OpeningSwitchesTracingOnAndPlacesTheWindowAtTheRightEdge)
{
    EXPECT_FALSE(link.TraceCommands);
    frmViewer& viewer = window();
    EXPECT_TRUE(link.TraceCommands);
    EXPECT_TRUE(link.TraceResponses);
    EXPECT_FALSE(viewer.isVisible()) << "made on first use, not shown";
    EXPECT_EQ(viewer.windowTitle(), "Command Viewer");
    EXPECT_TRUE(viewer.findChild<QAction*>("mnuVCommands")->isChecked());
    EXPECT_TRUE(viewer.findChild<QAction*>("mnuVResponse")->isChecked());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(viewer.geometry().right(), screen.right());
    EXPECT_EQ(viewer.height(), screen.height() - twipsToPixels(400));
}

TEST_F(TraceWindow, QueryShowsAsCommandAndReplyLine)
{
    traceAQueryAndACommand();
    // No question came before this read, yet it adds a "->" line of its own: reads are traced,
    // whether or not a reply is due.
    link.ReadSourceReplyShort();
    EXPECT_EQ(window().lines(), (QStringList {"freq?", "->", "outp 1", "->"}));
    // Rows count from 0, so row 3 is the last of the four lines.
    EXPECT_EQ(list().currentRow(), 3) << "the newest line is selected";
}

TEST_F(TraceWindow, ViewMenuSwitchesEachKindOfLine)
{
    window();
    trigger("mnuVCommands");
    EXPECT_FALSE(link.TraceCommands);
    EXPECT_TRUE(link.TraceResponses);
    // With commands switched off the query itself leaves no line, but its reply still does.
    link.SendSourceCommand("freq?", 0);
    link.ReadSourceReply();
    EXPECT_EQ(window().lines(), QStringList {"->"});
    // Triggering an item flips its check mark, so this second trigger turns commands on again
    // while the next one turns replies off.
    trigger("mnuVCommands");
    trigger("mnuVResponse");
    EXPECT_TRUE(link.TraceCommands);
    EXPECT_FALSE(link.TraceResponses);
}

TEST_F(TraceWindow, SavesAllRepliesOrCommandsUnderTheTwoHeaderLines)
{
    struct Case {
        const char* item;
        const char* file;
        const char* expected;
    };
    // The date is written month first: 03-05 is 5 March. The second line stays open at the end,
    // because the title that starts each expected text belongs to it.
    const char* header = "              0.00 - June 9, 1999\r\n03-05-2024    14:07:09      ";
    const std::vector<Case> cases = {
        {"mnuFSave", "all.txt", "Command Trace\r\nfreq?\r\n->\r\nouTP 1\r\n"},
        {"mnuFSResponses", "replies.txt", "Command Trace - response data only\r\n->\r\n"},
        {"mnuFSOutput", "commands.txt", "Command Trace - command output only\r\nfreq?\r\nouTP 1\r\n"},
    };
    window();
    link.SendSourceCommand("freq?", 0);
    link.ReadSourceReply();
    // The odd capitals show that a command is saved exactly as it was sent.
    link.SendSourceCommand("ouTP 1", 20);
    for (const Case& c : cases) {
        // Queued before the trigger, since the save dialog takes its answer while the menu item is
        // still running.
        prompt->answerFile(path(c.file));
        trigger(c.item);
        EXPECT_EQ(contents(path(c.file)), QByteArray(header) + c.expected) << c.item;
    }
    EXPECT_EQ(prompt->records()[0].title, "Save Command Trace As ...");
    EXPECT_EQ(prompt->records()[0].text, "*.txt") << "the first dialog starts at *.txt";
    EXPECT_EQ(prompt->records()[1].text, path("all.txt")) << "then at the last name chosen";
}

TEST_F(TraceWindow, ResponsesOfATraceWithoutRepliesIsTheHeaderOnly)
{
    window();
    link.SendSourceCommand("outp 1", 20);
    prompt->answerFile(path("r.txt"));
    trigger("mnuFSResponses");
    // The two line ends are those of the header, so no line follows it.
    EXPECT_EQ(contents(path("r.txt")).count("\r\n"), 2);
}

TEST_F(TraceWindow, ChosenFileName)
{
    traceAQueryAndACommand();
    QString name;

    // A name without an extension gets .txt, while trace.log below keeps its own.
    prompt->answerFile(path("plain"));
    ASSERT_TRUE(window().AskTraceFileName(name));
    EXPECT_EQ(name, path("plain.txt"));

    prompt->answerFile(path("trace.log"));
    ASSERT_TRUE(window().AskTraceFileName(name));
    EXPECT_EQ(name, path("trace.log"));

    // An empty name stands for a cancelled dialog.
    prompt->answerFile(QString());
    EXPECT_FALSE(window().AskTraceFileName(name)) << "cancelled, without a message";
    // The last thing recorded is still the file dialog, so no message box came after it.
    EXPECT_EQ(prompt->records().back().kind, ScriptedPrompt::Kind::SaveFile);

    QFile existing(path("kept.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("the lab's own notes");
    existing.close();
    // The name is given without its extension, so the question can only arise if the check for an
    // existing file comes after .txt is added.
    prompt->answerFile(path("kept"));
    prompt->answer(PromptAnswer::No);
    trigger("mnuFSave");
    EXPECT_EQ(contents(path("kept.txt")), "the lab's own notes");
    EXPECT_EQ(prompt->records().back().text, path("kept.txt") + " already exists. Do you want to overwrite this file?");
    EXPECT_EQ(prompt->records().back().buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompt->records().back().icon, PromptIcon::Question);

    prompt->answerFile(path("kept"));
    prompt->answer(PromptAnswer::Yes);
    trigger("mnuFSave");
    EXPECT_TRUE(contents(path("kept.txt")).endsWith("outp 1\r\n"));
}

TEST_F(TraceWindow, FileThatCannotBeWrittenShowsTheError)
{
    traceAQueryAndACommand();
    prompt->answerFile(path("no-such-folder/trace.txt"));
    prompt->answer(PromptAnswer::Ok);
    trigger("mnuFSave");
    const QString text = prompt->records().back().text;
    ASSERT_TRUE(text.startsWith("Error "));
    // The message has the form "Error D: D", so its length is 6 + n + 2 + n and n is (size - 8) /
    // 2. A description of 9 characters gives 26, and (26 - 8) / 2 is 9 again. This way the test
    // does not depend on the system's wording.
    const QString description = text.mid(6, (text.size() - 8) / 2);
    EXPECT_EQ(text, "Error " + description + ": " + description);
    EXPECT_FALSE(QFile::exists(path("no-such-folder/trace.txt")));
}

TEST_F(TraceWindow, CopiesTheSelectedLinesEachWithALineFeed)
{
    traceAQueryAndACommand();
    QGuiApplication::clipboard()->setText("before");
    // The newest line is selected by itself as it arrives, so the selection has to be emptied
    // first.
    list().clearSelection();
    trigger("mnuECopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "nothing selected, clipboard unchanged";

    // Selected from the bottom up, but copied in list order; the reply line between them is left
    // out.
    list().item(2)->setSelected(true);
    list().item(0)->setSelected(true);
    trigger("mnuECopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "freq?\noutp 1\n");

    trigger("mnuEClear");
    EXPECT_TRUE(window().lines().isEmpty());
}

TEST_F(TraceWindow, CloseButtonStopsTracingFileCloseDoesNot)
{
    traceAQueryAndACommand();
    window().findChild<QPushButton*>("cmdClose")->click();
    // Delivers the pending deletion, without which the window would still exist in the next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmViewer::existing(), nullptr);
    EXPECT_FALSE(link.TraceCommands);
    EXPECT_FALSE(link.TraceResponses);
    link.SendSourceCommand("outp 0", 20);
    EXPECT_EQ(frmViewer::existing(), nullptr) << "nothing traced, nothing made";

    traceAQueryAndACommand();
    // Unlike the button, this closes the window and leaves both trace flags as they are, so the
    // next command brings a fresh, hidden window.
    trigger("mnuFExit");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmViewer::existing(), nullptr);
    EXPECT_TRUE(link.TraceCommands);
    link.SendSourceCommand("outp 0", 20);
    ASSERT_NE(frmViewer::existing(), nullptr) << "the next line makes the window again";
    EXPECT_FALSE(frmViewer::existing()->isVisible());
    EXPECT_EQ(frmViewer::existing()->lines(), QStringList {"outp 0"}) << "the old lines went with the window";
}

TEST(ViewerLayout, ListFollowsTheWindowAndTheButtonStaysCentredBelow)
{
    // The list is 240 narrower and 1140 lower than the window: 4800 - 240 = 4560 and 9000 - 1140 =
    // 7860. The button sits 30 below the list, at 7890, and is centred at (4800 - 1200) / 2 =
    // 1800.
    const ViewerLayout big = viewerLayout(4800, 9000, 1200);
    EXPECT_EQ(big.listWidth, 4560);
    EXPECT_EQ(big.listHeight, 7860);
    EXPECT_EQ(big.buttonTop, 7890);
    EXPECT_EQ(big.buttonLeft, 1800);

    // 1140 - 1140 leaves nothing for the list, so no height is given, and the button goes to 0 +
    // 30.
    const ViewerLayout small = viewerLayout(4800, 1140, 1200);
    EXPECT_FALSE(small.listHeight) << "a very small window keeps the list's height";
    EXPECT_EQ(small.buttonTop, 30);
}

} // namespace
} // namespace harlo
