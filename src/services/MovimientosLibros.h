#pragma once
// Movements of textbook copies (LIBROS_2): one row per copy given to or taken back from a pupil,
// or per delivery typed by the office. The stock of a book is the sum of ALTA_BAJA over its rows.
#include <QDate>
#include <QString>

namespace tav::data {
class TableDataset;
}

namespace tav::services {

struct MovimientoLibro {
  int IdLibro = 0;      // LIBROS.NUMERO
  QString Editorial;    // the book's publisher at the time of the movement
  QDate Fecha;
  QString Concepto;
  int AltaBaja = 0;     // copies in (positive) or out (negative)
  QString Exped;        // the pupil, or empty
};

// Appends and stores the movement. `libros2` is open for writing on any tag.
void AnotaMovimiento(data::TableDataset& libros2, const MovimientoLibro& m);

// The net copies one pupil holds of a book, with the sign of the stock: -1 after one copy given.
// `libros2` is open on any tag; its tag is left as ID_LIBRO.
int SaldoAlumno(data::TableDataset& libros2, int idLibro, const QString& exped);

}  // namespace tav::services
