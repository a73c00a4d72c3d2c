#pragma once

namespace harlo::report {

// What sets the two report builders apart; the engine, the templates and
// the keys typed are shared.
struct ReportProfile {
    enum class Emphasis { Underline, Bold };

    Emphasis emphasis = Emphasis::Underline;
    // Without it the voltage page is removed and none of its keys typed.
    bool voltagePage = true;
    // The harmonics templates with a V, laid out as their twins.
    bool voltageTemplates = false;
    // A flicker block's standard name is emphasised always, not only in an
    // inrush or 24 x dmax block.
    bool standardAlwaysEmphasised = false;
    // The first fault of a flicker block (a key without its bookmark in the
    // template, a chart count that is no whole number or other than 0, 1 or
    // 2) ends the typing of the flicker body; else only that value is left
    // out, or a count typed as it stands.
    bool flickerBodyEndsAtFirstFault = false;
    // A harmonics block with a key the template has no bookmark for, or that
    // the file ends inside of, gives no document; else what is missing is
    // left out and noted.
    bool harmonicsGapFails = false;

    // The builder inside the main program: underlines, always the voltage
    // page, and whatever is missing left out.
    static ReportProfile inProcess() { return {}; }
    // The Word report program: bold, and the voltage page as its defaults
    // ask.
    static ReportProfile wordProgram(bool voltagePageOn)
    {
        return {Emphasis::Bold, voltagePageOn, voltagePageOn, true, true, true};
    }
};

} // namespace harlo::report
