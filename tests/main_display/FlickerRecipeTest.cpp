// The README's flicker test with the simulated source, followed as the README
// gives it: the source on the LAN at 127.0.0.1, the power control the README
// names chosen from the main window's menus by their captions, Start. The
// source's output goes on, the card measures what the source puts out, and
// the test's end switches the output off again.

#include "ProgramSession.h"

#include "PowerPanel.h"
#include "SimSourceServer.h"
#include "SimulatedSource.h"
#include "SourceSettings.h"
#include "WholeFile.h"

#include <QElapsedTimer>
#include <QRegularExpression>

namespace harlo::testing {
namespace {

// The README's paragraph that a sentence begins, on one line.
QString readmeParagraph(const QString& beginning)
{
    const QString readme = QString::fromStdString(readWholeFile(HARLO_README).value_or(""));
    const qsizetype start = readme.indexOf(beginning);
    if (start < 0)
        return {};
    return readme.mid(start, readme.indexOf(QStringLiteral("\n\n"), start) - start).simplified();
}

// The captions of the menu path the paragraph tells the operator to choose,
// "Options > Power on/off control > Auto on and off".
QStringList chosenMenuPath(const QString& paragraph)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("choose (Options(?: > [^,>]+)+),")).match(paragraph);
    return match.hasMatch() ? match.captured(1).split(QStringLiteral(" > ")) : QStringList();
}

// The menu entry that the captions lead to from the menu bar; empty when
// the menus have no such path.
std::string menuEntryAt(const MenuModel& menus, const QStringList& captions)
{
    std::string parent;
    for (const QString& caption : captions) {
        const auto& entries = menus.entries();
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const MenuModel::Entry& entry) {
            return entry.parent == parent && QString::fromStdString(entry.caption).remove(QLatin1Char('&')) == caption;
        });
        if (found == entries.end())
            return {};
        parent = found->name;
    }
    return parent;
}

bool sent(const sim::SimulatedSource& source, const std::string& message)
{
    const auto& messages = source.messages();
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

TEST(FlickerRecipe, TheReadmesStepsSwitchTheSourcesOutputOnForTheTestAndOffAtItsEnd)
{
    const QString recipe = readmeParagraph(QStringLiteral("Then start `harlo_simsource`"));
    ASSERT_TRUE(recipe.contains(QStringLiteral("\"LAN - TCP / IP\" at 127.0.0.1"))) << recipe.toStdString();
    const QStringList path = chosenMenuPath(recipe);
    ASSERT_FALSE(path.isEmpty()) << "the README tells no power control to choose before Start:\n"
                                 << recipe.toStdString();

    sim::SimulatedSource source;
    sim::SimSourceServer server(source);
    ASSERT_TRUE(server.listen(0)) << server.errorString().toStdString();
    // A flicker test of a minute on the LAN, as the README sets it up.
    ProgramSession program({{"Test catagory", "2"}, {"Interface method", "5"}, {"Wait Time", "1"},
                            {"Default duration", "1"}},
                           std::nullopt, [&] {
                               SourceSettings::save(SourceSettings::IpAddress, QStringLiteral("127.0.0.1"));
                               SourceSettings::save(SourceSettings::LanPortOverride, QString::number(server.port()));
                               ASSERT_EQ(source.joinBench(Paths::inProgram(Paths::SimBenchFile)), std::nullopt);
                           });
    program.answerTestNumber();

    const std::string entry = menuEntryAt(program.window().menus(), path);
    ASSERT_FALSE(entry.empty()) << "no menu entry " << path.join(" > ").toStdString();
    QAction* choice = program.window().menuAction(entry);
    ASSERT_TRUE(choice && choice->isEnabled()) << entry;
    choice->trigger();
    EXPECT_FALSE(sent(source, "outp 1")) << "choosing the control switches nothing yet";

    // Three seconds into the test, while the acquisition lets events run,
    // the operator looks at the test and stops it.
    struct Seen {
        bool outputOn = false;
        std::string powerPanel;
        std::size_t sentBeforeStop = 0;
    };
    std::optional<Seen> seen;
    QElapsedTimer running;
    QTimer operatorTimer;
    QObject::connect(&operatorTimer, &QTimer::timeout, [&] {
        if (seen || program.state.TestStatus != 5)
            return;
        if (!running.isValid())
            running.start();
        if (running.elapsed() < 3000)
            return;
        QPushButton* stop = program.shownTestButton(QStringLiteral("Stop"));
        ASSERT_NE(stop, nullptr);
        seen = Seen {sent(source, "outp 1"),
                     program.window().sbStatusBar()->panelText(PowerPanel).trimmed().toStdString(),
                     source.messages().size()};
        program.prompt().answer(PromptAnswer::Ok); // "Program will be aborted."
        stop->click();
    });
    operatorTimer.start(50);

    QPushButton* start = program.shownTestButton(QStringLiteral("Start"));
    ASSERT_NE(start, nullptr);
    start->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.state.TestStatus >= 6 || program.exitCode; }, 60000))
        << program.state.TestStatus;

    ASSERT_TRUE(seen.has_value()) << "the test did not run: it ended with status " << program.state.TestStatus;
    EXPECT_TRUE(seen->outputOn) << "Start switched the source's output on";
    EXPECT_EQ(seen->powerPanel, "POWER IS ON");
    EXPECT_FALSE(program.exitCode.has_value()) << "the card measured the source's supply: no end at 0 Hz";
    const std::vector<std::string> all = source.messages();
    EXPECT_NE(std::find(all.begin() + std::ptrdiff_t(seen->sentBeforeStop), all.end(), "outp 0"), all.end())
        << "the end of the test switches the output off";
}

} // namespace
} // namespace harlo::testing
