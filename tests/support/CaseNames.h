#pragma once

// Names of the cases of a parameterised test, as ctest lists them: every
// case carries a readable name of its own, the same with every compiler
// (a case left to GoogleTest's printer would be named by its raw bytes).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// A test name from any text: letters and digits kept, everything else '_'.
inline std::string TestNameFrom(std::string_view text)
{
    std::string name;
    for (char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The name of a case whose table entry has a `name`.
struct CaseNamer {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return TestNameFrom(info.param.name);
    }
};
inline constexpr CaseNamer CaseName;
