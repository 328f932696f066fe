#pragma once
#include <cstdint>
#include <string_view>

namespace parvex {

// Short messages over the window's picture (paused, saved, slot...), for the person
// playing only: never part of the frame, its hash, a screenshot or a headless run.
class IScreenMessages {
public:
    virtual ~IScreenMessages() = default;
    // Replaces the message; 0 milliseconds keeps it until hidden.
    virtual void show(std::string_view text, uint32_t milliseconds) = 0;
    virtual void hide() = 0;
    // Shows the window's picture again when its message changed (shown, hidden,
    // expired) while no frame is drawn: paused.
    virtual void refresh() = 0;
};

// Nowhere to show them.
class NoScreenMessages final : public IScreenMessages {
public:
    void show(std::string_view, uint32_t) override {}
    void hide() override {}
    void refresh() override {}
};

}  // namespace parvex
