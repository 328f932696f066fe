#pragma once
#include <functional>
#include <string>

namespace parvex {

// The per-user directories of the XDG base directory rules, with Parvex's own folder
// in each. A variable that is unset, empty or not an absolute path counts as unset.
class UserDirectories {
public:
    // getenv, or a table for tests.
    using Environment = std::function<const char*(const char*)>;

    // $XDG_CONFIG_HOME/parvex, else $HOME/.config/parvex; empty when neither is known.
    static std::string config(const Environment& environment);
    // $XDG_DATA_HOME/parvex, else $HOME/.local/share/parvex; empty when neither is known.
    static std::string data(const Environment& environment);
    static std::string config();
    static std::string data();

    // Makes `directory` and those above it that are missing (new ones private to the
    // user). False, with the system's reason, when it is not there afterwards.
    static bool make(const std::string& directory, std::string& reason);
};

}  // namespace parvex
