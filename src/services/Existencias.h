#pragma once
// The stock of the two catalogues the school sells from, textbooks (LIBROS, movements in LIBROS_2)
// and school material (MESCOLAR, movements in MESCOL_2). Both keep it the same way: one movement
// row per entry or exit with a signed quantity in ALTA_BAJA, so the stock of an item is the sum of
// its movements. An item is known by its number alone: the publisher or supplier name stored with
// a movement is only the name it had then, and a later rename must not hide the older movements.
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace tav::common {
class BloqueoDeTrabajo;
class ContextoPrincipal;
class TrabajoPendiente;
}  // namespace tav::common
namespace tav::data {
class Databases;
class TableDataset;
}

namespace tav::services {

// Where one catalogue keeps its items and their movements.
struct Almacen {
  QString catalogo;      // LIBROS, MESCOLAR
  QString tagNumero;     // the catalogue's tag on NUMERO
  QString movimientos;   // LIBROS_2, MESCOL_2
  QString campoId;       // ID_LIBRO, ID_MAT
  QString campoNombre;   // EDITORIAL, PROVEEDOR: the publisher or supplier of the movement
  QString campoNombreCatalogo;  // EDITORNUE, PROVEEDOR in the catalogue
};
const Almacen& AlmacenLibros();
const Almacen& AlmacenMaterial();

// The stock of item `numero`: the sum of ALTA_BAJA over all its movements, whatever name each
// was stored under; 0 for an item without movements.
int SaldoExistencias(const data::Databases& bases, const Almacen& almacen, qint64 numero);

// One movement as a pupil's billing or the assignment of books writes it: `cantidad` copies
// (negative for copies handed out), the item's current publisher or supplier, the date `fecha`,
// the text `concepto` (cut to its field) and the pupil `exped` (empty for a movement typed in).
void AnotaMovimiento(const data::Databases& bases, const Almacen& almacen, qint64 numero,
                     int cantidad, const QString& concepto, const QString& exped,
                     const QDate& fecha = QDate::currentDate());

// One movement as it is written: the item, its publisher or supplier as it stands, the date, the
// text (cut to its field), the signed quantity and the pupil (empty for a movement typed in).
struct Movimiento {
  qint64 Numero = 0;
  QString Nombre;
  QDate Fecha;
  QString Concepto;
  int Cantidad = 0;
  QString Exped;
};
// Appends and stores `m` in the movements table of `almacen`, open for writing: the form of a
// piece of work that writes several movements and lines together.
void AnotaMovimiento(data::TableDataset& movimientos, const Almacen& almacen, const Movimiento& m);

// The net copies pupil `exped` holds of item `numero`, with the sign of the stock: −1 after one
// copy given. `movimientos` is open on any tag; it is left on the item number's.
int SaldoAlumno(data::TableDataset& movimientos, const Almacen& almacen, qint64 numero,
                const QString& exped);

// ---- copies handed to a pupil with a billing line, and taken back ----

// The stock's lock (a lock file in the data folder), held by a hand-out or a return from the
// reading of the pupil's copies to the writing of its movement. Taking it first finishes the
// hand-outs and returns cut short (EntregaAlumno below), so that none is finished over a later
// one. Throws core::UserError when another workstation holds it for more than a few seconds.
class BloqueoExistencias {
 public:
  explicit BloqueoExistencias(common::ContextoPrincipal& p);
  ~BloqueoExistencias();
  BloqueoExistencias(const BloqueoExistencias&) = delete;
  BloqueoExistencias& operator=(const BloqueoExistencias&) = delete;

 private:
  std::unique_ptr<common::BloqueoDeTrabajo> bloqueo_;
};

inline const QString kTrabajoEntrega = QStringLiteral("EntregaAlumno");

// A copy of item `numero` handed to pupil `exped` with a new billing line of key `expedCC`
// (movement -1, text the pupil's name), or taken back when such a line is deleted (`devolucion`:
// movement +1, text "Devolución de " and the name): the line and its movement as one piece of
// work (common/TrabajoPendiente.h). Made under the stock's lock right before the line is written
// or deleted, it records how many lines of that key the pupil had and how many copies of the
// item; `Registra`, once the line is written or deleted, writes the movement when the line did
// change and ends the work. Cut short (a kill, a failed write), the same check runs at the next
// start or the next taking of the lock: a movement is written only for a line that changed, and
// never twice. The lock is held until `Registra` or the end of the object.
class EntregaAlumno {
 public:
  EntregaAlumno(common::ContextoPrincipal& p, const Almacen& almacen, qint64 numero,
                const QString& exped, const QString& expedCC, bool devolucion,
                const QDate& fecha = QDate::currentDate());
  ~EntregaAlumno();
  EntregaAlumno(const EntregaAlumno&) = delete;
  EntregaAlumno& operator=(const EntregaAlumno&) = delete;

  // The lines of the key the pupil had when the work was recorded, read under the lock: a new
  // line that must be the only one of its key (a book handed out once) is given up when this is
  // not 0, as nobody can add one until `Registra`.
  int LineasAntes() const;

  // The line was written or deleted (or the attempt is over): returns whether a movement was
  // written now.
  bool Registra();

 private:
  common::ContextoPrincipal& p_;
  QStringList argumentos_;
  std::unique_ptr<BloqueoExistencias> bloqueo_;
  std::unique_ptr<common::TrabajoPendiente> trabajo_;
};
// Finishes a recorded hand-out or return under the stock's lock, as the start-up does (registered
// as the work kTrabajoEntrega). Returns whether it wrote the movement.
bool CompletaEntregaAlumno(common::ContextoPrincipal& p, const QStringList& argumentos);

}  // namespace tav::services
