/*
 * Finds the pupils of a group whose unjustified absences cost them a subject, and prepares the
 * tables that list them. ContarPerdidas gathers the group's subjects and limits, adds up the
 * absences per pupil and subject, and writes them to the scratch table kTempLFa3. EscribirPerdidas
 * reads that table back and writes a header table and a list of the pupils flagged. It must follow
 * a count that ended without a message, with that count's result: column CAMPOn means
 * r.asignaturas[n] in both steps, and a count stopped by a message leaves the earlier scratch
 * table in place.
 */
#include "absences/PerdEval.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <memory>

#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using data::TableDataset;
using dbf::FieldDef;
using dbf::FieldType;
using dbf::TableDef;

namespace {

QString ruta(const common::ContextoPrincipal& p, const QString& tabla) {
  return QDir(p.PathTerminal).filePath(tabla + QStringLiteral(".DBF"));
}

FieldDef real(const QString& nombre) { return {nombre, FieldType::Float, 10, 0}; }
dbf::TagDef tag(const QString& campo) { return common::makeTag(campo, campo, false, false); }
QString campo(const char* prefijo, int n) { return QString::fromLatin1(prefijo) + QString::number(n); }

// Deletes the table's files and creates it afresh from its definition.
std::unique_ptr<dbf::Table> recrea(const common::ContextoPrincipal& p, const QString& tabla,
                                   const TableDef& def) {
  if (dbf::Table::exists(ruta(p, tabla))) dbf::Table::remove(ruta(p, tabla));
  dbf::Table::create(ruta(p, tabla), def);
  return dbf::Table::open(ruta(p, tabla));
}

// Each subject has two numbered columns, counted from 0: CAMPOn for its periods and MF_CAMPOn for
// its limit. Both loops must cover the same number of subjects as the cut made in ContarPerdidas.
TableDef DefinicionTempLFa3() {
  TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::C(QStringLiteral("NOMBRE"), 40),
                real(QStringLiteral("TOTAL"))};
  for (int n = 0; n < kMaxAsignaturasPerdida; ++n) def.fields << real(campo("CAMPO", n));
  for (int n = 0; n < kMaxAsignaturasPerdida; ++n) def.fields << FieldDef::N(campo("MF_CAMPO", n), 6);
  def.fields << FieldDef::L(QStringLiteral("PERDIDA"));
  def.tags = {tag(QStringLiteral("EXPED")), tag(QStringLiteral("NOMBRE"))};
  return def;
}

TableDef DefinicionTempLF4a() {
  TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
                FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 2),
                FieldDef::D(QStringLiteral("ENTRE")), FieldDef::D(QStringLiteral("HASTA"))};
  for (int n = 0; n < kMaxAsignaturasPerdida; ++n) def.fields << FieldDef::C(campo("CAMPO", n), 6);
  return def;
}

TableDef DefinicionTempLF4b() {
  TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::C(QStringLiteral("NOMBRE"), 40),
                real(QStringLiteral("TOTAL")), FieldDef::L(QStringLiteral("PERDIDA")),
                FieldDef::C(QStringLiteral("PERD_ASIG"), 200)};
  def.tags = {tag(QStringLiteral("EXPED")), tag(QStringLiteral("NOMBRE"))};
  return def;
}

// A pupil the count covers: attending, and of the course chosen.
bool cuenta(const TableDataset& alumnos, const QString& curso) {
  // The group key alone cannot tell courses apart, since its parts are run together: course "1"
  // with group "1A" and course "11" with group "A" both give "11A". Comparing CURSO settles it.
  return !common::AlumnoDeBaja(alumnos) &&
         data::text(alumnos, QStringLiteral("CURSO")) == curso;
}

// One pupil's totals while counting. Both vectors are indexed like r.asignaturas and have its size
// once the first absence is counted.
struct FilaPerdida {
  QString exped, nombre;
  double total = 0;
  QVector<double> periodos;
  QVector<int> limites;  // set only for subjects with a limit and a counted absence
};

}  // namespace

