/*
 * Moves a pupil to another group, enrols many pupils at once and copies pupils to another year
 * folder, with some lookups and form helpers beside them. Each of the three jobs opens the tables
 * it writes in exclusive mode, works out a list of text lines (argumentos), hands it to a
 * TrabajoPendiente and only then writes, ending with Terminado. registrarTrabajosMatricula ties
 * the same aplica functions to the names of the work, so that a recorded job can be run again from
 * its lines. For that reason each aplica function has to end in the same state when it starts on
 * tables that are already half written.
 */
#include "pupils/matricula/MatriculaAlumnos.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "common/RegistroFormularios.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/Paths.h"
#include "core/UserError.h"
#include "data/EngineTable.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::pupils {

using common::ContextoPrincipal;
using dbf::FieldType;
using dbf::OpenMode;
using dbf::Record;
using dbf::Table;

namespace {

// These names tie a recorded job to its handler in registrarTrabajosMatricula. If one is changed,
// work recorded under the old name finds no handler.
const QString kTrabajoCambioGrupo = QStringLiteral("CambioDeGrupo");
const QString kTrabajoMatriculaGrupal = QStringLiteral("MatriculaGrupal");
const QString kTrabajoTraspaso = QStringLiteral("TraspasoAlumnos");

// Gives the path with the letter case the file has on disk; when there is no such file, the plain
// path comes back, so the caller's open or exists check still has a name to report.
QString rutaTabla(const QString& carpeta, const QString& nombre) {
  const QString ruta = QDir(carpeta).filePath(nombre + QStringLiteral(".DBF"));
  const QString hallada = core::findFileNoCase(ruta);
  return hallada.isEmpty() ? ruta : hallada;
}

// `base`: the year's folder, below which no name on the way to a table of one of its folders
// (its photographs') is followed.
std::unique_ptr<Table> abre(const QString& carpeta, const QString& nombre, OpenMode modo,
                            const QString& base = {}, const core::InstallRoot* nombres = nullptr) {
  return Table::open(rutaTabla(carpeta, nombre), {.mode = modo, .base = base, .names = nombres});
}

// Trimming removes the padding of fixed-width fields, and a null reads as an empty text, so keys
// can be compared directly. The other side of a comparison must be trimmed too.
QString texto(const Record& r, const QString& campo) { return r.value(campo).toString().trimmed(); }

const QString kExped = QStringLiteral("EXPED");
const QString kAsig = QStringLiteral("ASIG");

// The live rows of the pupil, in stored order.
std::vector<Record> filasDe(const Table& t, const QString& exped) {
  // The whole table is read and no index is used. `exped` must come already trimmed, as only the
  // stored value is trimmed here. The rows are copies: changing one does nothing until it is
  // passed to update or append.
  std::vector<Record> out;
  const int campo = t.fieldIndex(kExped);
  for (std::uint32_t n = 1; n <= t.recordCount(); ++n) {
    if (t.isDeleted(n)) continue;
    Record r = t.read(n);
    if (r.value(campo).toString().trimmed() == exped) out.push_back(r);
  }
  return out;
}

// Every record number that has at least one live row in the table.
QSet<QString> expedientesCon(const Table& t) {
  // One pass over the table answers for many pupils at once, where filasDe would need a pass for
  // each of them.
  QSet<QString> out;
  const int campo = t.fieldIndex(kExped);
  for (std::uint32_t n = 1; n <= t.recordCount(); ++n)
    if (!t.isDeleted(n)) out.insert(t.read(n).value(campo).toString().trimmed());
  return out;
}

// Should a number have several live rows, the first in stored order counts, for reading as well as
// for cambiaAlumno's update.
std::optional<Record> filaAlumno(const Table& alumnos, const QString& exped) {
  auto filas = filasDe(alumnos, exped);
  if (filas.empty()) return std::nullopt;
  return filas.front();
}

// A row as one line of text (field name: value), so that the record of a piece of work can carry
// the rows it writes; and back.
QString filaATexto(const Table& t, const Record& r) {
  // Null fields are left out. Since reemplazaFilas fills a blank row from this text, they keep the
  // value a blank row has. Dates go as ISO text because ponValores reads them back in that form.
  QJsonObject o;
  for (int i = 0; i < t.fields().size(); ++i) {
    const QVariant v = r.value(i);
    if (v.isNull()) continue;
    const QString nombre = t.fields()[i].name;
    if (v.typeId() == QMetaType::QDate)
      o.insert(nombre, v.toDate().toString(Qt::ISODate));
    else
      o.insert(nombre, QJsonValue::fromVariant(v));
  }
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Only the fields named in `o` are touched and names the table lacks are passed over. The type of
// the table's field, not that of the JSON value, decides the conversion: a JSON null empties a
// date but becomes false in a logical field.
void ponValores(const Table& t, Record& r, const QJsonObject& o) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    const int i = t.fieldIndex(it.key());
    if (i < 0) continue;
    const QJsonValue v = it.value();
    switch (t.fields()[i].type) {
      case FieldType::Date:
        r.setValue(
            i, v.isNull() ? QVariant() : QVariant(QDate::fromString(v.toString(), Qt::ISODate)));
        break;
      case FieldType::Logical:
        r.setValue(i, v.toBool());
        break;
      case FieldType::Character:
      case FieldType::Memo:
        r.setValue(i, v.toString());
        break;
      default:
        r.setValue(i, v.toVariant());
    }
  }
}

