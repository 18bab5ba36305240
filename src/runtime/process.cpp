/*
 * Starts a program with posix_spawnp and blocks until it ends, giving back its exit status or
 * nothing on failure.
 */
#include "runtime/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace obr {

std::optional<int> runProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& folder) {
  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must be complete before this loop and stay
  // unchanged until the spawn.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  bool ready = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
  pid_t pid = -1;
  if (ready) ready = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  // Released on both outcomes, before the result is tested.
  posix_spawn_file_actions_destroy(&actions);
  if (!ready) return std::nullopt;
  int status = 0;
  // A signal caught by this process can interrupt the wait; only then is it tried again.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  // A child ended by a signal has no exit status.
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace obr
