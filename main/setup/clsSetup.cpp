#include "clsSetup.h"

#include "AppState.h"
#include "Database.h"
#include "DatabaseError.h"
#include "LimitIntegers.h"
#include "NumberText.h"
#include "Prompt.h"
#include "Recordset.h"
#include "SetupFormModel.h"
#include "SetupTable.h"
#include "Text.h"

#include <cstdlib>
#include <limits>
#include <optional>

namespace harlo {
namespace {

constexpr const char* ProblemTitle = "Test Set up Screen";

std::string numberText(float value) { return formatGeneral(value); }
std::string numberText(int value) { return std::to_string(value); }

std::string trimBlanks(std::string text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string trimBlanks(const QString& text) { return trimBlanks(text.toStdString()); }

template <std::size_t N>
std::string trimmedField(const char (&field)[N])
{
    return trimBlanks(getFixedField(field));
}

// A check box takes the absolute value of a stored flag, so 1 and -1 tick it.
void setBox(CheckBox& box, int stored) { box.setValue(std::abs(stored)); }

// A setup file saved before any fixed-value run holds 0 as its rated
// values: none stored. The box then keeps what it shows, so that such a file
// is accepted as it always was; a 0 in it the acceptance's bounds refuse.
void showStoredRatedValue(TextBox& box, float stored)
{
    if (stored > 0.0f)
        box.setText(numberText(stored));
}

// The last row of a record set whose field holds the value, or any value
// when none is given.
std::optional<int> rowWith(const db::Recordset& records, const QString& field,
                           std::optional<int> value = std::nullopt)
{
    const std::optional<int> ordinal = records.definition().ordinal(field);
    for (int row = records.recordCount() - 1; row >= 0; --row) {
        const QVariant stored = records.valueAt(row, *ordinal);
        if (stored.isValid() && (!value || stored.toInt() == *value))
            return row;
    }
    return std::nullopt;
}

// The first rows of every load: category, class and the rated-value boxes.
void fillChoices(SetupFormModel& form, int16_t category, int16_t testClass, int16_t ratedCurrent, int16_t ratedPower,
                 int16_t class25W, int16_t vsd)
{
    form.OptTCat.select(category);
    form.OptTClass.select(testClass);
    setBox(form.box(SetupFormModel::RatedIfund), ratedCurrent);
    setBox(form.box(SetupFormModel::RatedPower), ratedPower);
    setBox(form.box(SetupFormModel::Class25W), class25W);
    setBox(form.box(SetupFormModel::Vsd), vsd);
}

void fillDefaultTexts(SetupFormModel& form, const std::array<std::string, 4>& texts)
{
    for (int i = 0; i < 4; ++i)
        form.txttestSetup[std::size_t(i)].setText(texts[std::size_t(i)]);
}

void fillFromStored(SetupFormModel& form, const SetupTable::StoredSetup& s, const AppState& app,
                    int16_t cardCode, SetupState& state)
{
    fillChoices(form, s.test_cat, s.test_class, s.C_Fixed, s.D_Fixed, s.CD_Fixed, s.D_VSD_Fixed);
    setBox(form.lblHarmImpIncl, s.JPNLT2535W);
    setBox(form.box(SetupFormModel::AirConditioner), s.Air_Conditioner);
    // Later rows win when more than one of the three boxes is ticked; an
    // empty stored value leaves the entered value alone.
    if (form.box(SetupFormModel::AirConditioner).value() != 0 && s.Power_A)
        state.FixedValue1[0] = *s.Power_A;
    if (form.ticked(SetupFormModel::RatedPower) && s.ratedPower)
        state.FixedValue1[0] = *s.ratedPower;
    if (form.ticked(SetupFormModel::Vsd) && s.ratedPower)
        state.FixedValue1[0] = *s.ratedPower;
    if (form.OptCycle.isSelected(1))
        setBox(form.chkInterH, s.InterH);
    form.txtCycles.setText(numberText(s.other_cycle));
    form.OptFreq.select(s.freq);
    form.OptVoltage.select(s.voltage);
    form.txtVoltage.setText(numberText(s.other_voltage));
    form.OptTLimit.select(s.Limit_Type);
    // Single-phase card families offer no other load.
    form.OptLoad.select(cardCode == 4 || cardCode == 6 ? 0 : s.load_type);
    // A stored test's texts are offered again only where the defaults ask
    // for them; otherwise each new test is described afresh.
    if (app.defaults.ShowOemInfo)
        fillDefaultTexts(form, {trimBlanks(s.d_EUT), trimBlanks(s.d_testby), trimBlanks(s.d_comment),
                                trimBlanks(s.d_customer)});
    else
        fillDefaultTexts(form, {});
    form.txttestSetup[4].setText(numberText(s.d_margin));
    form.txttestSetup[5].setText(numberText(s.d_duration));
    form.OptTParam.select(s.Test_Params);
}

void takeRunOptions(setup_struct& setup, const SetupTable::StoredSetup& s)
{
    setup.Wait_Time = s.Wait_Time;
    setup.Interface_method = s.Interface_method;
    setup.FrontCntrl = s.FrontCntrl;
    setup.save_code = s.save_code;
    setup.limit_table = s.limit_table;
    setup.Fix_option = s.Fix_option;
    setup.cur_chan = s.cur_chan;
    setup.ph_correct = s.ph_correct;
    setup.fixed_dura = s.fixed_dura;
    setup.filter_time = s.filter_time;
}

} // namespace

clsSetup::clsSetup(AppState& app, SetupState& state, SetupFormAccess& forms, std::function<int16_t()> cardCode)
    : app_(app), state_(state), forms_(forms), cardCode_(std::move(cardCode))
{
}

bool clsSetup::LoadSetup(const std::string& source)
{
    state_.LastSetupSource = source;
    if (source == "Database")
        return loadFromDatabase();
    if (source == "Temp" || source == "File") {
        loadFromRecord(source == "Temp");
        return true;
    }
    return false;
}

bool clsSetup::loadFromDatabase()
{
    if (!app_.TestDb) {
        showProblem("The test database is not open, so no stored setup can be loaded.");
        return false;
    }
    try {
        db::Recordset tests(*app_.TestDb, db::Source::TestSummary);
        // The last test is the last one that ran with a stored setup: a
        // record that only holds the number the operator set names none.
        const std::optional<int> lastTestRow = rowWith(tests, "Test_setup_num");
        if (state_.SelectedTest == -1 && !lastTestRow) {
            if (tests.recordCount() > 0) {
                tests.moveLast();
                app_.CurrentTestNum = tests.int32("test_num");
            }
            forms_.frmSetup().txttestSetup[5].setText("1");
            return true;
        }
        int testRow = lastTestRow.value_or(0);
        if (state_.SelectedTest != -1) {
            const std::optional<int> row = rowWith(tests, "test_num", state_.SelectedTest);
            if (!row) {
                showProblem("Test " + std::to_string(state_.SelectedTest) + " is not in the test database.");
                return false;
            }
            testRow = *row;
        }
        const int testNumber = tests.valueAt(testRow, *tests.definition().ordinal("test_num")).toInt();
        const QVariant setupNumber = tests.valueAt(testRow, *tests.definition().ordinal("Test_setup_num"));
        db::Recordset setups(*app_.TestDb, db::Source::Setup);
        const std::optional<int> setupRow =
            setupNumber.isValid() ? rowWith(setups, "setup_num", setupNumber.toInt()) : std::nullopt;
        if (!setupRow) {
            showProblem("The setup of test " + std::to_string(testNumber) + " is not in the test database.");
            return false;
        }
        setups.moveTo(*setupRow);
        const SetupTable::StoredSetup stored = SetupTable::read(setups);
        tests.moveLast();
        app_.CurrentTestNum = tests.int32("test_num");
        // The run options first: the dmax list, which the test parameters
        // set, stores its limit in the limits table the stored setup uses.
        takeRunOptions(app_.setup, stored);
        fillFromStored(forms_.frmSetup(), stored, app_, cardCode_(), state_);
        return true;
    } catch (const db::DatabaseError& error) {
        showProblem("The stored setup cannot be read: " + error.text().toStdString());
        return false;
    }
}

void clsSetup::loadFromRecord(bool temp)
{
    SetupFormModel& form = forms_.frmSetup();
    const setup_struct& s = app_.setup;
    fillChoices(form, s.test_cat, s.test_class, s.C_Fixed, s.D_Fixed, s.CD_Fixed, app_.D_VSD_Fixed);
    if (form.ticked(SetupFormModel::RatedPower) || form.ticked(SetupFormModel::Vsd))
        form.txtpower[0].setText(numberText(s.rated_value));
    // The entered fixed reference values, as the operator left them. A
    // setup file brings its rated current and power factor with it, and the
    // acceptance takes them from these boxes: left as they were, the test
    // would be judged against values nobody entered. (Its rated power comes
    // with its record above.)
    if (s.C_Fixed == 1 && temp) {
        form.txtIfund.setText(numberText(state_.FixedValue1[0]));
        form.txtpfactor.setText(numberText(state_.FixedValue2[0]));
    } else if (s.C_Fixed == 1) {
        showStoredRatedValue(form.txtIfund, state_.FixedValue1[0]);
        showStoredRatedValue(form.txtpfactor, state_.FixedValue2[0]);
    } else if (temp && (s.D_Fixed == 1 || app_.D_VSD_Fixed == 1)) {
        form.txtpower[0].setText(numberText(state_.FixedValue1[0]));
    }
    if (form.OptCycle.isSelected(1))
        setBox(form.chkInterH, s.InterH);
    // "16 cycles" stays selected whatever the record holds.
    if (!form.OptCycle.isSelected(0))
        form.OptCycle.select(s.cycle_per_buff);
    form.txtCycles.setText(numberText(s.other_cycle));
    form.OptFreq.select(s.freq);
    form.OptVoltage.select(s.voltage);
    form.txtVoltage.setText(numberText(s.other_voltage));
    form.OptTLimit.select(s.Limit_Type);
    if (s.test_cat < 2) {
        state_.HarmImpedanceIncluded = s.JPNLT2535W != 0;
        setBox(form.lblHarmImpIncl, s.JPNLT2535W);
        app_.Air_Conditioner = s.air_cond;
        setBox(form.box(SetupFormModel::AirConditioner), s.air_cond);
    }
    if (form.ticked(SetupFormModel::AirConditioner))
        form.txtpower[1].setText(numberText(s.rated_value));
    form.OptLoad.select(s.load_type);
    const user_input& texts = s.default_input;
    // The setup in hand (a setup file, or the one being edited) keeps its
    // texts: emptied here, the acceptance would replace them by the default
    // names and the test record would not name the equipment.
    fillDefaultTexts(form, {trimmedField(texts.EUT), trimmedField(texts.testby), trimmedField(texts.comment),
                            trimmedField(texts.customer)});
    form.txttestSetup[4].setText(numberText(texts.margin));
    form.txttestSetup[5].setText(numberText(texts.duration));
    form.OptTParam.select(s.Test_Params);
}

void clsSetup::Get_limits() { harlo::Get_limits(app_.setup); }

void clsSetup::retrieve()
{
    const harlo_ini& ini = app_.ini;
    app_.CurrentTestNum = ini.test_number;
    state_.TestDate = std::chrono::year_month_day{std::chrono::year(ini.test_date[0]),
                                                  std::chrono::month(unsigned(ini.test_date[1])),
                                                  std::chrono::day(unsigned(ini.test_date[2]))};
    state_.PowerSourceText = cp1252ToUtf8(std::string_view(ini.source_text, sizeof ini.source_text));
    for (std::size_t i = 0; i < 3; ++i) {
        state_.FixedValue1[i] = ini.fixed_value1[i];
        state_.FixedValue2[i] = ini.fixed_value2[i];
    }
}

bool clsSetup::selectTest(int32_t testNumber)
{
    if (testNumber > std::numeric_limits<int16_t>::max() || testNumber < std::numeric_limits<int16_t>::min()) {
        showProblem("The setup of test " + std::to_string(testNumber) +
                    " cannot be taken: test numbers above 32767 do not fit the setup records.");
        return false;
    }
    state_.SelectedTest = int16_t(testNumber);
    return true;
}

void clsSetup::showProblem(const std::string& text) const
{
    Prompt::instance().message(ProblemTitle, QString::fromStdString(text), PromptButtons::Ok,
                               PromptIcon::Warning);
}

} // namespace harlo
