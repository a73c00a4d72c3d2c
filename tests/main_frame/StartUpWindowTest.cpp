#include "Database.h"
#include "FrameFixture.h"
#include "Paths.h"
#include "ProgramSetup.h"
#include "ScreenInfo.h"
#include "frmHARLOMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::FrameFixture;

class WideScreen final : public ScreenInfo {
public:
    int widthPixels() const override { return 1024; }
    QRect availableGeometry() const override { return QRect(0, 0, 1024, 740); }
};

// The main window with the program's own setup subsystem and its forms, on
// a test database of its own; the other subsystems are fakes.
class StartUpWindow : public FrameFixture {
protected:
    StartUpWindow()
    {
        state.TestDbPath = home() / "database/test_summary.db";
        database_ = std::make_unique<db::Database>(state.TestDbPath, db::DatabaseKind::Test);
        state.TestDb = database_.get();
        services.setup = makeProgramSetup(state, services, false);
    }
    ~StartUpWindow() override
    {
        window_.reset();
        services.setup.reset();
        state.TestDb = nullptr;
    }

    // Loads the main window as start-up does, without a command line, and
    // shows it.
    frmHARLOMain& startUp()
    {
        window_ = std::make_unique<frmHARLOMain>(state, services, screen_, std::string());
        window_->setProgramEnd([](int) {});
        window_->setCaption("HARLOL");
        window_->showWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        return *window_;
    }

    QWidget* setupForm() const
    {
        for (QMdiSubWindow* child : window_->mdiArea()->subWindowList())
            if (child->widget() && child->widget()->objectName() == QStringLiteral("frmSetup") && child->isVisible())
                return child->widget();
        return nullptr;
    }

    bool enabled(const char* entry) const { return window_->menuAction(entry)->isEnabled(); }

    void cancelSetupForm()
    {
        auto* cancel = setupForm()->findChild<QPushButton*>(QStringLiteral("ComTestSetup_1"));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QApplication::processEvents(); // the form goes once its click has returned
    }

    static void savePicture(QWidget* window, const char* name)
    {
        const QString path = QStringLiteral(HARLO_FRAME_TEST_PICTURES "/%1.png").arg(QLatin1String(name));
        EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
    }

private:
    WideScreen screen_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<frmHARLOMain> window_;
};

// What the README tells a new user: the program starts with the setup form
// of a new test open, and the entries that would set up another test are
// greyed until the form is closed.
TEST_F(StartUpWindow, OpensWithTheSetupFormOfANewTestAndGreysWhatSetsUpAnother)
{
    frmHARLOMain& w = startUp();
    ASSERT_NE(setupForm(), nullptr);
    savePicture(&w, "start-up");
    for (const char* entry : {"mnuFileNew", "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay",
                              "mnuSelTestList"})
        EXPECT_FALSE(enabled(entry)) << entry;
    EXPECT_TRUE(enabled("mnuSaveSetup"));

    cancelSetupForm();
    EXPECT_EQ(setupForm(), nullptr);
    for (const char* entry : {"mnuFileNew", "mnuFileOpen", "mnuFileOpenSeup", "mnuTestPerform", "mnuTestReplay",
                              "mnuSelTestList"})
        EXPECT_TRUE(enabled(entry)) << entry;

    w.menuAction("mnuTestPerform")->trigger();
    EXPECT_NE(setupForm(), nullptr) << "Test > Perform a new test opens the form again";
    EXPECT_FALSE(enabled("mnuTestPerform"));
}

// File > Save Test setup writes the setups folder, where File > Open setup
// file starts; the program folder's root is left alone.
TEST_F(StartUpWindow, SaveTestSetupWritesWhereOpenSetupFileLooks)
{
    frmHARLOMain& w = startUp();
    ASSERT_NE(setupForm(), nullptr);
    w.menuAction("mnuSaveSetup")->trigger();

    const fs::path setups = home() / "ASCII_files/setups";
    std::vector<fs::path> saved;
    for (const fs::directory_entry& entry : fs::directory_iterator(setups))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".harlo_setup");
    for (const fs::directory_entry& entry : fs::directory_iterator(home()))
        EXPECT_NE(entry.path().extension(), ".harlo_setup") << entry.path();

    cancelSetupForm();
    prompt().answerFile(QString());
    w.menuAction("mnuFileOpenSeup")->trigger();
    ASSERT_FALSE(prompt().records().empty());
    EXPECT_EQ(prompt().records().back().title, QStringLiteral("Open setup file"));
    EXPECT_EQ(fs::path(prompt().records().back().text.toStdString()), setups);
}

} // namespace
} // namespace harlo
