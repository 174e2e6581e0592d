// Names of table cases for GoogleTest: the case's Name, in messages and as the test's name.
#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace CaseNames {

template <typename Case>
requires requires(const Case& C) {
    C.Name;
}
void PrintTo(const Case& C, std::ostream* Out) {
    *Out << C.Name;
}

struct FromName {
    template <typename Case> std::string operator()(const testing::TestParamInfo<Case>& Info) const {
        std::string name = Info.param.Name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    }
};

} // namespace CaseNames
