#pragma once
// Work that must not wait for good (a read that a pipe planted at a file's name would hang): run
// in a child process forked from the test, killed when it has not ended within `segundos` (a
// minute unless told: work that would wait does so for good, and a busy machine must never look
// like a wait).
// Returns the child's exit status (what `trabajo` returns: 0 for true, 1 for false; an exception
// ends it with 2), or -1 when it had to be killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tavtest {

inline int EnProcesoConPlazo(const std::function<bool()>& trabajo, int segundos = 60) {
  const pid_t hijo = ::fork();
  if (hijo < 0) return -2;
  if (hijo == 0) {
    int estado = 2;
    try {
      estado = trabajo() ? 0 : 1;
    } catch (...) {
    }
    ::_exit(estado);
  }
  for (int centesimas = 0; centesimas < segundos * 100; ++centesimas) {
    int estado = 0;
    if (::waitpid(hijo, &estado, WNOHANG) == hijo)
      return WIFEXITED(estado) ? WEXITSTATUS(estado) : 2;
    ::usleep(10000);
  }
  ::kill(hijo, SIGKILL);
  ::waitpid(hijo, nullptr, 0);
  return -1;
}

}  // namespace tavtest
