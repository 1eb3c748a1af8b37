/*
 * Records movements of textbook copies and adds up one pupil's movements of one book.
 * `AnotaMovimiento` appends and posts a row; `SaldoAlumno` reads such rows back, matching pupils
 * by the trimmed EXPED.
 */
#include "services/MovimientosLibros.h"

#include "data/Field.h"
#include "data/TableDataset.h"

namespace tav::services {

void AnotaMovimiento(data::TableDataset& libros2, const MovimientoLibro& m) {
  libros2.append();
  libros2.field(QStringLiteral("ID_LIBRO"))->setValue(m.IdLibro);
  libros2.field(QStringLiteral("EDITORIAL"))->setValue(m.Editorial.trimmed());
  libros2.field(QStringLiteral("FECHA"))->setValue(m.Fecha);
  libros2.field(QStringLiteral("CONCEPTO"))->setValue(m.Concepto);
  libros2.field(QStringLiteral("ALTA_BAJA"))->setValue(m.AltaBaja);
  libros2.field(QStringLiteral("EXPED"))->setValue(m.Exped.trimmed());
  libros2.post();
}

int SaldoAlumno(data::TableDataset& libros2, int idLibro, const QString& exped) {
  if (libros2.tagName() != QLatin1String("ID_LIBRO"))
    libros2.setTagName(QStringLiteral("ID_LIBRO"));
  // The range narrows the walk to one book, which needs the ID_LIBRO tag set first.
  libros2.setRange(idLibro, idLibro);
  int saldo = 0;
  const QString e = exped.trimmed();
  // Rows of -1, +1 and -1 for the pupil give -1; with no matching row the result is 0.
  libros2.forEachRow([&] {
    if (libros2.field(QStringLiteral("EXPED"))->asString().trimmed() == e)
      saldo += libros2.field(QStringLiteral("ALTA_BAJA"))->asInteger();
    return true;
  });
  // The range is lifted so that the caller's dataset shows the other books again.
  libros2.cancelRange();
  return saldo;
}

}  // namespace tav::services
