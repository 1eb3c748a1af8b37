/*
 * Supports a count of final results from the choice of evaluations to the written table. A caller
 * first reads the level's final evaluation codes, then walks its pupils, fetching each one's
 * grades by those codes and adding to the rows of a TablaContadores. Nothing reaches the disk
 * until Escribe, which creates the table and fills it in one go, so it belongs after the walk.
 */
#include "statistics/ResultadosFinales.h"

#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/Helpers.h"
#include "dbf/Table.h"

namespace tav::statistics {

EvaluacionesFinales LeeEvaluacionesFinales(const data::Databases& bases, const QString& nivel) {
  EvaluacionesFinales e;
  for (const Evaluacion& ev : EvaluacionesDeNivel(bases, nivel)) {
    // Set for an evaluation of whatever type, so it can be true while both codes are still empty.
    e.definidas = true;
    // No early exit: a later row replaces an earlier one, which is how the last evaluation of each
    // type wins.
    if (ev.tipo == QLatin1String("O")) e.ordinaria = ev.clave;
    if (ev.tipo == QLatin1String("E")) e.extraordinaria = ev.clave;
  }
  return e;
}

// The empty result is kept apart from false so that the caller decides what an unknown code means;
// test it before reading the value.
std::optional<bool> Aprueba(const CodigosNota& escala, const QString& codigo) {
  const int i = escala.Indice(codigo);
  if (i < 0) return std::nullopt;
  return escala.codigos[i].aprobada;
}

void RecorreAlumnosNivel(const data::Databases& bases, const QString& nivel,
                         const common::Avance& avance,
                         const std::function<void(const AlumnoSeleccionado&)>& visita) {
  const int total = data::countOf(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                  data::Condition::equal(QStringLiteral("NIVEL"), nivel));
  Seleccion s;
  s.nivel = nivel;
  RecorreAlumnos(bases, s, visita, avance, total);
}

QList<FilaNota> NotasFinales(LectorNotas& lector, const QString& exped, const QString& clave) {
  // A blank code means the level lacks that evaluation, so the reader is not asked at all.
  if (clave.trimmed().isEmpty()) return {};
  return lector.Notas(exped, clave);
}

// `nueva` runs only when the key is new. The returned reference points into the list, and a later
// call that adds a row may move it, so finish with one row before asking for the next.
FilaContadores& TablaContadores::Fila(const QString& clave,
                                      const std::function<void(FilaContadores&)>& nueva) {
  const auto it = indice_.constFind(clave);
  if (it != indice_.cend()) return filas_[*it];
  // The size before the append is the position the new row will take: with two rows stored, the
  // third key gets 2.
  indice_.insert(clave, int(filas_.size()));
  filas_.append(FilaContadores{});
  nueva(filas_.last());
  return filas_.last();
}

void TablaContadores::Escribe(const common::ContextoPrincipal& Principal, const QString& nombre,
                              const QVector<dbf::FieldDef>& campos,
                              const QVector<dbf::TagDef>& tags) const {
  const QString ruta =
      data::createScratchTable(Principal.Bases, Principal.PathTerminal, nombre, campos, tags);
  auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  // Holds the widths of the character fields only; values of other fields are not found here and
  // pass through unchanged.
  QHash<QString, int> anchoTexto;
  for (const dbf::FieldDef& c : campos)
    if (c.type == dbf::FieldType::Character) anchoTexto.insert(c.name, c.length);
  for (const FilaContadores& f : filas_) {
    dbf::Record r = tabla->blank();
    for (auto it = f.campos.cbegin(); it != f.campos.cend(); ++it) {
      const auto ancho = anchoTexto.constFind(it.key());
      r.setValue(it.key(), ancho == anchoTexto.cend() ? it.value()
                                                      : QVariant(it->toString().left(*ancho)));
    }
    for (auto it = f.cuentas.cbegin(); it != f.cuentas.cend(); ++it)
      if (it.value() > 0) r.setValue(it.key(), it.value());
    tabla->append(r);
  }
}

dbf::FieldDef Contador(const QString& nombre) { return dbf::FieldDef::N(nombre, 6); }

QVector<dbf::TagDef> TagsDeCampos(const QStringList& campos) {
  QVector<dbf::TagDef> out;
  for (const QString& c : campos) out.append(dbf::TagDef::on(c));
  return out;
}

void EscribeCabeceraNivel(const common::ContextoPrincipal& Principal, const QString& nombre,
                          const QString& nivel) {
  QVector<dbf::FieldDef> campos = {dbf::FieldDef::C(QStringLiteral("NIVEL"), 25)};
  for (int i = 0; i <= 4; ++i) campos.append(dbf::FieldDef::C(QStringLiteral("C%1").arg(i), 15));
  const QString ruta =
      data::createScratchTable(Principal.Bases, Principal.PathTerminal, nombre, campos);
  auto tabla = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  dbf::Record r = tabla->blank();
  // Cut to the 25 characters of the field declared above; C0 to C4 keep the values of the blank
  // record.
  r.setValue(QStringLiteral("NIVEL"), nivel.left(25));
  tabla->append(r);
}

}  // namespace tav::statistics
