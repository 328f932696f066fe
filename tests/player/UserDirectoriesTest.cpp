// The XDG base directory rules for Parvex's settings and data folders.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "player/UserDirectories.h"

namespace parvex {
namespace {

// One environment and the two folders it must give. An empty expected string means no absolute
// base folder could be found.
struct DirectoryCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string config;
    std::string data;
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.name; }

class UserDirectoriesTest : public testing::TestWithParam<DirectoryCase> {};

TEST_P(UserDirectoriesTest, FollowsTheXdgRules) {
    const DirectoryCase& c = GetParam();
    // Works like getenv: a name missing from the map gives nullptr. That keeps an unset variable
    // apart from one set to the empty string, as XDG_DATA_HOME is in XdgRelative.
    const auto environment = [&](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    // A trailing slash on the base does not double the separator: HOME "/home/p/" still gives
    // "/home/p/.config/parvex", and XDG_DATA_HOME "/data/" gives "/data/parvex".
    EXPECT_EQ(UserDirectories::config(environment), c.config);
    EXPECT_EQ(UserDirectories::data(environment), c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, UserDirectoriesTest,
    testing::Values(
        DirectoryCase{"HomeOnly", {{"HOME", "/home/p"}}, "/home/p/.config/parvex", "/home/p/.local/share/parvex"},
        DirectoryCase{"HomeWithSlash", {{"HOME", "/home/p/"}}, "/home/p/.config/parvex", "/home/p/.local/share/parvex"},
        DirectoryCase{"XdgSet",
                      {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data/"}},
                      "/cfg/parvex",
                      "/data/parvex"},
        // Relative or empty values are to be ignored.
        DirectoryCase{"XdgRelative",
                      {{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}},
                      "/home/p/.config/parvex",
                      "/home/p/.local/share/parvex"},
        DirectoryCase{"Nothing", {}, "", ""},
        DirectoryCase{"RelativeHome", {{"HOME", "home"}}, "", ""}),
    [](const testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parvex
