#pragma once
// Giving every pupil of a level and course the textbooks of the subjects the pupil takes, and
// taking them back. Each book given is a billing line of concept 5 (key EXPED + "5" + the book's
// number), looked up first so that a pupil never holds a book twice, and one copy out of stock
// (a -1 movement of LIBROS_2 with the pupil's name); taking it back writes the +1 movement and
// deletes the line.
//
// The run is planned first (which pupil gets or returns which book), then done as one recorded
// piece of work (common/TrabajoPendiente.h). Each step of the plan remembers the pupil's net
// copies of the book when it was planned, so that a run finished after a kill knows whether the
// movement of a half-done step was already written: a step is never counted twice in the stock.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::services {

// The line key of a pupil's book: EXPED without blanks, "5" and the book's number.
QString ClaveLibro(const QString& exped, int numero);
// APELLIDO1 + " " + APELLIDO2 + ", " + NOMBRE, each without surrounding blanks.
QString NombreMovimiento(const QString& apellido1, const QString& apellido2, const QString& nombre);

// The pupil's books: the LIBROS rows of NIVCUR nivel + curso, in that tag's order, whose subject
// the pupil takes and whose GRUPOS is empty or holds the pupil's group. Book codes ("5" + number).
struct LibroCurso {
  QString CodAsig, Grupos;
  int Numero = 0;
};
QStringList LibrosDelAlumno(const QList<LibroCurso>& libros, const QStringList& asignaturas,
                            const QString& grupo);
// The books of the level and course (each without surrounding blanks): the LIBROS rows whose NIVCUR
// is the two joined, in that tag's order.
QList<LibroCurso> LibrosDelCurso(common::ContextoPrincipal& p, const QString& nivel,
                                 const QString& curso);
// The subjects (ASIG) of the pupil's rows of `alumasg`, open on its tag EXPED.
QStringList AsignaturasDelAlumno(data::TableDataset& alumasg, const QString& exped);

struct PasoLibro {
  QString Exped, CC;
  int Saldo = 0;  // the pupil's net copies of the book when planned
};

struct TrabajoLibros {
  bool Anular = false;            // take the books back instead of giving them
  bool ConservarPagadas = false;  // taking back: a line with a paid month stays, with its copy
  QDate Fecha;                    // of the movements
  QList<PasoLibro> Pasos;

  QStringList Argumentos() const;
  static TrabajoLibros DeArgumentos(const QStringList& argumentos);
};

// The plan of a run over the pupils of the level and course (both without surrounding blanks):
// giving, the books each pupil lacks whose fare exists; taking back, the lines each pupil has
// whose fare exists. Throws core::UserError naming the fare when its CODIGO is not a whole number,
// before anything is written.
TrabajoLibros PlanLibros(common::ContextoPrincipal& p, const QString& nivel, const QString& curso,
                         bool anular);
// Lines among the plan's steps of taking back with a paid month.
int LineasConMesesPagados(common::ContextoPrincipal& p, const TrabajoLibros& trabajo);

inline const QString kTrabajoLibros = QStringLiteral("AsignaLibros");
// Called after each step of the plan with the steps gone through so far.
using AvanceLibros = std::function<void(int pasos)>;
// Does the plan as one recorded piece of work; returns the books given or taken back.
int EjecutaLibros(common::ContextoPrincipal& p, const TrabajoLibros& trabajo,
                  const AvanceLibros& avance = {});
// The same work, finishing a recorded one (registered as the work kTrabajoLibros).
int CompletaLibros(common::ContextoPrincipal& p, const QStringList& argumentos,
                   const AvanceLibros& avance = {});
// The same, by whoever holds the stock's lock (BloqueoExistencias) and finds the run cut short:
// its steps are done under that lock, which is not taken again.
int CompletaLibrosBajoBloqueo(common::ContextoPrincipal& p, const QStringList& argumentos);

}  // namespace tav::services
