#pragma once

#include "tests/e2e/TestInspircd.h"
#include "tests/e2e/TestIrcServer.h"

#include <gtest/gtest.h>

namespace e2e {

// The two real servers, for a typed test that runs against each
// (TYPED_TEST_SUITE(Suite, BothServers)); ctest lists each case with its
// server's class, Suite.Case<e2e::TestInspircd>.
using BothServers = testing::Types<TestIrcServer, TestInspircd>;

} // namespace e2e
