#pragma once

#include "harlo_zarnl.h"

#include <QColor>
#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

namespace harlo {

struct AppState;

// "Test Completed" in large letters at the end of a live test: green when
// the test passed, red when it failed. Shown modal, so that the end of the
// test waits until the operator presses OK.
class frmBanner final : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* Text = "Test Completed";

    // The look of a passed and of a failed test.
    struct Colours {
        QColor window;
        QColor text;
        QColor button;
    };
    static Colours passedColours();
    static Colours failedColours();

    // Harmonics tests (category below 2) pass while the test-failed flag at
    // the head of the statistics is 0; flicker tests by their overall result
    // alone.
    static bool testPassed(int16_t testCategory, const harlo_stats& stats, const harlo_output_f& flickerOutput);

    // Loads the window: placed 1000 twips right of and below the main
    // window's top left corner, coloured by the test's result, with the OEM
    // icon for that edition. The records are read here only.
    frmBanner(const AppState& state, const harlo_stats& stats, const harlo_output_f& flickerOutput,
              QWidget* parent = nullptr);

    bool passed() const { return passed_; }

    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void colour(const Colours& colours);

    bool passed_ = false;
};

} // namespace harlo
