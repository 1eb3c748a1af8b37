/*
 * Holds the rules for typing, showing, creating and averaging a pupil's grades. The lists come
 * first: enrolment and grade codes are loaded into ListasNotas, and the June list is then built
 * from both. ReglasNotas carries those lists to the validators hooked on the datasets and to the
 * cell colours, so typing and painting judge a grade by the same data. Rows of an evaluation are
 * created under file locks and taken back if a step fails. The average reads scale 1 and skips
 * exempt and convalidated subjects.
 */
#include "NucleoNotas.h"

#include <QDir>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/Accesos.h"
#include "common/Clipper.h"
#include "core/FileLock.h"
#include "core/Formats.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/GridModel.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::TableDataset;

namespace {

const QString kAlumnot = QStringLiteral("ALUMNOT");
const QString kAlumnotp = QStringLiteral("ALUMNOTP");
const QString kAlumobs = QStringLiteral("ALUMOBS");
const QString kExpedEval = QStringLiteral("EXPEDEVAL");
const QString kExped = QStringLiteral("EXPED");
const QString kAsig = QStringLiteral("ASIG");
const QString kCurso = QStringLiteral("CURSO");
const QString kObs = QStringLiteral("OBS");

// The platform's string-list search: an equal string, without regard to case.
bool enLista(const QStringList& lista, const QString& valor) {
  return lista.contains(valor, Qt::CaseInsensitive);
}

// Empty or a single blank: no code at all.
bool sinCodigo(const QString& valor) { return valor.isEmpty() || valor == QLatin1String(" "); }

// A number as the general float format writes it: up to 15 significant digits, decimal comma.
QString formatoGeneral(double valor) {
  // 6.5 becomes "6,5" and 7 becomes "7", with no trailing zeros.
  return QString::number(valor, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Takes a copy of the subjects already stored under the key, so that a caller can append rows
// afterwards without the new ones entering the comparison.
QStringList asignaturasDeClave(TableDataset& ds, const QString& clave) {
  QStringList asignaturas;
  for (TableDataset& fila : data::walk(ds, kExpedEval, clave))
    asignaturas << data::text(fila, kAsig);
  return asignaturas;
}

void apruebanEnJunio(TableDataset& ds, const QString& clave, const EscalaNotas& escala,
                     QStringList& lista) {
  // Emptied here, so a second call replaces the earlier result instead of adding to it.
  lista.clear();
  for (TableDataset& fila : data::walk(ds, kExpedEval, clave))
    if (escala.aprueba(data::text(fila, QStringLiteral("NOT1")))) lista << data::text(fila, kAsig);
}

}  // namespace

// ---- keys ----

QString ClaveExpedEval(const QString& exped, const QString& claveEval) {
  // The record number takes a fixed six characters, so the evaluation key starts at the same
  // place: "123" and "1" give "123   1".
  return PadR(exped, 6) + AllTrim(claveEval);
}

// Both sides are trimmed, so a key read with its padding, "1  ", equals "1".
bool MismaEvaluacion(const QString& a, const QString& b) { return AllTrim(a) == AllTrim(b); }

// Goes through the whole table and keeps the last row of each type, so with two "O" rows for a
// level the chosen order decides which key stays. A type the level lacks leaves its field in
// `claves` as the caller passed it.
void TomaClavesEvaluacion(const data::Databases& bases, const QString& nivel,
                          ClavesEvaluacion& claves, OrdenEvaluaciones orden) {
  auto evaluaciones = data::openTable(
      bases, data::kTavDatos, QStringLiteral("EVALUACI"),
      orden == OrdenEvaluaciones::PorClave ? QStringLiteral("CLAVE") : QStringLiteral("NIVEL"));
  const QString buscado = AllTrim(nivel);
  evaluaciones->forEachRow([&] {
    if (data::text(*evaluaciones, QStringLiteral("NIVEL")) != buscado) return true;
    const QString tipo = data::text(*evaluaciones, QStringLiteral("TIPO"));
    const QString clave = AllTrim(evaluaciones->field(QStringLiteral("CLAVE"))->asString());
    if (tipo == QLatin1String("O")) claves.ClaveEvalOrdinaria = clave;
    if (tipo == QLatin1String("E")) claves.ClaveEvalExtraordinaria = clave;
    return true;
  });
}

// ---- open flags ----

bool EstadoEvaluacion::columnaEscribible(int n, bool soloLectura) const {
  if (!tablasEscribibles(soloLectura)) return false;
  // The last grade column follows ABRERECUP and the ones before it follow ABRENOTA.
  return n == kTiposNota ? abreRecup : abreNota;
}

// Without a row in EVALDATE the state goes back as constructed, with `definida` not set here;
// callers can tell that apart from an evaluation that exists but is closed.
EstadoEvaluacion LeeEstadoEvaluacion(const data::Databases& bases, const QString& nivel,
                                     const QString& claveEval, const QString& curso) {
  EstadoEvaluacion estado;
  auto fechas = data::openTable(bases, data::kTavDatos, QStringLiteral("EVALDATE"),
                                QStringLiteral("NIVEVALCUR"));
  // The whole width of the key, so that course "1" does not find course "12".
  const QString clave = PadR(PadR(nivel, 5) + PadR(claveEval, 3) + curso, 11);
  // Level takes 5 characters and evaluation 3, which leaves 3 of the 11 for the course: "1" is
  // searched as "1  ".
  if (!fechas->findKey(clave)) return estado;
  estado.definida = true;
  estado.fecha = fechas->field(QStringLiteral("FECHA"))->asDate();
  estado.abreNota = fechas->field(QStringLiteral("ABRENOTA"))->asBoolean();
  estado.abreRecup = fechas->field(QStringLiteral("ABRERECUP"))->asBoolean();
  return estado;
}

void AplicaEstadoEvaluacion(const EstadoEvaluacion& estado, bool soloLectura, TableDataset* alumnot,
                            TableDataset* alumnotp, TableDataset* alumobs) {
  const bool soloLecturaTablas = !estado.tablasEscribibles(soloLectura);
  for (TableDataset* ds : {alumnot, alumnotp, alumobs}) {
    // A table already in the wanted mode is left open, which spares a close and reopen.
    if (!ds || ds->isReadOnly() == soloLecturaTablas) continue;
    const bool abierta = ds->isActive();
    // The mode is changed with the table closed, and a table that was closed on entry stays
    // closed.
    if (abierta) ds->close();
    ds->setReadOnly(soloLecturaTablas);
    if (abierta) ds->open();
  }
  // Runs also for tables the loop above skipped: the table's mode may be unchanged while the
  // rights of a single column differ. ALUMOBS has no part here, as it holds no NOT columns to set.
  for (TableDataset* ds : {alumnot, alumnotp}) {
    if (!ds) continue;
    for (int n = 1; n <= kTiposNota; ++n)
      if (data::Field* f = ds->findField(QStringLiteral("NOT%1").arg(n)))
        f->setReadOnly(!estado.columnaEscribible(n, soloLectura));
  }
}

// ---- scales and lists ----

int EscalaNotas::indice(const QString& codigo) const {
  // The position found is shared by the scale's parallel lists, so the result also serves to read
  // the abbreviation, the pass mark and, in scale 1, the value. With a repeated code the first one
  // wins.
  for (int i = 0; i < codigos.size(); ++i)
    if (codigos[i].compare(codigo, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool EscalaNotas::aprueba(const QString& codigo) const {
  const int i = indice(codigo);
  // An unknown code gives false here and in suspende too, so "not passed" must not be read as
  // "failed".
  return i >= 0 && aprobadas.value(i) == QLatin1String("S");
}

bool EscalaNotas::suspende(const QString& codigo) const {
  const int i = indice(codigo);
  return i >= 0 && aprobadas.value(i) == QLatin1String("N");
}

// The lists are matched by position, so they are emptied together.
void EscalaNotas::vaciar() {
  codigos.clear();
  abreviaturas.clear();
  aprobadas.clear();
  valores.clear();
}

const EscalaNotas& ListasNotas::escala(int n) const {
  // A number out of range is brought to the nearest scale: 0 gives the first one, and a number
  // above kTiposNota the last.
  return escalas.at(std::size_t(std::clamp(n, 1, kTiposNota) - 1));
}

bool ListasNotas::exenta(const QString& asig) const { return enLista(ListaAsigExentas, asig); }

bool ListasNotas::convalidada(const QString& asig) const {
  return enLista(ListaAsigConvalidadas, asig);
}

void CreaListaAsigMatricula(const data::Databases& bases, const QString& exped,
                            const QString& nivel, const QString& curso, ListasNotas& listas) {
  // Starts from empty lists, so nothing of the pupil loaded before remains.
  listas.ListaAsigMatricula.clear();
  listas.ListaAsigExentas.clear();
  listas.ListaAsigConvalidadas.clear();
  listas.ListaAsigPendientes.clear();

  auto asignaturas = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASG"), kExped);
  auto plan = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                              QStringLiteral("NIVCURASIG"));
  const QString nivCur = core::trimRight(nivel) + core::trimRight(curso);
  QStringList ordenadas;
  for (TableDataset& fila : data::walk(*asignaturas, kExped, exped)) {
    const QString asig = data::text(fila, kAsig);
    // A null result, when the plan has no such subject, is handled just below.
    const QVariant orden =
        plan->lookup(QStringLiteral("NIVCURASIG"), nivCur + asig, QStringLiteral("ORDEN"));
    // ORDEN read as text; a subject outside the plan (or without an order) sorts first.
    const QString prefijo = common::Clipper::Right(
        QStringLiteral("00") + (orden.isNull() ? QString() : formatoGeneral(orden.toDouble())), 2);
    // The order becomes a two-character prefix that sorts as text: 3 gives "03", 12 gives "12",
    // and no order gives "00". Without the leading zero, "12" would come before "3".
    ordenadas << prefijo + asig;
    const QString exenta = data::text(fila, QStringLiteral("EXENTA"));
    if (exenta == QLatin1String("E")) listas.ListaAsigExentas << asig;
    if (exenta == QLatin1String("C")) listas.ListaAsigConvalidadas << asig;
  }
  // Subjects with the same order fall back to the order of their codes, since the code follows the
  // prefix in the compared text.
  std::sort(ordenadas.begin(), ordenadas.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  // Drops the two-character prefix, leaving the subject code.
  for (const QString& o : ordenadas) listas.ListaAsigMatricula << o.mid(2);

  auto pendientes = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASGP"), kExped);
  // Each entry is the subject padded to four characters followed by its course, such as "MAT 1".
  // CreaFilasEvaluacion cuts it at the same place, so the width must change in both.
  for (TableDataset& fila : data::walk(*pendientes, kExped, exped))
    listas.ListaAsigPendientes << PadR(data::text(fila, kAsig), 4) + data::text(fila, kCurso);
}

void CreaListasCodigosNotas(const data::Databases& bases, const QString& nivel,
                            ListasNotas& listas) {
  for (EscalaNotas& e : listas.escalas) e.vaciar();
  listas.ListaCodigosObs.clear();

  auto notas =
      data::openTable(bases, data::kTavDatos, QStringLiteral("NOTAS"), QStringLiteral("NIVEL"));
  for (TableDataset& fila : data::walk(*notas, QStringLiteral("NIVEL"), AllTrim(nivel))) {
    const QString tipo = data::text(fila, QStringLiteral("TIPO"));
    // An empty TIPO is skipped, whereas text that is not a whole number stops the load with an
    // error; a number without a scale is skipped as well.
    if (tipo.isEmpty()) continue;
    bool entero = false;
    const int n = tipo.trimmed().toInt(&entero);
    if (!entero)
      throw common::Clipper::ConvertError(
          QStringLiteral("'%1' no es un valor entero válido").arg(tipo));
    if (n < 1 || n > kTiposNota) continue;
    // Types count from 1 and the array from 0. One entry goes to each list per row, which keeps
    // their positions aligned.
    EscalaNotas& e = listas.escalas[std::size_t(n - 1)];
    e.codigos << data::text(fila, QStringLiteral("CLAVE"));
    e.abreviaturas << data::text(fila, QStringLiteral("ABREVNOTA"));
    e.aprobadas << (fila.field(QStringLiteral("APROBADA"))->asBoolean() ? QStringLiteral("S")
                                                                        : QStringLiteral("N"));
    // Values are kept for scale 1 alone, the one the average reads. They are stored as text with a
    // decimal comma and turned back into numbers in sumaFila.
    if (n == 1) e.valores << formatoGeneral(fila.field(QStringLiteral("VALOR"))->asFloat());
  }

  auto observaciones = data::openTable(bases, data::kTavDatos, QStringLiteral("OBSERVAC"), {});
  // Observation codes are not filtered by level: the whole table enters the list.
  observaciones->forEachRow([&] {
    listas.ListaCodigosObs << data::text(*observaciones, QStringLiteral("ABREVOBS"));
    return true;
  });
}

// Needs scale 1 and the pending list already loaded, by CreaListasCodigosNotas and
// CreaListaAsigMatricula; with an empty scale no code counts as a pass. `clave` is the full pupil
// and evaluation key of the rows to look at.
void CrearListasAsigAprobJunio(const data::Databases& bases, const QString& clave,
                               ListasNotas& listas) {
  listas.ListaAsigAprobJunio.clear();
  listas.ListaAsigPtesAprobJunio.clear();
  auto notas = data::openTable(bases, data::kTavDatos, kAlumnot, kExpedEval);
  apruebanEnJunio(*notas, AllTrim(clave), listas.escala(1), listas.ListaAsigAprobJunio);
  // With nothing pending ALUMNOTP is not opened, and its list stays empty as cleared above.
  if (listas.ListaAsigPendientes.isEmpty()) return;
  auto pendientes = data::openTable(bases, data::kTavDatos, kAlumnotp, kExpedEval);
  apruebanEnJunio(*pendientes, AllTrim(clave), listas.escala(1), listas.ListaAsigPtesAprobJunio);
}

// ---- the tests of a typed value ----

namespace {

// The order every test of ALUMNOT follows: a normal subject tests the code (after the June test
// of the extraordinary evaluation); an exempt or convalidated one takes no code at all.
void compruebaAlumnot(const ReglasNotas& reglas, const QString& asig, bool hayCodigo, bool valido,
                      const QString& mensajeNoValido, bool hayValor) {
  const ListasNotas& l = reglas.listas;
  if (!l.exenta(asig) && !l.convalidada(asig)) {
    // An empty value passes before the June test, so a grade can be blanked even in a subject
    // passed in June.
    if (!hayCodigo) return;
    // Tested ahead of the code itself, so a wrong code in a subject passed in June is reported as
    // passed in June.
    if (reglas.extraordinaria && enLista(l.ListaAsigAprobJunio, asig))
      throw data::ValidationError(kAprobadaEnJunio);
    if (!valido) throw data::ValidationError(mensajeNoValido);
    return;
  }
  // Here it is enough that something was typed, whether or not the scale knows it; an empty value
  // is accepted.
  if (hayValor && l.exenta(asig)) throw data::ValidationError(kConExencion);
  if (hayValor && l.convalidada(asig)) throw data::ValidationError(kConvalidada);
}

}  // namespace

void CompruebaNota(const ReglasNotas& reglas, int n, const QString& valor, const QString& asig) {
  // One flag serves as both `hayCodigo` and `hayValor`, so a single blank counts as nothing typed
  // even in an exempt subject.
  const bool hayCodigo = !sinCodigo(valor);
  compruebaAlumnot(reglas, asig, hayCodigo, reglas.listas.escala(n).contiene(valor),
                   kCodigoNoValido, hayCodigo);
}

void CompruebaObs(const ReglasNotas& reglas, const QString& valor, const QString& asig) {
  const QString codigo = AllTrim(valor);
  // The code is trimmed for the search, but `hayValor` looks at the raw text: blanks alone pass in
  // a normal subject and are refused in an exempt or convalidated one.
  compruebaAlumnot(reglas, asig, !codigo.isEmpty(), enLista(reglas.listas.ListaCodigosObs, codigo),
                   kCodigoObsNoValido, !valor.isEmpty());
}

void CompruebaNotaPendiente(const ReglasNotas& reglas, int n, const QString& valor,
                            const QString& asig) {
  // Pending subjects have no exemption test, and June passes are looked up in their own list, so
  // passing the current course's subject does not block the pending one of the same code.
  if (sinCodigo(valor)) return;
  if (reglas.extraordinaria && enLista(reglas.listas.ListaAsigPtesAprobJunio, asig))
    throw data::ValidationError(kAprobadaEnJunio);
  if (!reglas.listas.escala(n).contiene(valor)) throw data::ValidationError(kCodigoNoValido);
}

bool AsignaturaAutorizada(const ReglasNotas& reglas, const QString& asig) {
  return common::AsignacionPermitida(reglas.ListaProfAsig, reglas.turno, reglas.nivel,
                                     reglas.curso, reglas.grupo, asig);
}

void CompruebaAutorizacion(const ReglasNotas& reglas, const QString& asig) {
  if (!AsignaturaAutorizada(reglas, asig)) throw data::ValidationError(kNoAutorizadoEditar);
}

int ColumnaNota(const QString& campo) {
  const QString c = campo.trimmed().toUpper();
  // Exactly four characters are asked for, which keeps NOTAMEDIA out; " not1 " gives 1, while
  // "NOTA" gives 0 because its last character is no digit.
  if (c.size() != 4 || !c.startsWith(QLatin1String("NOT"))) return 0;
  const int n = c.at(3).digitValue();
  return n >= 1 && n <= kTiposNota ? n : 0;
}

void CompruebaValorAlumnot(const ReglasNotas& reglas, const QString& campo, const QString& valor,
                           const QString& asig) {
  // Authorization is tested before the value and for whatever column is given; columns other than
  // NOTn and OBS get no further test.
  CompruebaAutorizacion(reglas, asig);
  if (const int n = ColumnaNota(campo))
    CompruebaNota(reglas, n, valor, asig);
  else if (campo.compare(kObs, Qt::CaseInsensitive) == 0)
    CompruebaObs(reglas, valor, asig);
}

// The handlers keep a reference to `reglas`, so it must outlive their use by the dataset. In
// return, lists reloaded into the same object take effect without connecting again.
void ConectaValidacionAlumnot(TableDataset& alumnot, const ReglasNotas& reglas) {
  // The extra turn after the grade columns is for OBS.
  for (int n = 1; n <= kTiposNota + 1; ++n) {
    const QString campo = n <= kTiposNota ? QStringLiteral("NOT%1").arg(n) : kObs;
    if (data::Field* f = alumnot.findField(campo))
      f->addValidator([&reglas](data::Field& f) {
        CompruebaValorAlumnot(reglas, f.name(), f.asString(), data::text(f.dataset(), kAsig));
      });
  }
  // The handler already set is kept and runs first. Calling this function twice on one dataset
  // would stack the tests, and assigning beforeEdit afterwards would drop them.
  auto antesEditar = std::move(alumnot.beforeEdit);
  alumnot.beforeEdit = [&reglas, antesEditar](TableDataset& ds) {
    if (antesEditar) antesEditar(ds);
    CompruebaAutorizacion(reglas, data::text(ds, kAsig));
  };
  // A changed row (not a new one) of a subject the teacher may not change is let go unwritten.
  auto antesGuardar = std::move(alumnot.beforePost);
  alumnot.beforePost = [&reglas, antesGuardar](TableDataset& ds) {
    if (antesGuardar) antesGuardar(ds);
    if (ds.state() != data::DatasetState::Edit ||
        AsignaturaAutorizada(reglas, data::text(ds, kAsig)))
      return;
    // Cancelled before throwing, so the dataset is not left in edit state with the refused change.
    ds.cancel();
    throw data::ValidationError(kNoAutorizadoGuardar);
  };
}

void ConectaValidacionAlumnotp(TableDataset& alumnotp, const ReglasNotas& reglas) {
  // `n` is captured by value because the loop variable changes before the validator runs; `reglas`
  // stays a reference and must outlive it.
  for (int n = 1; n <= kTiposNota; ++n)
    if (data::Field* f = alumnotp.findField(QStringLiteral("NOT%1").arg(n)))
      f->addValidator([&reglas, n](data::Field& f) {
        CompruebaNotaPendiente(reglas, n, f.asString(), data::text(f.dataset(), kAsig));
      });
}

// ---- display and colour ----

QString TextoNota(const ListasNotas& listas, int n, const QString& valor) {
  if (sinCodigo(valor)) return QString();
  const EscalaNotas& e = listas.escala(n);
  const int i = e.indice(valor);
  // A stored code that the scale does not have shows as "ERR", so that it is not mistaken for an
  // empty grade.
  return i < 0 ? QStringLiteral("ERR") : e.abreviaturas.value(i);
}

void PintaCelda(const ColorCelda& color, ui::CellStyle& estilo) {
  // Sets just the colours asked for; with both flags off the style given by the caller is
  // untouched.
  if (color.fondoBoton) estilo.background = QGuiApplication::palette().color(QPalette::Button);
  if (color.textoRojo) estilo.foreground = QColor(Qt::red);
}

namespace {

// A subject passed in June, in the extraordinary evaluation: never red, and greyed except in the
// highlighted cell. Otherwise a failing code of the cell's scale is red.
ColorCelda colorNota(const ReglasNotas& reglas, const QStringList& aprobadasJunio,
                     const QString& campo, const QString& valor, const QString& asig,
                     bool resaltada, ColorCelda c) {
  if (reglas.extraordinaria && enLista(aprobadasJunio, asig)) {
    if (!resaltada) c.fondoBoton = true;
    return c;
  }
  // Columns other than NOTn give 0 and keep the flag they came with, so the subject name or the
  // observation is not painted red here.
  if (const int n = ColumnaNota(campo)) c.textoRojo = reglas.listas.escala(n).suspende(valor);
  return c;
}

}  // namespace

ColorCelda ColorCeldaAlumnot(const ReglasNotas& reglas, const QString& campo, const QString& valor,
                             const QString& asig, bool resaltada) {
  ColorCelda c;
  // Decided before colorNota, so these cells are grey even when highlighted, and a failing code in
  // them can still turn red.
  c.fondoBoton = reglas.listas.exenta(asig) || reglas.listas.convalidada(asig) ||
                 !AsignaturaAutorizada(reglas, asig);
  return colorNota(reglas, reglas.listas.ListaAsigAprobJunio, campo, valor, asig, resaltada, c);
}

ColorCelda ColorCeldaAlumnotp(const ReglasNotas& reglas, const QString& campo, const QString& valor,
                              const QString& asig, bool resaltada) {
  return colorNota(reglas, reglas.listas.ListaAsigPtesAprobJunio, campo, valor, asig, resaltada,
                   {});
}

// ---- rows of an evaluation ----

int CreaFilasEvaluacion(const data::Databases& bases, const QString& exped,
                        const QString& claveEval, const QDate& fecha, const ListasNotas& listas) {
  const QString clave = ClaveExpedEval(exped, claveEval);
  // Another workstation opening the same pupil must not find the same rows missing and append
  // them twice: the three tables are looked at and written under their locks, always taken in
  // this order.
  std::unique_ptr<core::FileLock> bloqueos[] = {BloqueaTablaNotas(bases, kAlumnot),
                                                BloqueaTablaNotas(bases, kAlumnotp),
                                                BloqueaTablaNotas(bases, kAlumobs)};
  // Every table is opened before anything is written.
  auto notas =
      data::openTable(bases, data::kTavDatos, kAlumnot, kExpedEval, data::Access::Writable);
  // Declared after the locks, the datasets are destroyed before them, so the tables are closed
  // while the locks are still held.
  auto pendientes =
      data::openTable(bases, data::kTavDatos, kAlumnotp, kExpedEval, data::Access::Writable);
  auto ficha =
      data::openTable(bases, data::kTavDatos, kAlumobs, kExpedEval, data::Access::Writable);

  // Remembers the rows added, by table and record number, for the undo in the catch block and for
  // the count returned.
  std::vector<std::pair<TableDataset*, std::uint32_t>> nuevas;
  auto nueva = [&](TableDataset& ds, const QString& asig, const QString* curso) {
    ds.append();
    ds.field(kExpedEval)->setValue(clave);
    ds.field(kExped)->setValue(exped);
    ds.field(kAsig)->setValue(asig);
    if (curso) ds.field(kCurso)->setValue(*curso);
    ds.post();
    // Noted after the post, once the row has its record number; a row that fails before this point
    // is dealt with by cancelling.
    nuevas.emplace_back(&ds, ds.recno());
  };
  try {
    const QStringList conNotas = asignaturasDeClave(*notas, clave);
    for (const QString& asig : listas.ListaAsigMatricula)
      if (!enLista(conNotas, asig)) nueva(*notas, asig, nullptr);

    // Rows appended in this pass are not looked at again: a subject pending from two courses
    // gets one row for each.
    const QStringList conNotasP = asignaturasDeClave(*pendientes, clave);
    for (const QString& entrada : listas.ListaAsigPendientes) {
      // "MAT 1" splits into subject "MAT" and course "1".
      const QString asig = AllTrim(entrada.left(4));
      const QString curso = entrada.mid(4);
      if (!enLista(conNotasP, asig)) nueva(*pendientes, asig, &curso);
    }

    // The date branch below works on the current row of `ficha`, so this search has to leave it on
    // the row found.
    const bool hallada = !data::walk(*ficha, kExpedEval, clave).empty();
    if (!hallada) {
      ficha->append();
      ficha->field(kExpedEval)->setValue(clave);
      ficha->field(kExped)->setValue(exped);
      if (fecha.isValid()) ficha->field(QStringLiteral("FECHA"))->setValue(fecha);
      ficha->post();
      nuevas.emplace_back(ficha.get(), ficha->recno());
    } else if (ficha->field(QStringLiteral("FECHA"))->isNull() && fecha.isValid()) {
      // Fills an empty date and leaves an existing one alone. It is the last write, so no later
      // step can fail and require this change to be undone.
      ficha->edit();
      ficha->field(QStringLiteral("FECHA"))->setValue(fecha);
      ficha->post();
    }
  } catch (...) {
    // Goes backwards, newest row first, and cancels an unfinished edit before moving to the row to
    // remove.
    for (auto it = nuevas.rbegin(); it != nuevas.rend(); ++it) {
      TableDataset& ds = *it->first;
      if (ds.isEditing()) ds.cancel();
      if (ds.gotoBookmark(it->second)) ds.remove();
    }
    // Covers a table whose append failed before a row of it was noted, which the loop above does
    // not visit.
    for (TableDataset* ds : {notas.get(), pendientes.get(), ficha.get()})
      if (ds->isEditing()) ds->cancel();
    throw;
  }
  // Counts rows added, the card included; filling in a missing date does not count.
  return int(nuevas.size());
}

// ---- writing from several workstations ----

std::unique_ptr<core::FileLock> BloqueaTablaNotas(const data::Databases& bases,
                                                  const QString& tabla, int esperaMs) {
  // The name is put in capitals so that callers writing the table differently ask for the same
  // lock file. The lock lasts as long as the returned object, so the caller must hold it until the
  // writing ends.
  auto bloqueo = std::make_unique<core::FileLock>(
      QDir(bases.folderFor(data::kTavDatos)).filePath(tabla.toUpper() + QStringLiteral(".LCK")));
  if (bloqueo->tryLock(esperaMs) != core::FileLock::Result::Locked)
    throw core::UserError(QStringLiteral(
        "Las calificaciones se están guardando en otro puesto. Inténtelo de nuevo."));
  return bloqueo;
}

// ---- the average ----

QString TextoNotaMedia(float suma, int cuenta) {
  // With no grade counted the text is fixed, which also avoids dividing by zero.
  if (cuenta <= 0) return QStringLiteral(" 0,00");
  const float media = suma / float(cuenta);
  // Cut to five characters, not rounded: 20 over 3 gives "6,666", and 13 over 2 gives "6,5".
  return formatoGeneral(double(media)).left(5);
}

namespace {

// Adds the value of one row's NOT1 when the subject counts and the code is in scale 1.
void sumaFila(const ListasNotas& listas, const QString& asig, const QString& nota, float& suma,
              int& cuenta) {
  if (listas.exenta(asig) || listas.convalidada(asig)) return;
  const EscalaNotas& e = listas.escala(1);
  const int i = e.indice(nota);
  // Empty and unknown codes add neither to the sum nor to the count, so they do not lower the
  // average.
  if (i < 0) return;
  suma += float(core::parseNumber(e.valores.value(i)));
  ++cuenta;
}

}  // namespace

// Works on the rows of a dataset the caller already has, so it must hold a single pupil and
// evaluation; the overload below reads them from the table by key.
QString CalculaNota(const TableDataset& alumnot, const ListasNotas& listas) {
  float suma = 0;
  int cuenta = 0;
  alumnot.forEachRow([&] {
    sumaFila(listas, data::text(alumnot, kAsig), data::text(alumnot, QStringLiteral("NOT1")), suma,
             cuenta);
    return true;
  });
  return TextoNotaMedia(suma, cuenta);
}

// `expedEval` is the combined key in the form ClaveExpedEval gives, not the record number alone.
QString CalculaNota(const data::Databases& bases, const QString& expedEval,
                    const ListasNotas& listas) {
  auto notas = data::openTable(bases, data::kTavDatos, kAlumnot, kExpedEval);
  float suma = 0;
  int cuenta = 0;
  for (TableDataset& fila : data::walk(*notas, kExpedEval, expedEval))
    sumaFila(listas, data::text(fila, kAsig), data::text(fila, QStringLiteral("NOT1")), suma,
             cuenta);
  return TextoNotaMedia(suma, cuenta);
}

void PonNotaMedia(TableDataset& alumobs, const QString& notaMedia) {
  if (!alumobs.canModify()) return;
  // An edit already in progress is used as it is. The value is set without a post, so storing it
  // is left to the caller.
  if (!alumobs.isEditing()) {
    if (alumobs.recno() == 0) return;  // no card row to put the average on
    alumobs.edit();
  }
  alumobs.field(QStringLiteral("NOTAMEDIA"))->setValue(notaMedia);
}

}  // namespace tav::evaluation
