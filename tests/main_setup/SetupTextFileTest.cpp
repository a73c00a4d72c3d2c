/*
 * Checks the text form of a test setup: what a save writes, what a load takes back, and which
 * files a load refuses. Most tests start from one filled Class D setup, save it below a temporary
 * folder, change the text of a line and load the result into a fresh record. Files of the older
 * format are built from a list of lines instead, as their missing lines are filled from other
 * lines or left alone. A table of number lines drives the range tests, and the setup form's option
 * groups are held against the same ranges. Expected error texts are spelled out, so rewording a
 * message means changing them here too.
 */
#include "CaseName.h"
#include "SetupFormModel.h"
#include "SetupRecord.h"
#include "SetupTextFile.h"
#include "TempFolder.h"
#include "Text.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempFolder;

// Binary mode keeps the "\r\n" line ends as they are on disk, which the byte comparison and the
// edits in withLine rely on. A file that cannot be opened gives an empty string and no error.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The stream is a temporary, so it is flushed and closed when the statement ends and a load on the
// next line sees the whole file. Writing to a path again replaces the earlier content, which the
// loops over cases depend on. A failed write is not reported here.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The record is compared as raw memory, so the blanks that pad a text field count as well as its
// text, and floats must match bit for bit. The values kept beside the record are compared with ==.
bool sameBytes(const SetupFileContent& a, const SetupFileContent& b)
{
    return std::memcmp(&a.setup, &b.setup, sizeof a.setup) == 0 && a.D_VSD_Fixed == b.D_VSD_Fixed &&
           a.Air_Conditioner == b.Air_Conditioner && a.fixedValue1 == b.fixedValue1 &&
           a.fixedValue2 == b.fixedValue2;
}

// The Class D setup that the golden file was written by hand for.
SetupFileContent classDSetup()
{
    SetupFileContent c;
    setup_struct& s = c.setup;
    // Must come before the assignments below, as it sets the whole record. Fields not named
    // afterwards keep their initial values, and these reach the golden file too.
    s = initialSetup();
    // Category 1 with class 3 gives the file name Trans_D.harlo_setup, the name of the golden
    // file. Changing a value in this function means changing that file as well.
    s.test_cat = 1;
    s.test_class = 3;
    s.rated_value = 1500.5f;
    s.D_Fixed = 1;
    s.InterH = 1;
    s.cycle_per_buff = 1;
    s.other_cycle = 20;
    s.freq = 1;
    s.voltage = 2;
    s.other_voltage = 220;
    s.Limit_Type = 1;
    s.Wait_Time = 10;
    s.Interface_method = 2;
    s.FrontCntrl = 1;
    s.save_code = 3;
    s.filter_time = 1.5f;
    s.limits[0] = 1;
    s.limits[1] = 5;
    s.limits[2] = 9;
    putFixedField(s.default_input.EUT, "Kettle K-200, 2 kW");
    putFixedField(s.default_input.testby, "A. Tester");
    // Holds a two-byte UTF-8 letter and the " = " that also parts a line's name from its value, so
    // a reader that splits at the wrong place or alters bytes is caught.
    putFixedField(s.default_input.comment, "B\xC3\xBCro = lab 2");
    putFixedField(s.default_input.customer, "Norvale Labs");
    s.default_input.margin = 100;
    s.default_input.duration = 2.5f;
    s.cal.calibration_num = 7;
    s.cal.Pc_card = 123456;
    putFixedField(s.cal.Date, "01/05/24");
    putFixedField(s.cal.Time, "1:05:07 PM");
    // Gives the channels different scales and offsets, so that swapped channels show: scale runs
    // from 0.25 to 4 and offset from 0 down to -15. Channel 0 gets a negative zero, since the
    // minus is applied to a float.
    for (int i = 0; i < 16; ++i) {
        s.cal.Chan_scale[i] = 0.25f * float(i + 1);
        s.cal.Chan_offset[i] = -float(i);
        s.cal.Chan_coef[i] = 1.0f;
    }
    // Overwrites the 1.0 the loop has just stored, so it has to stay after the loop. It puts one
    // very small number among plain ones.
    s.cal.Chan_coef[15] = 1.2345e-5f;
    s.cal.Max_range[0] = 5;
    s.cal.Max_range[1] = 10;
    s.cal.Max_range[2] = 20;
    s.cal.BaseFreq = 20000000;
    s.cal.System_code = 1;
    for (int k = 0; k < 8; ++k)
        s.cal.Imp_pair[k] = {float(400 + k), float(800 + k)};
    putFixedField(s.cal.Varrow_serial, "VR-1");
    putFixedField(s.cal.Source_serial, "ZARN 5001");
    putFixedField(s.cal.Cal_by, "Cal Lab");
    putFixedField(s.cal.Update_by, "F tuning");
    putFixedField(s.cal.Update_date, "02/05/24");
    putFixedField(s.cal.Update_time, "9:00:00 AM");
    c.fixedValue1 = {1500.5f, 1500.5f, 1500.5f};
    return c;
}

