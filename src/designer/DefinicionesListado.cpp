/*
 * Creates, counts and deletes the definitions of listings. A definition is one row in a header
 * table plus one row per column in a second table, joined by CLAVE, and the ClaseListado passed in
 * says which tables those are. New keys are chosen against the header table, and column rows whose
 * key is not in it count as orphans that can be cleared.
 */
#include "DefinicionesListado.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>

#include "PapelesListado.h"
#include "RotulosCampos.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "dbf/ReadOnlyHold.h"

namespace tav::designer {

namespace {

const QString kTavDatos = QStringLiteral("TavDatos");
const QString kClave = QStringLiteral("CLAVE");

QSet<int> Claves(const common::ContextoPrincipal& principal, const QString& tabla) {
  QSet<int> claves;
  auto t = data::openTable(principal.Bases, kTavDatos, tabla, kClave);
  for (t->first(); !t->eof(); t->next()) claves << t->field(kClave)->asInteger();
  return claves;
}

// The width in characters that a value needs: a date counts as 8 and a logical as 1, whatever size
// the field declares.
int DatoBytes(const data::Field& f) {
  switch (f.type()) {
    case dbf::FieldType::Date: return 8;
    case dbf::FieldType::Logical: return 1;
    default: return f.size();
  }
}

}  // namespace

// Keys run from 0 to 9999. Fifty random draws nearly always find a free one while few are used;
// after that the first free key in order is taken, and nullopt means that all 10000 are in use.
std::optional<int> NuevaClave(const common::ContextoPrincipal& principal, const ClaseListado& clase) {
  const QSet<int> usadas = Claves(principal, clase.TablaCabecera);
  for (int intento = 0; intento < 50; ++intento) {
    const int c = int(QRandomGenerator::global()->bounded(10000));
    if (!usadas.contains(c)) return c;
  }
  for (int c = 0; c < 10000; ++c)
    if (!usadas.contains(c)) return c;
  return std::nullopt;
}

// The caller must bring a key that is free, as NuevaClave gives, since it is not checked here.
void CrearListado(const common::ContextoPrincipal& principal, const ClaseListado& clase, int clave) {
  auto datos = data::openTable(principal.Bases, kTavDatos, clase.TablaDatos);
  struct Fila {
    QString nombre;
    int pos;
    double largo;
  };
  QList<Fila> filas;
  const int n = datos->fieldCount();
  for (int i = 0; i < n; ++i) {
    const data::Field* f = datos->field(i);
    // The photo gets no column, but the positions still count it: if it is the third field, the
    // next one keeps position 4.
    if (f->name().compare(QLatin1String("FOTO"), Qt::CaseInsensitive) == 0) continue;
    // The length is twice the width, so a field of 20 characters gets 40.
    filas << Fila{f->name(), i + 1, 2.0 * DatoBytes(*f)};
  }
  for (const QString& c : clase.ColumnasCalculadas()) {
    const bool numLinea = c == QLatin1String("NUM_LINEA");
    const bool nombre = c == QLatin1String("APELLIDOS_NOMBRE");
    // Calculated columns take positions past the table's own fields. With 30 fields, NUM_LINEA
    // gets 34, APELLIDOS_NOMBRE 33 and any other 32.
    filas << Fila{c, n + (numLinea ? 4 : nombre ? 3 : 2), numLinea ? 4.0 : 100.0};
  }

  auto cabecera = data::openTable(principal.Bases, kTavDatos, clase.TablaCabecera, kClave,
                                  data::Access::Writable);
  auto columnas = data::openTable(principal.Bases, kTavDatos, clase.TablaColumnas, kClave,
                                  data::Access::Writable);
  cabecera->append();
  auto pon = [](data::TableDataset& t, const char* campo, const QVariant& v) {
    t.field(QLatin1String(campo))->setValue(v);
  };
  const PapelListado& a4 = Papel(kPapelA4);
  pon(*cabecera, "CLAVE", clave);
  pon(*cabecera, "TITULO", QStringLiteral("Nuevo Listado"));
  for (const char* m : {"MARGSUP", "MARGINF", "MARGIZQ", "MARGDER"}) pon(*cabecera, m, 10.0);
  pon(*cabecera, "BORDES", 3);
  pon(*cabecera, "ALTOLINEA", 6.0);
  pon(*cabecera, "NCOLUM", 1);
  pon(*cabecera, "ORIENTACIO", 1);
  pon(*cabecera, "SIZEPAG", kPapelA4);
  pon(*cabecera, "ALTOPAG", a4.Alto);
  pon(*cabecera, "ANCHOPAG", a4.Ancho);
  pon(*cabecera, "FUENTE", QStringLiteral("Arial"));
  pon(*cabecera, "SIZEFUENTE", 10);
  // The header is stored before its columns, so a stop halfway leaves no column rows without a
  // header.
  cabecera->post();
  for (const Fila& f : filas) {
    columnas->append();
    pon(*columnas, "CLAVE", clave);
    pon(*columnas, "POSCAMPO", f.pos);
    pon(*columnas, "CAMPO", RotuloCampo(f.nombre));  // the column's title, in words
    pon(*columnas, "NOMBRE", f.nombre);
    // Zero marks a column as not printed, which is how ColumnasImpresas reads it, so a new listing
    // prints none until they are placed.
    pon(*columnas, "XPOS", 0.0);
    pon(*columnas, "YPOS", 0.5);
    pon(*columnas, "LONG", f.largo);
    columnas->post();
  }
}

int ColumnasImpresas(const common::ContextoPrincipal& principal, const ClaseListado& clase,
                     int clave) {
  auto columnas = data::openTable(principal.Bases, kTavDatos, clase.TablaColumnas, kClave);
  int n = 0;
  for (columnas->first(); !columnas->eof(); columnas->next())
    n += columnas->field(kClave)->asInteger() == clave &&
         columnas->field(QStringLiteral("XPOS"))->asFloat() != 0;
  return n;
}

// Columns go first: if the work stops halfway, the header is still there and the listing can be
// deleted again. Each loop searches anew after a removal until no row has the key.
void BorrarListado(const common::ContextoPrincipal& principal, const ClaseListado& clase, int clave) {
  auto columnas = data::openTable(principal.Bases, kTavDatos, clase.TablaColumnas, kClave,
                                  data::Access::Writable);
  while (columnas->locate(kClave, clave)) columnas->remove();
  auto cabecera = data::openTable(principal.Bases, kTavDatos, clase.TablaCabecera, kClave,
                                  data::Access::Writable);
  while (cabecera->locate(kClave, clave)) cabecera->remove();
}

int BorrarColumnasHuerfanas(const common::ContextoPrincipal& principal, const ClaseListado& clase) {
  const QSet<int> claves = Claves(principal, clase.TablaCabecera);
  QSet<int> huerfanas;
  {
    // The inner block closes this read-only dataset before the table is opened for writing below.
    auto columnas = data::openTable(principal.Bases, kTavDatos, clase.TablaColumnas, kClave,
                                    data::Access::ReadOnly);
    for (columnas->first(); !columnas->eof(); columnas->next())
      if (!claves.contains(columnas->field(kClave)->asInteger()))
        huerfanas << columnas->field(kClave)->asInteger();
  }
  // A user who may only consult leaves them for one who may write: clearing them is tidying,
  // not something the chooser needs.
  const QString ruta = QDir(principal.Bases.folderFor(kTavDatos)).filePath(clase.TablaColumnas);
  if (huerfanas.isEmpty() || dbf::ReadOnlyHold::holds(ruta)) return 0;
  auto columnas = data::openTable(principal.Bases, kTavDatos, clase.TablaColumnas, kClave,
                                  data::Access::Writable);
  // Counts rows, not keys: two orphan keys with 3 and 5 columns give 8.
  int borradas = 0;
  for (int clave : huerfanas)
    while (columnas->locate(kClave, clave)) {
      columnas->remove();
      ++borradas;
    }
  return borradas;
}

}  // namespace tav::designer
