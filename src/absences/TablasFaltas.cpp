/*
 * Fills the four work tables that the absence listings print from, and holds helpers for packing,
 * pupil names and selection boxes. A run has two halves: cuenta reads pupils and absences into a
 * Resultado in memory, then escribe writes it to a staging folder, from which the tables are put
 * in place as one set. An error while reading therefore leaves the previous tables alone. ORDEN,
 * the number given to each pupil kept, ties his lines together across the tables.
 */
#include "absences/TablasFaltas.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <optional>

#include "absences/NucleoFaltas.h"
#include "common/Accesos.h"
#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "common/TableSchema.h"
#include "core/Formats.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using common::Clipper::RTrim;
using data::TableDataset;
using dbf::FieldDef;
using dbf::FieldType;
using dbf::Record;
using dbf::Table;
using dbf::TableDef;

namespace {

// The name under which the four tables are replaced as one piece of work: their staging folder
// is "TEMPFA.NUEVO" beside them.
const QString kConjuntoTablas = QStringLiteral("TEMPFA");

FieldDef entero(const QString& nombre) { return FieldDef::N(nombre, 6); }
// No decimals: the counters are doubles but hold whole numbers of periods.
FieldDef real(const QString& nombre) { return {nombre, FieldType::Float, 10, 0}; }
dbf::TagDef tag(const QString& campo) { return common::makeTag(campo, campo, false, false); }

QString rutaTabla(const QString& carpeta, const QString& tabla) {
  return QDir(carpeta).filePath(tabla + QStringLiteral(".DBF"));
}

// Deletes the table's files and creates it anew, empty.
void recrea(const common::ContextoPrincipal& Principal, const QString& tabla, const TableDef& def) {
  // A replacement of the four tables that a kill cut short is finished (or dropped) first, so
  // that it cannot later put its files over the one made here.
  common::CompletaReconstrucciones(Principal.PathTerminal);
  const QString ruta = rutaTabla(Principal.PathTerminal, tabla);
  // A workstation that never listed absences has none of them yet.
  if (Table::exists(ruta)) Table::remove(ruta);
  Table::create(ruta, def);
}

// ---- what one run found, before it is written ----

struct Contadores {
  // Counts periods, not rows. just, ret and exp are parts of falt and may overlap, so the three do
  // not add up to it.
  double falt = 0, just = 0, ret = 0, exp = 0;
};

// rango covers the days asked for; total covers all the counted rows of the pupil, whatever their
// date.
struct LineaAlumno {
  int orden = 0;
  QString exped, nombre, padres;
  Contadores rango, total;
};

// One counted row within the dates; periodos is at least 1, as rows with less are skipped.
struct LineaDetalle {
  int orden = 0;
  QDate dia;
  QString asig;
  int periodos = 0;
  bool retraso = false, expulsion = false, justificada = false;
};

// One line per pupil and subject, with counts within the dates.
struct LineaAsignatura {
  int orden = 0;
  QString asig;
  Contadores rango;
};

// The single row of the heading table: the group as asked for, or the pupil's own group when he
// was asked for by number.
struct Seleccion {
  QString turno, nivel, curso, grupo, exped;
};

struct Resultado {
  std::optional<Seleccion> seleccion;  // none when no pupil was found
  QVector<LineaAlumno> alumnos;
  QVector<LineaDetalle> detalle;
  QVector<LineaAsignatura> asignaturas;
  QHash<int, QString> nombres;  // by ORDEN
  // Counts the pupils examined, with or without absences, so it can be larger than alumnos.size().
  // The dialog uses it to tell "no pupils" from "no absences".
  int alumnosVistos = 0;
};

// A row of 2 periods marked late and justified adds 2 to falt, 2 to ret and 2 to just.
void suma(Contadores& c, int n, const FilaFalta& f) {
  c.falt += n;
  if (f.retraso) c.ret += n;
  if (f.expulsion) c.exp += n;
  if (f.justificada) c.just += n;
}

// Reads the absences of the pupil on which `alumnos` stands and keeps his lines with number
// `orden` when he has counted rows; true when he has (and so took the number).
bool cuentaAlumno(TableDataset& alumnos, TableDataset& faltasa, int orden, const QDate& desde,
                  const QDate& hasta, Resultado& r) {
  LineaAlumno linea;
  linea.orden = orden;
  linea.exped = RTrim(alumnos.field(QStringLiteral("EXPED"))->asString());
  linea.nombre = NombreAlumno(alumnos);
  linea.padres = RTrim(alumnos.field(QStringLiteral("CORREONOM"))->asString());
  // Counted before any row is read, so that a pupil without absences still counts as found.
  ++r.alumnosVistos;

  // Kept apart from r.detalle, because the subject totals below must run over the rows of this
  // pupil alone.
  QVector<LineaDetalle> detalle;
  SeleccionaFaltasAlumno(faltasa, linea.exped);
  for (bool hay = faltasa.first(); hay; hay = faltasa.next()) {
    const FilaFalta fila = LeeFilaFalta(faltasa);
    const int n = fila.falta.value_or(0);
    // A row whose period count is null, zero or negative counts nowhere, not even in the total.
    if (n <= 0) continue;
    // Added before the date test: a row without a valid day, or outside the range, still belongs
    // to the total but gets no detail line.
    suma(linea.total, n, fila);
    const QDate dia = faltasa.field(QStringLiteral("DIA"))->asDate();
    // Both ends are included: a row dated on the first or the last day counts.
    if (!dia.isValid() || dia < desde || dia > hasta) continue;
    suma(linea.rango, n, fila);
    LineaDetalle d;
    d.orden = orden;
    d.dia = dia;
    d.asig = RTrim(faltasa.field(QStringLiteral("ASIG"))->asString());
    d.periodos = n;
    d.retraso = fila.retraso;
    d.expulsion = fila.expulsion;
    d.justificada = fila.justificada;
    detalle.append(d);
  }
  // Nothing has been added to the lists yet, so the pupil leaves no trace but the count of those
  // seen. One with absences only outside the range goes on and gets a totals line with zeros for
  // the range.
  if (linea.total.falt <= 0) return false;

  // The per-subject totals, in the order in which each subject first shows in the detail.
  QHash<QString, int> posicion;
  for (const LineaDetalle& d : detalle) {
    // posicion belongs to this pupil but holds indexes into the list shared by all of them. With 5
    // lines already there, the subjects MAT, LEN, MAT give MAT index 5 and LEN index 6, and the
    // third row adds to 5. Indexes are kept, not references, because append may move the elements.
    auto it = posicion.find(d.asig);
    if (it == posicion.end()) {
      it = posicion.insert(d.asig, int(r.asignaturas.size()));
      r.asignaturas.append({orden, d.asig, {}});
    }
    // Rebuilds the row's flags from the detail line, so that the same counting rule applies and
    // the subject lines add up to the pupil's range counters.
    suma(r.asignaturas[*it].rango, d.periodos, {d.periodos, d.retraso, d.expulsion, d.justificada});
  }
  r.detalle += detalle;
  r.nombres.insert(orden, linea.nombre);
  r.alumnos.append(linea);
  return true;
}

// A pupil number takes precedence: the group branch runs only when it is empty. A Resultado
// without lines is a normal outcome, and its tables are still written, empty.
Resultado cuenta(const common::ContextoPrincipal& Principal, const Seleccion& pedida,
                 const QDate& desde, const QDate& hasta) {
  Resultado r;
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"), {});
  std::unique_ptr<TableDataset> faltasa = AbreFaltasa(Principal.Bases, true);

  // Joined in the order shift, level, course, group, which is the key handed to the TNCG index.
  const QString grupo = pedida.turno + pedida.nivel + pedida.curso + pedida.grupo;
  if (!grupo.isEmpty() && pedida.exped.isEmpty()) {
    alumnos->setTagName(QStringLiteral("TNCG"));
    int orden = 1;
    for (TableDataset& alumno : data::walk(*alumnos, QStringLiteral("TNCG"), grupo)) {
      // Set at the first row, before the test for pupils who have left, so a group in which all
      // have left still gets its heading row.
      if (!r.seleccion) r.seleccion = pedida;
      // A pupil who has left is no longer one of the group: no line, no letter to the family.
      // Asked for by record number he is still counted (his absences for the new school).
      if (common::AlumnoDeBaja(alumno)) continue;
      // The number moves on only for a pupil who was kept: if the second of three has no absences,
      // the first gets 1 and the third gets 2, without a gap.
      if (cuentaAlumno(alumno, *faltasa, orden, desde, hasta, r)) ++orden;
    }
    return r;
  }

  // The search by number needs the EXPED index, as findKey looks in the active one.
  alumnos->setTagName(QStringLiteral("EXPED"));
  if (pedida.exped.isEmpty() || !alumnos->findKey(RTrim(pedida.exped))) return r;
  // Reads the row the table stands on, so it may be called only after findKey has found the pupil.
  auto campo = [&](const char* nombre) {
    return RTrim(alumnos->field(QString::fromLatin1(nombre))->asString());
  };
  // The heading takes the group from the pupil's record, since the caller gave just his number.
  r.seleccion =
      Seleccion{campo("TURNO"), campo("NIVEL"), campo("CURSO"), campo("GRUPO"), campo("EXPED")};
  cuentaAlumno(*alumnos, *faltasa, 1, desde, hasta, r);
  return r;
}

// 1 gives "Falta" and 3 gives "Falta(3)". The FALTA column holds 10 characters, which is enough
// for three digits: "Falta(999)".
QString textoFalta(int n) {
  return n == 1 ? QStringLiteral("Falta") : QStringLiteral("Falta(%1)").arg(n);
}

// The suffix chooses the set of columns: empty for FALT, FALTJUST, RET and EXP, "T" for FALTT,
// FALTJUSTT, RETT and EXPT. The names must match those in the definitions.
void ponContadores(Record& fila, const Contadores& c, const QString& sufijo) {
  fila.setValue(QStringLiteral("FALT") + sufijo, c.falt);
  fila.setValue(QStringLiteral("FALTJUST") + sufijo, c.just);
  fila.setValue(QStringLiteral("RET") + sufijo, c.ret);
  fila.setValue(QStringLiteral("EXP") + sufijo, c.exp);
}

// Creates the four tables in `carpeta` and writes what the run found into them.
void escribe(const QString& carpeta, const Resultado& r, const QDate& desde, const QDate& hasta) {
  // All four are created even when there is nothing to write, since they are replaced as a set and
  // none may keep rows of an earlier run.
  for (const auto& [tabla, def] :
       {std::pair{kTempFa0, DefinicionTempFa0()}, std::pair{kTempFa1, DefinicionTempFa1()},
        std::pair{kTempFa2, DefinicionTempFa2()}, std::pair{kTempFa4, DefinicionTempFa4()}})
    Table::create(rutaTabla(carpeta, tabla), def);
  // Each table is opened in a block of its own and closed at its end, so none is still held open
  // when the function returns and the files are put in place.
  auto abre = [&](const QString& tabla) {
    return Table::open(rutaTabla(carpeta, tabla), {dbf::OpenMode::Exclusive});
  };

  // With no selection the heading table stays without rows.
  if (r.seleccion) {
    auto t = abre(kTempFa0);
    Record fila = t->blank();
    fila.setValue(QStringLiteral("TURNO"), r.seleccion->turno);
    fila.setValue(QStringLiteral("NIVEL"), r.seleccion->nivel);
    fila.setValue(QStringLiteral("CURSO"), r.seleccion->curso);
    fila.setValue(QStringLiteral("GRUPO"), r.seleccion->grupo);
    fila.setValue(QStringLiteral("EXPED"), r.seleccion->exped);
    // Dates go in as formatted text, since DESDE and HASTA are character fields.
    fila.setValue(QStringLiteral("DESDE"), core::formatDate(desde));
    fila.setValue(QStringLiteral("HASTA"), core::formatDate(hasta));
    t->append(fila);
  }
  {
    auto t = abre(kTempFa1);
    for (const LineaAlumno& a : r.alumnos) {
      Record fila = t->blank();
      fila.setValue(QStringLiteral("ORDEN"), a.orden);
      fila.setValue(QStringLiteral("EXPED"), a.exped);
      fila.setValue(QStringLiteral("NOMBRE"), a.nombre);
      fila.setValue(QStringLiteral("NOMBREPADR"), a.padres);
      // The same counters are written twice per pupil: the range without a suffix, the whole with
      // "T".
      ponContadores(fila, a.rango, {});
      ponContadores(fila, a.total, QStringLiteral("T"));
      t->append(fila);
    }
  }
  {
    auto t = abre(kTempFa2);
    for (const LineaDetalle& d : r.detalle) {
      Record fila = t->blank();
      fila.setValue(QStringLiteral("ORDEN"), d.orden);
      // Found by number: a pupil's name is stored together with his lines, so each detail line has
      // one.
      fila.setValue(QStringLiteral("NOMBRE"), r.nombres.value(d.orden));
      fila.setValue(QStringLiteral("DIA"), core::formatDate(d.dia));
      fila.setValue(QStringLiteral("ASIG"), d.asig);
      fila.setValue(QStringLiteral("FALTA"), textoFalta(d.periodos));
      // The three marks are left blank when they do not apply.
      if (d.retraso) fila.setValue(QStringLiteral("RETRASO"), QStringLiteral("Retraso"));
      if (d.expulsion) fila.setValue(QStringLiteral("EXPULSION"), QStringLiteral("Expulsión"));
      if (d.justificada) fila.setValue(QStringLiteral("JUSTIF"), QStringLiteral("Justificada"));
      t->append(fila);
    }
  }
  {
    auto t = abre(kTempFa4);
    for (const LineaAsignatura& s : r.asignaturas) {
      Record fila = t->blank();
      fila.setValue(QStringLiteral("ORDEN"), s.orden);
      fila.setValue(QStringLiteral("NOMBRE"), r.nombres.value(s.orden));
      // Pupil number and subject in one value: number 12 with "MAT" gives "12MAT", which keeps the
      // same subject of two pupils apart.
      fila.setValue(QStringLiteral("ORDENASIG"), QString::number(s.orden) + s.asig);
      fila.setValue(QStringLiteral("ASIG"), s.asig);
      ponContadores(fila, s.rango, {});
      t->append(fila);
    }
  }
}

}  // namespace

