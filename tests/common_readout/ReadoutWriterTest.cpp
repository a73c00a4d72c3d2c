// The property writer: what a saved window definition keeps of a readout,
// and that reading it back gives the same look.

#include "ReadoutArrangements.h"
#include "ReadoutInstances.h"
#include "ReadoutModel.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace harlo {
namespace {

using Kind = ReadoutModel::Kind;
using Entries = std::vector<std::pair<std::string, std::string>>;

Entries entriesOf(const ReadoutPropertyBag& bag)
{
    Entries entries;
    for (const ReadoutPropertyBag::Entry& entry : bag.entries())
        entries.emplace_back(entry.name, entry.text);
    return entries;
}

// What the operator sees of a control: the texts and colours of its shown
// set, its fonts and the places of the shown set's labels.
std::vector<std::string> look(const ReadoutModel& model)
{
    std::vector<std::string> seen{model.propertyText("orientation"), model.propertyText("label1_size"),
                                  model.propertyText("label2_size")};
    const int set = model.shownSet();
    seen.push_back(model.caption(1));
    testing::addEdges(seen, model.geometry().name(set));
    for (int phase = 0; phase < model.valueCount(); ++phase) {
        seen.push_back(model.caption(phase + 2));
        seen.push_back(std::to_string(model.valueColor(phase)));
        testing::addEdges(seen, model.geometry().value(set, phase));
    }
    return seen;
}

struct WriterCase {
    const char* name;
    Kind kind;
    std::function<void(ReadoutModel&)> change; // what was set since the control was made
    Entries written;
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

class PropertyWriter : public ::testing::TestWithParam<WriterCase> {};

// The writer's order, with every value equal to its default left out.
TEST_P(PropertyWriter, WritesTheShownSetAndWhatDiffersFromTheDefaults)
{
    const WriterCase& c = GetParam();
    ReadoutModel model(c.kind);
    model.resize(3075, 555);
    c.change(model);
    const ReadoutPropertyBag stored = model.writeProperties();
    EXPECT_EQ(entriesOf(stored), c.written);

    const ReadoutModel read = testing::loaded(c.kind, stored, 3075, 555);
    EXPECT_EQ(look(read), look(model)) << "read back, the control looks as it did";
}

void set(ReadoutModel& model, std::initializer_list<std::pair<const char*, const char*>> properties)
{
    for (const auto& [name, text] : properties)
        model.setPropertyText(name, text);
}

INSTANTIATE_TEST_SUITE_P(
    ReadoutProperties, PropertyWriter,
    ::testing::Values(
        // A control made in code has the design's value widths and no gap,
        // none of which is a stored default.
        WriterCase{"DisplayAAsMade", Kind::Display_A, [](ReadoutModel&) {}, {{"label2_WH", "1455"}}},
        WriterCase{"DisplayABCAsMade", Kind::Display_ABC, [](ReadoutModel&) {},
                   {{"label2_WH", "825"}, {"label234_gap", "0"}}},
        WriterCase{"GapOfFiftyIsNotStored", Kind::Display_ABC,
                   [](ReadoutModel& m) { set(m, {{"label234_gap", "50"}}); }, {{"label2_WH", "825"}}},
        WriterCase{"SideBySideWidth1300IsNotStored", Kind::Display_A,
                   [](ReadoutModel& m) { set(m, {{"label2_WH", "1600"}, {"label2_WH", "1300"}}); }, {}},
        WriterCase{"StackedHeight250IsNotStored", Kind::Display_A,
                   [](ReadoutModel& m) { set(m, {{"orientation", "1"}, {"label2_WH", "250"}}); },
                   {{"orientation", "1"}}},
        WriterCase{"StackedHeight1300IsStored", Kind::Display_A,
                   [](ReadoutModel& m) { set(m, {{"orientation", "1"}, {"label2_WH", "1300"}}); },
                   {{"label2_WH", "1300"}, {"orientation", "1"}}},
        WriterCase{"DisplayAInTheWritersOrder", Kind::Display_A,
                   [](ReadoutModel& m) {
                       set(m, {{"label2_color", "255"}, {"label2_size", "9.75"}, {"label1_size", "8.25"},
                               {"label2_WH", "1600"}, {"Caption2", ""}, {"Caption1", " Test Number"}});
                   },
                   {{"Caption1", " Test Number"},
                    {"Caption2", ""},
                    {"label2_WH", "1600"},
                    {"label1_size", "8.25"},
                    {"label2_size", "9.75"},
                    {"label2_color", "255"}}},
        WriterCase{"DisplayABCInTheWritersOrder", Kind::Display_ABC,
                   [](ReadoutModel& m) {
                       set(m, {{"label4_color", "255"}, {"label3_color", "65280"}, {"label2_color", "65280"},
                               {"label2_size", "8.25"}, {"label1_size", "8.25"}, {"label234_gap", "20"},
                               {"label2_WH", "650"}, {"Caption4", "C"}, {"Caption3", "B"}, {"Caption2", "A"},
                               {"Caption1", "Phase"}});
                   },
                   {{"Caption1", "Phase"},
                    {"Caption2", "A"},
                    {"Caption3", "B"},
                    {"Caption4", "C"},
                    {"label2_WH", "650"},
                    {"label234_gap", "20"},
                    {"label1_size", "8.25"},
                    {"label2_size", "8.25"},
                    {"label2_color", "65280"},
                    {"label3_color", "65280"},
                    {"label4_color", "255"}}},
        // Switched to stacked, the texts set side by side are not shown and
        // not stored; the default texts of the stacked set are left out.
        WriterCase{"OnlyTheShownSetsTexts", Kind::Display_ABC,
                   [](ReadoutModel& m) {
                       set(m, {{"label234_gap", "50"}, {"Caption1", "Side"}, {"Caption2", "230.0"},
                               {"orientation", "1"}, {"Caption1", "Stacked"}, {"Caption3", "1.5"}});
                   },
                   // The stacked values of a control made in code are 300 high.
                   {{"Caption1", "Stacked"}, {"Caption3", "1.5"}, {"label2_WH", "300"}, {"orientation", "1"}}}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

std::set<std::pair<std::string, std::string>> lowerCased(const ReadoutPropertyBag& bag)
{
    std::set<std::pair<std::string, std::string>> entries;
    for (const ReadoutPropertyBag::Entry& entry : bag.entries()) {
        std::string name = entry.name;
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        entries.emplace(name, entry.text);
    }
    return entries;
}

// Every readout of both test windows writes back its window definition
// entry for entry (the definitions hold their names in lower case), and a
// control loaded from what it wrote looks as it did.
TEST(ReadoutProperties, EveryReadoutOfTheWindowsWritesBackItsDefinition)
{
    for (TestWindowDesign window : {TestWindowDesign::frmGraphics, TestWindowDesign::frmFlicker}) {
        for (const ReadoutInstance& r : readoutInstances(window)) {
            SCOPED_TRACE(r.array + "(" + std::to_string(r.index) + ")");
            const ReadoutModel loaded = loadedReadout(r);
            const ReadoutPropertyBag written = loaded.writeProperties();
            EXPECT_EQ(lowerCased(written), lowerCased(r.stored));
            EXPECT_EQ(look(testing::loaded(r.kind, written, r.place.width, r.place.height)), look(loaded));
        }
    }
}

} // namespace
} // namespace harlo
