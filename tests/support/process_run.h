// Runs a program as a user does: in a given folder, with nothing on its standard input, and
// captures its exit status and both output streams whole.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProcessRun {
  int status = -1;  // exit status; -1 when it was killed by a signal or could not start
  std::string out;
  std::string err;
};

namespace process_detail {

inline std::string read_all(FILE* file) {
  std::string text;
  std::rewind(file);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return text;
}

}  // namespace process_detail

// Runs `argv` (argv[0] a path to the program) in `dir` with the environment `env` ("NAME=value"
// entries). The output goes to unnamed temporary files, so nothing is left in `dir` and a
// program that fills a pipe cannot block the wait.
inline ProcessRun run_process(const std::vector<std::string>& argv,
                              const std::filesystem::path& dir,
                              const std::vector<std::string>& env) {
  ProcessRun run;
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  if (!out || !err) {
    if (out) std::fclose(out);
    if (err) std::fclose(err);
    run.err = std::string("cannot make a capture file: ") + std::strerror(errno);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
  posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  run.out = process_detail::read_all(out);
  run.err = process_detail::read_all(err);
  if (rc != 0) run.err = "cannot start " + argv[0] + ": " + std::strerror(rc);
  return run;
}

// The same with this process's own environment.
inline ProcessRun run_process(const std::vector<std::string>& argv,
                              const std::filesystem::path& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  return run_process(argv, dir, env);
}

}  // namespace testsupport