// Text that is not a JSON object gives an empty object, with which ponValores changes nothing.
QJsonObject objeto(const QString& linea) {
  return QJsonDocument::fromJson(linea.toUtf8()).object();
}

// Replaces every row of the pupil in the table by the rows given.
void reemplazaFilas(Table& t, const QString& exped, const QStringList& filas) {
  // filasDe has gathered the rows before the first is marked, so the scan never meets its own
  // changes. Running it twice leaves one set of rows: the second run deletes what the first
  // appended and appends it again.
  for (const Record& r : filasDe(t, exped)) t.setDeleted(r.recno(), true);
  for (const QString& f : filas) {
    Record r = t.blank();
    ponValores(t, r, objeto(f));
    t.append(r);
  }
}

// Sets fields of the pupil's row, then its keys.
void cambiaAlumno(Table& alumnos, const QString& exped, const QJsonObject& valores) {
  // A pupil who is no longer there is passed over without an error. The keys are rewritten after
  // the values, since they have to follow the new ones, and this happens even when `valores` is
  // empty.
  auto fila = filaAlumno(alumnos, exped);
  if (!fila) return;
  ponValores(alumnos, *fila, valores);
  common::EscribeClavesAlumno(*fila);
  alumnos.update(*fila);
}

core::UserError noExiste(const QString& exped) {
  return core::UserError(QStringLiteral("No existe el alumno con nº de expediente %1").arg(exped));
}

// ---------------------------------------------------------------- group change

struct TablasCambio {
  // The pupil's row, his subjects, his grades and his absences are opened together in one mode:
  // read-only for a preview, exclusive when the plan is going to be carried out.
  std::unique_ptr<Table> alumnos, alumasg, alumnot, faltasa;
  TablasCambio(const QString& carpeta, OpenMode modo)
      : alumnos(abre(carpeta, QStringLiteral("ALUMNOS"), modo)),
        alumasg(abre(carpeta, QStringLiteral("ALUMASG"), modo)),
        alumnot(abre(carpeta, QStringLiteral("ALUMNOT"), modo)),
        faltasa(abre(carpeta, QStringLiteral("FALTASA"), modo)) {}
};

// Marks a section line. The row lines are JSON objects and begin with "{", so they cannot be taken
// for one.
const QString kSeccion = QStringLiteral("#");

// The plan and the record of the work: the pupil's number, the fields of his row, then the rows
// each of his tables ends with, each table after a line "#<TABLE>".
struct Cambio {
  // What the user is shown; `argumentos` is what gets written. planea fills both in the same pass
  // so that they agree.
  PlanCambioGrupo plan;
  QStringList argumentos;
};

int cuenta(const std::vector<Record>& filas, const QString& asig) {
  int n = 0;
  for (const Record& r : filas) n += texto(r, kAsig) == asig;
  return n;
}

