#pragma once

#include "tests/e2e/TestInspircd.h"
#include "tests/e2e/TestIrcServer.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace e2e {

// The two real servers, for a typed test that runs against each:
// TYPED_TEST_SUITE(Suite, BothServers, ServerNames).
using BothServers = testing::Types<TestIrcServer, TestInspircd>;

struct ServerNames {
    template <typename Server>
    static std::string GetName(int)
    {
        return std::is_same_v<Server, TestIrcServer> ? "ngircd" : "InspIRCd";
    }
};

} // namespace e2e