// Lines of a file of major version 1, minor version 4, which had neither
// the rated value, VSD, 25 W and inter-harmonics lines nor the impedance
// pair.
std::string olderFile()
{
    // The order matters, since the older format is read with its old line order. With these
    // values, "Class C fixed = 1" also serves as the rated value, "Cycle per buff = 1" as the VSD
    // option and "Freq = 0" as the impedance option.
    const char* lines[] = {
        "HARLO major version = 1", "HARLO minor version = 4", "Test catagory = 1", "Harmonics class = 2",
        "Class C fixed = 1", "Class D fixed = 0", "Cycle per buff = 1", "Other cycle = 16", "Freq = 0",
        "Voltage = 2", "Other voltage = 220.6", "Limit Type = 0", "Load type = 0", "Wait Time = 5",
        "Interface method = 1", "FrontCntrl = 0", "Save code = 3", "Limit table = 0", "Fix option = 0",
        "Fixed dura = 0", "Filter time = 1.5", "Current chan = 0", "Ph correct = 0", "Voltage limit = 1",
        "Steady state limit = 4", "Transitory limit = 8", "Waveshape limit = 0", "Test Params = 0",
        "Default EUT = Lamp", "Default testby = Me", "Default comment = none", "Default customer = Us",
        "Default margin = 100", "Default duration = 2.5", "fixed value1(0)  = 0.35", "fixed value1(1)  = 0.35",
        "fixed value1(2)  = 0.35", "fixed value2(0)  = 0.9", "fixed value2(1)  = 0.9", "fixed value2(2)  = 0.9"};
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// The text with the value of the line that starts with prefix replaced.
std::string withLine(std::string text, const std::string& prefix, const std::string& value)
{
    // The leading "\n" ties the prefix to the start of a line, so a match inside another line's
    // text does not count. It also means the first line of a file cannot be edited this way. The
    // prefix must be present: a failed search is not noticed, and the wrong part of the text would
    // be replaced. For "Freq = 0", start lands on the 0 and the replaced stretch ends before
    // "\r\n".
    const std::size_t start = text.find("\n" + prefix) + 1 + prefix.size();
    return text.replace(start, text.find("\r\n", start) - start, value);
}

// Gives each test its own folder and points HARLO_HOME at it, so that saves without a path, and
// fileNameFor, stay inside that folder.
class SetupTextFileTest : public ::testing::Test {
protected:
    // Loads the saved Class D setup with one line's value replaced.
    SetupFileResult loadWith(const std::string& prefix, const std::string& value, SetupFileContent& content)
    {
        const SetupFileContent saved = classDSetup();
        // ADD_FAILURE records the failure and carries on. The fatal ASSERT macros cannot be used
        // here, because they return without a value and this method returns a result.
        if (!SetupTextFile::save(saved).ok)
            ADD_FAILURE() << "the setup cannot be saved";
        const fs::path path = folder.path() / "edited.harlo_setup";
        writeFile(path, withLine(readFile(SetupTextFile::fileNameFor(saved.setup)), prefix, value));
        // Resets the record so that nothing from an earlier call is left in it. The values beside
        // the record are not reset, so callers that look at those should pass a new content.
        content.setup = initialSetup();
        return SetupTextFile::load(path, content);
    }

    // Has to be declared before home: members are built in the order of declaration, and home's
    // initializer already asks folder for its path.
    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", folder.path().string()};
};

TEST_F(SetupTextFileTest, SaveWritesTheLinesOfTheGoldenFileByteForByte)
{
    const SetupFileResult result = SetupTextFile::save(classDSetup());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.path, folder.path() / "ASCII_files/setups/Trans_D.harlo_setup");
    // Compares whole files, line ends included, so a change in the order of lines or in the way a
    // number is printed fails here.
    EXPECT_EQ(readFile(result.path), readFile(fs::path(HARLO_SETUP_TEST_DATA) / "Trans_D.harlo_setup"));
}