// Works on copies of the pupil's rows in memory and writes nothing, so it serves both the preview
// and the real change. The result carries the final rows of each table, not the steps leading to
// them, which is what lets aplicaCambio be repeated. Throws if the pupil does not exist.
Cambio planea(const TablasCambio& t, const QString& exped, const Matricula& nueva,
              const QVector<ParAsignaturas>& pares) {
  Cambio c;
  c.plan.Exped = exped;
  auto alumno = filaAlumno(*t.alumnos, exped);
  if (!alumno) throw noExiste(exped);
  c.plan.Actual = texto(*alumno, QStringLiteral("TURNO")) +
                  texto(*alumno, QStringLiteral("NIVEL")) +
                  texto(*alumno, QStringLiteral("CURSO")) + texto(*alumno, QStringLiteral("GRUPO"));
  QJsonObject valores;
  // With the group unchanged, the four fields stay out of `valores` and no line about it is shown;
  // a change of option or of subjects alone can still follow.
  if (nueva.Texto() != c.plan.Actual) {
    valores.insert(QStringLiteral("TURNO"), nueva.Turno);
    valores.insert(QStringLiteral("NIVEL"), nueva.Nivel);
    valores.insert(QStringLiteral("CURSO"), nueva.Curso);
    valores.insert(QStringLiteral("GRUPO"), nueva.Grupo);
    c.plan.Efectos << QStringLiteral("Pasa de %1 a %2.").arg(c.plan.Actual, nueva.Texto());
  }
  if (!nueva.Opcion.isEmpty()) {
    valores.insert(QStringLiteral("OPCION"), nueva.Opcion);
    c.plan.Efectos << QStringLiteral("Opción: %1.").arg(nueva.Opcion);
  }

  std::vector<Record> asg = filasDe(*t.alumasg, exped);
  std::vector<Record> notas = filasDe(*t.alumnot, exped);
  std::vector<Record> faltas = filasDe(*t.faltasa, exped);
  auto quita = [](std::vector<Record>& filas, const QString& asig) {
    std::erase_if(filas, [&](const Record& r) { return texto(r, kAsig) == asig; });
  };
  auto tiene = [&asg](const QString& asig) { return cuenta(asg, asig) > 0; };

  // The pairs are applied in order to the same vectors, so a later pair sees what the earlier ones
  // left. After A has passed to B, for example, a pair that removes B also takes the rows that
  // came from A. A pair with equal codes changes nothing.
  for (const ParAsignaturas& par : pares) {
    const QString x = par.Actual.trimmed(), y = par.Nueva.trimmed();
    if (x.isEmpty() && y.isEmpty()) continue;
    if (y.isEmpty()) {
      // The counts are taken before the rows are removed below; afterwards they would be 0.
      c.plan.Efectos << QStringLiteral("Se borrará %1 con %2 notas y %3 filas de faltas.")
                            .arg(x)
                            .arg(cuenta(notas, x))
                            .arg(cuenta(faltas, x));
      quita(faltas, x);
      quita(notas, x);
      quita(asg, x);
    } else if (x.isEmpty()) {
      // A subject the pupil already has is not added again, and its row keeps its own DIV, EXENTA
      // and ANULADA.
      if (tiene(y)) continue;
      Record r = t.alumasg->blank();
      r.setValue(kExped, exped);
      r.setValue(kAsig, y);
      r.setValue(QStringLiteral("DIV"), par.Div);
      r.setValue(QStringLiteral("EXENTA"), par.Exenta);
      r.setValue(QStringLiteral("ANULADA"), par.Anulada);
      asg.push_back(r);
      c.plan.Efectos << QStringLiteral("Se añadirá %1.").arg(y);
    } else if (x != y) {
      // The subject itself: its first row becomes the new one, unless the pupil has it already.
      auto primera = std::find_if(asg.begin(), asg.end(),
                                  [&](const Record& r) { return texto(r, kAsig) == x; });
      if (primera != asg.end()) {
        // Here the row of Y stays as it is, the values of the pair are not used, and only the row
        // of X goes. The pupil so ends with one row of Y instead of two.
        if (tiene(y)) {
          asg.erase(primera);
        } else {
          primera->setValue(kAsig, y);
          primera->setValue(QStringLiteral("DIV"), par.Div);
          primera->setValue(QStringLiteral("EXENTA"), par.Exenta);
          primera->setValue(QStringLiteral("ANULADA"), par.Anulada);
        }
      }
      // Grades: those of X replace those of Y evaluation by evaluation.
      int sustituidas = 0, pasadas = 0;
      for (std::size_t i = 0; i < notas.size(); ++i) {
        if (texto(notas[i], kAsig) != x) continue;
        const QString eval = texto(notas[i], QStringLiteral("EXPEDEVAL"));
        for (std::size_t j = 0; j < notas.size(); ++j) {
          if (j != i && texto(notas[j], kAsig) == y &&
              texto(notas[j], QStringLiteral("EXPEDEVAL")) == eval) {
            notas.erase(notas.begin() + std::ptrdiff_t(j));
            // Erasing an earlier element moves the row being handled one place down, and `i` must
            // follow it. With Y at 0 and X at 1 for the same EXPEDEVAL, Y is erased and `i` goes
            // from 1 to 0, where X now stands and is renamed to Y: one replaced, one passed.
            if (j < i) --i;
            ++sustituidas;
            break;
          }
        }
        // The row is renamed only after the search for its rival, and it is renamed whether or not
        // there was one.
        notas[i].setValue(kAsig, y);
        ++pasadas;
      }
      // Absences: a day of X and a day of Y become one row of Y with both counts.
      int dias = 0, sumados = 0;
      for (std::size_t i = 0; i < faltas.size(); ++i) {
        if (texto(faltas[i], kAsig) != x) continue;
        const QString dia = texto(faltas[i], QStringLiteral("EXPEDDIA"));
        double suma = 0;
        for (std::size_t j = 0; j < faltas.size(); ++j) {
          if (j != i && texto(faltas[j], kAsig) == y &&
              texto(faltas[j], QStringLiteral("EXPEDDIA")) == dia) {
            // The count has to be read before the row is erased. For example, 2 in the row of X
            // and 3 in the row of Y on the same EXPEDDIA leave a single row of Y with 5.
            suma = faltas[j].value(QStringLiteral("FALTA")).toDouble();
            faltas.erase(faltas.begin() + std::ptrdiff_t(j));
            // The same shift as in the grades: `i` must go on pointing at the row of X.
            if (j < i) --i;
            ++sumados;
            break;
          }
        }
        faltas[i].setValue(kAsig, y);
        // With nothing to add, FALTA is not written, so an empty value stays empty instead of
        // becoming 0.
        if (suma > 0)
          faltas[i].setValue(QStringLiteral("FALTA"),
                             faltas[i].value(QStringLiteral("FALTA")).toDouble() + suma);
        ++dias;
      }
      QString linea = QStringLiteral("%1 pasa a %2 con %3 notas y %4 filas de faltas.")
                          .arg(x, y)
                          .arg(pasadas)
                          .arg(dias);
      if (sustituidas > 0)
        linea += QStringLiteral(" Se sustituirán %1 notas de %2.").arg(sustituidas).arg(y);
      if (sumados > 0)
        linea += QStringLiteral(" Se sumarán las faltas de %1 días de %2.").arg(sumados).arg(y);
      c.plan.Efectos << linea;
    }
  }

  // aplicaCambio reads these two by position: the number first, the pupil's values second, and the
  // sections from the third line on.
  c.argumentos << exped << QString::fromUtf8(QJsonDocument(valores).toJson(QJsonDocument::Compact));
  auto seccion = [&](const Table& tabla, const QString& nombre, const std::vector<Record>& filas) {
    // The section line is written even when no rows follow it. aplicaCambio insists on finding the
    // three sections, and an empty one means that the pupil ends with no rows in that table.
    c.argumentos << kSeccion + nombre;
    for (const Record& r : filas) c.argumentos << filaATexto(tabla, r);
  };
  seccion(*t.alumasg, QStringLiteral("ALUMASG"), asg);
  seccion(*t.alumnot, QStringLiteral("ALUMNOT"), notas);
  seccion(*t.faltasa, QStringLiteral("FALTASA"), faltas);
  return c;
}

