// Login tracing by several running programs: one row and one locked file
// each, and the row of a killed program recognisably stale.
#include "shell/login_trace.h"

#include <fstream>

#include "installation_fixture.h"
#include "shell/installation_tables.h"
#include "support/child_process.h"

using namespace obr;
using namespace obr::shell;
using test::ChildProcess;
using test::Pipe;
using namespace std::chrono_literals;

namespace {

// A dialog service for forked children, where no test assertion can report.
class SilentDialogs final : public DialogService {
 public:
  // No dialog may wait for a person in a child, so each call returns at once with an empty answer:
  // 0, nothing or nullopt.
  int ask(const Question&) override { return 0; }
  void status(const std::string&) override {}
  void busy(const std::string&) override {}
  std::optional<Date> calendar(Date, int, int) override { return std::nullopt; }
  std::optional<std::string> openFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

// Another program of the installation: it starts its tracing as `login`,
// says so, and ends its run properly when told to (or is killed before).
struct Program {
  // One channel for each direction: the child reports on ready, the parent gives its order on
  // stop.
  Pipe ready, stop;
  std::unique_ptr<ChildProcess> process;

  Program(const std::filesystem::path& root, const std::string& login) {
    // root and login are captured by copy, the pipes by reference. The returned number becomes the
    // exit code: 2 when tracing did not start, 3 when no order came within 30 s, 0 after a proper
    // end.
    process = std::make_unique<ChildProcess>([&, root, login] {
      ready.closeRead();
      stop.closeWrite();
      SilentDialogs dialogs;
      db::WorkspaceOptions o;
      o.lockTimeout = 5000ms;
      Session s({.dialogs = &dialogs, .data = o});
      s.values().set("qroot", root.string() + "/");
      s.values().set("qloginjm", login);
      s.values().set("qdirfir", "P1");
      auto trace = LoginTrace::start(s);
      if (!trace) return 2;
      // Sent only once start() has returned a trace, so a parent that has received it can count on
      // the child being traced.
      ready.send(1);
      if (stop.receive(30s).status != Pipe::Status::Value) return 3;
      // A killed child never gets here, which is why its row is left behind.
      trace->stop(s);
      return 0;
    });
    ready.closeWrite();
    stop.closeRead();
  }
  // False when nothing arrives within 20 s, for instance because the child returned 2 before
  // sending.
  bool started() { return ready.receive(20s).status == Pipe::Status::Value; }
};

using LoginTraceTest = test::InstallationTest;

// Keyed by login, so two rows of one login would fold into one entry. The programs here therefore
// use different logins.
std::map<std::string, bool> staleByLogin(Session& s) {
  std::map<std::string, bool> out;
  for (const TracedRun& r : tracedRuns(s)) out[r.login] = r.stale;
  return out;
}

TEST_F(LoginTraceTest, TwoProgramsTwoRowsAndAKilledOnesRowIsStale) {
  Program a(root, "alena"), b(root, "bohous");
  ASSERT_TRUE(a.started());
  ASSERT_TRUE(b.started());

  std::vector<TracedRun> runs = tracedRuns(s());
  ASSERT_EQ(runs.size(), 2u);
  for (const TracedRun& r : runs) {
    EXPECT_FALSE(r.stale) << r.login;
    EXPECT_EQ(r.task, "U2");
    EXPECT_EQ(r.firmFolder, "P1");
    // Either pid will do, since the order of the rows is not assumed.
    EXPECT_TRUE(r.pid == a.process->pid() || r.pid == b.process->pid());
    EXPECT_TRUE(lockFileHeld(loggedFolder(s()) / r.lockFile));
  }

  // SIGKILL can't be caught, so trace->stop() doesn't run. The wait matters too: the system lets
  // go of the lock only when the process has ended.
  a.process->kill(SIGKILL);
  ASSERT_TRUE(a.process->wait(20s));
  EXPECT_EQ(staleByLogin(s()), (std::map<std::string, bool>{{"alena", true}, {"bohous", false}}));

  // Only alena's row goes, because bohous still holds his lock.
  EXPECT_EQ(removeStaleRuns(s()), 1u);
  EXPECT_EQ(staleByLogin(s()), (std::map<std::string, bool>{{"bohous", false}}));

  ASSERT_TRUE(b.stop.send(1));
  // Exit code 0 shows that the child passed trace->stop() and did not leave early with 2 or 3.
  EXPECT_TRUE(ChildProcess::exitedWith(b.process->wait(20s), 0));
  EXPECT_TRUE(tracedRuns(s()).empty());
  EXPECT_TRUE(std::filesystem::is_empty(loggedFolder(s())));
}

TEST_F(LoginTraceTest, TheRowFollowsTheLoginAndTheFirmAndGoesAtTheEnd) {
  auto trace = LoginTrace::start(s());
  ASSERT_TRUE(trace);
  s().values().set("qloginjm", "karel");
  s().values().set("qdirfir", "P3");
  // The values changed after start(), so update() has to rewrite the existing row. A second row
  // would fail the size check.
  trace->update(s());
  std::vector<TracedRun> runs = tracedRuns(s());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].login, "karel");
  EXPECT_EQ(runs[0].firmFolder, "P3");
  EXPECT_EQ(runs[0].since, clock.now());
  EXPECT_FALSE(runs[0].stale);  // this program's own lock counts too
  trace->stop(s());
  EXPECT_TRUE(tracedRuns(s()).empty());
}

TEST_F(LoginTraceTest, ALockNameFromTheTableNeverLeavesTheLoggedFolder) {
  // No trace is started in this test, so the folder is made by hand.
  std::filesystem::create_directories(loggedFolder(s()));
  const std::filesystem::path outside = root / "PROTOKOL.lck";
  std::ofstream(outside) << "not to be removed";
  addRow("LOGGED", {{"jmeno", "podvrh"}, {"zamek", "../PROTOKOL.lck"}});
  std::vector<TracedRun> runs = tracedRuns(s());
  ASSERT_EQ(runs.size(), 1u);
  // The row counts as stale and is removed, but the file its lock name points to has to survive.
  EXPECT_TRUE(runs[0].stale);
  EXPECT_EQ(removeStaleRuns(s()), 1u);
  EXPECT_TRUE(std::filesystem::exists(outside));
  EXPECT_TRUE(tracedRuns(s()).empty());
}

TEST_F(LoginTraceTest, NoTracingWithoutTheTable) {
  std::filesystem::remove(rootTableFile(s(), "LOGGED"));
  // A missing table means no tracing and an empty list, not an error.
  EXPECT_EQ(LoginTrace::start(s()), nullptr);
  EXPECT_TRUE(tracedRuns(s()).empty());
}

}  // namespace
