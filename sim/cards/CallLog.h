#pragma once

#include "SystemFile.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace harlo {

// A list that a driver call reads entry by entry (a scan's channels, their
// gains or ranges): the log shows its entries, so that a scan can be read
// back from it.
template <typename T>
struct LoggedList {
    std::span<const T> entries;
};

template <typename T>
inline constexpr bool isLoggedList = false;
template <typename T>
inline constexpr bool isLoggedList<LoggedList<T>> = true;

template <typename Range>
auto listed(const Range& entries)
{
    using Entry = std::remove_cvref_t<decltype(*std::data(entries))>;
    return LoggedList<Entry> {std::span<const Entry>(std::data(entries), std::size(entries))};
}

// Every driver call a simulated card received, one line a call, such as
// XDA_Dout_Write(1, 0, 2, 1) or DAQmxCreateDOChan(1, "Dev1/port0/line0:7", "", 1).
// A list the card scans by (listed) appears with every entry of the array
// passed, in braces, such as SCAN_Setup(1, 2, {0, 3, 2}, {1, 1, 1}); any
// other buffer as its size in brackets, such as [32000]. With a file to
// append to, every line also goes there at once, so that a test sees what
// another process did to its card. A log that keeps no entries (a
// program's card: see keepEntries) writes its file alone.
class CallLog {
public:
    template <typename... Args>
    void add(std::string_view call, const Args&... args)
    {
        if (!keepEntries_ && !file_)
            return;
        std::ostringstream line;
        line << call << '(';
        [[maybe_unused]] const char* separator = "";
        ((line << separator << text(args), separator = ", "), ...);
        line << ')';
        std::string entry = line.str();
        if (file_) {
            std::fputs((entry + "\n").c_str(), file_.get());
            std::fflush(file_.get());
        }
        if (keepEntries_)
            entries_.push_back(std::move(entry));
    }

    void appendTo(FilePtr file) { file_ = std::move(file); }
    // Whether entries() keeps the calls from now on (it does unless told).
    // Only a test in the same process reads them; a program that keeps them
    // holds every poll of its card for as long as it runs.
    void keepEntries(bool keep)
    {
        keepEntries_ = keep;
        if (!keep)
            entries_ = {};
    }

    const std::vector<std::string>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    template <typename T>
    static std::string text(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else if constexpr (std::is_convertible_v<T, std::string_view>) {
            return '"' + std::string(std::string_view(value)) + '"';
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::ostringstream out;
            out << +value;
            return out.str();
        } else if constexpr (isLoggedList<T>) {
            std::string entries;
            for (const auto& entry : value.entries)
                entries += (entries.empty() ? "" : ", ") + text(entry);
            return '{' + entries + '}';
        } else {
            return '[' + std::to_string(std::size(value)) + ']';
        }
    }

    std::vector<std::string> entries_;
    bool keepEntries_ = true;
    FilePtr file_;
};

} // namespace harlo
