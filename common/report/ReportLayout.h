#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace harlo::report {

// One line of a phase block: a key line of a bookmark number, or a table
// line (text that starts with a tab).
struct LineForm {
    enum class Kind { Key, TableRow };
    enum class Table { None, CurrentHarmonics, VoltageHarmonics, ClassCH3H5, ClassC, Dmax24 };
    Kind kind = Kind::Key;
    int bookmark = 0; // key lines only
    // A table line: its table. A key line: the table typed right after its
    // value, wherever the table's lines stand in the file.
    Table table = Table::None;
    // A key line on the harmonics report's voltage page.
    bool voltagePage = false;
    bool operator==(const LineForm&) const = default;
};

// The one definition of the report input file: the header, the key lines of
// each kind of phase block in their order, and where the tables stand with
// how many rows. The writer follows it and every reader checks a file
// against it, so a value can never land on the wrong bookmark unnoticed.
//
// The file: seven header lines ("key = value"), an empty line, then one
// block per phase (A, B, C) with nothing between them. Key lines are
// "bk" + phase letter + bookmark number, " = ", the value; table lines start
// with a tab and carry tab-separated cells. Every line ends with CR LF.
class ReportLayout {
public:
    static constexpr std::string_view LineEnd = "\r\n";
    static constexpr std::string_view KeySeparator = " = ";
    static constexpr std::string_view Tab = "\t";

    static constexpr std::array<std::string_view, 7> HeaderKeys = {
        "Version.major", "Version.minor", "Customer_Line1", "Customer_Line2", "Footer", "Test Category", "Phase"};
    static constexpr int HeaderLines = 8; // the seven keys and an empty line

    // Test categories of the header: below FlickerCategory a harmonics
    // report, from it on a flicker report.
    static constexpr int SteadyStateCategory = 0;
    static constexpr int HarmonicsCategory = 1;
    static constexpr int FlickerCategory = 2;
    static bool flickerCategory(int testCategory) { return testCategory >= FlickerCategory; }
    // A report holds a block for each phase, A, B and C at most.
    static constexpr int MostPhases = 3;
    // The body lines both builders read before they choose the template.
    static constexpr std::size_t ChoosingBodyLines = 4;

    // Rows of the tables.
    static constexpr int HarmonicTableRows = 39; // orders 2 to 40
    static constexpr int ClassCH3H5Rows = 2;
    static constexpr int ClassCRows = 6;
    static constexpr int Dmax24Rows = 24;
    static constexpr int Dmax24SummaryRows = 3;

    // The phase letter of a block: none for a single-phase test, else a, b
    // or c for phase 0, 1, 2.
    static std::string phaseLetter(int phaseCount, int phase);
    static std::string key(std::string_view phaseLetter, int bookmark);

    // The harmonics block. The Class C waveform block and its two tables
    // stand only in a Class C (>=5 W and <=25 W) test; the two frequency
    // lines take bookmarks 229 and 230 in present-edition and Class C tests
    // and 225 and 226 in the others.
    static std::vector<LineForm> harmonicsBlock(bool classC, bool frequencyAt229);
    // The flicker block: 35 key lines, then for a 24 x dmax test its table
    // of 24 rows and 3 summary rows.
    static std::vector<LineForm> flickerBlock(bool dmaxTable);

    // Every block shape a file of the test category may hold.
    static std::vector<std::vector<LineForm>> blockShapes(int testCategory);

    // The harmonics block of the files of the 1.x programs that report the
    // third harmonic in percent of the fundamental (I_h3): read by position,
    // its keys as the file names them. 42 keys, the current table (of which
    // the rows of orders 3 and 5 count), 26 keys and a 27th when one of them
    // is the table key 123, the voltage table, 2 keys, the 4 keys of the
    // third harmonic's waveform, the 2 frequency keys. The bookmark numbers
    // are the ones the templates carry for it.
    static std::vector<LineForm> ih3Block(bool tableKey);
    // A file is of that layout when its Footer names a 1.x version, the
    // first title of its body an edition of A-14 and its body line 82 I_h3.
    static constexpr std::size_t Ih3ProbeLine = 82;
    static bool ih3Layout(std::string_view footer, std::string_view firstTitle, std::string_view probeValue);
    // The n of the first "1.n" (n from 1 to 99) in the Footer from its third
    // character, case ignored; 0 without one.
    static int footerMinor(std::string_view footer);
    // A title naming A-14 or the second or third edition, from its third
    // character, case ignored.
    static bool a14Marked(std::string_view title);
};

} // namespace harlo::report
