/*
 * Checks how clsDiskIO reads the defaults file and keeps its flag files. LoadDefaults spreads the
 * settings over two places: some stay in the object and are read with getDef, the others go into
 * the caller's DefaultsVariables. It returns the lines whose values it could not read, and it also
 * creates or deletes the flicker flag file. CreateFlagFile is tested apart, but it can depend on
 * the DC removal method that the same object loaded before.
 */
#include "FrameFixture.h"
#include "Paths.h"
#include "PlantedFifo.h"
#include "clsDiskIO.h"

#include <cmath>
#include <functional>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::FrameFixture;

class DefaultsFile : public FrameFixture {
protected:
    // Writes the file, loads it into the fixture's two members and returns the bad lines, so a
    // test can look at settings and problems after one call.
    std::vector<clsDiskIO::Problem> load(const std::string& content)
    {
        writeFile(Paths::inProgram(Paths::DefaultsFile), content);
        return diskIO.LoadDefaults(published);
    }
    fs::path flag(std::string_view name) const { return Paths::inSystem(name); }

    clsDiskIO diskIO;
    DefaultsVariables published;
};

// Two values are read back with getDef, the others from the published struct. The booleans take 3
// and -1 as true, the latter even with a blank before it, and 3.5 rounds to the even 4. The
// flicker setting shows only as a file.
TEST_F(DefaultsFile, EveryKeyReachesItsSetting)
{
    const auto problems = load("Current limit =16.5\r\n"
                               "RS232 delay =50\r\n"
                               "Fixed value type =1\r\n"
                               "A/D card DC removal method =1\r\n"
                               "Enable Flicker intermediate output =1\r\n"
                               "HelpFile =kalto.chm\r\n"
                               "LTTWFLAG =3\r\n"
                               "24dmaxDelay =30\r\n"
                               "over16A =1\r\n"
                               "overrideHCC =2\r\n"
                               "SHOWOEMINFO =True\r\n"
                               "GETRAWDATA = -1\r\n"
                               "VOLTAGEPAGE =1\r\n"
                               "IGNOREBELOW5W =3.5\r\n");
    EXPECT_TRUE(problems.empty());
    EXPECT_FLOAT_EQ(diskIO.getDef("current"), 16.5f);
    EXPECT_FLOAT_EQ(diskIO.getDef("FixedType"), 1.0f);
    EXPECT_EQ(published.RS232Delay, 50);
    EXPECT_EQ(published.HelpFileName, "kalto.chm");
    EXPECT_TRUE(published.LttwFlag);
    EXPECT_EQ(published.Dmax24Delay, 30);
    EXPECT_EQ(published.Over16A, 1);
    EXPECT_EQ(published.OverrideHcc, 2);
    EXPECT_TRUE(published.ShowOemInfo);
    EXPECT_TRUE(published.GetRawData);
    EXPECT_EQ(published.VoltagePage, 1);
    EXPECT_EQ(published.IgnoreBelow5W, 4);
    EXPECT_TRUE(fs::exists(flag(Paths::FlickerDumpFlag)));
}

// A delay of 20 in the table means that the line did not count. "RS232 delay =30 = 40" is one such
// case: its value is "30 = 40", which is no number.
TEST_F(DefaultsFile, KeysMatchExactlyAndValuesAreKeptAsWritten)
{
    struct Case {
        const char* file;
        int32_t rs232Delay;
        const char* helpFileName;
        int16_t ignoreBelow5W;
        float current;
    } cases[] = {
        {"RS232 delay =50\n", 50, "", 0, 0},
        {"RS232 delay=50\n", 20, "", 0, 0},           // no blank before "=": another key
        {"rs232 delay =50\n", 20, "", 0, 0},          // case counts
        {"HelpFile = harlozarnl.chm\n", 20, " harlozarnl.chm", 0, 0}, // the blank stays
        {"IGNOREBELOW5W =2.5\n", 20, "", 2, 0},       // halves to even
        {"IGNOREBELOW5W =3.5\n", 20, "", 4, 0},
        {"Current limit =5\nCurrent limit =7\n", 20, "", 0, 7}, // a later line wins
        {"no equals sign here\nCurrent limit =2\n", 20, "", 0, 2},
        {"RS232 delay =30 = 40\n", 20, "", 0, 0},     // the value is everything after the first "="
    };
    for (const Case& c : cases) {
        // New objects per case, as a setting that a file does not name keeps its earlier value.
        clsDiskIO fresh;
        DefaultsVariables values;
        writeFile(Paths::inProgram(Paths::DefaultsFile), c.file);
        fresh.LoadDefaults(values);
        EXPECT_EQ(values.RS232Delay, c.rs232Delay) << c.file;
        EXPECT_EQ(values.HelpFileName, c.helpFileName) << c.file;
        EXPECT_EQ(values.IgnoreBelow5W, c.ignoreBelow5W) << c.file;
        EXPECT_FLOAT_EQ(fresh.getDef("current"), c.current) << c.file;
    }
}

