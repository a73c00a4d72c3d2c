#pragma once

#include <cstdint>

class QWidget;

namespace harlo {

// The report window as the test windows hand a test to it: the number of
// the test and the window whose charts it draws, then the report built
// with the window on top of all others.
class ReportWindowSeam {
public:
    virtual ~ReportWindowSeam() = default;
    virtual void setTest(int32_t testNumber, QWidget* testWindow) = 0;
    virtual void showOnTop() = 0;
    virtual void GeneratReport() = 0;
};

} // namespace harlo
