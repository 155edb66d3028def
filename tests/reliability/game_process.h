#pragma once
// The game binary as a child process, for tests of what only a whole process shows: the
// command line, a second instance, crashes and their reports. Output goes to files in the
// test's folder, so a chatty child never blocks on a full pipe.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace sr::test {

class GameProcess {
 public:
  /// Starts the game with these arguments and, besides this process's environment, the
  /// variables `env` ("NAME=value"); its output goes to `outputBase`.out and .err.
  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& outputBase,
              std::vector<std::string> env = {})
      : out_(outputBase.string() + ".out"), err_(outputBase.string() + ".err") {
    std::vector<std::string> all = {SKYRAMP_GAME};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~GameProcess() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t Pid() const { return pid_; }
  /// Waits for the end (at most `limit`, then kills it) and returns the wait status.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(120)) {
    if (status_) return *status_;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    status_ = status;
    return status;
  }
  /// True while the process has not ended.
  bool Running() {
    int status = 0;
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
  }
  /// The exit code, or -1 when it ended by a signal.
  int ExitCode() {
    const int status = Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// The signal that ended it, or 0.
  int Signal() {
    const int status = Wait();
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  std::string Out() const { return Read(out_); }
  std::string Err() const { return Read(err_); }
  /// Waits until the standard error holds `text` (at most `limit`); false when it ended first.
  bool WaitForErr(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (Err().find(text) != std::string::npos) return true;
      if (!Running()) return Err().find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string out_;
  std::string err_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace sr::test