ResultadoPerdida ContarPerdidas(const common::ContextoPrincipal& p, const GrupoPerdida& g,
                                const std::function<void(int, int)>& progreso) {
  ResultadoPerdida r;
  const QString curso = AllTrim(g.curso.left(3));
  if (AllTrim(g.nivel).isEmpty() || curso.isEmpty() || AllTrim(g.grupo).isEmpty()) {
    r.mensaje = kPerdidaDatosIncompletos;
    return r;
  }
  const QString clave = AllTrim(g.turno) + AllTrim(g.nivel) + curso + AllTrim(g.grupo);
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("TNCG"));
  auto alumAsg =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));

  // The subjects of the pupils counted.
  for (TableDataset& alumno : data::walk(*alumnos, QStringLiteral("TNCG"), clave)) {
    if (!cuenta(alumno, curso)) continue;
    const QString exped = data::text(alumno, QStringLiteral("EXPED"));
    for (TableDataset& asignatura : data::walk(*alumAsg, QStringLiteral("EXPED"), exped)) {
      const QString asig = AllTrim(data::text(asignatura, QStringLiteral("ASIG")));
      // Each subject enters once, however many pupils take it.
      if (!asig.isEmpty() && !r.asignaturas.contains(asig)) r.asignaturas << asig;
    }
    ++r.alumnos;
  }
  // The sorted order becomes the column order, so it has to be final before the limits and the
  // absences are matched to it by index.
  r.asignaturas.sort();
  // A group of more subjects than the scratch table has columns keeps the first ones.
  r.asignaturas = r.asignaturas.mid(0, kMaxAsignaturasPerdida);
  auto plan = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                              QStringLiteral("NIVCURASIG"));
  for (const QString& asig : r.asignaturas) {
    const QString nivCurAsig = AllTrim(g.nivel) + curso + asig;
    // The emptiness test also places plan on the first match, whose MAXFALT is read on the next
    // line. A subject missing from the plan gets 0, which the rest of the count treats as no
    // limit, and keeps limites in step with asignaturas.
    const bool hay = !data::walk(*plan, QStringLiteral("NIVCURASIG"), nivCurAsig).empty();
    r.limites << (hay ? plan->field(QStringLiteral("MAXFALT"))->asInteger() : 0);
  }
  if (r.alumnos == 0) {
    r.mensaje = kPerdidaSinAlumnos;
    return r;
  }
  if (r.asignaturas.isEmpty()) {
    r.mensaje = kPerdidaSinAsignaturas;
    return r;
  }

  // The unjustified periods of each pupil, subject by subject, over the whole year.
  auto faltas =
      data::openTable(p.Bases, data::kTavDatos, QStringLiteral("FALTASA"), QStringLiteral("EXPED"));
  QList<FilaPerdida> filas;
  int k = 0;
  for (TableDataset& alumno : data::walk(*alumnos, QStringLiteral("TNCG"), clave)) {
    if (progreso) progreso(++k, r.alumnos);
    if (!cuenta(alumno, curso)) continue;
    const QString exped = data::text(alumno, QStringLiteral("EXPED"));
    FilaPerdida fila;
    bool alguna = false;
    for (TableDataset& ausencia : data::walk(*faltas, QStringLiteral("EXPED"), exped)) {
      if (ausencia.field(QStringLiteral("JUSTIFICAD"))->asBoolean()) continue;
      const int n =
          int(r.asignaturas.indexOf(AllTrim(data::text(ausencia, QStringLiteral("ASIG")))));
      // An absence in a subject without a column, such as one cut from the list, is left out of
      // the pupil's total as well.
      if (n < 0) continue;
      // The row is set up at the first absence that counts, so pupils with none, or with only
      // justified ones, do not reach the scratch table.
      if (!alguna) {
        fila.exped = exped;
        fila.nombre = AllTrim(data::text(alumno, QStringLiteral("APELLIDO1"))) + QLatin1Char(' ') +
                      AllTrim(data::text(alumno, QStringLiteral("APELLIDO2"))) +
                      QStringLiteral(", ") + AllTrim(data::text(alumno, QStringLiteral("NOMBRE")));
        fila.periodos.fill(0, r.asignaturas.size());
        fila.limites.fill(0, r.asignaturas.size());
        alguna = true;
      }
      if (r.limites[n] > 0) fila.limites[n] = r.limites[n];
      const double falta = ausencia.field(QStringLiteral("FALTA"))->asFloat();
      // With subjects "LEN" and "MAT", unjustified rows of 3 and 2 periods in "MAT" give periodos
      // 0 and 5, and a total of 5.
      fila.periodos[n] += falta;
      fila.total += falta;
    }
    if (alguna) filas << fila;
  }

  // Re-created even when no pupil has a row, so that the results of an earlier count do not
  // remain.
  auto tabla = recrea(p, kTempLFa3, DefinicionTempLFa3());
  for (const FilaPerdida& f : filas) {
    auto reg = tabla->blank();
    reg.setValue(QStringLiteral("EXPED"), f.exped);
    reg.setValue(QStringLiteral("NOMBRE"), f.nombre.left(40));
    reg.setValue(QStringLiteral("TOTAL"), f.total);
    bool perdida = false;
    for (int n = 0; n < f.periodos.size(); ++n) {
      reg.setValue(campo("CAMPO", n), f.periodos[n]);
      // A subject without a limit, or without a counted absence, leaves its MF_CAMPO field unset.
      if (f.limites[n] > 0) reg.setValue(campo("MF_CAMPO", n), f.limites[n]);
      // One lost subject is enough to flag the pupil, and the flag stays set for the remaining
      // subjects.
      perdida = perdida || PierdeDerecho(f.periodos[n], f.limites[n]);
    }
    reg.setValue(QStringLiteral("PERDIDA"), perdida);
    tabla->append(reg);
  }
  r.filas = int(filas.size());
  return r;
}