// A name that differs only in case gives 0 and no error, so a misspelt name looks like a setting
// of zero.
TEST_F(DefaultsFile, NamesOfGetDefAreExact)
{
    load("Current limit =3\nFixed value type =2\n");
    EXPECT_FLOAT_EQ(diskIO.getDef("current"), 3.0f);
    EXPECT_FLOAT_EQ(diskIO.getDef("Current"), 0.0f);
    EXPECT_FLOAT_EQ(diskIO.getDef("FixedType"), 2.0f);
    EXPECT_FLOAT_EQ(diskIO.getDef("fixedtype"), 0.0f);
}

TEST_F(DefaultsFile, BooleansTakeWordsAndNumbers)
{
    for (auto [text, expected] : std::initializer_list<std::pair<const char*, bool>>{
             {"True", true}, {"False", false}, {"true", true}, {"0", false}, {"-1", true}, {"2", true}}) {
        DefaultsVariables values;
        // Starts from the opposite value, so the test passes only if the line was really stored.
        values.ShowOemInfo = !expected;
        writeFile(Paths::inProgram(Paths::DefaultsFile), std::string("SHOWOEMINFO =") + text + "\n");
        EXPECT_TRUE(clsDiskIO().LoadDefaults(values).empty()) << text;
        EXPECT_EQ(values.ShowOemInfo, expected) << text;
    }
}

// Without a file the published values stay as the caller set them, but the flicker flag is still
// removed, so a flag from an earlier run does not live on.
TEST_F(DefaultsFile, NoFileLeavesThePresetsAndDeletesTheFlickerFlag)
{
    writeFile(flag(Paths::FlickerDumpFlag), "");
    published.HelpFileName = "kept";
    EXPECT_TRUE(diskIO.LoadDefaults(published).empty());
    EXPECT_EQ(published.RS232Delay, 20);
    EXPECT_EQ(published.HelpFileName, "kept");
    EXPECT_FLOAT_EQ(diskIO.getDef("current"), 0.0f);
    EXPECT_FALSE(fs::exists(flag(Paths::FlickerDumpFlag)));
}

// A defaults file that is there but is no regular file (a FIFO would hold
// the start-up) is not read: every setting keeps its preset, and the
// caller learns why. An absent file is no fault.
TEST_F(DefaultsFile, ANameThatHoldsNoRegularFileIsNotReadAndSaysWhy)
{
    const fs::path file = Paths::inProgram(Paths::DefaultsFile);
    const struct {
        const char* what;
        // Runs after the name has been cleared. An ASSERT inside it returns from the lambda only,
        // not from the test.
        std::function<void()> arrange;
        const char* whyNot;
    } cases[] = {
        {"absent", [] {}, ""},
        {"a folder", [&] { fs::create_directory(file); }, "it is a folder, not a regular file"},
        {"a FIFO", [&] { ASSERT_TRUE(testing::plantFifo(file)); }, "it is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Works for each kind used here: a missing name, an empty folder and a FIFO.
        fs::remove(file);
        c.arrange();
        DefaultsVariables values;
        clsDiskIO reader;
        // Set up before the load, so that it can tell whether the load opened the FIFO and waited
        // on it.
        testing::FifoWatch watch(file);
        // An unread file gives no bad lines; the reason comes from whyNotRead() alone, so an empty
        // result does not prove that the file was read.
        EXPECT_TRUE(reader.LoadDefaults(values).empty());
        EXPECT_FALSE(watch.readerWaited()) << "the defaults file was waited on";
        EXPECT_EQ(reader.whyNotRead(), c.whyNot);
        EXPECT_EQ(values.RS232Delay, 20);
    }
}

TEST_F(DefaultsFile, ABadValueLosesOnlyItsOwnLine)
{
    writeFile(flag(Paths::FlickerDumpFlag), "");
    const auto problems = load("Current limit =4\r\n"
                               "RS232 delay =fast\r\n"
                               "over16A =1\r\n"
                               "HelpFile =harlozarnl.chm\r\n"
                               "IGNOREBELOW5W =\r\n"
                               "Enable Flicker intermediate output =0\r\n");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].lineNumber, 2);
    // The quoted line comes without its CR and LF.
    EXPECT_EQ(problems[0].line, "RS232 delay =fast");
    EXPECT_EQ(problems[1].lineNumber, 5);
    EXPECT_EQ(published.RS232Delay, 20) << "the serial pause keeps its default, never 0";
    EXPECT_EQ(published.Over16A, 1) << "the over-current stop after the bad line is still read";
    EXPECT_EQ(published.HelpFileName, "harlozarnl.chm");
    EXPECT_EQ(published.IgnoreBelow5W, 0);
    EXPECT_FALSE(fs::exists(flag(Paths::FlickerDumpFlag)));
}