TEST_F(SetupTextFileTest, FileNameFollowsCategoryAndClass)
{
    struct Case {
        int16_t category, testClass;
        const char* name;
    };
    // Classes 0, 1 and 3 give the letters A, B and D. The flicker case has class 2 set and still
    // gets a name without a letter.
    for (const Case& c : {Case{0, 1, "Steady_B.harlo_setup"}, Case{1, 3, "Trans_D.harlo_setup"},
                          Case{1, 0, "Trans_A.harlo_setup"}, Case{2, 2, "Flicker.harlo_setup"}}) {
        setup_struct setup = initialSetup();
        setup.test_cat = c.category;
        setup.test_class = c.testClass;
        EXPECT_EQ(SetupTextFile::fileNameFor(setup), folder.path() / "ASCII_files/setups" / c.name);
    }
}

TEST_F(SetupTextFileTest, SaveThenLoadGivesBackEveryFieldTheFileCarries)
{
    SetupFileContent saved = classDSetup();
    saved.setup.Test_Params = 3;
    saved.setup.CD_Fixed = 1;
    saved.setup.JPNLT2535W = 1;
    saved.Air_Conditioner = 1;
    saved.D_VSD_Fixed = 1;
    saved.fixedValue2 = {0.9f, 0.95f, 1.0f};
    // Commas, quotes and a second " = " inside the value must all come back as plain text.
    putFixedField(saved.setup.default_input.customer, "A, \"quoted\" = customer");
    ASSERT_TRUE(SetupTextFile::save(saved).ok);

    SetupFileContent loaded;
    loaded.setup = initialSetup();
    const SetupFileResult result = SetupTextFile::load(SetupTextFile::fileNameFor(saved.setup), loaded);
    ASSERT_TRUE(result.ok) << result.error;

    // The file carries every field but the calibration copy, which is for
    // review only, and the companion Air_Conditioner, which is read into
    // the record's air_cond.
    SetupFileContent expected = saved;
    // Copying a field from the loaded record into the expected one takes it out of the comparison.
    // The same is done below for test_input and sys_variant, so this test says nothing about what
    // a load leaves in those two.
    expected.setup.cal = loaded.setup.cal;
    // The option is saved from the value beside the record but comes back inside it, so the
    // expected record has to be given the 1 by hand.
    expected.setup.air_cond = saved.Air_Conditioner;
    expected.Air_Conditioner = loaded.Air_Conditioner;
    expected.setup.test_input = loaded.setup.test_input;
    expected.setup.sys_variant = loaded.setup.sys_variant;
    EXPECT_TRUE(sameBytes(loaded, expected));
    EXPECT_EQ(getFixedField(loaded.setup.default_input.comment), "B\xC3\xBCro = lab 2");
    EXPECT_EQ(getFixedField(loaded.setup.default_input.customer), "A, \"quoted\" = customer");
}

TEST_F(SetupTextFileTest, OlderFileTakesTheValuesOfTheOldLineOrder)
{
    const fs::path path = folder.path() / "old.harlo_setup";
    writeFile(path, olderFile());
    SetupFileContent loaded;
    loaded.setup = initialSetup();
    loaded.setup.CD_Fixed = 1; // absent lines keep what the record held
    loaded.setup.InterH = 1;
    loaded.setup.air_cond = 1;
    ASSERT_TRUE(SetupTextFile::load(path, loaded).ok);

    EXPECT_EQ(loaded.setup.C_Fixed, 1);
    EXPECT_EQ(loaded.setup.rated_value, 1.0f) << "the old rated value line held the Class C option";
    EXPECT_EQ(loaded.setup.cycle_per_buff, 1);
    EXPECT_EQ(loaded.D_VSD_Fixed, 1) << "the old VSD line held the window choice";
    EXPECT_EQ(loaded.setup.freq, 0);
    EXPECT_EQ(loaded.setup.JPNLT2535W, 0) << "the old impedance line held the frequency";
    EXPECT_EQ(loaded.setup.CD_Fixed, 1);
    EXPECT_EQ(loaded.setup.InterH, 1);
    EXPECT_EQ(loaded.setup.air_cond, 1);
    EXPECT_EQ(loaded.setup.other_voltage, 221.0f) << "220.6 V is taken in whole volts";
    EXPECT_EQ(loaded.setup.Interface_method, 1);
    EXPECT_EQ(loaded.fixedValue1[2], 0.35f);
    EXPECT_EQ(loaded.fixedValue2[0], 0.9f);
    EXPECT_EQ(getFixedField(loaded.setup.default_input.EUT), "Lamp");
    // "Lamp" fills four characters and the rest of the field holds blanks, not zero bytes.
    // getFixedField gives the text without them, so the padding is checked on the raw field.
    EXPECT_EQ(loaded.setup.default_input.EUT[79], ' ');
}

