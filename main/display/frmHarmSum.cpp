/*
 * Describes a window with two grids over harmonics results and hands the whole layout to the
 * SummaryGridWindow base, adding no behaviour of its own.
 */
#include "frmHarmSum.h"

namespace harlo {

// Each column is a heading, a field and a format. Both grids read the same eight fields, but
// pct_limit and pct_over1 trade places: pct_limit is column five under "% of SS limit" in DBGrid1
// and column seven under "% of Tran. limit" in DBGrid2. A pct_limit of 87.456 therefore reads
// 87.456 in the first grid and 87.46 in the second.
frmHarmSum::frmHarmSum(const AppState& state, QWidget* parent)
    : SummaryGridWindow(state, "frmHarmSum", "Harmonics Data", QSize(7860, 5595),
                        {{"DBGrid1",
                          QSize(7680, 5340),
                          {{"Phase", "Phase", ""},
                           {"Harm #", "Harm_No", "General Number"},
                           {"Value", "aharm", "0.000"},
                           {"SS limit", "limit1", "0.000"},
                           {"% of SS limit", "pct_limit", "0.000"},
                           {"Tran. limit", "limit2", "0.000"},
                           {"% time > SS limit", "pct_over1", "0.00"},
                           {"Result", "pf_all", ""}},
                          {true, false, false},
                          true},
                         // The formats stay with the column places, not the
                         // fields: here the time over the limit has three
                         // decimals and the share of the limit two.
                         {"DBGrid2",
                          QSize(7680, 5325),
                          {{"Phase", "Phase", ""},
                           {"Harm #", "Harm_No", "General Number"},
                           {"Value", "aharm", "0.000"},
                           {"SS limit", "limit1", "0.000"},
                           {"% time > SS limit", "pct_over1", "0.000"},
                           {"Tran. limit", "limit2", "0.000"},
                           {"% of Tran. limit", "pct_limit", "0.00"},
                           {"Result", "pf_all", ""}},
                          {false, true, false},
                          false}},
                        parent)
{
}

} // namespace harlo
