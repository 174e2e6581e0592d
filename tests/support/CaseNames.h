// Names of table cases for GoogleTest: a case's name field names its instance and stands for the case in
// messages, where GoogleTest would otherwise dump the case's bytes.
#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>

namespace testsupport {

// The tables spell the field either way.
template <typename Case>
requires requires(const Case& c) {
    std::string_view(c.name);
}
std::string_view NameOf(const Case& c) {
    return c.name;
}

template <typename Case>
requires requires(const Case& c) {
    std::string_view(c.Name);
}
std::string_view NameOf(const Case& c) {
    return c.Name;
}

template <typename Case>
concept NamedCase = requires(const Case& c) {
    NameOf(c);
};

// Cases print by name; a test brings this in with `using testsupport::PrintTo;` in the namespace of its
// case types, where GoogleTest's lookup finds it.
template <NamedCase Case> void PrintTo(const Case& c, std::ostream* out) {
    *out << NameOf(c);
}

// The instance's name: the case's name, or a tuple's names joined by '_', with anything but letters and
// digits made '_'.
struct CaseName {
    template <typename Param> std::string operator()(const testing::TestParamInfo<Param>& info) const {
        std::string name = Joined(info.param);
        for (char& c : name) {
            const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            c = kept ? c : '_';
        }
        return name;
    }

private:
    template <NamedCase Case> static std::string Joined(const Case& c) { return std::string(NameOf(c)); }
    template <NamedCase... Cases> static std::string Joined(const std::tuple<Cases...>& cases) {
        const auto join = [](const auto& first, const auto&... rest) {
            return (Joined(first) + ... + ("_" + Joined(rest)));
        };
        return std::apply(join, cases);
    }
};

} // namespace testsupport