// ---- definitions ----

TableDef DefinicionTempFa0() {
  TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
                FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 2),
                FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::C(QStringLiteral("DESDE"), 20),
                FieldDef::C(QStringLiteral("HASTA"), 20)};
  return def;
}

// The first four counters are for the dates asked for; those ending in the extra "T" are the
// pupil's totals. ponContadores builds these names from its suffix.
TableDef DefinicionTempFa1() {
  TableDef def;
  def.fields = {entero(QStringLiteral("ORDEN")), FieldDef::C(QStringLiteral("EXPED"), 6),
                FieldDef::C(QStringLiteral("NOMBRE"), 60),
                FieldDef::C(QStringLiteral("NOMBREPADR"), 60)};
  for (const char* c : {"FALT", "FALTJUST", "RET", "EXP", "FALTT", "FALTJUSTT", "RETT", "EXPT"})
    def.fields << real(QString::fromLatin1(c));
  def.tags = {tag(QStringLiteral("ORDEN")), tag(QStringLiteral("EXPED")),
              tag(QStringLiteral("NOMBRE"))};
  return def;
}

// DIA is text as printed, not a date, so it is no basis for sorting by day; the rows are written
// in the order in which the absences were read.
TableDef DefinicionTempFa2() {
  TableDef def;
  def.fields = {entero(QStringLiteral("ORDEN")),
                FieldDef::C(QStringLiteral("NOMBRE"), 60),
                FieldDef::C(QStringLiteral("DIA"), 12),
                FieldDef::C(QStringLiteral("ASIG"), 20),
                FieldDef::C(QStringLiteral("FALTA"), 10),
                FieldDef::C(QStringLiteral("RETRASO"), 10),
                FieldDef::C(QStringLiteral("EXPULSION"), 10),
                FieldDef::C(QStringLiteral("JUSTIF"), 15)};
  def.tags = {tag(QStringLiteral("ORDEN")), tag(QStringLiteral("NOMBRE"))};
  return def;
}

