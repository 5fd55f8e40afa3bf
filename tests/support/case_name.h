// Names for the cases of a value-parameterised test. CTest lists every case
// by name, and a struct parameter would print as raw bytes that say nothing
// (and hold addresses that change from run to run).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace dz::test {

// A case's own label as a test name: letters and digits kept, each run of
// anything else one '_' (the only other byte GoogleTest takes in a name).
inline std::string labelName(const std::string& label) {
    std::string name;
    for (unsigned char c : label) {
        if (std::isalnum(c)) name += static_cast<char>(c);
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "unnamed" : name;
}

// "case0", "case1", ... in table order, for cases with no label of their own.
struct CaseIndexName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return "case" + std::to_string(info.index);
    }
};

// The label in a case's `what` field.
struct CaseWhatName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return labelName(info.param.what);
    }
};

}  // namespace dz::test
