#pragma once

namespace harlo {

// The width of the screen the program runs on.
class ScreenInfo {
public:
    virtual ~ScreenInfo() = default;
    virtual int widthPixels() const = 0;
};

// The primary screen of the running program.
class PrimaryScreen final : public ScreenInfo {
public:
    int widthPixels() const override;
};

} // namespace harlo
