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

// A text field as a case prints it: quoted, with line breaks and bytes beyond ASCII escaped, so the case
// stays on one line of a test list and reads the same in every build.
inline std::string Quoted(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '"' || c == '\\') {
            quoted += {'\\', c};
        } else if (byte < 0x20 || byte >= 0x7F) {
            quoted += {'\\', 'x', digits[byte >> 4], digits[byte & 0xF]};
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

inline const char* TrueFalse(bool value) {
    return value ? "true" : "false";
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
