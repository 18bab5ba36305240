// Flushes waited for at once run in a standing crew of threads: every task
// runs at the same time as the others, each one's error comes back at its
// place, a task may hand on tasks of its own, and a child made by fork gets
// a crew of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "runtime/db/os_file.h"
#include "support/child_process.h"

using namespace obr::db;

namespace {

// Tasks that each wait until all of them have begun: run one after the
// other they would give up at the deadline.
struct Meeting {
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  bool meet(int of) {
    std::unique_lock lock(m);
    ++arrived;
    cv.notify_all();
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return arrived >= of; });
  }
};

::testing::AssertionResult crewWorks() {
  for (int round = 0; round < 3; ++round) {  // the crew's threads serve again
    Meeting meeting;
    bool met[4] = {};
    bool nestedRan[2] = {};
    std::vector<std::function<void()>> tasks;
    for (int i = 0; i < 4; ++i) {
      tasks.emplace_back([&, i] {
        met[i] = meeting.meet(4);
        if (i == 1) {
          const auto inner = runTogether({[&] { nestedRan[0] = true; }, [&] { nestedRan[1] = true; }});
          if (inner[0] || inner[1]) throw std::logic_error("inner");
        }
        if (i == 2) throw std::runtime_error("zápis selhal");
      });
    }
    const std::vector<std::exception_ptr> errors = runTogether(tasks);
    if (errors.size() != 4) return ::testing::AssertionFailure() << errors.size() << " errors";
    for (int i = 0; i < 4; ++i) {
      if (!met[i]) return ::testing::AssertionFailure() << "task " << i << " did not run with the others";
      if (static_cast<bool>(errors[i]) != (i == 2)) return ::testing::AssertionFailure() << "error of task " << i;
    }
    try {
      std::rethrow_exception(errors[2]);
    } catch (const std::runtime_error& e) {
      if (std::string(e.what()) != "zápis selhal") return ::testing::AssertionFailure() << e.what();
    }
    if (!nestedRan[0] || !nestedRan[1]) return ::testing::AssertionFailure() << "the handed-on tasks did not run";
  }
  return ::testing::AssertionSuccess();
}

TEST(RunTogether, TasksRunAtOnceAndEachErrorComesBackAtItsPlace) {
  EXPECT_TRUE(crewWorks());
  EXPECT_TRUE(runTogether({}).empty());
}

TEST(RunTogether, AChildMadeByForkGetsACrewOfItsOwn) {
  ASSERT_TRUE(crewWorks());  // the parent's crew exists
  obr::test::ChildProcess child([] { return crewWorks() ? 0 : 1; });
  EXPECT_TRUE(obr::test::ChildProcess::exitedWith(child.wait(std::chrono::seconds(60)), 0));
}

}  // namespace
