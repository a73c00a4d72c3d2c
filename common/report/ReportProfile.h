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
    // A key of a flicker block without its bookmark in the template ends the
    // typing of the flicker body; else only that value is left out.
    bool flickerBodyEndsAtMissingBookmark = false;

    // The builder inside the main program: underlines, always the voltage
    // page.
    static ReportProfile inProcess() { return {}; }
    // The Word report program: bold, and the voltage page as its defaults
    // ask.
    static ReportProfile wordProgram(bool voltagePageOn)
    {
        return {Emphasis::Bold, voltagePageOn, voltagePageOn, true, true};
    }
};

} // namespace harlo::report
