/*
 * Describes a window with one grid of voltage harmonics and passes it to the SummaryGridWindow
 * base.
 */
#include "frmVHarmSum.h"

namespace harlo {

// Columns pair a heading with a field and a format: "% of limit" reads pct_v, to three decimals
// like the value and its limit.
frmVHarmSum::frmVHarmSum(const AppState& state, QWidget* parent)
    : SummaryGridWindow(state, "frmVHarmSum", "Voltage Harmonics", QSize(7875, 6045),
                        {{"DBGrid1",
                          QSize(7680, 5355),
                          {{"Phase", "Phase", ""},
                           {"Harm No.", "Harm_No", ""},
                           {"Harmonics", "vharm", "0.000"},
                           {"Limit", "limitv", "0.000"},
                           {"% of limit", "pct_v", "0.000"},
                           {"source qual code", "source_qual", ""}},
                          {true, true, false},
                          true}},
                        parent)
{
}

} // namespace harlo
