#pragma once
// The check that a run of the game on its own data found every name it
// looked up: the harnesses forget the misses of earlier tests as they start,
// and a test that plays the game fails on any miss of its own, listed as the
// game's log lists them.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/LookupMisses.h"

namespace gametest {

inline void ForgetLookupMisses() { ZQ2::LookupMisses::Clear(); }

inline std::string DescribeLookupMisses() {
    std::string text;
    for (const ZQ2::LookupMisses::Miss& miss : ZQ2::LookupMisses::Get())
        text += ZQ2::LookupMisses::Describe(miss) + "\n";
    return text;
}

inline void ExpectNoLookupMisses() {
    const std::string misses = DescribeLookupMisses();
    EXPECT_TRUE(misses.empty()) << "the game looked up names its data does not have:\n" << misses;
}

}  // namespace gametest
