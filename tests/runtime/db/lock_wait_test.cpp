// A lock another opening holds is waited for: had once it is let go, given
// up at the timeout, also in a thread that blocks every signal (where the
// wait cannot be ended by a timer and falls back to trying again).

#include <pthread.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "runtime/db/os_file.h"
#include "support/temp_dir.h"

using namespace obr::db;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kByte = 1ULL << 41;

TEST(LockWait, ALockIsHadOnceLetGoAndGivenUpAtTheTimeout) {
  obr::test::TempDir dir;
  const fs::path file = dir / "zamek.dbf";
  std::ofstream(file) << "x";
  OsFile holder = OsFile::open(file, OsFile::Mode::ReadWrite);
  OsFile waiter = OsFile::open(file, OsFile::Mode::ReadWrite);
  ASSERT_TRUE(holder.tryLock(kByte, 1, true));

  struct Case {
    const char* name;
    bool signalsBlocked;
  };
  for (Case c : {Case{"a thread taking signals", false}, Case{"a thread blocking every signal", true}}) {
    SCOPED_TRACE(c.name);
    bool timedOut = true, had = false;
    std::thread t([&] {
      if (c.signalsBlocked) {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
      }
      timedOut = !waiter.lock(kByte, 1, true, std::chrono::milliseconds(100));
      // Let go meanwhile by its holder, the lock is had within the timeout.
      std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        holder.unlock(kByte, 1);
      });
      had = waiter.lock(kByte, 1, true, std::chrono::seconds(60));
      release.join();
    });
    t.join();
    EXPECT_TRUE(timedOut);
    EXPECT_TRUE(had);
    // The waiter holds it now: the first opening does not get it.
    EXPECT_FALSE(holder.tryLock(kByte, 1, true));
    waiter.unlock(kByte, 1);
    ASSERT_TRUE(holder.tryLock(kByte, 1, true));
  }
}

}  // namespace