// Has the range counters alone, without the "T" set: no subject total is kept for the whole year.
TableDef DefinicionTempFa4() {
  TableDef def;
  def.fields = {entero(QStringLiteral("ORDEN")),
                FieldDef::C(QStringLiteral("NOMBRE"), 60),
                FieldDef::C(QStringLiteral("ORDENASIG"), 20),
                FieldDef::C(QStringLiteral("ASIG"), 20),
                real(QStringLiteral("FALT")),
                real(QStringLiteral("FALTJUST")),
                real(QStringLiteral("RET")),
                real(QStringLiteral("EXP"))};
  def.tags = {tag(QStringLiteral("ORDEN")), tag(QStringLiteral("ORDENASIG")),
              tag(QStringLiteral("NOMBRE"))};
  return def;
}

// Leaves this table empty in the workstation's folder, outside the replacement of the set; the
// other three are not recreated.
void CrearTempFa0(const common::ContextoPrincipal& Principal) {
  recrea(Principal, kTempFa0, DefinicionTempFa0());
}
void CrearTempFa1(const common::ContextoPrincipal& Principal) {
  recrea(Principal, kTempFa1, DefinicionTempFa1());
}
void CrearTempFa2(const common::ContextoPrincipal& Principal) {
  recrea(Principal, kTempFa2, DefinicionTempFa2());
}
void CrearTempFa4(const common::ContextoPrincipal& Principal) {
  recrea(Principal, kTempFa4, DefinicionTempFa4());
}

