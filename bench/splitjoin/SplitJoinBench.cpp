// The split and join tool on a file of a 2-hour flicker test's size
// (137556450 bytes) in pieces of 1440 KB, 96 pieces, through the tool's
// window as the operator uses it: the progress label and the window's events
// as the copy tells them. Beside it, in the same iterations, GNU split into
// pieces of the same size and cat of those pieces into one file, so that the
// ratio of the two holds however fast the machine is at the moment.

#include "BenchFolder.h"
#include "PieceFiles.h"
#include "ToolWindowBench.h"
#include "frmReridUred.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace harlo::bench {
namespace {

namespace fs = std::filesystem;
using WallClock = std::chrono::steady_clock;

constexpr int64_t SourceBytes = 137'556'450;
constexpr int32_t PieceKb = 1440;

double secondsSince(WallClock::time_point start)
{
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

fs::path writtenSource(const fs::path& folder)
{
    const fs::path source = folder / "HARLOL_F-000001.zip";
    std::mt19937_64 generator(11);
    std::vector<uint64_t> block(1 << 17);
    std::ofstream out(source, std::ios::binary);
    for (int64_t left = SourceBytes; left > 0;) {
        for (uint64_t& word : block)
            word = generator();
        const auto bytes = std::min<int64_t>(left, int64_t(block.size() * sizeof(uint64_t)));
        out.write(reinterpret_cast<const char*>(block.data()), bytes);
        left -= bytes;
    }
    if (!out.flush())
        throw std::runtime_error("cannot write " + source.string());
    return source;
}

// Runs a program of the search path to its end, its output into `output`
// when one is named; the seconds it took.
double run(const std::vector<std::string>& words, const fs::path& output = {})
{
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = WallClock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(words[0] + " did not run to a good end");
    return secondsSince(start);
}

void removeAllBut(const fs::path& folder, const fs::path& kept)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path() != kept)
            fs::remove(entry.path());
}

void splitAndJoin(benchmark::State& state, const fs::path& source)
{
    const fs::path folder = source.parent_path();
    const fs::path joined = fs::path(source) += ".joined";
    frmReridUred window;
    window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(PieceKb));
    window.show();
    double split = 0.0;
    double join = 0.0;
    double referenceSplit = 0.0;
    double referenceCat = 0.0;
    bool checked = false;
    for (auto _ : state) {
        removeAllBut(folder, source);
        auto start = WallClock::now();
        window.breakFile(QString::fromStdString(source.string()));
        const double splitSeconds = secondsSince(start);
        fs::rename(source, joined); // the join's target is the source's name
        start = WallClock::now();
        window.glueFile(QString::fromStdString(PieceFiles::piece(source, 1).string()));
        const double joinSeconds = secondsSince(start);
        if (!checked && (!sameBytes(source, joined) || !fs::exists(PieceFiles::piece(source, 96)))) {
            state.SkipWithError("the pieces do not join to the source");
            return;
        }
        checked = true;
        fs::remove(joined);
        state.SetIterationTime(splitSeconds + joinSeconds);
        split += splitSeconds;
        join += joinSeconds;

        removeAllBut(folder, source);
        const std::string prefix = (folder / "split-").string();
        referenceSplit += run({"split", "-b", std::to_string(PieceKb * 1000), "-d", "-a", "3", source.string(), prefix});
        std::vector<std::string> cat{"cat"};
        for (int k = 0; k < 96; ++k)
            cat.push_back(prefix + (k < 10 ? "00" : "0") + std::to_string(k));
        referenceCat += run(cat, joined);
    }
    removeAllBut(folder, source);
    const double n = static_cast<double>(state.iterations());
    state.counters["split_s"] = split / n;
    state.counters["join_s"] = join / n;
    state.counters["split_cmd_s"] = referenceSplit / n;
    state.counters["cat_s"] = referenceCat / n;
    state.counters["over_split_cat"] = (split + join) / (referenceSplit + referenceCat);
    state.counters["MB"] = SourceBytes / 1.0e6;
}

} // namespace
} // namespace harlo::bench

int main(int argc, char** argv)
{
    return harlo::bench::runToolWindowBenchmarks(argc, argv, [](const harlo::bench::BenchFolder& folder) {
        const std::filesystem::path pieces = folder.path() / "pieces";
        std::filesystem::create_directories(pieces);
        const std::filesystem::path source = harlo::bench::writtenSource(pieces);
        benchmark::RegisterBenchmark("splitjoin/138MB-96pieces", harlo::bench::splitAndJoin, source)
            ->UseManualTime()->Iterations(5)->Unit(benchmark::kSecond);
    });
}
