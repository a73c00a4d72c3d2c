/*
 * Unpacks a zip archive held in memory into an ordered list of named parts, finds or replaces
 * parts in that list, and packs it into a new archive. Reading adds up the stated sizes first and
 * then unpacks entry by entry; one entry that fails refuses the whole archive. Both directions go
 * through libzip's reference-counted sources, and the owning pointers release what is still held
 * on an early return. Lookup and replacement take the first part whose name matches exactly.
 */
#include "DocxPackage.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace harlo::docx {

namespace {

// 1 January 1980, the earliest time a zip entry holds.
constexpr time_t FixedTime = 315532800;

// Discarding closes an archive without writing it, which suits one opened for reading as well as
// one given up halfway through packing.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFreer>;

std::optional<std::string> entryBytes(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t stat;
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return std::nullopt;
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = bytes.empty() ? 0 : zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (read != static_cast<zip_int64_t>(bytes.size()))
        return std::nullopt;
    return bytes;
}

// The sizes of all entries as the zip's directory states them, added up
// without overflow; nothing when an entry states none.
std::optional<uint64_t> unpackedSize(zip_t* archive, zip_int64_t count)
{
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        // The sum stops at the largest value instead of wrapping round to a small one that would
        // pass the limit: when total is 10 below the maximum, an entry of 100 adds only 10.
        total += std::min<uint64_t>(stat.size, UINT64_MAX - total);
    }
    return total;
}

std::string sourceBytes(zip_source_t* source)
{
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0)
        return {};
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    return read == static_cast<zip_int64_t>(bytes.size()) ? bytes : std::string();
}

} // namespace

std::optional<DocxPackage> DocxPackage::read(std::string_view bytes, std::string* whyNot)
{
    const auto refuse = [whyNot](std::string why) {
        if (whyNot)
            *whyNot = std::move(why);
        return std::nullopt;
    };
    const std::string damaged(Damaged);
    zip_error_t error;
    zip_error_init(&error);
    // libzip neither copies nor frees this buffer, so the caller's bytes must outlive the source
    // and the archive, which both end with this call.
    Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source)
        return refuse(damaged);
    Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    zip_error_fini(&error);
    if (!archive)
        return refuse(damaged);
    // A successful open takes over the one reference Source held, so without a second one both
    // deleters would release the same reference. After a failed open Source still owns it and
    // frees it.
    zip_source_keep(source.get()); // the archive holds it now
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    const std::optional<uint64_t> unpacked = unpackedSize(archive.get(), count);
    if (!unpacked)
        return refuse(damaged);
    if (*unpacked > MaxUnpackedBytes)
        return refuse("unpacks to " + std::to_string(*unpacked) + " bytes, more than the " +
                      std::to_string(MaxUnpackedBytes) + " a Word document may");
    DocxPackage package;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), 0);
        std::optional<std::string> content = entryBytes(archive.get(), static_cast<zip_uint64_t>(i));
        if (!name || !content)
            return refuse(damaged);
        if (!std::string_view(name).ends_with('/'))
            package.parts_.emplace_back(name, std::move(*content));
    }
    return package;
}

std::string DocxPackage::bytes() const
{
    zip_error_t error;
    zip_error_init(&error);
    Source target(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!target)
        return {};
    Archive archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, nullptr));
    if (!archive)
        return {};
    zip_source_keep(target.get()); // kept past the archive's close to read it
    for (const auto& [name, content] : parts_) {
        // The source only points at the part's bytes, which are read when the archive closes, so
        // parts_ must not change before zip_close.
        zip_source_t* source = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // Only a successful add hands the source to the archive; after a failed one it still has
        // to be freed here.
        if (index < 0) {
            zip_source_free(source);
            return {};
        }
        zip_file_set_mtime(archive.get(), static_cast<zip_uint64_t>(index), FixedTime, 0);
    }
    if (zip_close(archive.get()) != 0)
        return {};
    // A successful close has already freed the archive, so the pointer is let go without running
    // its deleter. After a failed close the archive still exists and the deleter discards it.
    archive.release();
    return sourceBytes(target.get());
}

// The pointer leads into parts_, so a later put that adds a part may leave it dangling.
const std::string* DocxPackage::part(std::string_view name) const
{
    for (const auto& [partName, content] : parts_)
        if (partName == name)
            return &content;
    return nullptr;
}

void DocxPackage::put(std::string_view name, std::string content)
{
    for (auto& [partName, old] : parts_)
        if (partName == name) {
            old = std::move(content);
            return;
        }
    parts_.emplace_back(std::string(name), std::move(content));
}

} // namespace harlo::docx