// 2 neither creates nor deletes: an absent flag stays absent, and a present one keeps its content.
TEST_F(DefaultsFile, FlickerOutputTwoLeavesTheFlagAsItIs)
{
    load("Enable Flicker intermediate output =2\n");
    EXPECT_FALSE(fs::exists(flag(Paths::FlickerDumpFlag)));
    writeFile(flag(Paths::FlickerDumpFlag), "kept");
    load("Enable Flicker intermediate output =2\n");
    EXPECT_EQ(readFile(flag(Paths::FlickerDumpFlag)), "kept");
}

// Without the default the flag decides: 0 deletes, 1 creates, 2 leaves the file alone. With it, a
// loaded method of 0 or 1 takes over: flag 1 with method "0" deletes the file and comes back as 0,
// and flag 2 with method "1" creates it and comes back as 1. With "5" and "-1" the flag comes back
// as it went in.
TEST_F(DefaultsFile, CreateFlagFileFollowsFlagAndDcRemovalMethod)
{
    // flag, method in the defaults file (absent: -1), use default -> file afterwards, flag afterwards
    struct Case {
        int16_t flag;
        const char* method;
        bool useDefault;
        bool existsBefore;
        bool existsAfter;
        int16_t flagAfter;
    } cases[] = {
        {0, nullptr, false, true, false, 0}, {1, nullptr, false, false, true, 1}, {2, nullptr, false, true, true, 2},
        {2, nullptr, false, false, false, 2}, {1, "0", true, true, false, 0},   {0, "1", true, false, true, 1},
        {2, "1", true, false, true, 1},     {1, "0", false, false, true, 1},   {0, "5", true, true, false, 0},
        {1, "-1", true, false, true, 1},
    };
    const fs::path avg = flag(Paths::AverageFlag);
    for (const Case& c : cases) {
        clsDiskIO io;
        DefaultsVariables values;
        // Null writes an empty file, so no method is loaded.
        writeFile(Paths::inProgram(Paths::DefaultsFile),
                  c.method ? std::string("A/D card DC removal method =") + c.method + "\n" : std::string());
        io.LoadDefaults(values);
        fs::remove(avg);
        if (c.existsBefore)
            writeFile(avg, "old");
        // CreateFlagFile writes the value it settled on back into its argument, so it gets a copy
        // and the table stays as it is.
        int16_t f = c.flag;
        io.CreateFlagFile(f, avg, c.useDefault);
        const std::string what = std::to_string(c.flag) + " / " + (c.method ? c.method : "none");
        EXPECT_EQ(fs::exists(avg), c.existsAfter) << what;
        EXPECT_EQ(f, c.flagAfter) << what;
        if (c.existsBefore && c.existsAfter) {
            EXPECT_EQ(readFile(avg), "old") << "an existing flag file keeps its content: " << what;
        }
    }
}

// With a link under the flag's name, creating must not touch the file it points to, and deleting
// must remove the link and not its target.
TEST_F(DefaultsFile, FlagFilesAreNeverWrittenThroughALink)
{
    const fs::path target = path("elsewhere.txt");
    writeFile(target, "precious");
    fs::create_symlink(target, flag(Paths::AverageFlag));
    int16_t create = 1;
    diskIO.CreateFlagFile(create, flag(Paths::AverageFlag), false);
    EXPECT_EQ(readFile(target), "precious");
    int16_t remove = 0;
    diskIO.CreateFlagFile(remove, flag(Paths::AverageFlag), false);
    // symlink_status looks at the link itself; a plain exists would follow it and report on the
    // target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(flag(Paths::AverageFlag))));
    EXPECT_EQ(readFile(target), "precious");
}

} // namespace
} // namespace harlo
