#pragma once
// Starting helper programs (the URL opener) without a shell.
//
// Arguments go straight into the child's argv, so text such as "; rm -rf ~" or "$(...)" reaches the
// program literally and is never interpreted.

#include <string>
#include <vector>

namespace cw {

// Starts `program` (looked up in PATH when it contains no '/') with `args` as argv[1..].
// Returns the child's process id, or -1 after logging one error (e.g. the program does not exist).
[[nodiscard]] int SpawnProcess(const std::string& program, const std::vector<std::string>& args);

// Waits for a child started by SpawnProcess. Returns its exit code, or -1 when it did not exit
// normally or `pid` is not a child of ours (logged as one error).
int WaitProcess(int pid);

// Starts `program` like SpawnProcess and reaps it on a background thread, so no zombie is left and
// the caller never blocks. Returns false (one error logged) when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace cw
