#pragma once
// The stock of the two catalogues the school sells from, textbooks (LIBROS, movements in LIBROS_2)
// and school material (MESCOLAR, movements in MESCOL_2). Both keep it the same way: one movement
// row per entry or exit with a signed quantity in ALTA_BAJA, so the stock of an item is the sum of
// its movements. An item is known by its number alone: the publisher or supplier name stored with
// a movement is only the name it had then, and a later rename must not hide the older movements.
#include <QDate>
#include <QString>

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

}  // namespace tav::services
