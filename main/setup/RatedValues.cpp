/*
 * Names a rated quantity for the operator in the two warnings, and tests a power or current
 * against bounds that exclude both ends; the power bounds come from the limits passed in.
 */
#include "RatedValues.h"

#include "MiscLimits.h"
#include "Prompt.h"

namespace harlo {
namespace {

QString boxName(RatedQuantity quantity)
{
    switch (quantity) {
    case RatedQuantity::Power: return QStringLiteral("Rated Power");
    case RatedQuantity::Current: return QStringLiteral("Rated I(fund)");
    case RatedQuantity::PowerFactor: return QStringLiteral("Rated PF");
    }
    return {};
}

void show(RatedQuantity quantity, const char* what)
{
    Prompt::instance().message(QStringLiteral("Attention!"),
                               QStringLiteral("\"%1\" %2").arg(boxName(quantity), QString::fromLatin1(what)),
                               PromptButtons::Ok, PromptIcon::Warning);
}

} // namespace

void showInvalidEntry(RatedQuantity quantity) { show(quantity, "Invalid entry, Please try again"); }
void showOutOfRange(RatedQuantity quantity) { show(quantity, "Entered values out of range"); }

// Exactly 16 A is refused, while 15.9 A passes.
bool ratedCurrentInRange(float amps) { return amps > 0.01f && amps < 16.0f; }

// An air conditioner has no upper bound here. A power equal to classDMaxPower fails in both
// branches, since both comparisons are strict.
bool ratedPowerInRange(float watts, const MiscLimits& misc, bool airConditioner)
{
    if (airConditioner)
        return watts > misc.classDMaxPower;
    return watts > misc.classDMinPower && watts < misc.classDMaxPower;
}

} // namespace harlo
