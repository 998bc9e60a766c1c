#pragma once

#include <cctype>
#include <gtest/gtest.h>
#include <string>

// Names parameterised tests after their cases: a case struct with a `name` text becomes a test
// called by it (characters other than letters and digits turn into "_").
struct NamedCases {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        std::string name = info.param.name;
        for (char &c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    }
};
