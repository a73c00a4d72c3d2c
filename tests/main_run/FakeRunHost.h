/*
 * Stands in for the program's windows in tests of the run control, recording calls instead of
 * drawing anything. Some calls append to a list, so a test can check their order, while others
 * overwrite one value or a map entry, so only the latest survives. Status text does both, and it
 * is also what the run control reads back. The records are public and are not cleared by the
 * class, so a test that repeats a step clears them itself.
 */
#pragma once

#include "RunHost.h"

#include <map>
#include <string>
#include <vector>

namespace harlo::testing {

// The program's windows as the test-run control sees them: what it shows is
// kept, each kind in the order it was shown.
class FakeRunHost final : public RunHost {
public:
    std::string statusText(int panel) const override
    {
        // Looks up with find so that reading an unset panel gives an empty text without adding an
        // entry to the map.
        const auto found = panels.find(panel);
        return found == panels.end() ? std::string() : found->second;
    }
    void setStatusText(int panel, const std::string& text) override
    {
        panels[panel] = text;
        statusTexts.push_back({panel, text});
    }
    void setStatusVisible(int panel, bool visible) override { panelVisible[panel] = visible; }
    void setStatusPicture(int panel, const std::filesystem::path& picture) override
    {
        // Keeps the file name without its folder, so expectations do not depend on where the
        // pictures are installed.
        pictures.push_back({panel, picture.filename().string()});
    }

    void setMonitorText(int index, const std::string& text) override { monitor[index] = text; }
    void addMonitorLine(const std::string& line) override { monitorLines.push_back(line); }

    // The five display calls share one list, which keeps their order relative to each other.
    void Plot_ini() override { displays.push_back("Plot_ini"); }
    void display_data() override { displays.push_back("display_data"); }
    void display_plots() override { displays.push_back("display_plots"); }
    void display_flicker_data() override { displays.push_back("display_flicker_data"); }
    void display_flicker_plots() override { displays.push_back("display_flicker_plots"); }
    void setReadingValue(int index, const std::string& text) override { readings[index] = text; }

    void placeInstructionWindow() override { ++instructionPlacings; }
    void setCurrentReadingVisible(bool visible) override { currentReadingVisible = visible; }
    void setCurrentReading(const std::string& text) override { currentReading = text; }
    void setInstruction(const std::string& text) override
    {
        instruction = text;
        instructions.push_back(text);
    }
    void showInstruction(const std::string& caption) override
    {
        instructionCaption = caption;
        // Records the text of the latest setInstruction, so the text has to be set before the
        // show; with none set, an empty string is recorded. Showing twice without a new text
        // records the same text twice.
        shownInstructions.push_back(instruction);
    }
    void unloadInstructionWindow() override { ++instructionUnloads; }
    // Leaves no trace, so a test cannot tell from this class whether the window was hidden.
    void hideInstructionWindow() override {}

    void showFixedValues(const FixedReferenceValues& values) override
    {
        // Showing and unloading go into the same list, so a test can check that the window was
        // unloaded after it was shown.
        fixedValuesWindow.push_back("shown");
        fixedValuesShown = values;
    }
    void unloadFixedValues() override { fixedValuesWindow.push_back("unloaded"); }

    struct PanelText {
        int panel;
        std::string text;
    };
    std::map<int, std::string> panels;
    std::vector<PanelText> statusTexts;
    // A panel has no entry until its visibility is first set; indexing the map for such a panel
    // gives false.
    std::map<int, bool> panelVisible;
    std::vector<PanelText> pictures; // panel and file name
    std::map<int, std::string> monitor;
    std::vector<std::string> monitorLines;
    std::vector<std::string> displays;
    std::map<int, std::string> readings;
    int instructionPlacings = 0;
    int instructionUnloads = 0;
    bool currentReadingVisible = false;
    std::string currentReading;
    std::string instruction;
    std::string instructionCaption;
    std::vector<std::string> instructions;      // every instruction written
    std::vector<std::string> shownInstructions; // the instruction at each show
    std::vector<std::string> fixedValuesWindow;
    FixedReferenceValues fixedValuesShown;
};

} // namespace harlo::testing
