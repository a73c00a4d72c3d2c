#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace harlo::sim {

// An impedance in the line between the source and the load: its
// resistance and its reactance at the output frequency, in ohms.
struct LineImpedance {
    double resistance = 0.0;
    double reactance = 0.0;

    bool operator==(const LineImpedance&) const = default;
};

// What the simulated source puts out at its terminals, and the impedance
// through which the load draws its current: each phase's own and the
// neutral's, which the phases share.
struct SourceOutput {
    // The phase angles of a three-phase source: B lags A by 120 degrees.
    static constexpr std::array<double, 3> StandardAngles {0.0, 240.0, 120.0};

    bool on = false;
    double frequency = 50.0;           // Hz
    std::array<double, 3> voltages {}; // V RMS of phases A to C
    std::array<LineImpedance, 3> impedances {};
    LineImpedance neutral {};
    // Of each phase's voltage, degrees in 0 to 360, as the source's
    // "PHASe" sets them: another angle than the standard one moves the
    // phase's whole waveform, its load current with it, by the difference.
    std::array<double, 3> angles = StandardAngles;

    bool operator==(const SourceOutput&) const = default;

    // "output = on", "frequency = 60", "voltage = 120 120 120",
    // "impedance = 0.24 0.15 0.24 0.15 0.24 0.15" (R and X of each phase),
    // "neutral = 0.16 0.1", a line each; then "phase = 90 240 120" where an
    // angle is not the standard one.
    std::string text() const;
    // Nothing unless the first three lines are there and every number is a
    // voltage, a frequency, an impedance or an angle; an output without the
    // impedance lines has none, one without the phase line the standard
    // angles.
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
