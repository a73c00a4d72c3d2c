#include "Clock.h"
#include "EventPump.h"
#include "FrameServices.h"
#include "Paths.h"
#include "ProgramNeighbours.h"
#include "QtSetupFormViews.h"
#include "SimSourceServer.h"
#include "SourceSettings.h"
#include "SubsystemFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace harlo::testing {
namespace {

// Runs Qt's events wherever the link lets the interface run, so that the
// sockets move while the link waits on the virtual clock.
class QtEvents final : public EventPump {
public:
    void pump() override { QCoreApplication::processEvents(); }
};

// The additional setup dialog, offscreen, over the program's own source
// link and interface scan, with the simulated source on the loopback
// address. The settings store holds an address of an earlier session.
class VerifySourceTest : public SetupFolderTest {
protected:
    VerifySourceTest()
    {
        Clock::install(&clock);
        EventPump::install(&events);
        Paths::prepareProgramFolder();
        views.attach(setup.forms);
        SourceSettings::save(SourceSettings::IpAddress, QStringLiteral("192.0.2.1"));
        EXPECT_TRUE(server.listen(0));
        SourceSettings::save(SourceSettings::LanPortOverride, QString::number(server.port()));
    }
    ~VerifySourceTest() override
    {
        EventPump::install(nullptr);
        Clock::install(nullptr);
    }

    template <typename Widget>
    Widget* child(const char* name)
    {
        auto* widget = views.additionalSetupWindow()->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    void openDialogOnTheLan()
    {
        setup.FileAction(1);
        ASSERT_NE(views.setupWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(views.setupWindow()));
        views.setupWindow()->findChild<QPushButton*>(QStringLiteral("ComTestSetup_5"))->click();
        ASSERT_NE(views.additionalSetupWindow(), nullptr);
        child<QRadioButton>("optPowerSource_5")->click();
    }

    void typeAddress(const QStringList& octets)
    {
        for (int i = 0; i < 4; ++i) {
            auto* box = child<QLineEdit>(qPrintable(QStringLiteral("txtIPOctet_%1").arg(i)));
            box->clear();
            QTest::keyClicks(box, octets[i]);
        }
    }

    // Clicks Verify Source; the one box it may show is answered.
    ScriptedPrompt::Record verify()
    {
        const std::size_t before = prompt->records().size();
        prompt->answer(PromptAnswer::Ok);
        child<QPushButton>("cmdVerify")->click();
        EXPECT_EQ(prompt->records().size(), before + 1) << "one message for one Verify";
        return prompt->records().back();
    }

    bool serverLosesItsClient()
    {
        QElapsedTimer timer;
        timer.start();
        while (server.hasClient() && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return !server.hasClient();
    }

    VirtualClock clock{100000};
    QtEvents events;
    sim::SimulatedSource source;
    sim::SimSourceServer server{source};
    FrameServices services;
    ProgramNeighbours neighbours{app, services};
    FakeAnalysis analysis;
    QtSetupFormViews views{{}, false};
    SetupSubsystem setup{app, neighbours, analysis, views, false};
};

TEST_F(VerifySourceTest, TypedAddressIsUsedOnTheFirstVerifyAndAFailureIsOneMessage)
{
    openDialogOnTheLan();
    const QString port = QString::number(server.port());

    // Nothing listens at 127.0.0.2: the message names the typed address,
    // not the stored one, and the cause.
    typeAddress({"127", "0", "0", "2"});
    const ScriptedPrompt::Record failed = verify();
    EXPECT_EQ(failed.title.toStdString(), "No computer control of power source");
    EXPECT_TRUE(failed.text.startsWith(
        "No connection to the source at IP address 127.0.0.2, port " + port + ": Connection refused.\n\r"))
        << failed.text.toStdString();
    EXPECT_TRUE(child<QRadioButton>("optPowerSource_5")->isChecked()) << "the choice stays for another try";
    EXPECT_TRUE(child<QPushButton>("cmdVerify")->isEnabled());

    typeAddress({"127", "0", "0", "1"});
    const ScriptedPrompt::Record found = verify();
    EXPECT_EQ(found.title.toStdString(), "Communication with power source established");
    EXPECT_EQ(found.text.toStdString(), "NORVALE,SIM-G100,SN10042,2.01 is found");
    ASSERT_TRUE(server.hasClient());

    // A changed address closes the link to the old one.
    typeAddress({"127", "0", "0", "2"});
    const QString changed = verify().text;
    EXPECT_TRUE(changed.startsWith("No connection to the source at IP address 127.0.0.2")) << changed.toStdString();
    EXPECT_TRUE(serverLosesItsClient());
}

} // namespace
} // namespace harlo::testing
