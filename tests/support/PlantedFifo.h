#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace harlo::testing {

// Makes a FIFO at `path`, where a file was or will be; true when made.
inline bool plantFifo(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Watches a FIFO in place of a file that the code under test reads. A
// reader that waits on it would hang the test; while the watch lives, such
// a reader is let go after `patience` (a writer opens and closes the FIFO,
// so that the open returns and the first read finds the end), and the watch
// remembers it. A reader that refuses the FIFO holds it open at no time.
// Where the path holds no FIFO (a case that spoils the file otherwise),
// nothing waits and nothing is reported.
class FifoWatch {
public:
    explicit FifoWatch(std::filesystem::path fifo,
                       std::chrono::milliseconds patience = std::chrono::seconds(10))
        : fifo_(std::move(fifo)), deadline_(std::chrono::steady_clock::now() + patience),
          watcher_([this] { watch(); })
    {
    }
    ~FifoWatch() { stop(); }
    FifoWatch(const FifoWatch&) = delete;
    FifoWatch& operator=(const FifoWatch&) = delete;

    // Ends the watch: whether a reader waited on the FIFO meanwhile.
    bool readerWaited()
    {
        stop();
        return waited_;
    }

private:
    void watch()
    {
        while (!stopping_) {
            if (std::chrono::steady_clock::now() >= deadline_ && isFifo()) {
                // Opens only while a reader has the FIFO open.
                const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0) {
                    waited_ = true;
                    ::close(writer);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // A write-open of a regular file succeeds whoever reads it: only a
    // FIFO tells a waiting reader.
    bool isFifo() const
    {
        struct stat info {};
        return ::stat(fifo_.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    }
    void stop()
    {
        stopping_ = true;
        if (watcher_.joinable())
            watcher_.join();
    }

    std::filesystem::path fifo_;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> waited_ = false;
    std::thread watcher_;
};

} // namespace harlo::testing
