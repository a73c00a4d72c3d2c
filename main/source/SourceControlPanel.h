#pragma once

#include "SourceCommands.h"
#include "SourceIdentification.h"
#include "SourceLink.h"
#include "SourceState.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace harlo {

// The rules of the source control panel: the scan that finds the source on
// GPIB, a serial port or the LAN, and the operations the facade and the
// other windows use (identify, view the bus, program, output on and off,
// impedance, level control, impedance network, front panel). The window
// (frmMainSourceControl) shows `controls` and forwards its buttons here.
class SourceControlPanel {
public:
    // True as the old programs pass it.
    static constexpr int16_t True = -1;

    enum InterfaceOption : int { NoOption = -1, OptionRs232 = 0, OptionIeee488 = 1, OptionDemo = 2 };

    // What the panel's controls hold.
    struct Controls {
        std::array<QString, 3> txtNom {QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("2")};
        int optInterface = NoOption;
        QString txtAddress = QStringLiteral("1");
        QString lblCommPort = QStringLiteral("Comm Port:");
        QString lblStatus = QStringLiteral("Status");
        bool cmdIdentifyEnabled = true;
        bool chkOutput = false;
        bool visible = false;
    };

    SourceControlPanel(SourceLink& link, SourceState& state);

    Controls controls;
    // Shows the controls again at once (the scan's progress).
    std::function<void()> redraw;
    // Shows the command trace window, restoring it when minimised.
    std::function<void()> showTraceWindow;
    void setVisible(bool visible);
    // The texts the panel had when it was made.
    void resetControls() { controls = Controls(); }

    QString qv_identify();
    void qv_view_bus() { cmdViewer_Click(); }
    int16_t qv_program();
    int16_t qv_power_on(int16_t on);
    bool qv_power_on_check();
    void qv_SetImpedance(float resistance, float reactance, int16_t off);
    void qv_SetALCOff();
    void qv_SetLUMET(int16_t on);
    void qv_SetFrontPanel(int16_t interfaceMethod, int16_t lock);

    void chkOutput_Click() {}
    void cmdErorr_Click();
    void cmdIdentify_Click();
    void cmdLimits_Click();
    void cmdProgram_Click();
    void cmdSteady_Click();
    void cmdViewer_Click();

    SourceIdentification& identification() { return identify_; }
    SourceCommands& commands() { return commands_; }

private:
    void showStatus(const QString& text);
    bool identifyAt(int16_t port, int16_t address, QString* result = nullptr);
    void scanGpib();
    void scanSerial();
    bool trySerial(int16_t port, int32_t baud);
    void scanLan();
    void showOutcome(int16_t rememberedAddress);
    void send(const QString& command) { link_.SendSourceCommand(command, link_.RS232Delay); }
    void frontPanelOverGpib(int16_t lock);

    SourceLink& link_;
    SourceState& state_;
    SourceIdentification identify_;
    SourceCommands commands_;
};

} // namespace harlo
