/*
 * Checks how RunToEnd turns each way a run can end into an exit code. A plain return gives 0,
 * RunEnded gives its own code, IoFailure prints a runtime error and gives its number, and another
 * exception passes on to the caller. The fixture hands a body, the hooks and a test console to
 * RunToEnd; the hook leaves its mark in a string that the tests compare afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/host/console.h"
#include "platform/host/exit_hooks.h"
#include "platform/host/run_ended.h"
#include "platform/host/run_to_end.h"

namespace {

using platform::ExitHooks;
using platform::IoFailure;
using platform::RunEnded;
using platform::RunToEnd;

class RunToEndTest : public ::testing::Test {
 protected:
  RunToEndTest() : local(platform::LocalConsole::ForTest()) {
    hooks.Install([this] { ran += "hook;"; });
  }
  int Run(const std::function<void()>& body) { return RunToEnd(local->GetConsole(), hooks, body); }
  std::string Output() const { return local->Output(); }

  std::unique_ptr<platform::LocalConsole> local;
  ExitHooks hooks;
  std::string ran;
};

TEST_F(RunToEndTest, EveryEndGivesItsExitCodeAfterTheHooks) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int code;
  };
  const Case cases[] = {
      {"returns", [] {}, 0},
      {"ends with a code", [] { throw RunEnded{1}; }, 1},
      {"ends with code 0", [] { throw RunEnded{0}; }, 0},
  };
  for (const Case& c : cases) {
    ran.clear();
    EXPECT_EQ(Run(c.body), c.code) << c.what;
    EXPECT_EQ(ran, "hook;") << c.what;
    // A run uses up its hooks: if the first one were still installed, the second pass would leave
    // "hook;hook;" in ran.
    hooks.Install([this] { ran += "hook;"; });  // for the next run
  }
  EXPECT_EQ(Output(), "");
}

TEST_F(RunToEndTest, IoFailurePrintsTheRuntimeErrorLineAndEndsWithTheDosError) {
  EXPECT_EQ(Run([] { throw IoFailure(101, "write", "C:\\DOORS\\DOOR.SYS"); }), 101);
  EXPECT_EQ(ran, "hook;");
  EXPECT_NE(Output().find("Runtime error 101 at write (C:\\DOORS\\DOOR.SYS)."), std::string::npos) << Output();
}

TEST_F(RunToEndTest, RuntimeErrorStartsALineOfItsOwn) {
  EXPECT_EQ(Run([this] {
              // Leaves the cursor in the middle of a line, which is why the expected output has a
              // line break before the error.
              local->GetConsole().Write("47 minutes left");
              throw IoFailure(3, "create", "C:\\DOORS\\DOOR.SYS");
            }),
            3);
  EXPECT_EQ(Output(), "47 minutes left\nRuntime error 3 at create (C:\\DOORS\\DOOR.SYS).\n  path not found\n");
}

TEST_F(RunToEndTest, OtherExceptionsRunTheHooksAndPassThrough) {
  EXPECT_THROW(Run([] { throw std::logic_error("bug"); }), std::logic_error);
  EXPECT_EQ(ran, "hook;");
}

TEST_F(RunToEndTest, AnIoFailureInAHookIsReportedAndGivesTheCodeOfACleanRun) {
  // This joins the fixture's hook, and ran shows that the failure of one does not keep the other
  // from running.
  hooks.Install([] { throw IoFailure(5, "close", "COM1"); });
  EXPECT_EQ(Run([] {}), 5);
  EXPECT_EQ(ran, "hook;");
  EXPECT_NE(Output().find("Runtime error 5 at close (COM1)."), std::string::npos) << Output();
}

}  // namespace