// Brings the pupil to the state described by the lines, without looking at how the tables are now.
// It serves the first run and a resumed one alike.
void aplicaCambio(TablasCambio& t, const QStringList& argumentos) {
  if (argumentos.size() < 2)
    throw core::UserError(QStringLiteral("Cambio de grupo pendiente incompleto"));
  const QString exped = argumentos[0];
  std::map<QString, QStringList> filas;
  QString actual;
  for (qsizetype i = 2; i < argumentos.size(); ++i) {
    // The assignment inside the brackets opens the section and creates its entry, even if no row
    // comes after it. Lines before the first section belong to no table and are dropped.
    if (argumentos[i].startsWith(kSeccion))
      filas[actual = argumentos[i].mid(1)];
    else if (!actual.isEmpty())
      filas[actual] << argumentos[i];
  }
  // Checked before the first write: a missing section would otherwise read as an empty list and
  // delete the pupil's rows in that table.
  if (filas.size() != 3)
    throw core::UserError(QStringLiteral("Cambio de grupo pendiente incompleto"));
  reemplazaFilas(*t.alumasg, exped, filas[QStringLiteral("ALUMASG")]);
  reemplazaFilas(*t.alumnot, exped, filas[QStringLiteral("ALUMNOT")]);
  reemplazaFilas(*t.faltasa, exped, filas[QStringLiteral("FALTASA")]);
  cambiaAlumno(*t.alumnos, exped, objeto(argumentos[1]));
}

// ---------------------------------------------------------------- mass enrolment

struct TablasMatricula {
  // Exclusive from the start, so the rows MatriculaGrupal counts are the ones aplicaMatricula then
  // finds.
  std::unique_ptr<Table> alumnos, alumasg;
  explicit TablasMatricula(const QString& carpeta)
      : alumnos(abre(carpeta, QStringLiteral("ALUMNOS"), OpenMode::Exclusive)),
        alumasg(abre(carpeta, QStringLiteral("ALUMASG"), OpenMode::Exclusive)) {}
};

// The record: the new values of the pupil rows, the subjects ([code, kind] pairs), then one
// record number per line.
void aplicaMatricula(TablasMatricula& t, const QStringList& argumentos) {
  if (argumentos.size() < 2)
    throw core::UserError(QStringLiteral("Matriculación masiva pendiente incompleta"));
  const QJsonObject valores = objeto(argumentos[0]);
  const QJsonArray asignaturas = QJsonDocument::fromJson(argumentos[1].toUtf8()).array();
  QSet<QString> tiene;  // "exped|asig" of the subject rows there
  for (std::uint32_t n = 1; n <= t.alumasg->recordCount(); ++n) {
    if (t.alumasg->isDeleted(n)) continue;
    const Record r = t.alumasg->read(n);
    tiene.insert(texto(r, kExped) + u'|' + texto(r, kAsig));
  }
  for (qsizetype i = 2; i < argumentos.size(); ++i) {
    const QString exped = argumentos[i];
    cambiaAlumno(*t.alumnos, exped, valores);
    for (const QJsonValue& a : asignaturas) {
      const QString cod = a.toArray().at(0).toString(), tipo = a.toArray().at(1).toString();
      // Subjects already there are left untouched. If a pupil has MAT and the list is MAT and LEN,
      // only LEN is appended; a repeated run finds both and appends nothing.
      if (tiene.contains(exped + u'|' + cod)) continue;
      Record r = t.alumasg->blank();
      r.setValue(kExped, exped);
      r.setValue(kAsig, cod);
      r.setValue(QStringLiteral("TIPO"), tipo);
      // Only kind "C" gets a mark in DIV; the other kinds start with it empty.
      r.setValue(QStringLiteral("DIV"),
                 tipo == QLatin1String("C") ? QStringLiteral("#") : QString());
      r.setValue(QStringLiteral("ANULADA"), false);
      t.alumasg->append(r);
      // Keeps the set in step with the table, so a code or a pupil listed twice does not produce a
      // second row.
      tiene.insert(exped + u'|' + cod);
    }
  }
}

// ---------------------------------------------------------------- transfer

// Fields a transferred pupil arrives without: he is enrolled in the destination afterwards.
const QStringList kSinMatricula = {
    QStringLiteral("TURNO"),     QStringLiteral("NIVEL"),      QStringLiteral("CURSO"),
    QStringLiteral("GRUPO"),     QStringLiteral("TNCG"),       QStringLiteral("TNCGAAN"),
    QStringLiteral("OPCION"),    QStringLiteral("PARADA"),     QStringLiteral("COM_TURNO"),
    QStringLiteral("RUTAORD_M"), QStringLiteral("RUTAORD_MV"), QStringLiteral("RUTAORD_T"),
    QStringLiteral("RUTAORD_TV")};