TEST_F(SetupTextFileTest, RefusedFileLeavesTheSetupUnchanged)
{
    std::string ownFile;
    {
        const SetupFileContent saved = classDSetup();
        ASSERT_TRUE(SetupTextFile::save(saved).ok);
        ownFile = readFile(SetupTextFile::fileNameFor(saved.setup));
    }
    // Replaces the first place where the text occurs. If the text is not there,
    // std::string::replace throws std::out_of_range, so a case cannot quietly run on an unedited
    // file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = ownFile;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* why;
        std::string bytes;
        const char* message;
    };
    // The first case keeps minor version 4103 and changes the major version to 3, hence "version
    // 3.4103" in its message. Version 1.3 lies just below the 1.4 that olderFile uses and that
    // does load. The messages are fragments, searched for within the full error.
    const Case cases[] = {
        {"newer major version", replaced("major version = 2", "major version = 3"), "version 3.4103"},
        {"version 1.3", replaced("major version = 2\r\nHARLO minor version = 4103", "major version = 1\r\nHARLO minor version = 3"),
         "version 1.3"},
        {"no version lines", olderFile().substr(olderFile().find("Test")), "version lines"},
        {"a missing line of the own format", replaced("Load type = 0\r\n", ""), "\"Load type = \" is missing"},
        {"a text where a number belongs", replaced("Wait Time = 10", "Wait Time = ten"),
         "\"Wait Time = ten\" does not hold a number"},
        {"an integer beyond 16 bits", replaced("Other cycle = 20", "Other cycle = 40000"),
         "The line \"Other cycle = 40000\" holds a value outside 0 to 32767."},
        {"not a setup file at all", std::string("\x89PNG\r\n\x1a\n", 8), "version lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path path = folder.path() / "refused.harlo_setup";
        writeFile(path, c.bytes);
        SetupFileContent content;
        content.setup = initialSetup();
        // The files made from the saved setup hold category 1, so starting from 2 makes a load
        // that stores some fields before it fails show up in the comparison below.
        content.setup.test_cat = 2;
        const SetupFileContent before = content;
        const SetupFileResult result = SetupTextFile::load(path, content);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_TRUE(sameBytes(content, before));
    }

    SetupFileContent content;
    const SetupFileResult missing = SetupTextFile::load(folder.path() / "none.harlo_setup", content);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("cannot be opened"), std::string::npos);
}

