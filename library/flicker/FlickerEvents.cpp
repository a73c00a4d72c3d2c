/*
 * Stamps event records at both ends with a block's clock time, window number and half-cycle index,
 * chained so that the end of one update becomes the start of the next.
 */
#include "FlickerEvents.h"

namespace harlo {
namespace {

void stampEnd(event_record& record, const BlockStamp& stamp, std::int32_t index)
{
    record.end_hour = stamp.clock.hour;
    record.end_minute = stamp.clock.minute;
    record.end_second = stamp.clock.second;
    record.end_window = stamp.window;
    record.end_index = index;
}

} // namespace

void initEventRecord(event_record& record, const BlockStamp& stamp, std::int32_t index)
{
    record.value = 0.0f;
    stampEnd(record, stamp, index);
    record.start_hour = record.end_hour;
    record.start_minute = record.end_minute;
    record.start_second = record.end_second;
    record.start_window = record.end_window;
    record.start_index = record.end_index;
}

void updateEventRecord(event_record& record, float value, const BlockStamp& stamp, std::int32_t index)
{
    record.value = value;
    // The old end has to move to the start before stampEnd() overwrites it; in the other order
    // both ends would carry the new block.
    record.start_hour = record.end_hour;
    record.start_minute = record.end_minute;
    record.start_second = record.end_second;
    record.start_window = record.end_window;
    record.start_index = record.end_index;
    stampEnd(record, stamp, index);
}

} // namespace harlo