// ---- the run ----

ResultadoTablasFaltas GenerarTablasFaltas(const common::ContextoPrincipal& Principal,
                                          const QString& Turno, const QString& Nivel,
                                          const QString& Curso, const QString& Grupo,
                                          const QString& Exped, const QDate& Desde,
                                          const QDate& Hasta) {
  // The empty last argument selects the overload below, with no function to call between steps.
  return GenerarTablasFaltas(Principal, Turno, Nivel, Curso, Grupo, Exped, Desde, Hasta, {});
}

ResultadoTablasFaltas GenerarTablasFaltas(const common::ContextoPrincipal& Principal,
                                          const QString& Turno, const QString& Nivel,
                                          const QString& Curso, const QString& Grupo,
                                          const QString& Exped, const QDate& Desde,
                                          const QDate& Hasta,
                                          const common::PasoReconstruccion& TrasPaso) {
  // Everything is read first; the tables are then written in the staging folder and put in
  // place together.
  const Resultado r = cuenta(Principal, {Turno, Nivel, Curso, Grupo, Exped}, Desde, Hasta);
  // The callback gets the path of one file, but just its folder is used, because escribe creates
  // all four tables there. The counting is over by now, so no source table is read while the files
  // are being replaced.
  common::SustituyeTabla(
      Principal.PathTerminal, kConjuntoTablas,
      [&](const QString& ruta) { escribe(QFileInfo(ruta).absolutePath(), r, Desde, Hasta); },
      TrasPaso);
  // Taken from memory, not from the written files. A group of 25 with 4 absent pupils, 3 of them
  // within the dates with 10 rows, gives Alumnos 25, LineasTotales 4 and LineasDetalle 10.
  ResultadoTablasFaltas resultado;
  resultado.Alumnos = r.alumnosVistos;
  resultado.LineasTotales = int(r.alumnos.size());
  resultado.LineasDetalle = int(r.detalle.size());
  resultado.LineasAsignatura = int(r.asignaturas.size());
  return resultado;
}

