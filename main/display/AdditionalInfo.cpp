/*
 * Turns the facts of the running test into the lines of text that the status window shows. load
 * picks the frame for the fixed values from the setup and should come before info_update, which
 * rewrites the lines from the facts it is given and fills the fixed-value lines of the kind that
 * load left in FixedInfoKind.
 */
#include "AdditionalInfo.h"

#include "AppState.h"
#include "HarmonicsReadoutRules.h"
#include "NumberText.h"
#include "TimeOfDay.h"

#include <QDate>

namespace harlo {
namespace {

using readout::ClassC;
using readout::ClassD;

const char* const Phases[] = {"A", "B", "C"};

// A single-phase test, or fixed values averaged over the three phases.
bool averaged(const setup_struct& setup) { return setup.load_type == 0 || setup.Fix_option == 0; }

} // namespace

std::optional<AdditionalInfo::Frame> AdditionalInfo::frameFor(const setup_struct& setup, int16_t dVsdFixed)
{
    // dVsdFixed counts for Class D only: with D_Fixed 0 and dVsdFixed 1, a Class D test of
    // load_type 1 and Fix_option 1 gets ClassDPerPhase, while a Class C test with C_Fixed 0 gets
    // no frame.
    if (setup.test_class == ClassC && setup.C_Fixed > 0)
        return averaged(setup) ? ClassCAverage : ClassCPerPhase;
    if (setup.test_class == ClassD && (setup.D_Fixed > 0 || dVsdFixed > 0))
        return averaged(setup) ? ClassDAverage : ClassDPerPhase;
    return std::nullopt;
}

std::string AdditionalInfo::statusText(int32_t status)
{
    static const char* const texts[] = {"Waiting to start testing", "Count down to start", "Getting fixed values",
                                        "Fixed values obtained",    "None",                "Test in progress",
                                        "Test completed",           "Test aborted",        "Replay paused"};
    // The status is the index into the table, so the order of the texts matters. The initial
    // status of -99 falls out here and gives an empty text.
    if (status < 0 || status >= int32_t(std::size(texts)))
        return {};
    return texts[status];
}

std::string AdditionalInfo::dateText(std::chrono::year_month_day date, const QLocale& locale)
{
    // A default-constructed date has month 0 and day 0, which is not ok, so it ends here.
    if (!date.ok())
        return {};
    const QDate day(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())));
    return locale.toString(day, QStringLiteral("MMM-d-yyyy")).toStdString();
}

std::string AdditionalInfo::valueText(float value) { return formatNumber(value, "#.000"); }

void AdditionalInfo::load(const setup_struct& setup, int16_t dVsdFixed)
{
    shownFrame_ = frameFor(setup, dVsdFixed);
    if (shownFrame_)
        FixedInfoKind = *shownFrame_;
}

void AdditionalInfo::info_update(const TestStatusFacts& facts)
{
    lblInfo[0] = "Test #: " + std::to_string(facts.testNumber);
    lblInfo[1] = "Date: " + dateText(facts.testDate, QLocale::system());
    lblInfo[2] = "Status: " + statusText(facts.testStatus);
    lblInfo[3] = "Power source: " + facts.powerSource;
    if (facts.testStatus >= AppState::TestInProgress) {
        lblInfo[4] = "Start time: " + timeOfDayText(facts.startTime);
        lblInfo[5] = "Projected end time: " + timeOfDayText(facts.endTime);
    }
    // Has to follow the block above, which has just written the projected end time to the same
    // line for a completed test too. An aborted test or a paused replay keeps the projected
    // wording.
    if (facts.testStatus == AppState::TestCompleted)
        lblInfo[5] = "End time: " + timeOfDayText(facts.endTime);
    showFixedValues(facts);
}

void AdditionalInfo::showFixedValues(const TestStatusFacts& facts)
{
    switch (FixedInfoKind) {
    case ClassCAverage:
        lblFValue1[0] = "The average current RMS(fund) value is " + valueText(facts.fixedValue1[0]);
        lblFValue2[0] = "The average power factor is " + valueText(facts.fixedValue2[0]);
        break;
    case ClassCPerPhase:
        for (std::size_t p = 0; p < 3; ++p) {
            const std::string phase = Phases[p];
            lblFValue1[1 + p] =
                "The average phase " + phase + " current RMS(fund) value is " + valueText(facts.fixedValue1[p]);
            lblFValue2[1 + p] = "The average phase " + phase + " power factor is " + valueText(facts.fixedValue2[p]);
        }
        break;
    case ClassDAverage:
        lblFValue1[4] = "The average power is " + valueText(facts.fixedValue1[0]);
        break;
    case ClassDPerPhase:
        for (std::size_t p = 0; p < 3; ++p)
            lblFValue1[5 + p] =
                "The average phase " + std::string(Phases[p]) + " power is " + valueText(facts.fixedValue1[p]);
        break;
    }
}

} // namespace harlo
