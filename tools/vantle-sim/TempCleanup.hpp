#pragma once
// Removal of what a run leaves half made when it is stopped by SIGINT, SIGTERM or
// SIGPIPE:
// temporary folders, NN-*.png.partial files and the like. After removing them,
// and after stopping any child processes registered, the program ends with the
// usual status for the signal.
//
// The signals are taken by a thread of their own (sigwait), so the removal is
// ordinary code, not a signal handler; the main thread is held still meanwhile. Register a path before creating it: once a
// signal is being handled, register() waits forever, so nothing new appears while
// or after the registered paths are removed.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vantlesim::cleanup {

// Blocks SIGINT, SIGTERM and SIGPIPE in this thread and every thread made after
// (so a write to a pipe with no reader fails with EPIPE instead), and
// starts the thread that handles them. Call first thing in main(), before any
// other thread exists. Child processes started with spawnChild() get the usual
// signal mask back.
void install();

// Ends the program as `signal` would, after removing what is registered, from
// any thread: for a reason found by a call's result, such as EPIPE.
[[noreturn]] void stopAsBy(int signal);

// A file or a whole folder to remove should a signal stop the run.
void registerPath(const std::filesystem::path& path);
// No longer to be removed (done with, renamed, or removed already).
void forgetPath(const std::filesystem::path& path);

// A child process to pass the signal to, and wait for, before removing paths.
void registerChild(pid_t child);
void forgetChild(pid_t child);

// Runs `work` while no signal can be handled, for steps that make a path and
// register it, where the path is known only once made (mkdtemp).
void withoutInterruption(const std::function<void()>& work);

// A fresh folder PREFIX-XXXXXX under $TMPDIR (or /tmp), registered before the
// call returns. Throws UsageError when it cannot be made.
std::filesystem::path makeTemporaryFolder(const std::string& prefix);

// posix_spawn with the signal mask a fresh program expects; the child is
// registered while it runs. Returns whether it ran and exited 0.
bool runChild(const std::vector<std::string>& arguments);

}  // namespace vantlesim::cleanup
