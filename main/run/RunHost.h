#pragma once

#include "FixedReferenceValues.h"

#include <filesystem>
#include <string>

namespace harlo {

// What the test-run control shows outside its own code: the main window's
// status bar, the debug monitor, the active test window's readings and
// charts, the operator's instruction window of the inrush and 24 x dmax
// procedures and the fixed-values window. The program's windows implement
// it; tests record what was shown.
class RunHost {
public:
    virtual ~RunHost() = default;

    // Panels of the main window's status bar, numbered from 1.
    virtual std::string statusText(int panel) const = 0;
    virtual void setStatusText(int panel, const std::string& text) = 0;
    virtual void setStatusVisible(int panel, bool visible) = 0;
    // A picture file that cannot be read leaves the panel without one.
    virtual void setStatusPicture(int panel, const std::filesystem::path& picture) = 0;

    // The debug monitor: box `index` of Text1 and a line added to List1.
    virtual void setMonitorText(int index, const std::string& text) = 0;
    virtual void addMonitorLine(const std::string& line) = 0;

    // The active test window: its charts set up for the test that starts
    // (through the chart controller of the program), the readings and
    // charts of the latest window of a harmonics or flicker test, and the
    // value text (Caption2) of reading Display0(index).
    virtual void Plot_ini() = 0;
    virtual void display_data() = 0;
    virtual void display_plots() = 0;
    virtual void display_flicker_data() = 0;
    virtual void display_flicker_plots() = 0;
    virtual void setReadingValue(int index, const std::string& text) = 0;

    // The instruction window frmMsgBox, not modal: placed 2500 twips below
    // and 3400 twips right of the main window's top left corner without
    // being shown; its current reading line (LabelCurrent) shown or hidden
    // and written; its instruction (lblTestInstruction); and shown with a
    // caption. Unloaded, it shows its first texts when it is made again;
    // hidden, it keeps them.
    virtual void placeInstructionWindow() = 0;
    virtual void setCurrentReadingVisible(bool visible) = 0;
    virtual void setCurrentReading(const std::string& text) = 0;
    virtual void setInstruction(const std::string& text) = 0;
    virtual void showInstruction(const std::string& caption) = 0;
    virtual void unloadInstructionWindow() = 0;
    virtual void hideInstructionWindow() = 0;

    // The fixed-values window, not modal, showing the values just
    // determined (mode "Got Fixed"); and unloaded again.
    virtual void showFixedValues(const FixedReferenceValues& values) = 0;
    virtual void unloadFixedValues() = 0;
};

} // namespace harlo
