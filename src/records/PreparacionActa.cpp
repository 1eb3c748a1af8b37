/*
 * Turns the choices made in the record dialog into the parameters of one record and has the
 * matching builder fill the work table. PrepararDatosActa drives the run: evaluation descriptions
 * become keys, the class is checked, CargarAsignaturasActa fixes the columns, the date is looked
 * up, and the kind number picks the builder. The steps share one DatosActa and read what earlier
 * steps stored in it, so their order matters. AsigActa, AsigPuntua and NumAsig describe the same
 * columns and have to change together. A refusal ends the run with Cancelado set.
 */
#include "records/PreparacionActa.h"

#include <algorithm>

#include "common/Clipper.h"
#include "data/Rows.h"
#include "records/TablaActa.h"
#include "records/TablaActaLOE.h"

namespace tav::records {

using common::Clipper::AllTrim;
using common::Clipper::Left;
using common::Clipper::PadR;
using data::TableDataset;

// Compares whole trimmed items: with the list "ACN,ACS", "ACS " is found and "AC" is not. A blank
// code is turned away first, because splitting an empty list still yields one empty item, which
// would match it.
bool Diversificacion::contiene(const QString& codigo) const {
  const QString buscado = AllTrim(codigo);
  if (buscado.isEmpty()) return false;
  for (const QString& item : lista.split(u','))
    if (AllTrim(item) == buscado) return true;
  return false;
}

// An empty Opcion lets pupils of any option through even when the option filter is on. A pupil
// counts as withdrawn as soon as BAJA holds some text.
bool AlumnoDeLaClase(const TableDataset& a, const DatosActa& d, FiltroAlumnos filtro) {
  return data::text(a, QStringLiteral("TURNO")) == d.Turno &&
         data::text(a, QStringLiteral("NIVEL")) == d.Nivel &&
         data::text(a, QStringLiteral("CURSO")) == d.Curso &&
         (!filtro.grupo || data::text(a, QStringLiteral("GRUPO")) == d.Grupo) &&
         (!filtro.opcion || d.Opcion.isEmpty() ||
          data::text(a, QStringLiteral("OPCION")) == d.Opcion) &&
         (filtro.bajas || data::text(a, QStringLiteral("BAJA")).isEmpty());
}

// These kinds take their columns from CursoPend instead of Curso, and they are the ones that may
// come without a group.
bool EsTipoPendientes(int tipo) {
  return tipo == 9 || (tipo >= 110 && tipo <= 115) || (tipo >= 210 && tipo <= 215);
}

// The same kinds for which the dialog shows the diversification areas together with the choice of
// printing, excluding or isolating them; a kind added here needs both controls there.
bool EsTipoDiversificacion(int tipo) {
  for (int t : {4, 5, 16, 17, 27, 28, 31, 32})
    if (tipo == t) return true;
  return false;
}

// These kinds print just the subjects of the areas list, whatever `imprimir` says.
bool EsTipoCualificacion(int tipo) {
  return tipo == 108 || tipo == 109 || tipo == 208 || tipo == 209;
}

namespace {

bool EsTipoLOE(int tipo) { return tipo >= 100; }

// The evaluations of the level in key order: each one whose description a look-up shows gives
// that look-up its key; a later one of the same description wins.
void Evaluaciones(const data::Databases& bases, const EleccionActa& e, DatosActa& d) {
  auto evaluaciones = data::openTable(bases, data::kTavDatos, QStringLiteral("EVALUACI"),
                                      QStringLiteral("CLAVE"));
  for (TableDataset& r : data::walkPrefix(*evaluaciones, QStringLiteral("CLAVE"), {})) {
    if (data::text(r, QStringLiteral("NIVEL")) != e.Nivel) continue;
    const QString descripcion = data::text(r, QStringLiteral("DESCRIPCIO"));
    const QString clave = PadR(data::text(r, QStringLiteral("CLAVE")), 3);
    // A blank choice matches no evaluation, so the key of an evaluation the dialog did not show
    // stays empty, as PrepararDatosActa cleared it.
    const auto elegida = [&](const QString& mostrada) {
      return !AllTrim(mostrada).isEmpty() && AllTrim(mostrada) == AllTrim(descripcion);
    };
    if (elegida(e.EvalJunio)) {
      d.EvalJunio = clave;
      d.DescEvalJunio = descripcion;
    }
    if (elegida(e.EvalSeptiembre)) d.EvalSeptiembre = clave;
    if (elegida(e.EvalOrdFinal)) d.EvalOrdFinal = clave;
    if (elegida(e.EvalExtraFinal)) d.EvalExtraFinal = clave;
  }
}

// The date of the first evaluation for the level and course; null without one.
QDate FechaEvaluacion(const data::Databases& bases, const DatosActa& d) {
  if (AllTrim(d.EvalJunio).isEmpty()) return {};
  auto fechas = data::openTable(bases, data::kTavDatos, QStringLiteral("EVALDATE"),
                                QStringLiteral("NIVEVALCUR"));
  // The parts are padded to the fixed widths of the index key: level "ESO", evaluation "1" and
  // course "3" give "ESO  1  3".
  const QString clave = PadR(d.Nivel, 5) + PadR(d.EvalJunio, 3) + d.Curso;
  for (TableDataset& r : data::walk(*fechas, QStringLiteral("NIVEVALCUR"), clave))
    return r.field(QStringLiteral("FECHA"))->asDate();
  return {};
}

// Keeps the columns that `cuenta` finds taken by some pupil, in their order.
void QuitaColumnasVacias(DatosActa& d, const QVector<int>& alumnosPorColumna) {
  QStringList quedan;
  for (int i = 0; i < d.AsigActa.size(); ++i)
    if (alumnosPorColumna.value(i) > 0) quedan << d.AsigActa[i];
  d.AsigActa = quedan;
  d.NumAsig = int(quedan.size());
  // Removing columns shifts the later ones, so the old flags no longer line up; they all restart
  // as true, and a caller that needs the real values sets them after this.
  d.AsigPuntua = QVector<bool>(d.NumAsig, true);
}

// Counts the pupils per column, withdrawn ones included, drops the columns left at zero, and then
// reads from the study plan which of the remaining ones count for averages.
void QuitarAsignaturasSinAlumnos(const data::Databases& bases, DatosActa& d) {
  QVector<int> cuenta(d.AsigActa.size(), 0);
  auto alumnos = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  auto asignaturas = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                     QStringLiteral("EXPED"));
  for (TableDataset& a : data::walk(*alumnos, QStringLiteral("TNCG"), d.claveGrupo())) {
    if (!AlumnoDeLaClase(a, d, {.bajas = true})) continue;
    for (const QString& asig : AsignaturasAlumno(*asignaturas, data::text(a, QStringLiteral("EXPED")))) {
      // The position is 1-based and 0 means that the record has no such column. A code listed
      // twice counts towards its first column alone, so the repeated one stays at zero and is
      // dropped.
      const int n = PosicionAsignatura(d, asig);
      if (n > 0) ++cuenta[n - 1];
    }
  }
  QuitaColumnasVacias(d, cuenta);
  // Whether each column counts for averages, from the study plan of the level and course.
  auto plan = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                              QStringLiteral("NIV_CUR"));
  for (TableDataset& r :
       data::walk(*plan, QStringLiteral("NIV_CUR"), AllTrim(d.Nivel) + AllTrim(d.Curso))) {
    const QString codigo = AllTrim(data::text(r, QStringLiteral("CODASIG")));
    for (int i = 0; i < d.NumAsig; ++i)
      if (d.AsigActa[i] == codigo) d.AsigPuntua[i] = r.field(QStringLiteral("PUNTUA"))->asBoolean();
  }
}

