#pragma once
// Work done by several workstations at once: `procesos` child processes forked from the test,
// released together, each running trabajo(puesto) and ending with what it returns (an exception
// ends it with 2). Returns whether every child ended normally with 0.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace tavtest {

// Whether the child process `hijo` has not ended yet. It is left to be waited for (WNOWAIT): a
// loop that watches a child for something stops when the child has ended, with no clock.
inline bool SigueVivo(pid_t hijo) {
  siginfo_t info{};
  return ::waitid(P_PID, hijo, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

inline bool EnProcesosALaVez(int procesos, const std::function<int(int puesto)>& trabajo) {
  int tuberia[2];
  if (::pipe(tuberia) != 0) return false;
  std::vector<pid_t> hijos;
  for (int puesto = 0; puesto < procesos; ++puesto) {
    const pid_t hijo = ::fork();
    if (hijo < 0) break;
    if (hijo == 0) {
      char c;
      if (::read(tuberia[0], &c, 1) != 1) ::_exit(3);  // all start together
      int estado = 2;
      try {
        estado = trabajo(puesto);
      } catch (...) {
      }
      ::_exit(estado);
    }
    hijos.push_back(hijo);
  }
  for (std::size_t i = 0; i < hijos.size(); ++i)
    if (::write(tuberia[1], "x", 1) != 1) break;
  bool bien = int(hijos.size()) == procesos;
  for (pid_t h : hijos) {
    int estado = -1;
    ::waitpid(h, &estado, 0);
    bien = bien && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
  }
  ::close(tuberia[0]);
  ::close(tuberia[1]);
  return bien;
}

}  // namespace tavtest
