#pragma once
// Replacements of a plain file (core::PlainFileReplacement) by other processes: one killed
// half-way, which leaves its temporary file beside the name as a kill on any workstation does,
// and one still being written while the test looks, which nothing may take away.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include "core/PlainFile.h"

namespace tavtest {

// A child process starts replacing `ruta`, writes part of it and is killed there. Returns
// whether it died of that kill.
inline bool EscrituraMuerta(const QString& ruta) {
  const pid_t hijo = ::fork();
  if (hijo < 0) return false;
  if (hijo == 0) {
    try {
      tav::core::PlainFileReplacement r(ruta);
      r.write(QByteArray("a medias"));
      ::raise(SIGKILL);
    } catch (...) {
    }
    ::_exit(3);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

// A child process that has started replacing `ruta` with `bytes` and waits, its temporary file
// written, until Termina() lets it commit.
class EscrituraViva {
 public:
  EscrituraViva(const QString& ruta, const QByteArray& bytes) {
    int lista[2], sigue[2];
    if (::pipe(lista) != 0 || ::pipe(sigue) != 0) return;
    hijo_ = ::fork();
    if (hijo_ == 0) {
      int estado = 2;
      try {
        tav::core::PlainFileReplacement r(ruta);
        r.write(bytes);
        char c = 'x';
        if (::write(lista[1], &c, 1) == 1 && ::read(sigue[0], &c, 1) == 1) {
          r.commit();
          estado = 0;
        }
      } catch (...) {
      }
      ::_exit(estado);
    }
    ::close(lista[1]);
    ::close(sigue[0]);
    sigue_ = sigue[1];
    char c;
    listo_ = hijo_ > 0 && ::read(lista[0], &c, 1) == 1;
    ::close(lista[0]);
  }
  ~EscrituraViva() { Termina(); }
  EscrituraViva(const EscrituraViva&) = delete;
  EscrituraViva& operator=(const EscrituraViva&) = delete;

  // Whether the child has its temporary file written and is waiting.
  bool Lista() const { return listo_; }

  // Lets the child commit; whether it did.
  bool Termina() {
    if (hijo_ <= 0) return hecho_;
    if (::write(sigue_, "x", 1) != 1) ::kill(hijo_, SIGKILL);
    ::close(sigue_);
    int estado = -1;
    ::waitpid(hijo_, &estado, 0);
    hijo_ = -1;
    hecho_ = WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    return hecho_;
  }

 private:
  pid_t hijo_ = -1;
  int sigue_ = -1;
  bool listo_ = false, hecho_ = false;
};

}  // namespace tavtest
