/*
 * Passes a simulated source's output to its reader through a small text file. A BenchFile locks
 * one byte of the file for its lifetime and rewrites the text through publish; the static read
 * opens the file anew, checks for that lock and parses what it finds. A second byte is locked
 * around each rewrite and each read, to keep them from overlapping. text and parse must change
 * together, since parse refuses any line it does not know.
 */
#include "BenchFile.h"

#include "NumberText.h"
#include "SystemFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace harlo::sim {
namespace {

// Open file description locks, one byte each: they belong to the open file,
// not to the process, so that a source and a card in one program see each
// other's locks as they would across two.
constexpr off_t HeldByte = 0;    // by the source for as long as it runs
constexpr off_t RewriteByte = 1; // by whoever rewrites or reads the content

bool lockByte(int fd, short type, off_t byte, bool wait)
{
    // Zeroed as a whole because open file description locks require l_pid to be 0.
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0;
}

// Asks whether a read lock could be placed, without placing it: the kernel sets the type to
// F_UNLCK when nothing stands in the way. The source's write lock conflicts with it, so the type
// then stays a lock type.
bool heldByOther(int fd)
{
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = HeldByte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// Reads errno, so it must be called straight after the call that failed.
std::string errorText(const std::string& what, const std::filesystem::path& path)
{
    return what + " " + path.string() + ": " + std::strerror(errno);
}

std::optional<double> parseNonNegative(const std::string& word)
{
    const std::optional<double> value = parseNumber(word);
    return value && *value >= 0.0 ? value : std::nullopt;
}

// Numbers separated by blanks.
std::string numbers(std::initializer_list<double> values)
{
    std::string text;
    for (double value : values)
        text += (text.empty() ? "" : " ") + formatGeneral(value);
    return text;
}

// The next words of a line read into `values`, each a number of at least 0;
// false when a word is missing or is not such a number.
bool readNonNegative(std::istringstream& words, std::initializer_list<double*> values)
{
    std::string word;
    // Values ahead of a bad word have already been stored when this returns false, so the caller
    // must discard its partly filled output, as parse does.
    for (double* value : values) {
        const std::optional<double> number = words >> word ? parseNonNegative(word) : std::nullopt;
        if (!number)
            return false;
        *value = *number;
    }
    return true;
}

} // namespace

std::string SourceOutput::text() const
{
    const auto& z = impedances;
    return std::string("output = ") + (on ? "on" : "off") + "\nfrequency = " + formatGeneral(frequency)
        + "\nvoltage = " + numbers({voltages[0], voltages[1], voltages[2]})
        + "\nimpedance = "
        + numbers({z[0].resistance, z[0].reactance, z[1].resistance, z[1].reactance, z[2].resistance, z[2].reactance})
        + "\nneutral = " + numbers({neutral.resistance, neutral.reactance}) + "\n"
        + (angles == StandardAngles ? "" : "phase = " + numbers({angles[0], angles[1], angles[2]}) + "\n");
}

// Lines may come in any order, and a repeated one overrides the earlier. A blank line or an
// unknown name refuses the whole text.
std::optional<SourceOutput> SourceOutput::parse(std::string_view text)
{
    SourceOutput output;
    bool state = false, frequency = false, voltages = false;
    std::istringstream lines {std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name, equals, word;
        if (!(words >> name >> equals) || equals != "=")
            return std::nullopt;
        // An output line with a word other than on or off fails this condition, matches no later
        // name and ends in the final refusal.
        if (name == "output" && words >> word && (word == "on" || word == "off")) {
            output.on = word == "on";
            state = true;
        } else if (name == "frequency" && words >> word) {
            const std::optional<double> hertz = parseNonNegative(word);
            if (!hertz || *hertz == 0.0)
                return std::nullopt;
            output.frequency = *hertz;
            frequency = true;
        } else if (name == "voltage") {
            auto& v = output.voltages;
            if (!readNonNegative(words, {&v[0], &v[1], &v[2]}))
                return std::nullopt;
            voltages = true;
        } else if (name == "impedance") {
            auto& z = output.impedances;
            if (!readNonNegative(words, {&z[0].resistance, &z[0].reactance, &z[1].resistance, &z[1].reactance,
                                         &z[2].resistance, &z[2].reactance}))
                return std::nullopt;
        } else if (name == "neutral") {
            if (!readNonNegative(words, {&output.neutral.resistance, &output.neutral.reactance}))
                return std::nullopt;
        } else if (name == "phase") {
            auto& a = output.angles;
            if (!readNonNegative(words, {&a[0], &a[1], &a[2]})
                || std::any_of(a.begin(), a.end(), [](double angle) { return angle > 360.0; }))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
        // Each branch has taken exactly its own words, so one left over means a malformed line,
        // such as a fourth voltage.
        if (words >> word)
            return std::nullopt;
    }
    if (!state || !frequency || !voltages)
        return std::nullopt;
    return output;
}

BenchFile::BenchFile(const std::filesystem::path& path)
{
    // Opened without truncating, since another source may hold the file and its content must
    // survive this attempt. O_NOFOLLOW makes the open fail when the path itself is a symbolic
    // link.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errorText("cannot open", path);
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = path.string() + " is not a regular file";
        ::close(fd);
        return;
    }
    // Does not wait: a second source gets its error at once instead of hanging until the first
    // ends.
    if (!lockByte(fd, F_WRLCK, HeldByte, false)) {
        error_ = "another simulated source is on the bench " + path.string();
        ::close(fd);
        return;
    }
    // Stored after the lock is taken, so held() is true just when this object owns the bench.
    fd_ = fd;
}

BenchFile::~BenchFile()
{
    // Closing lets go of the locks: the card keeps its own signal again.
    if (fd_ >= 0)
        ::close(fd_);
}

void BenchFile::publish(const SourceOutput& output)
{
    // published_ is empty at first, so the first output is written whatever its values.
    if (fd_ < 0 || published_ == output)
        return;
    const std::string text = output.text();
    lockByte(fd_, F_WRLCK, RewriteByte, true);
    // Emptied first, or a shorter text would leave the tail of a longer one behind it, which parse
    // would read as further lines.
    const bool written = ftruncate(fd_, 0) == 0 && pwrite(fd_, text.data(), text.size(), 0) == ssize_t(text.size());
    lockByte(fd_, F_UNLCK, RewriteByte, false);
    // Remembered after a complete write alone, so that the next call with the same output tries
    // again after a failure.
    if (written)
        published_ = output;
}

std::optional<SourceOutput> BenchFile::read(const std::filesystem::path& path)
{
    const FilePtr file = openSystemFileForRead(path);
    if (!file || !heldByOther(fileno(file.get())))
        return std::nullopt;
    // This descriptor comes from an open of its own, so its lock conflicts with the source's even
    // within one process. Readers share the read lock and wait for a rewrite to finish.
    const int fd = fileno(file.get());
    lockByte(fd, F_RDLCK, RewriteByte, true);
    std::string text(4096, '\0');
    const ssize_t got = pread(fd, text.data(), text.size(), 0);
    lockByte(fd, F_UNLCK, RewriteByte, false);
    // An empty file, as before a source's first publish, counts as no output.
    if (got <= 0)
        return std::nullopt;
    text.resize(size_t(got));
    return SourceOutput::parse(text);
}

} // namespace harlo::sim
