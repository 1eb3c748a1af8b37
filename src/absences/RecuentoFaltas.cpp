/*
 * Turns raw absence and discipline rows into values that can be counted, and rebuilds the scratch
 * tables that receive the counts. The classifying functions keep no state. For a table, the fields
 * come from Entero and Real, Definicion joins them, and EscribeTemporal goes through
 * RecreaTemporal and RutaTemporal, so rows of an earlier count do not survive.
 */
#include "absences/RecuentoFaltas.h"

#include <QDir>

#include "common/ContextoPrincipal.h"
#include "common/PeriodosFalta.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::absences {

using data::TableDataset;
using dbf::FieldDef;
using dbf::FieldType;

bool EnPeriodo(const QDate& dia, const QDate& desde, const QDate& hasta) {
  // An invalid QDate still compares, below every valid one, so without the validity test a null
  // day would pass when `desde` is null too.
  return dia.isValid() && dia >= desde && dia <= hasta;
}

Gravedad GravedadDe(const QString& gravedad) {
  // Blanks around the value do not matter: " 3 " is Grave, while "12" is Otra.
  const QString g = gravedad.trimmed();
  if (g.isEmpty() || g == QLatin1String("1") || g == QLatin1String("2")) return Gravedad::Leve;
  if (g == QLatin1String("3") || g == QLatin1String("4")) return Gravedad::Grave;
  return Gravedad::Otra;
}

int CantidadEstadistica(const TableDataset& faltasa) {
  return common::PeriodosFalta(faltasa.field(QStringLiteral("FALTA"))->asInteger());
}

QString AsignaturaOSinAsignatura(const QString& codigo) {
  const QString c = core::trimRight(codigo).left(4);
  return c.trimmed().isEmpty() ? QStringLiteral("???") : c;
}

FieldDef Entero(const QString& nombre) { return FieldDef::N(nombre, 8); }
FieldDef Real(const QString& nombre) { return {nombre, FieldType::Float, 12, 2, 0, false}; }

dbf::TableDef Definicion(const QVector<FieldDef>& campos, const QStringList& tags) {
  dbf::TableDef def;
  def.fields = campos;
  for (const QString& t : tags) def.tags << common::makeTag(t, t, false, false);
  return def;
}

QString RutaTemporal(const common::ContextoPrincipal& Principal, const QString& tabla) {
  return QDir(Principal.PathTerminal).filePath(tabla + QStringLiteral(".DBF"));
}

QString RecreaTemporal(const common::ContextoPrincipal& Principal, const QString& tabla,
                       const dbf::TableDef& def) {
  const QString ruta = RutaTemporal(Principal, tabla);
  if (dbf::Table::exists(ruta)) dbf::Table::remove(ruta);
  dbf::Table::create(ruta, def);
  return ruta;
}

QString EscribeTemporal(const common::ContextoPrincipal& Principal, const QString& tabla,
                        const dbf::TableDef& def, const QList<QVariantMap>& filas) {
  const QString ruta = RecreaTemporal(Principal, tabla, def);
  auto t = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  for (const QVariantMap& valores : filas) {
    dbf::Record fila = t->blank();
    for (auto it = valores.begin(); it != valores.end(); ++it) {
      QVariant v = it.value();
      // Names match without regard to case; a 70-character text for a 60-character field keeps its
      // first 60, and values of other types pass unchanged.
      for (const FieldDef& f : def.fields)
        if (f.name.compare(it.key(), Qt::CaseInsensitive) == 0 &&
            f.type == FieldType::Character)
          v = v.toString().left(f.length);
      fila.setValue(it.key(), v);
    }
    t->append(fila);
  }
  return ruta;
}

}  // namespace tav::absences