// These are set to 0, whereas the fields of kSinMatricula are left null.
const QStringList kRutasACero = {QStringLiteral("ID_RUTA_M"), QStringLiteral("ID_RUTA_MV"),
                                 QStringLiteral("ID_RUTA_T"), QStringLiteral("ID_RUTA_TV")};

// Both ends of a transfer: the destination is written and therefore exclusive, the origin is the
// current year's folder and is only read.
struct TablasTraspaso {
  std::unique_ptr<Table> alumnos, pagador, fotos;     // destination
  std::unique_ptr<Table> oAlumnos, oPagador, oFotos;  // origin
  TablasTraspaso(const ContextoPrincipal& p, const QString& destino) {
    const QString fotosDestino = QDir(destino).filePath(QStringLiteral("Fotos"));
    // Neither year's photographs through what is planted at their name.
    (void)p.HayCarpeta(fotosDestino, destino);
    // The destination tables are checked before any is opened, so that the user gets a message
    // with the path of the missing one and nothing has been touched.
    for (const QString& f : {rutaTabla(destino, QStringLiteral("ALUMNOS")),
                             rutaTabla(destino, QStringLiteral("PAGADOR")),
                             rutaTabla(fotosDestino, QStringLiteral("FOTOS"))})
      if (!Table::exists(f))
        throw core::UserError(QStringLiteral("¡ATENCIÓN! No existe en Destino el Fichero ") +
                              QDir::toNativeSeparators(f));
    alumnos = abre(destino, QStringLiteral("ALUMNOS"), OpenMode::Exclusive);
    pagador = abre(destino, QStringLiteral("PAGADOR"), OpenMode::Exclusive);
    fotos = abre(fotosDestino, QStringLiteral("FOTOS"), OpenMode::Exclusive, destino, &p.Raiz);
    oAlumnos = abre(p.PathDatos, QStringLiteral("ALUMNOS"), OpenMode::ReadOnly);
    oPagador = abre(p.PathDatos, QStringLiteral("PAGADOR"), OpenMode::ReadOnly);
    oFotos = data::openEngineTable(p.Bases, data::kTavFotos, QStringLiteral("FOTOS"),
                                   {.mode = OpenMode::ReadOnly, .names = &p.Raiz});
  }
};

// Replaces the pupil's rows in the destination by those of the origin. `ajuste` gets the origin
// row and the new one just before it is appended, so what it sets wins over what was copied.
void copiaFilas(const Table& origen, Table& destino, const QString& exped,
                const std::function<void(const Record&, Record&)>& ajuste = {}) {
  // TraspasaAlumnos picks a part only when the destination has no rows for it, so on a first run
  // there is normally nothing to delete. What this removes are the rows of a run cut short, or
  // those of a pupil listed twice.
  for (const Record& r : filasDe(destino, exped)) destino.setDeleted(r.recno(), true);
  for (const Record& o : filasDe(origen, exped)) {
    Record n = destino.blank();
    for (int i = 0; i < destino.fields().size(); ++i) {
      // Fields are matched by name, since the two years' tables may differ: a field missing in the
      // origin stays blank and one missing in the destination is dropped.
      const int j = origen.fieldIndex(destino.fields()[i].name);
      if (j >= 0) n.setValue(i, o.value(j));
    }
    if (ajuste) ajuste(o, n);
    destino.append(n);
  }
}

// The record: the destination folder, then one line per pupil: number and what to copy of him
// ("A" the pupil row, "P" the payers, "F" the photograph).
void aplicaTraspaso(TablasTraspaso& t, const QStringList& argumentos) {
  for (qsizetype i = 1; i < argumentos.size(); ++i) {
    const QString exped = argumentos[i].section(u'|', 0, 0);
    const QString partes = argumentos[i].section(u'|', 1);
    if (partes.contains(u'A'))
      copiaFilas(*t.oAlumnos, *t.alumnos, exped, [](const Record&, Record& n) {
        for (const QString& f : kSinMatricula) n.setValue(f, QVariant());
        for (const QString& f : kRutasACero) n.setValue(f, 0);
        // Has to come last, so that the keys are made from the emptied fields and not from the
        // enrolment in the origin.
        common::EscribeClavesAlumno(n);
      });
    if (partes.contains(u'P')) copiaFilas(*t.oPagador, *t.pagador, exped);
    if (partes.contains(u'F')) copiaFilas(*t.oFotos, *t.fotos, exped);
  }
}

