/*
 * Builds an empty setup record by zeroing it whole and then filling its text fields with spaces.
 */
#include "SetupRecord.h"

#include <algorithm>
#include <iterator>

namespace harlo {
namespace {

// N comes from the array itself, so the fill covers the whole field and leaves no terminating
// null: these texts are not C strings.
template <std::size_t N>
void blank(char (&field)[N])
{
    std::fill(std::begin(field), std::end(field), ' ');
}

void blankTexts(user_input& input)
{
    blank(input.EUT);
    blank(input.testby);
    blank(input.comment);
    blank(input.customer);
}

void blankTexts(cal_record& cal)
{
    blank(cal.Date);
    blank(cal.Time);
    blank(cal.Varrow_serial);
    blank(cal.Source_serial);
    blank(cal.Cal_by);
    blank(cal.Update_by);
    blank(cal.Update_date);
    blank(cal.Update_time);
}

} // namespace

setup_struct initialSetup()
{
    setup_struct setup{};
    blankTexts(setup.test_input);
    blankTexts(setup.default_input);
    blankTexts(setup.cal);
    setup.sys_variant = HARLO_SYS_VARIANT_NORMAL;
    return setup;
}

} // namespace harlo
