#pragma once

namespace parvex {

// The keyboard by the host's key codes (SDL key codes on this host, as the settings
// file names them), as of the window events processed so far.
class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    virtual bool isDown(int code) = 0;
};

}  // namespace parvex
