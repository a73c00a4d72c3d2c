#pragma once

#include "BinaryFile.h"
#include "FileHeader.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace harlo {

// One stored block of a harmonics test, with the two display waveforms that
// follow it when the block failed (by the stored failure code).
struct HarmonicsRecord {
    harlo_input input{};
    harlo_output output{};
    harlo_harmonic_var var{};
    wave_block voltage_wave{};
    wave_block current_wave{};
};

// One stored block of a flicker test, with the event waveform that follows
// it when the block raised a fail event.
struct FlickerRecord {
    harlo_input input{};
    harlo_output_f output{};
    harlo_flicker_var var{};
    event_wave_block event_wave{};
};

// Bytes a record takes in a file of the given version.
std::size_t storedSize(const HarmonicsRecord& record, const harlo_version& version);
std::size_t storedSize(const FlickerRecord& record);

enum class ReadResult {
    Record,    // a whole record was read
    End,       // the file ends where a record would start; the records are unchanged
    Truncated, // the file ends inside the record: its parts hold what was there
    Failed,    // a read error, or a record of the other kind was asked for
};

// Writes a test data file: the header, then records of the header's kind
// appended one by one in the layout of the header's version. The header and
// each record reach the kernel before the call returns, each record in one
// write, so that a program killed during a test leaves every record it
// stored whole, and at most the one being written cut short.
class DataFileWriter {
public:
    FileStatus create(const std::filesystem::path& path, const FileHeader& header);
    // After a failed write the file takes no further record. The part of
    // the record that did reach the file (a disk that filled, a file-size
    // limit) is cut off again, so that the file ends with its last whole
    // record.
    FileStatus append(const HarmonicsRecord& record);
    FileStatus append(const FlickerRecord& record);
    // Waits until the disk holds every record appended so far; nothing to
    // do when none came since the last sync.
    FileStatus sync();
    // Syncs and closes: Ok when every byte reached the disk.
    FileStatus close();
    bool isOpen() const { return file_.isOpen(); }

private:
    template <typename Part>
    void put(const Part& part, std::size_t bytes = sizeof(Part));
    FileStatus writeGathered();

    BinaryFile file_;
    FileHeader header_;
    // The record being written, gathered for its one write; its room is
    // kept from record to record.
    std::vector<std::byte> record_;
    // Where the last whole record (or the header) ends.
    std::uint64_t wholeBytes_ = 0;
    bool unsynced_ = false;
};

// Reads a test data file: the checked header, then one record per call.
class DataFileReader {
public:
    FileStatus open(const std::filesystem::path& path);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }

    const FileHeader& header() const { return header_; }
    RecordKind kind() const { return recordKind(header_.setup); }

    // Reads the parts in place, as the replay hands the caller's own records.
    // An old file's output record fills only its first 4904 bytes.
    ReadResult read(harlo_input& input, harlo_output& output, harlo_harmonic_var& var,
                    wave_block& voltageWave, wave_block& currentWave);
    ReadResult read(harlo_input& input, harlo_output_f& output, harlo_flicker_var& var,
                    event_wave_block& eventWave);
    ReadResult read(HarmonicsRecord& record);
    ReadResult read(FlickerRecord& record);

private:
    ReadResult readInput(harlo_input& input);
    ReadResult readPart(void* part, std::size_t bytes);

    BinaryFile file_;
    FileHeader header_;
};

} // namespace harlo
