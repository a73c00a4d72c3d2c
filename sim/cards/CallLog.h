#pragma once

#include "SystemFile.h"

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace harlo {

// Every driver call a simulated card received, one line a call, such as
// XDA_Dout_Write(1, 0, 2, 1) or DAQmxCreateDOChan(1, "Dev1/port0/line0:7", "", 1).
// Buffers appear as their size in brackets. With a file to append to, every
// line also goes there at once, so that a test sees what another process
// did to its card.
class CallLog {
public:
    template <typename... Args>
    void add(std::string_view call, const Args&... args)
    {
        std::ostringstream line;
        line << call << '(';
        [[maybe_unused]] const char* separator = "";
        ((line << separator << text(args), separator = ", "), ...);
        line << ')';
        entries_.push_back(line.str());
        if (file_) {
            std::fputs((entries_.back() + "\n").c_str(), file_.get());
            std::fflush(file_.get());
        }
    }

    void appendTo(FilePtr file) { file_ = std::move(file); }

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
        } else {
            return '[' + std::to_string(std::size(value)) + ']';
        }
    }

    std::vector<std::string> entries_;
    FilePtr file_;
};

} // namespace harlo