// The counterpart for kind 9: it counts pending subjects of course CursoPend instead of current
// ones, and leaves every AsigPuntua true.
void QuitarPendientesSinAlumnos(const data::Databases& bases, DatosActa& d) {
  QVector<int> cuenta(d.AsigActa.size(), 0);
  auto alumnos = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  auto pendientes = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMASGP"),
                                    QStringLiteral("EXPED"));
  for (TableDataset& a :
       data::walkPrefix(*alumnos, QStringLiteral("TNCG"), d.Turno + d.Nivel + d.Curso)) {
    // The group is compared when one was chosen; without it, pupils of any group of the course
    // count.
    if (!AlumnoDeLaClase(a, d, {.grupo = !d.Grupo.isEmpty(), .bajas = true})) continue;
    for (const QString& asig :
         PendientesAlumno(*pendientes, data::text(a, QStringLiteral("EXPED")), d.CursoPend)) {
      const int n = PosicionAsignatura(d, asig);
      if (n > 0) ++cuenta[n - 1];
    }
  }
  QuitaColumnasVacias(d, cuenta);
}

}  // namespace

// The codes come back trimmed, as AsigActa holds them, so the two can be compared directly. The
// caller opens the table once and passes it in for each pupil.
QStringList AsignaturasAlumno(TableDataset& asignaturas, const QString& exped) {
  QStringList out;
  for (TableDataset& r : data::walk(asignaturas, QStringLiteral("EXPED"), exped))
    if (!r.field(QStringLiteral("ANULADA"))->asBoolean())
      out << AllTrim(data::text(r, QStringLiteral("ASIG")));
  return out;
}