// Tells whether one number stands for the same pupil at both ends. All four fields must agree
// apart from letter case: "ANA" and "Ana" match, "Ana" and "Anna" do not. A field blank on both
// sides counts as equal.
bool mismoAlumno(const Record& a, const Record& b) {
  for (const char* campo : {"DNI", "APELLIDO1", "APELLIDO2", "NOMBRE"}) {
    const QString f = QString::fromLatin1(campo);
    if (texto(a, f).compare(texto(b, f), Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

}  // namespace

QString NombreCompleto(const QString& Apellido1, const QString& Apellido2, const QString& Nombre) {
  return Apellido1.trimmed() + u' ' + Apellido2.trimmed() + QStringLiteral(", ") + Nombre.trimmed();
}

QStringList NivelesDe(const QString& Carpeta) {
  auto t = abre(Carpeta, QStringLiteral("NIVELES"), OpenMode::ReadOnly);
  QStringList out;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
    if (!t->isDeleted(n)) out << texto(t->read(n), QStringLiteral("NIVELES"));
  out.removeAll(QString());
  out.sort();
  out.removeDuplicates();
  return out;
}

QStringList CursosDe(const QString& Carpeta, const QString& Nivel) {
  auto t = abre(Carpeta, QStringLiteral("NIVCUR"), OpenMode::ReadOnly);
  QStringList out;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    if (texto(r, QStringLiteral("NIVEL")) == Nivel.trimmed())
      out << texto(r, QStringLiteral("CURSO"));
  }
  // Blank courses are not filtered out; they end up as a single empty entry at the head of the
  // list.
  out.sort();
  out.removeDuplicates();
  return out;
}

// The groups come from the pupils' own rows, so a group without pupils does not appear.
QStringList GruposDe(const QString& Carpeta, const QString& Turno, const QString& Nivel,
                     const QString& Curso) {
  auto t = abre(Carpeta, QStringLiteral("ALUMNOS"), OpenMode::ReadOnly);
  QStringList out;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    if (texto(r, QStringLiteral("TURNO")) == Turno.trimmed() &&
        texto(r, QStringLiteral("NIVEL")) == Nivel.trimmed() &&
        texto(r, QStringLiteral("CURSO")) == Curso.trimmed())
      out << texto(r, QStringLiteral("GRUPO"));
  }
  out.removeAll(QString());
  out.sort();
  out.removeDuplicates();
  return out;
}

// Each option has its own column in ASIGCUR: option "B" reads OPC_B, and a blank option reads
// OPC_A. The common subjects come first and the optional ones after them, each in stored order;
// rows with another mark are left out.
QStringList AsignaturasOfrecidas(const QString& Carpeta, const QString& NivCur,
                                 const QString& Opcion) {
  auto t = abre(Carpeta, QStringLiteral("ASIGCUR"), OpenMode::ReadOnly);
  const QString columna = QStringLiteral("OPC_") +
                          (Opcion.trimmed().isEmpty() ? QStringLiteral("A") : Opcion.trimmed());
  // An option without a column offers no subjects; it is not an error.
  if (t->fieldIndex(columna) < 0) return {};
  QStringList comunes, optativas;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    if (texto(r, QStringLiteral("NIV_CUR")) != NivCur.trimmed()) continue;
    const QString marca = texto(r, columna);
    if (marca == QLatin1String("O"))
      optativas << texto(r, QStringLiteral("CODASIG"));
    else if (marca.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
      comunes << texto(r, QStringLiteral("CODASIG"));
  }
  return comunes + optativas;
}

// Opens and scans the table on each call, which counts when it is used in a loop. An unknown code
// gives an empty text.
QString NombreAsignatura(const QString& Carpeta, const QString& Codigo) {
  auto t = abre(Carpeta, QStringLiteral("ASIGNOM"), OpenMode::ReadOnly);
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    if (texto(r, QStringLiteral("COD")) == Codigo.trimmed())
      return texto(r, QStringLiteral("ASIGNATURA"));
  }
  return {};
}

// The old file is looked for without regard to letter case, so that on a case-sensitive file
// system no second file differing only in case is left beside the new one. Its contents are lost,
// and whoever has it open must close it first.
QString CreaTablaTrabajo(const QString& Carpeta, const QString& Nombre, const dbf::TableDef& Def) {
  const QString vieja =
      core::findFileNoCase(QDir(Carpeta).filePath(Nombre + QStringLiteral(".DBF")));
  if (!vieja.isEmpty()) Table::remove(vieja);
  const QString ruta = QDir(Carpeta).filePath(Nombre + QStringLiteral(".DBF"));
  Table::create(ruta, Def);
  return ruta;
}

bool TieneNotasOFaltas(const QString& Carpeta, const QString& Exped) {
  const QString e = Exped.trimmed();
  for (const char* tabla : {"FALTASA", "ALUMNOT"})
    if (!filasDe(*abre(Carpeta, QString::fromLatin1(tabla), OpenMode::ReadOnly), e).empty())
      return true;
  return false;
}

// The preview of CambiaDeGrupo, made by the same planea on read-only tables. The data may change
// before the user accepts, so CambiaDeGrupo plans again and does not take this result.
PlanCambioGrupo PlaneaCambioDeGrupo(const ContextoPrincipal& p, const QString& Exped,
                                    const Matricula& Nueva, const QVector<ParAsignaturas>& Pares) {
  const TablasCambio t(p.PathDatos, OpenMode::ReadOnly);
  return planea(t, Exped.trimmed(), Nueva, Pares).plan;
}

