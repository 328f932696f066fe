#pragma once
#include <string>
#include <string_view>

namespace parvex {

// Bytes as a person can read them on a terminal, for quoting what a person typed in a
// message: anything outside printable ASCII as \xNN.
std::string printable(std::string_view text);

}  // namespace parvex
