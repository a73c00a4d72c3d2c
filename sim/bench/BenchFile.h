#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harlo::sim {

// What the simulated source puts out at its terminals.
struct SourceOutput {
    bool on = false;
    double frequency = 50.0;           // Hz
    std::array<double, 3> voltages {}; // V RMS of phases A to C

    bool operator==(const SourceOutput&) const = default;

    // "output = on", "frequency = 60", "voltage = 120 120 120", a line each.
    std::string text() const;
    // Nothing unless every line is there and every number is a voltage or
    // a frequency.
    static std::optional<SourceOutput> parse(std::string_view text);
};

// The simulated bench: one file in the program folder through which the
// simulated source, in this program or in harlo_simsource, tells the
// simulated card what it puts out. The source holds a lock on the file for
// as long as it runs, so that a file left behind by a source that has ended,
// however it ended, tells the card nothing; a second lock covers each
// rewrite, so that the card never reads half of one.
class BenchFile {
public:
    // Takes the bench. When another source holds it, or the file cannot be
    // made, error() says why and nothing is published.
    explicit BenchFile(const std::filesystem::path& path);
    ~BenchFile();
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // Rewrites the file when the output has changed.
    void publish(const SourceOutput& output);

    // What the source on the bench puts out; nothing when no source holds
    // the file.
    static std::optional<SourceOutput> read(const std::filesystem::path& path);

private:
    int fd_ = -1;
    std::optional<SourceOutput> published_;
    std::string error_;
};

} // namespace harlo::sim
