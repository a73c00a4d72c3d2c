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

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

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
    s = initialSetup();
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
    putFixedField(s.default_input.comment, "B\xC3\xBCro = lab 2");
    putFixedField(s.default_input.customer, "Norvale Labs");
    s.default_input.margin = 100;
    s.default_input.duration = 2.5f;
    s.cal.calibration_num = 7;
    s.cal.Pc_card = 123456;
    putFixedField(s.cal.Date, "01/05/24");
    putFixedField(s.cal.Time, "1:05:07 PM");
    for (int i = 0; i < 16; ++i) {
        s.cal.Chan_scale[i] = 0.25f * float(i + 1);
        s.cal.Chan_offset[i] = -float(i);
        s.cal.Chan_coef[i] = 1.0f;
    }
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

class SetupTextFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", folder.path().string()};
};

TEST_F(SetupTextFileTest, SaveWritesTheLinesOfTheGoldenFileByteForByte)
{
    const SetupFileResult result = SetupTextFile::save(classDSetup());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.path, folder.path() / "ASCII_files/setups/Trans_D.harlo_setup");
    EXPECT_EQ(readFile(result.path), readFile(fs::path(HARLO_SETUP_TEST_DATA) / "Trans_D.harlo_setup"));
}

TEST_F(SetupTextFileTest, FileNameFollowsCategoryAndClass)
{
    struct Case {
        int16_t category, testClass;
        const char* name;
    };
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
    expected.setup.cal = loaded.setup.cal;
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
    const Case cases[] = {
        {"newer major version", replaced("major version = 2", "major version = 3"), "version 3.4103"},
        {"version 1.3", replaced("major version = 2\r\nHARLO minor version = 4103", "major version = 1\r\nHARLO minor version = 3"),
         "version 1.3"},
        {"no version lines", olderFile().substr(olderFile().find("Test")), "version lines"},
        {"a missing line of the own format", replaced("Load type = 0\r\n", ""), "\"Load type = \" is missing"},
        {"a text where a number belongs", replaced("Wait Time = 10", "Wait Time = ten"),
         "\"Wait Time = ten\" does not hold a number"},
        {"an integer out of range", replaced("Other cycle = 20", "Other cycle = 40000"), "out of range"},
        {"not a setup file at all", std::string("\x89PNG\r\n\x1a\n", 8), "version lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path path = folder.path() / "refused.harlo_setup";
        writeFile(path, c.bytes);
        SetupFileContent content;
        content.setup = initialSetup();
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

TEST_F(SetupTextFileTest, SaveIntoAFolderThatCannotBeWrittenReportsIt)
{
    const SetupFileResult result =
        SetupTextFile::save(classDSetup(), folder.path() / "no-such-folder" / "x.harlo_setup");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot be written"), std::string::npos);
}

} // namespace
} // namespace harlo