PlanCambioGrupo CambiaDeGrupo(ContextoPrincipal& p, const QString& Exped, const Matricula& Nueva,
                              const QVector<ParAsignaturas>& Pares) {
  // Opened exclusively before planning: the plan stores whole rows, and a row changed by someone
  // else between plan and write would be overwritten.
  TablasCambio t(p.PathDatos, OpenMode::Exclusive);
  const Cambio c = planea(t, Exped.trimmed(), Nueva, Pares);
  // Recorded before the first write. If aplicaCambio throws, Terminado is not reached and the work
  // is not marked as done.
  common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoCambioGrupo, c.argumentos, &p.Raiz);
  aplicaCambio(t, c.argumentos);
  trabajo.Terminado();
  return c.plan;
}

// Takes more than the year: a row of this year with any of the four values blank does not count as
// enrolled.
bool EstaMatriculado(int AnoFila, const QString& Nivel, const QString& Curso, const QString& Grupo,
                     const QString& Opcion, int Ano) {
  return AnoFila == Ano && !Nivel.trimmed().isEmpty() && !Curso.trimmed().isEmpty() &&
         !Grupo.trimmed().isEmpty() && !Opcion.trimmed().isEmpty();
}

ResultadoMatriculaGrupal MatriculaGrupal(ContextoPrincipal& p,
                                         const QVector<AlumnoAMatricular>& Alumnos,
                                         const Matricula& Nueva,
                                         const QVector<AsignaturaAMatricular>& Asignaturas) {
  TablasMatricula t(p.PathDatos);
  // Pupils with absences or grades are not enrolled in bulk; these sets are built once and looked
  // up for each pupil below.
  const auto conFaltas =
      expedientesCon(*abre(p.PathDatos, QStringLiteral("FALTASA"), OpenMode::ReadOnly));
  const auto conNotas =
      expedientesCon(*abre(p.PathDatos, QStringLiteral("ALUMNOT"), OpenMode::ReadOnly));

  ResultadoMatriculaGrupal r;
  QJsonObject valores{
      {QStringLiteral("TURNO"), Nueva.Turno},   {QStringLiteral("NIVEL"), Nueva.Nivel},
      {QStringLiteral("CURSO"), Nueva.Curso},   {QStringLiteral("GRUPO"), Nueva.Grupo},
      {QStringLiteral("OPCION"), Nueva.Opcion}, {QStringLiteral("ANO"), p.Ano}};
  QJsonArray asignaturas;
  // Trimmed here because aplicaMatricula compares and writes the codes exactly as they come in the
  // record.
  for (const AsignaturaAMatricular& a : Asignaturas)
    asignaturas.append(QJsonArray{a.Codigo.trimmed(), a.Tipo.trimmed()});
  QStringList argumentos{
      QString::fromUtf8(QJsonDocument(valores).toJson(QJsonDocument::Compact)),
      QString::fromUtf8(QJsonDocument(asignaturas).toJson(QJsonDocument::Compact))};
  QSet<QString> tiene;
  for (std::uint32_t n = 1; n <= t.alumasg->recordCount(); ++n)
    if (!t.alumasg->isDeleted(n)) {
      const Record f = t.alumasg->read(n);
      tiene.insert(texto(f, kExped) + u'|' + texto(f, kAsig));
    }
  for (const AlumnoAMatricular& a : Alumnos) {
    const QString e = a.Exped.trimmed();
    const auto fila = filaAlumno(*t.alumnos, e);
    if (!fila) {
      ++r.NoEncontrados;
      continue;
    }
    // Nothing of this pupil is changed. His name goes back to the caller and his number stays out
    // of the record.
    if (conFaltas.contains(e) || conNotas.contains(e)) {
      r.ConNotasOFaltas << a.Nombre;
      continue;
    }
    ++r.Matriculados;
    // The row still holds its old values, as nothing is written until the loop is over. These
    // pupils are enrolled again all the same; the count only informs.
    if (EstaMatriculado(
            fila->value(QStringLiteral("ANO")).toInt(), texto(*fila, QStringLiteral("NIVEL")),
            texto(*fila, QStringLiteral("CURSO")), texto(*fila, QStringLiteral("GRUPO")),
            texto(*fila, QStringLiteral("OPCION")), p.Ano))
      ++r.YaMatriculados;
    for (const AsignaturaAMatricular& s : Asignaturas)
      r.AsignaturasAnadidas += !tiene.contains(e + u'|' + s.Codigo.trimmed());
    argumentos << e;
  }
  // No work is recorded when there is nobody to enrol.
  if (r.Matriculados == 0) return r;
  common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoMatriculaGrupal, argumentos, &p.Raiz);
  aplicaMatricula(t, argumentos);
  trabajo.Terminado();
  return r;
}

