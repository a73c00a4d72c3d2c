/*
 * Describes a window with one grid of statistics and leaves its working to the SummaryGridWindow
 * base.
 */
#include "frmParamSum.h"

namespace harlo {

// Each column is a heading, a field and a format, so "Mean Val" reads the field Mean. Std_dev
// carries four decimals where the mean and extremes carry three: 0.01234 reads 0.0123.
frmParamSum::frmParamSum(const AppState& state, QWidget* parent)
    : SummaryGridWindow(state, "frmParamSum", "rms_summary", QSize(9150, 6270),
                        {{"DBGrid1",
                          QSize(8925, 5355),
                          {{"Phase", "Phase", ""},
                           {"Parameter", "Parameter", ""},
                           {"Mean Val", "Mean", "0.000"},
                           {"Std_dev", "Std_dev", "0.0000"},
                           {"High Val", "High", "0.000"},
                           {"High_time", "High_time", ""},
                           {"High_buffer", "High_buffer", ""},
                           {"Low Val", "Low", "0.000"},
                           {"Low_time", "Low_time", ""},
                           {"Low_buffer", "Low_buffer", ""}},
                          {true, true, false},
                          true}},
                        parent)
{
}

} // namespace harlo