// ---- packing ----

void CompactarTabla(const common::ContextoPrincipal& Principal, const QString& Tabla,
                    QWidget* Propietario) {
  // The exclusive open fails with the engine's own error; only the pack is reported here.
  std::unique_ptr<Table> tabla =
      Table::open(QDir(Principal.PathTerminal).filePath(Tabla), {dbf::OpenMode::Exclusive});
  // A failed pack ends in the message: the function returns normally and the caller is not told.
  try {
    tabla->pack();
  } catch (const dbf::DbfError&) {
    ui::messageBox(Propietario, QStringLiteral("Error en compresión de %1.").arg(Tabla), {},
                   ui::Icon::Error, ui::Button::Ok);
  }
}

// Uses the row the table stands on and gives "APELLIDO1 APELLIDO2, NOMBRE". The blanks that pad
// each field are cut off before joining.
QString NombreAlumno(const TableDataset& Alumnos) {
  return RTrim(Alumnos.field(QStringLiteral("APELLIDO1"))->asString()) + QLatin1Char(' ') +
         RTrim(Alumnos.field(QStringLiteral("APELLIDO2"))->asString()) + QStringLiteral(", ") +
         RTrim(Alumnos.field(QStringLiteral("NOMBRE"))->asString());
}

// ---- selection boxes ----

void PonerElementos(QComboBox* Lista, const QStringList& Elementos) {
  // Must be read before clear(), which empties the current text.
  const QString elegido = Lista->currentText();
  Lista->clear();
  Lista->addItems(Elementos);
  // Keeps the earlier choice if the new list still has it: "2" in {"1", "2", "3"} gives index 1.
  // Otherwise indexOf gives -1, which also undoes the automatic selection of the first item.
  Lista->setCurrentIndex(int(Elementos.indexOf(elegido)));
}

// With a pupil number the decision rests on the group in his own record, and the group arguments
// are ignored.
bool SeleccionPermitida(const common::ContextoPrincipal& Principal, const QString& Turno,
                        const QString& Nivel, const QString& Curso, const QString& Grupo,
                        const QString& Exped) {
  if (Exped.trimmed().isEmpty())
    return common::GrupoPermitido(Principal, Turno, Nivel, Curso, Grupo);
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("EXPED"));
  // An unknown number is let through, as there is no pupil to protect; the run then finds nobody
  // and the dialog says so.
  if (!alumnos->findKey(Exped.trimmed())) return true;
  auto campo = [&](const char* nombre) {
    return RTrim(alumnos->field(QString::fromLatin1(nombre))->asString());
  };
  return common::GrupoPermitido(Principal, campo("TURNO"), campo("NIVEL"), campo("CURSO"),
                                campo("GRUPO"));
}

}  // namespace tav::absences
