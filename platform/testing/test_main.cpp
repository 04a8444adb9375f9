// The main of every test program: GoogleTest, or one child body when started as a child.
#include <gtest/gtest.h>

#include "platform/testing/child_process.h"
#include "platform/testing/isolated_env.h"

int main(int argc, char** argv) {
  qx::testing::UseSessionRootOfParent();
  qx::testing::RunChildBodyIfStartedAsOne(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