QStringList PendientesAlumno(TableDataset& pendientes, const QString& exped,
                             const QString& cursoPend) {
  QStringList out;
  for (TableDataset& r : data::walk(pendientes, QStringLiteral("EXPED"), exped))
    if (!r.field(QStringLiteral("ANULADA"))->asBoolean() &&
        data::text(r, QStringLiteral("CURSO")) == cursoPend)
      out << AllTrim(data::text(r, QStringLiteral("ASIG")));
  return out;
}

// indexOf gives -1 for a missing code, which the added 1 turns into 0. With the columns MATE and
// LENG, "LENG" gives 2 and "INGL" gives 0.
int PosicionAsignatura(const DatosActa& d, const QString& codigo) {
  const QString buscado = AllTrim(codigo);
  if (buscado.isEmpty()) return 0;
  return int(d.AsigActa.indexOf(buscado)) + 1;
}

bool GrupoConAlumnos(const data::Databases& bases, const DatosActa& d) {
  auto alumnos = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  for (TableDataset& a : data::walk(*alumnos, QStringLiteral("TNCG"), d.claveGrupo()))
    if (AlumnoDeLaClase(a, d, {.bajas = true})) return true;
  return false;
}

QString CargarAsignaturasActa(const data::Databases& bases, DatosActa& d,
                              const Diversificacion& diversificacion) {
  d.AsigActa.clear();
  d.AsigPuntua.clear();
  d.NumAsig = 0;
  // Level "ESO" with course "3" looks up "ESO3"; a pending-subjects record with CursoPend "2"
  // looks up "ESO2", since its columns are the subjects of the earlier course.
  const QString nivCur =
      AllTrim(d.Nivel) + AllTrim(EsTipoPendientes(d.TipoActa) ? d.CursoPend : d.Curso);
  auto plan = data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                              QStringLiteral("NIV_CUR"));
  struct Fila {
    double orden;
    QString codigo;
  };
  QVector<Fila> filas;
  bool hayNivelCurso = false;
  for (TableDataset& r : data::walk(*plan, QStringLiteral("NIV_CUR"), nivCur)) {
    hayNivelCurso = true;
    if (r.field(QStringLiteral("VER_ACTAS"))->asBoolean())
      filas << Fila{r.field(QStringLiteral("ORDEN"))->asFloat(),
                    AllTrim(data::text(r, QStringLiteral("CODASIG")))};
  }
  // A level and course the study plan does not know gives no record at all: an official record
  // without its subject columns is no record.
  if (!hayNivelCurso) return kNivelCursoSinAsignaturas;
  // The sort is stable so that subjects with the same ORDEN keep the order in which the study plan
  // gave them.
  std::stable_sort(filas.begin(), filas.end(),
                   [](const Fila& a, const Fila& b) { return a.orden < b.orden; });
  for (const Fila& f : filas) {
    bool toma = true;
    if (EsTipoCualificacion(d.TipoActa))
      toma = diversificacion.contiene(f.codigo);
    else if (EsTipoDiversificacion(d.TipoActa) && diversificacion.imprimir == 1)
      toma = !diversificacion.contiene(f.codigo);
    else if (EsTipoDiversificacion(d.TipoActa) && diversificacion.imprimir == 2)
      toma = diversificacion.contiene(f.codigo);
    if (toma) d.AsigActa << f.codigo;
  }
  if (d.AsigActa.isEmpty()) return kSinAsignaturasDeActa;
  d.NumAsig = int(d.AsigActa.size());
  d.AsigPuntua = QVector<bool>(d.NumAsig, true);
  // Newer-law kinds skip both counts and keep all their columns, so their AsigPuntua also stays
  // true throughout.
  if (d.TipoActa == 9)
    QuitarPendientesSinAlumnos(bases, d);
  else if (!EsTipoLOE(d.TipoActa))
    QuitarAsignaturasSinAlumnos(bases, d);
  // A class none of whose pupils takes a subject of the record would print a record without
  // subject columns.
  if (d.AsigActa.isEmpty()) return kSinAsignaturasDeActa;
  return {};
}