// A number line, the first and last values the forms can give it, the
// nearest values beyond them either side, and the field the load fills.
struct NumberLine {
    std::string prefix;
    // Kept as text because they are put into the file as they stand and the error message must
    // quote them in the same spelling.
    std::string low, high, below, above;
    std::string range;
    double (*field)(const SetupFileContent&);
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a parameter. Without it a
// failure would print the bytes of the struct.
void PrintTo(const NumberLine& line, std::ostream* out) { *out << line.prefix; }

// Takes WithParamInterface and not TestWithParam, since the fixture already derives from
// ::testing::Test and a second copy of that base would not work.
class SetupFileBounds : public SetupTextFileTest, public ::testing::WithParamInterface<NumberLine> {};

TEST_P(SetupFileBounds, TheFormsValuesLoadAndThoseBeyondAreRefusedByName)
{
    const NumberLine& line = GetParam();
    for (const std::string& value : {line.low, line.high}) {
        SetupFileContent content;
        const SetupFileResult result = loadWith(line.prefix, value, content);
        ASSERT_TRUE(result.ok) << result.error;
        // Exact equality works because the limits in the table are whole numbers small enough for
        // a float to hold without rounding.
        EXPECT_EQ(line.field(content), std::stod(value));
    }
    // Cuts the blanks and equals sign off the end, as the message puts a single " = " between name
    // and value. The prefix "fixed value1(0)  = " has two blanks in the file, yet the message
    // reads "fixed value1(0) = -0.5".
    const std::string key = line.prefix.substr(0, line.prefix.find_last_not_of(" =") + 1);
    for (const std::string& value : {line.below, line.above}) {
        SetupFileContent content;
        const SetupFileResult result = loadWith(line.prefix, value, content);
        EXPECT_FALSE(result.ok) << value;
        const std::string says = "The line \"" + key + " = " + value + "\" holds a value outside " + line.range + ".";
        EXPECT_EQ(result.error, "The setup file " + result.path.string() + " was not loaded. " + says);
    }
}

// The field that the load fills, as a number.
#define READ(field) [](const SetupFileContent& c) -> double { return c.field; }

// Integer lines are tried a full step outside their range, because integers are rounded before the
// check and -0.5 would become 0 and load. Lines with fractions use steps of 0.5 or 0.001.
// FrontCntrl is the one line whose range starts below zero. A new number line in the file needs a
// row here.
INSTANTIATE_TEST_SUITE_P(
    EveryNumberLine, SetupFileBounds,
    ::testing::Values(
        NumberLine{"Test catagory = ", "0", "2", "-1", "3", "0 to 2", READ(setup.test_cat)},
        NumberLine{"Harmonics class = ", "0", "3", "-1", "4", "0 to 3", READ(setup.test_class)},
        NumberLine{"Class D rated value = ", "0", "100000", "-0.5", "100000.5", "0 to 100000", READ(setup.rated_value)},
        NumberLine{"Class C fixed = ", "0", "1", "-1", "2", "0 to 1", READ(setup.C_Fixed)},
        NumberLine{"Class D fixed = ", "0", "1", "-1", "2", "0 to 1", READ(setup.D_Fixed)},
        NumberLine{"Class D VSD fixed = ", "0", "1", "-1", "2", "0 to 1", READ(D_VSD_Fixed)},
        NumberLine{"Class C < 25Watt = ", "0", "1", "-1", "2", "0 to 1", READ(setup.CD_Fixed)},
        NumberLine{"Interharmonics = ", "0", "1", "-1", "2", "0 to 1", READ(setup.InterH)},
        NumberLine{"Cycle per buff = ", "0", "2", "-1", "3", "0 to 2", READ(setup.cycle_per_buff)},
        NumberLine{"Other cycle = ", "0", "32767", "-1", "32768", "0 to 32767", READ(setup.other_cycle)},
        NumberLine{"Japaneese limits include impedence = ", "0", "1", "-1", "2", "0 to 1", READ(setup.JPNLT2535W)},
        NumberLine{"Class A Air_Conditier_600W = ", "0", "1", "-1", "2", "0 to 1", READ(setup.air_cond)},
        NumberLine{"Freq = ", "0", "2", "-1", "3", "0 to 2", READ(setup.freq)},
        NumberLine{"Voltage = ", "0", "2", "-1", "3", "0 to 2", READ(setup.voltage)},
        NumberLine{"Other voltage = ", "0", "1000", "-0.5", "1000.5", "0 to 1000", READ(setup.other_voltage)},
        NumberLine{"Limit Type = ", "0", "3", "-1", "4", "0 to 3", READ(setup.Limit_Type)},
        NumberLine{"Load type = ", "0", "2", "-1", "3", "0 to 2", READ(setup.load_type)},
        NumberLine{"Wait Time = ", "0", "32767", "-1", "32768", "0 to 32767", READ(setup.Wait_Time)},
        NumberLine{"Interface method = ", "0", "5", "-1", "6", "0 to 5", READ(setup.Interface_method)},
        NumberLine{"FrontCntrl = ", "-1", "1", "-2", "2", "-1 to 1", READ(setup.FrontCntrl)},
        NumberLine{"Save code = ", "0", "4", "-1", "5", "0 to 4", READ(setup.save_code)},
        NumberLine{"Limit table = ", "0", "2", "-1", "3", "0 to 2", READ(setup.limit_table)},
        NumberLine{"Fix option = ", "0", "1", "-1", "2", "0 to 1", READ(setup.Fix_option)},
        NumberLine{"Fixed dura = ", "0", "32767", "-1", "32768", "0 to 32767", READ(setup.fixed_dura)},
        NumberLine{"Filter time = ", "0", "60", "-0.001", "60.001", "0 to 60", READ(setup.filter_time)},
        NumberLine{"Current chan = ", "0", "3", "-1", "4", "0 to 3", READ(setup.cur_chan)},
        NumberLine{"Ph correct = ", "0", "1", "-1", "2", "0 to 1", READ(setup.ph_correct)},
        NumberLine{"Voltage limit = ", "0", "50", "-1", "51", "0 to 50", READ(setup.limits[0])},
        NumberLine{"Steady state limit = ", "0", "5", "-1", "6", "0 to 5", READ(setup.limits[1])},
        NumberLine{"Transitory limit = ", "0", "9", "-1", "10", "0 to 9", READ(setup.limits[2])},
        NumberLine{"Waveshape limit = ", "0", "10", "-1", "11", "0 to 10", READ(setup.limits[3])},
        NumberLine{"Test Params = ", "0", "4", "-1", "5", "0 to 4", READ(setup.Test_Params)},
        NumberLine{"Default margin = ", "0", "32767", "-1", "32768", "0 to 32767", READ(setup.default_input.margin)},
        NumberLine{"Default duration = ", "0", "1440", "-0.001", "1440.001", "0 to 1440",
                   READ(setup.default_input.duration)},
        NumberLine{"fixed value1(0)  = ", "0", "100000", "-0.5", "100000.5", "0 to 100000", READ(fixedValue1[0])},
        NumberLine{"fixed value1(1)  = ", "0", "100000", "-0.5", "100000.5", "0 to 100000", READ(fixedValue1[1])},
        NumberLine{"fixed value1(2)  = ", "0", "100000", "-0.5", "100000.5", "0 to 100000", READ(fixedValue1[2])},
        NumberLine{"fixed value2(0)  = ", "0", "1", "-0.001", "1.001", "0 to 1", READ(fixedValue2[0])},
        NumberLine{"fixed value2(1)  = ", "0", "1", "-0.001", "1.001", "0 to 1", READ(fixedValue2[1])},
        NumberLine{"fixed value2(2)  = ", "0", "1", "-0.001", "1.001", "0 to 1", READ(fixedValue2[2])}),
    [](const ::testing::TestParamInfo<NumberLine>& info) {
        // GoogleTest needs unique case names made of letters, digits and underscores, so a prefix
        // such as "Class C < 25Watt = " cannot be used as it is.
        const std::string& prefix = info.param.prefix;
        return testing::caseName(prefix.substr(0, prefix.find_last_not_of(" =") + 1));
    });

#undef READ

// The option groups of the setup form offer exactly the choices the load
// takes: the last option loads, one more does not.
TEST_F(SetupTextFileTest, TheSetupFormsChoicesAreTheValuesTheLoadTakes)
{
    const SetupFormModel form;
    const std::pair<const char*, const OptionGroup*> groups[] = {
        {"Test catagory = ", &form.OptTCat}, {"Harmonics class = ", &form.OptTClass},
        {"Cycle per buff = ", &form.OptCycle}, {"Freq = ", &form.OptFreq},
        {"Voltage = ", &form.OptVoltage}, {"Limit Type = ", &form.OptTLimit},
        {"Load type = ", &form.OptLoad}, {"Test Params = ", &form.OptTParam},
    };
    // Option indices start at 0, so the last one is count() - 1. The class line loads 0 to 3, so
    // its group must have four options: 3 loads and 4 is refused. Adding an option to the form
    // without widening the load's range fails here.
    for (const auto& [prefix, group] : groups) {
        SCOPED_TRACE(prefix);
        SetupFileContent content;
        EXPECT_TRUE(loadWith(prefix, std::to_string(group->count() - 1), content).ok);
        EXPECT_FALSE(loadWith(prefix, std::to_string(group->count()), content).ok);
    }
}

// Values that no form can give and that would stop a test at its start.
TEST_F(SetupTextFileTest, ValuesNoFormGivesNeverReachTheStart)
{
    struct Case {
        const char* prefix;
        const char* value;
        const char* says;
    };
    // 1e29 still fits in a float while 1e300 does not, and both must be refused with the same kind
    // of message. 3.5 rounds to the even 4 and so falls outside 0 to 3, though the message quotes
    // the text as written. "nan" is refused as not being a number, before a range comes into it.
    const Case cases[] = {
        {"Harmonics class = ", "9", "The line \"Harmonics class = 9\" holds a value outside 0 to 3."},
        {"Current chan = ", "7", "The line \"Current chan = 7\" holds a value outside 0 to 3."},
        {"Default duration = ", "1e9", "The line \"Default duration = 1e9\" holds a value outside 0 to 1440."},
        {"Filter time = ", "1e29", "The line \"Filter time = 1e29\" holds a value outside 0 to 60."},
        {"Filter time = ", "1e300", "The line \"Filter time = 1e300\" holds a value outside 0 to 60."},
        {"Harmonics class = ", "3.5", "The line \"Harmonics class = 3.5\" holds a value outside 0 to 3."},
        {"Harmonics class = ", "nan", "The line \"Harmonics class = nan\" does not hold a number."},
    };
    for (const Case& c : cases) {
        SetupFileContent content;
        const SetupFileResult result = loadWith(c.prefix, c.value, content);
        EXPECT_FALSE(result.ok) << c.value;
        EXPECT_EQ(result.error, "The setup file " + result.path.string() + " was not loaded. " + c.says);
    }
    // Integers are rounded first, halves to even: 2.5 is class C, -0.4 is 0.
    SetupFileContent content;
    ASSERT_TRUE(loadWith("Harmonics class = ", "2.5", content).ok);
    EXPECT_EQ(content.setup.test_class, 2);
    ASSERT_TRUE(loadWith("Cycle per buff = ", "-0.4", content).ok);
    EXPECT_EQ(content.setup.cycle_per_buff, 0);
}

// An older file lends the value of a line to a line it lacks; the value is
// checked as a value of both lines, so that what loads saves and loads again.
TEST_F(SetupTextFileTest, AnOlderFilesBorrowedValueIsCheckedAsBothLines)
{
    struct Case {
        const char* prefix;
        const char* value;
        const char* error; // empty: it loads
    };
    // The value 2 is in range for both "Cycle per buff" and "Freq", which go from 0 to 2, but not
    // for the options they stand in for, which go from 0 to 1. The value 3 is out of range for
    // both lines, and the message still names the narrower range.
    const Case cases[] = {
        {"Cycle per buff = ", "1", ""},
        {"Cycle per buff = ", "3", "The line \"Cycle per buff = 3\" holds a value outside 0 to 1, the values of the "
                                   "line \"Class D VSD fixed\" it stands for in an older file."},
        {"Cycle per buff = ", "2", "The line \"Cycle per buff = 2\" holds a value outside 0 to 1, the values of the "
                                   "line \"Class D VSD fixed\" it stands for in an older file."},
        {"Freq = ", "2", "The line \"Freq = 2\" holds a value outside 0 to 1, the values of the line \"Japaneese "
                         "limits include impedence\" it stands for in an older file."},
    };
    const fs::path path = folder.path() / "old.harlo_setup";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + c.value);
        writeFile(path, withLine(olderFile(), c.prefix, c.value));
        SetupFileContent content;
        content.setup = initialSetup();
        const SetupFileResult loaded = SetupTextFile::load(path, content);
        if (*c.error) {
            EXPECT_FALSE(loaded.ok);
            EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
            continue;
        }
        ASSERT_TRUE(loaded.ok) << loaded.error;
        // Saving writes the current format, in which the borrowed value has a line of its own.
        // Loading that file shows that the value also passes the check there and comes back
        // unchanged.
        const fs::path saved = folder.path() / "saved.harlo_setup";
        ASSERT_TRUE(SetupTextFile::save(content, saved).ok);
        SetupFileContent again;
        const SetupFileResult reloaded = SetupTextFile::load(saved, again);
        EXPECT_TRUE(reloaded.ok) << reloaded.error;
        EXPECT_EQ(again.D_VSD_Fixed, content.D_VSD_Fixed);
    }
}

TEST_F(SetupTextFileTest, SaveIntoAFolderThatCannotBeWrittenReportsIt)
{
    // The parent folder does not exist, and a save to a given path is expected to fail and not
    // create it. The message must end with the system's reason for the failure.
    const SetupFileResult result =
        SetupTextFile::save(classDSetup(), folder.path() / "no-such-folder" / "x.harlo_setup");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot be written: No such file or directory."), std::string::npos) << result.error;
}

} // namespace
} // namespace harlo
