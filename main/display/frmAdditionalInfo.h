#pragma once

#include "AdditionalInfo.h"

#include <QWidget>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;

namespace harlo {

struct AppState;

// The test status window: the current test in plain sentences, and the fixed
// reference values of a Class C or D test that uses them. Passive and not
// modal; while it is open the end of a test refreshes it. It marks itself
// open in StatusWindowOpen from its load to its close.
class frmAdditionalInfo final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Additional information";
    // The client area: the design's, and the shortened one without fixed
    // values, which ends below the summary frame (twips).
    static constexpr int ClientWidth = 9540;
    static constexpr int ClientHeight = 5655;
    static constexpr int HeightWithoutFixedValues = 3660;
    static constexpr int FixedValuesTop = 3240;

    // Loads the window: the frame by the setup of state, the texts from
    // facts, the OEM icon. facts is asked again at every info_update.
    frmAdditionalInfo(AppState& state, std::function<TestStatusFacts()> facts, QWidget* parent = nullptr);
    ~frmAdditionalInfo() override;

    // Rewrites the texts from the facts of the moment.
    void info_update();

    const AdditionalInfo& info() const { return info_; }

    std::array<QLabel*, AdditionalInfo::InfoLines> lblInfo{};
    QGroupBox* fraAddInfo = nullptr;
    std::array<QGroupBox*, 4> fraFixedInfo{};
    std::array<QLabel*, AdditionalInfo::FirstValueLines> lblFValue1{};
    std::array<QLabel*, AdditionalInfo::SecondValueLines> lblFValue2{};

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();

    AppState& state_;
    std::function<TestStatusFacts()> facts_;
    AdditionalInfo info_;
};

} // namespace harlo