ResultadoPreparacion PrepararDatosActa(const data::Databases& bases, const EleccionActa& e,
                                       DatosActa& d) {
  ResultadoPreparacion resultado;
  // Every refusal with a message goes through here, so that Cancelado and the text shown to the
  // user are set together.
  const auto rechaza = [&](const QString& mensaje) {
    d.Cancelado = true;
    resultado.mensaje = mensaje;
    return resultado;
  };
  d.Cancelado = false;
  d.EvalJunio.clear();
  d.DescEvalJunio.clear();
  d.EvalSeptiembre.clear();
  d.EvalOrdFinal.clear();
  d.EvalExtraFinal.clear();
  d.Opcion.clear();
  // A date left from an earlier record would print on this one.
  d.FechaEval = QDate();
  d.TipoActa = e.TipoActa;

  // Works from the descriptions in `e` and the keys just cleared in `d`; FechaEvaluacion below
  // needs the EvalJunio it finds.
  Evaluaciones(bases, e, d);
  d.Turno = Left(e.Turno, 1);
  d.Nivel = Left(e.Nivel, 5);
  d.Curso = Left(e.Curso, 3);
  d.Grupo = Left(e.Grupo, 2);
  d.CursoPend = Left(e.CursoPend, 3);
  if (e.TipoActa == 6 || e.TipoActa == 18 || e.TipoActa == 20) {
    d.Religion = e.Religion1;
    d.AEstudio = e.AEstudio1;
  } else if (e.TipoActa == 7 || e.TipoActa == 19 || e.TipoActa == 21) {
    d.Religion = e.Religion2;
    d.AEstudio = e.AEstudio2;
  }
  d.Consejo = e.Consejo;
  d.NotaI = e.NotaI;
  d.NotaII = e.NotaII;
  d.NotaIII = e.NotaIII;
  // The three flags come from one radio group with ids 0, 1 and 2, so at most one of them is true.
  d.NotasActuales = e.NotasRG == 0;
  d.NotasAprobadasAnt = e.NotasRG == 1;
  d.AnularAprobadasAnt = e.NotasRG == 2;
  d.Firmas = e.Firmas;
  d.TamanoPapel = e.TamanoPapel;
  d.Orientacion = e.Orientacion;
  d.Opcion = e.Modalidad;

  if (AllTrim(d.Nivel).isEmpty() || AllTrim(d.Curso).isEmpty() ||
      (AllTrim(d.Grupo).isEmpty() && !EsTipoPendientes(d.TipoActa)))
    return rechaza(kDatosIncompletos);
  d.AsigActa.clear();
  d.AsigPuntua.clear();
  d.NumAsig = 0;
  // The check looks the class up by its full group key, so it is skipped for the pending-subjects
  // kinds, whose group may be empty.
  if (!EsTipoPendientes(d.TipoActa) && !GrupoConAlumnos(bases, d))
    return rechaza(kClaseSinAlumnos);
  const QString sinColumnas = CargarAsignaturasActa(bases, d, e.diversificacion);
  if (!sinColumnas.isEmpty()) return rechaza(sinColumnas);
  d.FechaEval = FechaEvaluacion(bases, d);

  ResultadoTabla tabla;
  // With no kind chosen the run is cancelled without a message, so callers must test Cancelado and
  // not just the text.
  if (d.TipoActa <= 0) {
    d.Cancelado = true;
    return resultado;
  }
  // The tests go from the widest range down: 112 goes to the newer-law pending builder, 108 to the
  // newer-law one, 9 and 10 to 13 to their own, and the rest, such as 20, to the general one.
  if (EsTipoLOE(d.TipoActa))
    tabla = EsTipoPendientes(d.TipoActa) ? GenerarActaLOEPendientes(bases, d, e.listasLOE, e.Ano)
                                         : GenerarActaLOE(bases, d, e.listasLOE, e.Ano);
  else if (d.TipoActa == 9)
    tabla = GenerarActaPendientes(bases, d);
  else if (d.TipoActa >= 10 && d.TipoActa <= 13)
    tabla = GenerarActaCiclos(bases, d);
  else
    tabla = GenerarActaGeneral(bases, d, e.diversificacion);
  // Copied before the error test, so a refusal by the builder also carries its notices.
  resultado.avisos = tabla.avisos;
  if (!tabla.error.isEmpty()) return rechaza(tabla.error);
  return resultado;
}

}  // namespace tav::records
