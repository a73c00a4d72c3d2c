/*
 * Stores test results one after another behind a file header and reads them back. A record is an
 * input stamp, an output and a var block, then wave blocks only if the output calls for them, so
 * the reader needs the output before it knows what follows. The header decides which kind of
 * record a file takes, and its version sets the stored length of a harmonics output. The writer
 * gathers a whole record in memory and hands it over in one write.
 */
#include "DataFile.h"

namespace harlo {
namespace {

// The writer, the reader and storedSize() share these tests, so the output alone tells which waves
// follow. Changing one moves the record boundaries expected in files already written.
bool storesVoltageWave(int16_t failureCode)
{
    return failureCode == HARLO_FAIL_VOLTAGE || failureCode == HARLO_FAIL_BOTH;
}

bool storesCurrentWave(int16_t failureCode)
{
    return failureCode == HARLO_FAIL_CURRENT || failureCode == HARLO_FAIL_BOTH;
}

// Exactly 1: a record with any other flag value stores no wave.
bool storesEventWave(const harlo_output_f& output) { return output.event_flag == 1; }

} // namespace

// Must add up the same parts as append() writes: HARLO_FAIL_VOLTAGE adds one wave_block,
// HARLO_FAIL_BOTH adds two.
std::size_t storedSize(const HarmonicsRecord& record, const harlo_version& version)
{
    const int16_t code = record.output.failure_code;
    return sizeof(harlo_input) + harmonicsOutputBytes(version) + sizeof(harlo_harmonic_var)
        + (storesVoltageWave(code) ? sizeof(wave_block) : 0) + (storesCurrentWave(code) ? sizeof(wave_block) : 0);
}

std::size_t storedSize(const FlickerRecord& record)
{
    return sizeof(harlo_input) + sizeof(harlo_output_f) + sizeof(harlo_flicker_var)
        + (storesEventWave(record.output) ? sizeof(event_wave_block) : 0);
}

FileStatus DataFileWriter::create(const std::filesystem::path& path, const FileHeader& header)
{
    header_ = header;
    const FileStatus created = createWithHeader(file_, path, header, BinaryFile::Writes::WriteThrough);
    // A new header counts as unsynced, so the first sync() flushes it even if no record was
    // appended.
    unsynced_ = created == FileStatus::Ok;
    wholeBytes_ = kFileHeaderSize;
    return created;
}

template <typename Part>
void DataFileWriter::put(const Part& part, std::size_t bytes)
{
    const auto* first = reinterpret_cast<const std::byte*>(&part);
    record_.insert(record_.end(), first, first + bytes);
}

FileStatus DataFileWriter::writeGathered()
{
    // wholeBytes_ grows only after a full write. With records of 500 and 700 bytes behind the
    // header it is kFileHeaderSize + 1200; if a third record stops partway, the file is cut back
    // to that length.
    if (!file_.write(record_.data(), record_.size())) {
        // The reader then finds the end of the file where a record ends.
        file_.truncate(wholeBytes_);
        return FileStatus::WriteFailed;
    }
    wholeBytes_ += record_.size();
    unsynced_ = true;
    return FileStatus::Ok;
}

FileStatus DataFileWriter::append(const HarmonicsRecord& record)
{
    if (!file_.isOpen())
        return FileStatus::CannotOpen;
    if (recordKind(header_.setup) != RecordKind::Harmonics)
        return FileStatus::Invalid;
    const int16_t code = record.output.failure_code;
    // record_ is reused between calls; bytes left from the previous record would be written again.
    record_.clear();
    put(record.input);
    put(record.output, harmonicsOutputBytes(header_.version));
    put(record.var);
    if (storesVoltageWave(code))
        put(record.voltage_wave);
    if (storesCurrentWave(code))
        put(record.current_wave);
    return writeGathered();
}

FileStatus DataFileWriter::append(const FlickerRecord& record)
{
    if (!file_.isOpen())
        return FileStatus::CannotOpen;
    if (recordKind(header_.setup) != RecordKind::Flicker)
        return FileStatus::Invalid;
    record_.clear();
    put(record.input);
    put(record.output);
    put(record.var);
    if (storesEventWave(record.output))
        put(record.event_wave);
    return writeGathered();
}

FileStatus DataFileWriter::sync()
{
    if (!unsynced_)
        return FileStatus::Ok;
    unsynced_ = false;
    return file_.sync() ? FileStatus::Ok : FileStatus::WriteFailed;
}

FileStatus DataFileWriter::close()
{
    if (!file_.isOpen())
        return FileStatus::Ok;
    // The sync needs the stream still open. The result of close() counts too, since the file
    // remembers a failed write even when sync() had nothing pending.
    const FileStatus synced = sync();
    const bool closed = file_.close();
    return synced == FileStatus::Ok && closed ? FileStatus::Ok : FileStatus::WriteFailed;
}

FileStatus DataFileReader::open(const std::filesystem::path& path)
{
    return openWithHeader(file_, path, header_);
}

ReadResult DataFileReader::readInput(harlo_input& input)
{
    // The file may end only where a record starts; a record stamp cut short
    // is a file cut inside a record, and leaves the caller's stamp as it was.
    harlo_input read{};
    const std::size_t got = readRecord(file_, read);
    if (got != sizeof read) {
        if (file_.readFailed())
            return ReadResult::Failed;
        return got == 0 ? ReadResult::End : ReadResult::Truncated;
    }
    input = read;
    return ReadResult::Record;
}

ReadResult DataFileReader::readPart(void* part, std::size_t bytes)
{
    if (file_.read(part, bytes) == bytes)
        return ReadResult::Record;
    // No bytes at all is still Truncated here, not End, because the record's stamp has already
    // been read.
    return file_.readFailed() ? ReadResult::Failed : ReadResult::Truncated;
}

ReadResult DataFileReader::read(harlo_input& input, harlo_output& output, harlo_harmonic_var& var,
                                wave_block& voltageWave, wave_block& currentWave)
{
    if (kind() != RecordKind::Harmonics)
        return ReadResult::Failed;
    ReadResult result = readInput(input);
    if (result == ReadResult::Record)
        result = readPart(&output, harmonicsOutputBytes(header_.version));
    if (result == ReadResult::Record)
        result = readPart(&var, sizeof var);
    // If an earlier part failed, this may be the caller's old value, but the Record checks below
    // keep it from being used. A wave that is not stored leaves the caller's block as it was,
    // perhaps still holding an earlier record's wave.
    const int16_t code = output.failure_code;
    if (result == ReadResult::Record && storesVoltageWave(code))
        result = readPart(&voltageWave, sizeof voltageWave);
    if (result == ReadResult::Record && storesCurrentWave(code))
        result = readPart(&currentWave, sizeof currentWave);
    return result;
}

ReadResult DataFileReader::read(harlo_input& input, harlo_output_f& output, harlo_flicker_var& var,
                                event_wave_block& eventWave)
{
    if (kind() != RecordKind::Flicker)
        return ReadResult::Failed;
    ReadResult result = readInput(input);
    if (result == ReadResult::Record)
        result = readPart(&output, sizeof output);
    if (result == ReadResult::Record)
        result = readPart(&var, sizeof var);
    if (result == ReadResult::Record && storesEventWave(output))
        result = readPart(&eventWave, sizeof eventWave);
    return result;
}

ReadResult DataFileReader::read(HarmonicsRecord& record)
{
    return read(record.input, record.output, record.var, record.voltage_wave, record.current_wave);
}

ReadResult DataFileReader::read(FlickerRecord& record)
{
    return read(record.input, record.output, record.var, record.event_wave);
}

} // namespace harlo
