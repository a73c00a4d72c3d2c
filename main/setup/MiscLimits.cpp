#include "MiscLimits.h"

#include "Database.h"
#include "DatabaseError.h"
#include "LimitFields.h"
#include "Recordset.h"

namespace harlo {

MiscLimits readMiscLimits(db::Database& database)
{
    namespace lf = db::limits::field;
    db::Recordset table(database, db::Source::StandardLimits);
    if (table.recordCount() == 0)
        throw db::DatabaseError(db::DatabaseError::Kind::NoCurrentRecord,
                                QStringLiteral("Table standard_limits holds no record."));
    table.moveLast();
    MiscLimits misc;
    misc.classDMinPower = table.single(lf::ClassDMinPower);
    misc.classDMaxPower = table.single(lf::ClassDMaxPower);
    misc.voltageCompensation = table.int16(lf::VoltageCompensation);
    misc.inrushThreshold = table.single(lf::InrushThresholdCurrent);
    misc.compensationR = table.single(lf::VennicR);
    misc.compensationL = table.single(lf::VennicL);
    misc.dtTime = table.single(lf::DtTime);
    misc.distortionPercent = table.single(lf::DistortionPercent);
    return misc;
}

} // namespace harlo
