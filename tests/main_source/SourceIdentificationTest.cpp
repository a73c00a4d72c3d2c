/*
 * Checks how a source on the simulated GPIB bus is identified and how its answer becomes a model
 * and an index of the model table. A test gives the source a personality with play, or puts a
 * device with a fixed answer at address 5, and then runs IdentifySource through identifyAt5. The
 * outcome is judged by the return code, the result text, the shared state and the messages the
 * source received. The last two tests work on the table itself, one with its own records and one
 * with the shipped file.
 */
#include "FixedAnswerDevice.h"
#include "ModelTable.h"
#include "SourceFixture.h"
#include "SourceIdentification.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <tuple>

namespace harlo {
namespace {

class Identification : public testing::SourceFixture {
protected:
    SourceIdentification& identify = panel.identification();

    int16_t identifyAt5(QString& result) { return identify.IdentifySource(0, 5, result); }
};

TEST_F(Identification, StandardAnswerGivesTheSecondFieldAndItsIndex)
{
    play({"model=SIM-Z1800", "serial=SN77", "firmware=3.1"}, 0);
    QString result;
    EXPECT_EQ(identifyAt5(result), 0);
    EXPECT_EQ(result, "Found NORVALE,SIM-Z1800,SN77,3.1");
    EXPECT_EQ(state.SourceModel, "SIM-Z1800");
    EXPECT_EQ(state.ModelIndex, 18);
    EXPECT_EQ(state.ModelName, "SIM-Z1800");
    EXPECT_EQ(state.IdentifyReply, "NORVALE,SIM-Z1800,SN77,3.1");
    EXPECT_EQ(link.GpibAddress, 5);
    EXPECT_EQ(received(), QStringList {"*idn?"});
}

TEST_F(Identification, MakerWithABlankStillGivesTheSecondField)
{
    // The blank belongs to the maker's field: commas split a standard answer, so SIM-N1300 is
    // still the second field. A GPIB read ends at the line feed and leaves the CR, which must not
    // reach the result.
    play({"maker=NORVALE POWER", "model=SIM-N1300", "terminator=crlf"}, 0);
    QString result;
    EXPECT_EQ(identifyAt5(result), 0);
    EXPECT_EQ(state.SourceModel, "SIM-N1300");
    EXPECT_EQ(state.ModelIndex, 13);
    EXPECT_EQ(result, "Found NORVALE POWER,SIM-N1300,SN10042,2.01") << "without the CR of the line end";
}

TEST_F(Identification, SilentFirstQueryIsAskedAgainAfterClearingTheStatus)
{
    // The source leaves one *idn? unanswered, so the index 1 below comes from the answer to the
    // second query.
    play({"silent-identifications=1"}, 0);
    QString result;
    EXPECT_EQ(identifyAt5(result), 0);
    EXPECT_EQ(received(), (QStringList {"*idn?", "*cls", "*idn?"}));
    EXPECT_EQ(state.ModelIndex, 1);
}

TEST_F(Identification, SecondFamilyAnswersWithBlanksAndGetsTheExtraSerialPacing)
{
    play({"second-family", "model=SIM-T300"}, 0);
    state.SourceChoice = 4;
    QString result;
    EXPECT_EQ(identifyAt5(result), 0);
    EXPECT_EQ(state.SourceModel, "SIM-T300");
    EXPECT_EQ(state.ModelIndex, 6);
    EXPECT_EQ(link.SerialExtraWait, 1);
}

TEST_F(Identification, SecondFamilyWithOneWordLooksUpTheMakerAndFails)
{
    testing::FixedAnswerDevice oneWord;
    // Without commas the blanks part the words. The lookup takes CAVREN here, so the SIM-T300
    // after it does not help and the call ends in 1003.
    oneWord.answer = "CAVREN SIM-T300\n";
    bus.attach(5, &oneWord);
    state.SourceChoice = 3;
    QString result;
    EXPECT_EQ(identifyAt5(result), 1003);
    EXPECT_EQ(state.SourceModel, "CAVREN");
    EXPECT_EQ(result, "E1001\n\rThe model \"CAVREN\" is not in the model table.");
    EXPECT_TRUE(link.SourceAborted);
}

TEST_F(Identification, FamilyThatDoesNotFitTheSetupIsToldAndCountsAsAnswered)
{
    struct Case {
        bool secondFamily;
        int16_t choice;
    };
    // Choice 2 meets an answer of the second family, choices 3 and 0 a standard one. The call
    // returns 0 for each, so the code alone does not tell this from success; the untouched result
    // and index 7 do.
    for (const Case& c : {Case {true, 2}, Case {false, 3}, Case {false, 0}}) {
        play({c.secondFamily ? "second-family" : "second-family=0"}, 7);
        state.SourceChoice = c.choice;
        prompt->answer(PromptAnswer::Ok);
        QString result = "before";
        EXPECT_EQ(identifyAt5(result), 0);
        EXPECT_EQ(result, "before");
        EXPECT_EQ(state.ModelIndex, 7) << "left as it was";
        const auto& box = prompt->records().back();
        EXPECT_EQ(box.title, "Communication Error");
        EXPECT_EQ(box.text, "Incorrect Source is selected");
        EXPECT_EQ(box.icon, PromptIcon::Information);
    }
}

// None of these is a source under control: the reply of the last accepted
// identification stays as it was (here none), so that no caller takes a
// source whose commands cannot be chosen for one that was found.
TEST_F(Identification, SilentSourceShortAnswerAndUnknownModel)
{
    struct Case {
        std::string answer; // nothing: silent
        int16_t code;
        const char* result;
    };
    testing::FixedAnswerDevice fixed;
    bus.attach(5, &fixed);
    const std::vector<Case> cases = {
        {"", 1003, "E1001\n\rThe source did not answer."},
        {"ABCDEF\n", 1003, "E1001\n\rThe answer \"ABCDEF\" names no model."},
        {"A,B\n", 1002, "No response from interface."},
        {"NORVALE,SIM-X999,1,1\n", 1003, "E1001\n\rThe model \"SIM-X999\" is not in the model table."},
    };
    for (const Case& c : cases) {
        fixed.answer = c.answer.empty() ? std::nullopt : std::optional<std::string>(c.answer);
        // A case with 1003 leaves the link aborted, and an aborted link sends nothing; without
        // this reset the following cases would not reach the device.
        link.SourceAborted = false;
        QString result;
        EXPECT_EQ(identifyAt5(result), c.code) << c.answer;
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(link.SourceAborted, c.code == 1003);
        EXPECT_EQ(state.IdentifyReply, "") << c.answer;
        // Answering and being accepted are two things: ABCDEF and SIM-X999 are refused, yet the
        // source counts as having answered.
        EXPECT_EQ(identify.sourceAnswered(), !c.answer.empty());
    }
    EXPECT_TRUE(prompt->records().empty()) << "identification shows no box of its own";
}

TEST_F(Identification, LargerModelWithASmallCurrentLimitIsItsSmallerVariant)
{
    // Both passes play a SIM-B6000. A limit of 5 turns it into SIM-B3000 with index 33, one of 12
    // leaves it SIM-B6000 with index 32; ModelName stays SIM-B6000 in both.
    for (const auto& [limit, model, index] : {std::tuple {"5", "SIM-B3000", 33}, std::tuple {"12", "SIM-B6000", 32}}) {
        play({"model=SIM-B6000", std::string("current-limit=") + limit}, 0);
        const size_t from = mark();
        QString result;
        EXPECT_EQ(identifyAt5(result), 0);
        EXPECT_EQ(state.SourceModel, model);
        EXPECT_EQ(state.ModelIndex, index);
        EXPECT_EQ(state.ModelName, "SIM-B6000");
        EXPECT_EQ(received(from), (QStringList {"*idn?", "lim:curr?"}));
    }
}

TEST_F(Identification, FirstRecordThatTheModelContainsWins)
{
    std::ofstream table(Paths::inProgram(Paths::ModelsList), std::ios::trunc);
    // Alpha-1234 contains ALPHA-12 and gets 12. ALPHA-9 does not, but it contains alpha and gets
    // 20. GAMMA fits neither and falls through to the empty name with 9, so such a record hides
    // whatever stands after it.
    table << "\"ALPHA-12\",12\r\n\"alpha\",20\r\n\"\",9\r\n";
    table.close();
    QString model = "Alpha-1234";
    EXPECT_EQ(identify.LookupModelIndex(model), "12");
    model = "ALPHA-9";
    EXPECT_EQ(identify.LookupModelIndex(model), "20") << "case is not looked at";
    EXPECT_EQ(state.ModelName, "alpha");
    model = "GAMMA";
    EXPECT_EQ(identify.LookupModelIndex(model), "9") << "an empty name matches every model";

    // An index that is no number gives the same empty text as a table that does not exist.
    std::ofstream broken(Paths::inProgram(Paths::ModelsList), std::ios::trunc);
    broken << "BETA,not-a-number\n";
    broken.close();
    model = "BETA";
    EXPECT_EQ(identify.LookupModelIndex(model), "");

    std::filesystem::remove(Paths::inProgram(Paths::ModelsList));
    EXPECT_EQ(identify.LookupModelIndex(model), "");
}

TEST_F(Identification, ShippedTableReachesEveryModelGroup)
{
    // Each group the command variants depend on, and the special names.
    const std::vector<int16_t> indexes = {10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                          29, 31, 32, 33, 34, 35, 40, 41};
    std::set<int16_t> shipped;
    std::ifstream table(Paths::inProgram(Paths::ModelsList));
    std::string line;
    QStringList names;
    // Reads the file directly, not through ModelTable, so that the lookup below is checked against
    // the names as shipped.
    while (std::getline(table, line)) {
        const QString text = QString::fromStdString(line);
        names << text.section(',', 0, 0).remove('"');
        shipped.insert(int16_t(text.section(',', 1, 1).toInt()));
    }
    for (int16_t index : indexes)
        EXPECT_TRUE(shipped.count(index)) << index;
    for (const QString& name : names) {
        EXPECT_TRUE(name.startsWith("SIM-")) << name.toStdString();
        // No name may be found inside another that comes later.
        QString model = name;
        // The first record whose name the model contains wins, so a short name standing before a
        // longer one that contains it would take that model. Each name must therefore find its own
        // record.
        EXPECT_EQ(ModelTable::lookup(model)->name, name);
    }
    EXPECT_TRUE(names.contains(ModelTable::LargerModel));
    EXPECT_TRUE(names.contains(ModelTable::SmallerModel));
    for (const QString& name : ModelTable::WithoutNetworkSwitch)
        EXPECT_TRUE(names.contains(name));
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.contains("45"); }));
}

} // namespace
} // namespace harlo
