#include "services/Existencias.h"

#include <memory>

#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"

namespace tav::services {

using data::TableDataset;

const Almacen& AlmacenLibros() {
  static const Almacen a{QStringLiteral("LIBROS"),   QStringLiteral("NUMERO"),
                         QStringLiteral("LIBROS_2"), QStringLiteral("ID_LIBRO"),
                         QStringLiteral("EDITORIAL"), QStringLiteral("EDITORNUE")};
  return a;
}

const Almacen& AlmacenMaterial() {
  static const Almacen a{QStringLiteral("MESCOLAR"), QStringLiteral("MUMERO"),
                         QStringLiteral("MESCOL_2"), QStringLiteral("ID_MAT"),
                         QStringLiteral("PROVEEDOR"), QStringLiteral("PROVEEDOR")};
  return a;
}

int SaldoExistencias(const data::Databases& bases, const Almacen& almacen, qint64 numero) {
  return static_cast<int>(data::sumOf(bases, data::kTavDatos, almacen.movimientos,
                                      QStringLiteral("ALTA_BAJA"),
                                      data::Condition::equal(almacen.campoId, numero)));
}

void AnotaMovimiento(const data::Databases& bases, const Almacen& almacen, qint64 numero,
                     int cantidad, const QString& concepto, const QString& exped,
                     const QDate& fecha) {
  QString nombre;
  {
    std::unique_ptr<TableDataset> cat(TableDataset::openOn(
        &bases, nullptr, data::kTavDatos, almacen.catalogo, almacen.tagNumero, {.readOnly = true}));
    if (cat->findKey(numero)) nombre = cat->field(almacen.campoNombreCatalogo)->asString().trimmed();
  }
  std::unique_ptr<TableDataset> mov(
      TableDataset::openOn(&bases, nullptr, data::kTavDatos, almacen.movimientos, almacen.campoId));
  AnotaMovimiento(*mov, almacen, {numero, nombre, fecha, concepto, cantidad, exped});
}

void AnotaMovimiento(TableDataset& mov, const Almacen& almacen, const Movimiento& m) {
  mov.append();
  mov.field(almacen.campoId)->setValue(m.Numero);
  mov.field(almacen.campoNombre)->setValue(m.Nombre.trimmed());
  mov.field(QStringLiteral("FECHA"))->setValue(m.Fecha);
  mov.field(QStringLiteral("CONCEPTO"))->setValue(m.Concepto.left(50));
  mov.field(QStringLiteral("ALTA_BAJA"))->setValue(m.Cantidad);
  mov.field(QStringLiteral("EXPED"))->setValue(m.Exped.trimmed());
  mov.post();
}

int SaldoAlumno(TableDataset& mov, const Almacen& almacen, qint64 numero, const QString& exped) {
  if (mov.tagName() != almacen.campoId) mov.setTagName(almacen.campoId);
  mov.setRange(numero, numero);
  int saldo = 0;
  const QString e = exped.trimmed();
  mov.forEachRow([&] {
    if (mov.field(QStringLiteral("EXPED"))->asString().trimmed() == e)
      saldo += mov.field(QStringLiteral("ALTA_BAJA"))->asInteger();
    return true;
  });
  mov.cancelRange();
  return saldo;
}

}  // namespace tav::services
