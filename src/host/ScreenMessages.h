#pragma once
#include <string_view>

namespace parvex {

// Short messages over the window's picture (saved, loaded, the slot chosen...) and
// the state the player is in (paused, rewinding...), for the person playing only:
// never part of the frame, its hash, a screenshot or a headless run.
class IScreenMessages {
public:
    virtual ~IScreenMessages() = default;
    // Shows `text` for a moment, over the status.
    virtual void show(std::string_view text) = 0;
    // What shows when no moment's message does, until set again; empty for nothing.
    virtual void setStatus(std::string_view text) = 0;
    // Shows the window's picture again when its message changed (shown, expired,
    // another status) while no frame is drawn: paused.
    virtual void refresh() = 0;
};

// Nowhere to show them.
class NoScreenMessages final : public IScreenMessages {
public:
    void show(std::string_view) override {}
    void setStatus(std::string_view) override {}
    void refresh() override {}
};

}  // namespace parvex