// Gives one result for each number asked for, in the same order, including those not copied. The
// states and parts are decided for the whole list before anything is written.
QVector<AlumnoTraspasado> TraspasaAlumnos(ContextoPrincipal& p, const QString& Destino,
                                          const QStringList& Expedientes) {
  TablasTraspaso t(p, Destino);
  QVector<AlumnoTraspasado> out;
  // The destination's folder as the record carries it: below the installation.
  QStringList argumentos{common::CarpetaParaRegistro(p, Destino)};
  for (const QString& exped : Expedientes) {
    AlumnoTraspasado a;
    a.Exped = exped.trimmed();
    const auto origen = filaAlumno(*t.oAlumnos, a.Exped);
    const auto destino = filaAlumno(*t.alumnos, a.Exped);
    if (!origen) {
      a.Estado = EstadoTraspaso::NoEncontrado;
    } else if (destino && !mismoAlumno(*origen, *destino)) {
      a.Estado = EstadoTraspaso::Choque;
    } else {
      a.Estado = destino ? EstadoTraspaso::YaExistia : EstadoTraspaso::Copiado;
      // Payers, and the photograph below, are copied only where the destination has none and the
      // origin has some. A pupil already there with payers but no photograph gives "123|F"; if he
      // lacks nothing, he gets no line.
      a.Pagadores = filasDe(*t.pagador, a.Exped).empty() && !filasDe(*t.oPagador, a.Exped).empty();
      a.Foto = filasDe(*t.fotos, a.Exped).empty() && !filasDe(*t.oFotos, a.Exped).empty();
      const QString partes = QString(destino ? QString() : QStringLiteral("A")) +
                             (a.Pagadores ? QStringLiteral("P") : QString()) +
                             (a.Foto ? QStringLiteral("F") : QString());
      if (!partes.isEmpty()) argumentos << a.Exped + u'|' + partes;
    }
    out << a;
  }
  // The first line is the folder, so a size of 1 means that there is nothing to copy.
  if (argumentos.size() > 1) {
    common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoTraspaso, argumentos, &p.Raiz);
    aplicaTraspaso(t, argumentos);
    trabajo.Terminado();
  }
  return out;
}

// Each handler opens its tables anew, in the same modes as the first run, and hands the recorded
// lines to the same aplica function. Nothing is planned again, as the tables may already be half
// written.
void registrarTrabajosMatricula(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoCambioGrupo, [](ContextoPrincipal& p, const QStringList& argumentos) {
    TablasCambio t(p.PathDatos, OpenMode::Exclusive);
    aplicaCambio(t, argumentos);
  });
  registro.trabajo(kTrabajoMatriculaGrupal,
                   [](ContextoPrincipal& p, const QStringList& argumentos) {
                     TablasMatricula t(p.PathDatos);
                     aplicaMatricula(t, argumentos);
                   });
  registro.trabajo(kTrabajoTraspaso, [](ContextoPrincipal& p, const QStringList& argumentos) {
    if (argumentos.isEmpty())
      throw core::UserError(QStringLiteral("Traspaso pendiente sin carpeta de destino"));
    TablasTraspaso t(p, common::CarpetaDeRegistro(p, argumentos.first()));
    aplicaTraspaso(t, argumentos);
  });
}

void MarcaTodas(data::TableDataset* Tabla, const QString& Campo, bool Valor) {
  if (!Tabla) return;
  Tabla->checkBrowseMode();
  for (bool hay = Tabla->first(); hay && !Tabla->eof(); hay = Tabla->next()) {
    Tabla->edit();
    Tabla->field(Campo)->setValue(Valor);
    Tabla->post();
  }
  // The loop leaves the cursor past the last row; this brings it back to the first.
  Tabla->first();
}

QComboBox* ListaSeleccion(QWidget* Padre, const char* Nombre, int Ancho) {
  auto* c = new QComboBox(Padre);
  c->setObjectName(QString::fromLatin1(Nombre));
  c->setMinimumWidth(Ancho);
  return c;
}

QLineEdit* EdicionTurno(QWidget* Padre, const char* Nombre) {
  auto* e = new QLineEdit(Padre);
  e->setObjectName(QString::fromLatin1(Nombre));
  e->setMaxLength(1);
  e->setMaximumWidth(40);
  // textEdited is sent for what the user types and not for setText, so putting the text in
  // capitals here does not call the handler again.
  QObject::connect(e, &QLineEdit::textEdited, e,
                   [e](const QString& t) { e->setText(t.toUpper()); });
  return e;
}

dbf::TagDef TagDeCampo(const QString& Campo) {
  return common::makeTag(Campo, Campo, false, false);
}

// Empties a form's work table by making it anew. `Tabla` is the caller's own pointer and is
// replaced; anything else that kept the old dataset must be given the new one.
void ReabreTablaTrabajo(common::ContextoPrincipal& p, QObject* Form, data::TableDataset*& Tabla,
                        const QString& Nombre, const dbf::TableDef& Def, const QString& Orden) {
  delete Tabla;
  // The old dataset is closed first to free its file. If creating or opening the new one throws,
  // the caller is left with a null pointer instead of one to a deleted object.
  Tabla = nullptr;
  CreaTablaTrabajo(p.PathTerminal, Nombre, Def);
  Tabla = data::TableDataset::openOn(&p.Bases, Form, data::kTavTerminal, Nombre, Orden);
}

void RellenaLista(QComboBox* Caja, const QStringList& Valores) {
  const QString antes = Caja->currentText();
  // Signals stay blocked until the function returns, so refilling does not set off the handlers of
  // the list; a caller who needs them to react must do it himself.
  const QSignalBlocker b(Caja);
  Caja->clear();
  Caja->addItem(QString());
  Caja->addItems(Valores);
  // Keeps the earlier choice if it is still among the values. Otherwise findText gives -1, which
  // becomes 0, the blank entry added above.
  Caja->setCurrentIndex(std::max(0, Caja->findText(antes)));
}

}  // namespace tav::pupils
