// g_MyExePath is filled when the program loads, before the test main chooses this run's program
// folder (MKTDESK_HOME); read it again so that every file of these tests lies under that folder.
#include "src/appstate/GlobalState.h"

#include <gtest/gtest.h>

namespace {

class StockDbEnvironment : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(appstate::InitExePath()); }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new StockDbEnvironment);

}  // namespace
