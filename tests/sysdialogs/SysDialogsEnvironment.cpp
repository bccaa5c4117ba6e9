// g_MyExePath is filled while the program loads; read it again so that every file of these tests
// lies under this run's program folder (MKTDESK_HOME).
#include "src/appstate/GlobalState.h"

#include <gtest/gtest.h>

namespace {

class SysDialogsEnvironment : public testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(appstate::InitExePath()); }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new SysDialogsEnvironment);

}  // namespace
