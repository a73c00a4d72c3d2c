// The bytes of the text files, kept: conversions of records filled from a
// seeded generator, values of every size, NaN, infinities and denormals
// among them, in every kind of file, checked against the digests of the
// same conversions made before the converter's number printing was made
// faster.

#include "AsciiOutputPaths.h"
#include "DataFileConverter.h"
#include "Paths.h"
#include "TempFolder.h"
#include "WholeFile.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>

namespace harlo {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempFolder;

// Half of the words random bits, the rest values of a few digits to many,
// from 1E-08 to 1E+08, either sign.
class RecordFiller {
public:
    // Every value comes from this one generator, so the order of the draws is part of the expected
    // result: one draw more or less shifts all that follow and changes the digests.
    explicit RecordFiller(unsigned seed) : generator_(seed) {}

    // Writes the record as a run of 4-byte words whatever its fields are, so a short field gets
    // part of a word and an integer may get the bits of a float. The assertion keeps the last copy
    // from running past the end. A change to a record's layout moves the words to other fields.
    template <typename Record>
    void fill(Record& record)
    {
        static_assert(sizeof(Record) % 4 == 0);
        for (std::size_t at = 0; at < sizeof(Record); at += 4) {
            const uint32_t word = nextWord();
            std::memcpy(reinterpret_cast<char*>(&record) + at, &word, 4);
        }
    }
    // Both ends are included.
    int pick(int first, int last) { return std::uniform_int_distribution<int>(first, last)(generator_); }

private:
    uint32_t nextWord()
    {
        // Raw bits are where the NaNs, infinities and denormals come from.
        if (generator_() % 2 == 0)
            return static_cast<uint32_t>(generator_());
        // The exponent is drawn evenly, not the value, so small and large magnitudes are equally
        // frequent.
        const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-8.0, 8.0)(generator_));
        const int digits = pick(1, 9);
        // Rounds to the drawn number of significant digits. For 123.456 and 2 digits the scale is
        // 10^(2 - 1 - 2) = 0.1, and 12.3456 becomes 12, then 120.
        const double scale = std::pow(10.0, digits - 1 - std::floor(std::log10(magnitude)));
        auto value = static_cast<float>(std::round(magnitude * scale) / scale);
        if (generator_() % 2 == 0)
            value = -value;
        uint32_t word = 0;
        std::memcpy(&word, &value, 4);
        return word;
    }

    // The standard fixes the output of mt19937 but not how the distributions use it, so the
    // digests also depend on the standard library.
    std::mt19937 generator_;
};

// Replays a test that exists nowhere: the path is ignored and each window is filled from the
// generator. The constructor's arguments fix the fields that tell one kind of test from another.
class RandomReplay final : public ReplayLibrary {
public:
    RandomReplay(harlo_version version, int16_t category, int16_t loadType, int16_t frequency, int windows)
        : version_(version), category_(category), loadType_(loadType), frequency_(frequency), windows_(windows)
    {
    }

    // The chosen fields are set after the fills, which would otherwise overwrite them with random
    // words.
    int32_t openReplay(const char*, ConverterRecords& r) override
    {
        filler_.fill(r.setup);
        filler_.fill(r.ini);
        r.version = version_;
        r.setup.test_cat = category_;
        r.setup.freq = frequency_;
        r.ini.load_type = loadType_;
        return 0;
    }
    int32_t sizeHistory(int32_t) override { return 0; }
    int32_t replayHarmonics(ConverterRecords& r) override
    {
        // With 120 windows, calls 1 to 120 return 0 and call 121 returns 1, leaving the records as
        // they were.
        if (++window_ > windows_)
            return 1;
        filler_.fill(r.input);
        filler_.fill(r.output);
        filler_.fill(r.stats);
        filler_.fill(r.waves);
        filler_.fill(r.harmonicVar);
        // Brings counts and codes back into small ranges after the fill, which may have left any
        // bit pattern in them. The picks draw from the generator too, so their order matters as
        // well.
        r.input.samples = filler_.pick(0, 4100);
        r.stats.voltage_failed = static_cast<int16_t>(filler_.pick(0, 2));
        r.stats.test_verdict = static_cast<int16_t>(filler_.pick(0, 2));
        r.output.failure_code = static_cast<int16_t>(filler_.pick(0, 4));
        r.waves.history.window = window_;
        return 0;
    }
    int32_t replayFlicker(ConverterRecords& r) override
    {
        if (++window_ > windows_)
            return 1;
        filler_.fill(r.input);
        filler_.fill(r.outputF);
        filler_.fill(r.statsF);
        // Mixes window numbers of 0 and -1 among the running ones: windows 1 and 51 get 0, windows
        // 2 and 52 get -1, and window 3 keeps its 3.
        r.outputF.window_no = window_ % 50 == 1 ? 0 : window_ % 50 == 2 ? -1 : window_;
        r.outputF.event_flag = static_cast<int16_t>(filler_.pick(0, 2));
        return 0;
    }

private:
    harlo_version version_;
    int16_t category_;
    int16_t loadType_;
    int16_t frequency_;
    int windows_;
    int window_ = 0;
    // The seed is fixed and each replay has its own filler, so a case gives the same values
    // whichever cases ran before it.
    RecordFiller filler_{20240611};
};

