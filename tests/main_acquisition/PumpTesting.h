/*
 * Stands in for the user interface during acquisition tests: the code under test calls the two
 * abstract interfaces, and a test then reads the public members directly. Text and visibility keep
 * the latest value for each panel, while the histories grow with each call, so both the final
 * state and the order of events can be checked.
 */
#pragma once

#include "AcquisitionHost.h"
#include "AcquisitionTimer.h"
#include "AcquisitionWindow.h"

#include <map>
#include <string>
#include <vector>

namespace harlo::testing {

// The main window, warning window and debug monitor as the acquisition
// sees them, recording what it was shown.
class FakeAcquisitionHost final : public AcquisitionHost {
public:
    std::string statusText(int panel) const override
    {
        const auto it = status.find(panel);
        // Looked up with find because operator[] would insert an entry and cannot be used in a
        // const method; a panel never written reads as empty.
        return it == status.end() ? std::string() : it->second;
    }
    void setStatusText(int panel, const std::string& text) override
    {
        status[panel] = text;
        // The history drops the panel number, so texts of different panels stand interleaved in
        // call order.
        statusHistory.push_back(text);
    }
    void setStatusVisible(int panel, bool visible) override { statusVisible[panel] = visible; }
    void showSavingWarning(int16_t saveCode) override
    {
        warningShown.push_back(saveCode);
        warningOpen = true;
    }
    // Leaves the recorded codes alone, so a warning shown and already unloaded can be told from
    // one never shown.
    void unloadSavingWarning() override { warningOpen = false; }
    void setMonitorText(int index, const std::string& text) override { monitor[index] = text; }
    void addMonitorLine(const std::string& line) override { monitorLines.push_back(line); }
    void showMonitor() override { ++monitorShown; }
    void resetRecall(bool harmonics) override { recallResets.push_back(harmonics); }

    std::map<int, std::string> status;
    std::vector<std::string> statusHistory;
    std::map<int, bool> statusVisible;
    std::vector<int16_t> warningShown;
    bool warningOpen = false;
    std::map<int, std::string> monitor;
    std::vector<std::string> monitorLines;
    int monitorShown = 0;
    std::vector<bool> recallResets;
};

class FakeTestWindow final : public AcquisitionWindow {
public:
    AcquisitionTimer& AD_timer() override { return timer; }
    void showProgress(const std::string& caption, float percent) override
    {
        progressCaption = caption;
        progress = percent;
    }

    AcquisitionTimer timer;
    std::string progressCaption;
    // Starts below zero so that a reported 0 percent differs from no report.
    float progress = -1.0f;
};

} // namespace harlo::testing