int EscribirPerdidas(const common::ContextoPrincipal& p, const GrupoPerdida& g,
                     const ResultadoPerdida& r) {
  {
    // The inner block closes this table as soon as its single row is written. The texts are cut to
    // the widths defined in DefinicionTempLF4a.
    auto a = recrea(p, kTempLF4a, DefinicionTempLF4a());
    auto reg = a->blank();
    reg.setValue(QStringLiteral("TURNO"), g.turno.left(1));
    reg.setValue(QStringLiteral("NIVEL"), g.nivel.left(5));
    reg.setValue(QStringLiteral("CURSO"), g.curso.left(3));
    reg.setValue(QStringLiteral("GRUPO"), g.grupo.left(2));
    for (int n = 0; n < r.asignaturas.size(); ++n) reg.setValue(campo("CAMPO", n), r.asignaturas[n]);
    a->append(reg);
  }
  // Subject names, the code standing in for a subject ASIGNOM lacks.
  QHash<QString, QString> nombres;
  {
    auto asigNom =
        data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD"));
    for (const QString& asig : r.asignaturas) {
      // The code is stored first and replaced only when ASIGNOM has the subject, so each subject
      // has something to print.
      nombres[asig] = asig;
      if (!data::walk(*asigNom, QStringLiteral("COD"), asig).empty())
        nombres[asig] = AllTrim(data::text(*asigNom, QStringLiteral("ASIGNATURA")));
    }
  }
  auto b = recrea(p, kTempLF4b, DefinicionTempLF4b());
  auto origen = dbf::Table::open(ruta(p, kTempLFa3), {dbf::OpenMode::ReadOnly});
  int perdidos = 0;
  // Record numbers start at 1 and are read in the order they were appended, so the list follows
  // the group key order of the count, not the names.
  for (std::uint32_t n = 1; n <= origen->recordCount(); ++n) {
    const auto fila = origen->read(n);
    if (fila.isDeleted() || !fila.value(QStringLiteral("PERDIDA")).toBool()) continue;
    QStringList perdidas;
    for (int i = 0; i < r.asignaturas.size(); ++i) {
      const double periodos = fila.value(campo("CAMPO", i)).toDouble();
      // The same test as in the count, applied to the stored figures, picks out which subjects are
      // lost. Each one becomes a piece of text such as "Lengua (12 Faltas)".
      if (PierdeDerecho(periodos, fila.value(campo("MF_CAMPO", i)).toInt()))
        perdidas << nombres.value(r.asignaturas[i]) + QStringLiteral(" (") +
                        QString::number(periodos) + QStringLiteral(" Faltas)");
    }
    auto reg = b->blank();
    reg.setValue(QStringLiteral("EXPED"), fila.value(QStringLiteral("EXPED")));
    reg.setValue(QStringLiteral("NOMBRE"), fila.value(QStringLiteral("NOMBRE")));
    reg.setValue(QStringLiteral("TOTAL"), fila.value(QStringLiteral("TOTAL")));
    reg.setValue(QStringLiteral("PERDIDA"), true);
    // Cut to the width of PERD_ASIG, so a long list of subjects may end in the middle of a name.
    reg.setValue(QStringLiteral("PERD_ASIG"), perdidas.join(QStringLiteral(", ")).left(200));
    b->append(reg);
    ++perdidos;
  }
  return perdidos;
}

}  // namespace tav::absences