// SHA-256 of every text file under ASCII_files, by name and content.
std::string digestOfTextFiles()
{
    // Directory iteration has no fixed order; the set sorts the paths so that the hash does not
    // depend on it.
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(Paths::inProgram(Paths::AsciiFolder)))
        if (entry.is_regular_file())
            files.insert(entry.path());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string content = readWholeFile(file).value_or("<unreadable>");
        // One byte more than the name takes in its terminating null, which keeps name and content
        // apart: "ab" with "c" hashes differently from "a" with "bc".
        hash.addData(QByteArrayView(name.data(), qsizetype(name.size() + 1)));
        hash.addData(QByteArrayView(content.data(), qsizetype(content.size())));
    }
    return hash.result().toHex().toStdString();
}

// The members are built in this order before SetUp runs, so the folder exists and both variables
// point into it by the time the program folder is prepared.
class TextBytes : public ::testing::Test {
protected:
    void SetUp() override { Paths::prepareProgramFolder(); }

    TempFolder folder;
    ScopedEnv home{"HARLO_HOME", (folder.path() / "home").string()};
    ScopedEnv system{"HARLO_SYSTEM_DIR", (folder.path() / "system").string()};
};

TEST_F(TextBytes, EveryKindOfFileKeepsItsBytes)
{
    struct Case {
        const char* name;
        harlo_version version;
        int16_t category;
        int16_t loadType;
        int16_t frequency;
        bool includeVoltage;
        const char* digest;
    };
    // The digests of the harmonics layouts also cover "Fund. Current (Amps)",
    // the fundamental each window measured: that column is checked on its
    // own, value by value, by the golden conversions (expectFundamental) and
    // the rows' layouts (HarmonicsRows); the digests keep the rest of the
    // bytes.
    const Case cases[] = {
        {"harmonics, newest layout, with the voltage", {2, 40, 3, 1, 0}, 1, 0, 0, true,
         "3c17b4cd6f8565223324f06308c1822bec341b3b30077d18fecbe0924bb0be5e"},
        {"harmonics in three phases, phase layout", {1, 21, 5, 1, 0}, 0, 2, 1, true,
         "7c58ce582817c82702c35198215bbe5d9c9e3ebb73abeae85fc647ced729d093"},
        {"harmonics, crest layout with H1", {1, 21, 3, 1, 0}, 1, 0, 0, false,
         "36f9bba70c627ff7f7d998887d173f04cbde715936b5beb317b61d6c7b5a867a"},
        {"harmonics, crest layout", {1, 2, 40, 1, 0}, 1, 0, 1, false,
         "9d5680ee59f4d5d2eab612c3974bcfa9802095892307ba2eae7bcaf12f4be6cf"},
        {"flicker at 50 Hz", {2, 40, 3, 1, 0}, 2, 0, 0, false,
         "dc7bb11c01283c9f1fcd07d11ad1f5ef82018f7163f833d14fa012846a2ccb51"},
        {"flicker in three phases at 60 Hz", {2, 40, 3, 1, 0}, 2, 1, 1, false,
         "500a1f8fadaa06009edae5b537e2b244b4700f02ffef2b5db9c11108342a65ad"},
    };
    const fs::path dataFile = Paths::inProgram(Paths::DataFilesFolder) / "HARLOL_H-000042.harlo_data";
    // The stream is a temporary, so the file is written and closed at the end of this statement.
    // RandomReplay does not read it.
    std::ofstream(dataFile) << "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The digest covers every file under this folder, so the files of the case before have to
        // go first.
        fs::remove_all(Paths::inProgram(Paths::AsciiFolder));
        Paths::prepareProgramFolder();
        RandomReplay library(c.version, c.category, c.loadType, c.frequency, 120);
        DataFileConverter converter(library, [](const std::string&) {});
        // The window count is checked apart from the digest, which tells a conversion that stopped
        // early from one whose bytes changed. Neither check ends the loop, so the remaining cases
        // still run.
        EXPECT_EQ(converter.convert(dataFile.string(), *AsciiOutputPaths::forDataFile(dataFile.string()),
                                    c.includeVoltage)
                      .windows,
                  120);
        EXPECT_EQ(digestOfTextFiles(), c.digest);
    }
}

} // namespace
} // namespace harlo
