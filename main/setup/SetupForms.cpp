#include "SetupForms.h"

#include "AdditionalSetupModel.h"
#include "AppState.h"
#include "Database.h"
#include "DatabaseError.h"
#include "FixedValuesModel.h"
#include "HeaderFooterModel.h"
#include "MiscLimits.h"
#include "NumberText.h"
#include "Prompt.h"
#include "Settings.h"
#include "SetupFormModel.h"
#include "SetupSubsystem.h"
#include "TestListModel.h"

namespace harlo {
namespace {

// The source series names in the captions of the additional setup dialog.
void brandSourceCaptions(AdditionalSetupModel& dialog, const std::string& helpFileName)
{
    std::string series;
    if (helpFileName == "harlozarnl.chm")
        series = "ZARN";
    else if (helpFileName == "kalto.chm")
        series = "KALTO";
    else
        return;
    dialog.optPowerSource.option(1).setCaption(series + " Series AC power source with RS232C / USB interface");
    dialog.optPowerSource.option(2).setCaption(series + " Series AC power source with IEEE-GPIB interface");
}

} // namespace

SetupForms::SetupForms(SetupSubsystem& setup) : setup_(setup) {}

// The windows let their models go before the models do.
SetupForms::~SetupForms()
{
    if (setupForm_)
        setup_.views.closeSetupForm();
    if (additionalSetup_)
        setup_.views.closeAdditionalSetup();
    if (fixedValues_)
        setup_.views.closeFixedValues();
    if (testList_)
        setup_.views.closeTestList();
    if (headerFooter_)
        setup_.views.closeHeaderFooter();
}

SetupFormModel& SetupForms::frmSetup()
{
    if (!setupForm_)
        loadSetupForm();
    return *setupForm_;
}

void SetupForms::loadSetupForm()
{
    AppState& app = setup_.app;
    setupForm_ = std::make_unique<SetupFormModel>(
        SetupFormLinks{&app.ini.dimmer_test, [this](float percent) { storeDmaxLimit(percent); }});
    setupForm_->onButton = [this](int index) { setupButton(index); };
    setupForm_->onCloseBox = [this] { unloadSetupForm(); };
    // The run options take their defaults when no test has been set up and
    // no setup file was given.
    if (app.TestStatus == -99 && !setup_.startedWithSetupFile) {
        app.setup.filter_time = 1.5f;
        app.setup.save_code = 3;
        app.setup.Wait_Time = 10;
        const std::optional<int16_t> sourceControl =
            toInt16(Settings::get(QStringLiteral("Rezudududo"), QStringLiteral("HARLO20"),
                                  QStringLiteral("Source control"), QStringLiteral("0"))
                        .toStdString());
        if (sourceControl == -1)
            app.setup.Interface_method = 0;
    }
    setup_.neighbours.UpdateUIState("Open frmSetup");
    setupForm_->applyLoad(setup_.neighbours.ThreePhaseSystem());
    setupForm_->helpContextId = setupForm_->helpTopic();
}

void SetupForms::unloadSetupForm()
{
    if (!setupForm_)
        return;
    AppState& app = setup_.app;
    if (app.setup.test_cat < 2)
        setup_.neighbours.unloadInstructionWindow();
    app.SetupFormOpen = false;
    setup_.neighbours.UpdateUIState("Close frmSetup");
    setup_.views.closeSetupForm();
    setupForm_.reset();
    // What the form stored stays: the setup taken over, or the choice of a
    // form closed without it, in the table the setup uses.
    dmaxWritten_.reset();
}

void SetupForms::showSetupForm(bool maximised) { setup_.views.showSetupForm(frmSetup(), maximised); }

void SetupForms::setupButton(int index)
{
    switch (index) {
    case SetupFormModel::OK: setup_.acceptance.OK(); break;
    case SetupFormModel::Cancel:
    case SetupFormModel::Close: unloadSetupForm(); break;
    case SetupFormModel::Restore: setup_.objSetup.LoadSetup(setup_.state.LastSetupSource); break;
    case SetupFormModel::Help: showSetupHelp(); break;
    case SetupFormModel::AdditionalSetup: showAdditionalSetup(); break;
    default: break;
    }
}

void SetupForms::showSetupHelp()
{
    SetupFormModel& form = frmSetup();
    if (setup_.helpFileMissing(form.caption))
        return;
    form.helpContextId = form.helpTopic();
    setup_.neighbours.showHelp(form.helpContextId);
}

void SetupForms::storeDmaxLimit(float percent)
{
    try {
        if (!setup_.app.TestDb)
            throw db::DatabaseError(db::DatabaseError::Kind::Open, QStringLiteral("The test database is not open."));
        writeDmax(*setup_.app.TestDb, percent);
    } catch (const db::DatabaseError& error) {
        Prompt::instance().message(QStringLiteral("Test Set up Screen"),
                                   QStringLiteral("The dmax limit cannot be stored: %1").arg(error.text()),
                                   PromptButtons::Ok, PromptIcon::Warning);
    }
}

void SetupForms::writeDmax(db::Database& database, float percent)
{
    const int16_t table = setup_.app.setup.limit_table;
    if (dmaxWritten_ && dmaxWritten_->table != table) {
        writeDmaxLimit(database, dmaxWritten_->table, dmaxWritten_->before);
        dmaxWritten_.reset();
    }
    if (!dmaxWritten_ && setupFormLoaded())
        dmaxWritten_ = DmaxWritten{table, readDmaxLimit(database, table)};
    writeDmaxLimit(database, table, percent);
}

void SetupForms::showAdditionalSetup()
{
    AppState& app = setup_.app;
    const bool live = app.TestMode == 2;
    // A live test loads the dialog afresh, so that it shows the record.
    if (live && additionalSetup_ && !closeAdditionalSetup())
        return;
    if (!additionalSetup_) {
        additionalSetup_ = std::make_unique<AdditionalSetupModel>(setup_);
        additionalSetup_->Form_Load();
    }
    brandSourceCaptions(*additionalSetup_, app.defaults.HelpFileName);
    setup_.views.showAdditionalSetup(*additionalSetup_, !live);
}

bool SetupForms::closeAdditionalSetup()
{
    if (!additionalSetup_)
        return true;
    if (!additionalSetup_->Form_Unload())
        return false;
    setup_.views.closeAdditionalSetup();
    additionalSetup_.reset();
    return true;
}

void SetupForms::showFixedValues(const std::string& openMode)
{
    // Each opening shows the values and the layout of that moment.
    closeFixedValues();
    fixedValues_ = std::make_unique<FixedValuesModel>(setup_, openMode);
    fixedValues_->Form_Load();
    setup_.views.showFixedValues(*fixedValues_);
}

// The model stays until the form is opened again, since the click that
// closes the form is still running in it.
void SetupForms::closeFixedValues()
{
    if (fixedValues_ && fixedValues_->open) {
        fixedValues_->open = false;
        setup_.views.closeFixedValues();
    }
}

void SetupForms::showTestList(const std::string& listMode)
{
    closeTestList();
    testList_ = std::make_unique<TestListModel>(setup_, listMode);
    testList_->Form_Load();
    setup_.views.showTestList(*testList_);
}

// The list closes itself after either action; the model stays until the
// list is opened again, since the action is still running in it.
void SetupForms::closeTestList()
{
    if (testList_ && testList_->open) {
        testList_->open = false;
        setup_.views.closeTestList();
    }
}

void SetupForms::showHeaderFooter()
{
    if (headerFooter_ && headerFooter_->open)
        return;
    headerFooter_ = std::make_unique<HeaderFooterModel>(setup_);
    headerFooter_->Form_Load();
    setup_.views.showHeaderFooter(*headerFooter_);
}

bool SetupForms::closeHeaderFooter()
{
    if (!headerFooter_ || !headerFooter_->open)
        return true;
    if (!headerFooter_->Form_Unload())
        return false;
    setup_.views.closeHeaderFooter();
    return true;
}

} // namespace harlo
