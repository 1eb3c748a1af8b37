/*
 * Counts absences and discipline incidents for five statistics and writes each result to a scratch
 * table. A member descriptor says which inputs are required, how the result is stepped through and
 * which columns are totalled; ContarEstFal hands it with the user's selection to a Recuento, which
 * checks the inputs, reads the pupils, adds their rows into a map ordered by key and writes that
 * map out. The statistic by teacher skips the pupils and goes straight through DISCIPLI. Once the
 * table exists, FiltroEntrada narrows it to one course or group, TotalesFilas adds up its rows and
 * EscribeParametrosEstFal saves the selection beside it.
 */
#include "absences/EstadisticasFaltas.h"

#include <array>
#include <map>

#include "absences/RecuentoFaltas.h"
#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

namespace {

// The totals of the statistic by subject. ALUMNOS is left out because that count does not fill it,
// and so TotalesFilas works out no average per pupil there.
const QStringList kContadores = {QStringLiteral("F_TOTALES"), QStringLiteral("JUSTIFIC"),
                                 QStringLiteral("INJUSTIF"),  QStringLiteral("RETRASOS"),
                                 QStringLiteral("EXPULSIO"),  QStringLiteral("AM_LEVE"),
                                 QStringLiteral("AM_GRAVE"),  QStringLiteral("EXPEDIEN")};

// M1 to M12 carry the same numbers as the slots of Contadores::mes, which escribe relies on when
// it copies them.
QStringList meses() {
  QStringList m;
  for (int i = 1; i <= 12; ++i) m << QStringLiteral("M%1").arg(i);
  return m;
}

// ---- what one grid row adds up ----

struct Contadores {
  // The unjustified absences have no counter: they are worked out as total minus just when the row
  // is written. The other absence counters overlap, since one absence can be both justified and a
  // late arrival.
  int alumnos = 0, total = 0, just = 0, ret = 0, exp = 0, leve = 0, grave = 0, expedien = 0;
  // Thirteen slots let the month number, 1 to 12, be the index; slot 0 is not used.
  std::array<int, 13> mes{};
};

struct Fila {
  QVariantMap claves;  // the key fields, written as they are
  Contadores c;
};
// By the key of the table's tag, so the rows come out in its order.
using Filas = std::map<QString, Fila>;

// The key fields are stored only when the row is created; later calls with the same key just
// return it. The reference stays good while other rows are added, because a std::map does not move
// its elements.
Fila& filaDe(Filas& filas, const QString& clave, const QVariantMap& claves) {
  auto it = filas.find(clave);
  if (it == filas.end()) it = filas.emplace(clave, Fila{claves, {}}).first;
  return it->second;
}

// Each flag is tested on its own. A row worth 3 that is justified and also a late arrival adds 3
// to total, 3 to just and 3 to ret.
void sumaFalta(Contadores& c, const TableDataset& f) {
  const int n = CantidadEstadistica(f);
  c.total += n;
  if (f.field(QStringLiteral("JUSTIFICAD"))->asBoolean()) c.just += n;
  if (f.field(QStringLiteral("RETRASO"))->asBoolean()) c.ret += n;
  if (f.field(QStringLiteral("EXPULSION"))->asBoolean()) c.exp += n;
}

// The file flag is counted apart from the gravity: a grave incident with a file adds 1 to grave
// and 1 to expedien, and one of another gravity can still add to expedien.
void sumaDisciplina(Contadores& c, const TableDataset& d) {
  switch (GravedadDe(data::text(d, QStringLiteral("GRAVEDAD")))) {
    case Gravedad::Leve: ++c.leve; break;
    case Gravedad::Grave: ++c.grave; break;
    case Gravedad::Otra: break;
  }
  if (d.field(QStringLiteral("EXPEDIENTE"))->asBoolean()) ++c.expedien;
}

// The pupil's shift, level, course and group.
struct Alumno {
  QString exped, turno, nivel, curso, grupo;
  bool baja = false;
  // These joined keys are both the order of the rows and the contents of TNC and TNCG: "D", "ESO",
  // "1" and group "A" give "DESO1" and "DESO1A".
  QString tnc() const { return turno + nivel + curso; }
  QString tncg() const { return tnc() + grupo; }
  QVariantMap claves(bool conGrupo) const {
    QVariantMap m{{QStringLiteral("TURNO"), turno},
                  {QStringLiteral("NIVEL"), nivel},
                  {QStringLiteral("CURSO"), curso}};
    // The table by courses has no GRUPO field, so its rows must not carry that key.
    if (conGrupo) m.insert(QStringLiteral("GRUPO"), grupo);
    return m;
  }
};

// The values follow the declaration order of Alumno. They are copies, so the list can be used
// after the dataset is closed.
Alumno leeAlumno(const TableDataset& a) {
  return {data::text(a, QStringLiteral("EXPED")),
          data::text(a, QStringLiteral("TURNO")),
          data::text(a, QStringLiteral("NIVEL")),
          data::text(a, QStringLiteral("CURSO")),
          data::text(a, QStringLiteral("GRUPO")),
          common::AlumnoDeBaja(a)};
}

// The pupils of the level (ALUMNOS on NIVEL), or of the whole table when no level is given.
QList<Alumno> alumnosDe(const data::Databases& bases, const QString& nivel) {
  // The NIVEL order is needed by the walk over one level; reading the whole table needs no order.
  auto a = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                           nivel.isEmpty() ? QString() : QStringLiteral("NIVEL"));
  QList<Alumno> out;
  if (nivel.isEmpty())
    a->forEachRow([&] {
      out << leeAlumno(*a);
      // Returning true goes on to the next row.
      return true;
    });
  else
    for (TableDataset& fila : data::walk(*a, QStringLiteral("NIVEL"), nivel))
      out << leeAlumno(fila);
  return out;
}

// ---- the tables ----

QVector<FieldDef> enteros(const QStringList& nombres) {
  QVector<FieldDef> out;
  for (const QString& n : nombres) out << Entero(n);
  return out;
}

// The key widths are the sums of their parts: TNCG takes 1 + 5 + 3 + 2 = 11 characters and
// TNCGASIG adds the 4 of the subject to make 15.
QVector<FieldDef> camposGrupoAsignatura() {
  return {FieldDef::C(QStringLiteral("TNCG"), 11), FieldDef::C(QStringLiteral("TNCGASIG"), 15),
          FieldDef::C(QStringLiteral("ASIG"), 4),  FieldDef::C(QStringLiteral("NOM_ASIG"), 30),
          FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
          FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 2)};
}

// Shared by tables 1, 2 and 3. The third gets no value in ALUMNOS and FALT_ALUM, because
// ponContadores is called for it without the pupils.
const QStringList kCamposPorAlumno = {
    QStringLiteral("ALUMNOS"),  QStringLiteral("F_TOTALES"), QStringLiteral("FALT_ALUM"),
    QStringLiteral("JUSTIFIC"), QStringLiteral("RETRASOS"),  QStringLiteral("EXPULSIO"),
    QStringLiteral("INJUSTIF"), QStringLiteral("AM_LEVE"),   QStringLiteral("AM_GRAVE"),
    QStringLiteral("EXPEDIEN")};

// The field names must match those set in Recuento::escribe for the same number, and the tags must
// include the order named in the member's descriptor.
dbf::TableDef definicion(int numero) {
  switch (numero) {
    case 1:
      return Definicion(QVector<FieldDef>{FieldDef::C(QStringLiteral("TNC"), 10), FieldDef::C(QStringLiteral("TURNO"), 1),
                         FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("CURSO"), 5)} +
                            enteros(kCamposPorAlumno),
                        {QStringLiteral("TNC")});
    case 2:
      return Definicion(QVector<FieldDef>{FieldDef::C(QStringLiteral("TNCG"), 15), FieldDef::C(QStringLiteral("TURNO"), 1),
                         FieldDef::C(QStringLiteral("NIVEL"), 5), FieldDef::C(QStringLiteral("CURSO"), 5),
                         FieldDef::C(QStringLiteral("GRUPO"), 3)} +
                            enteros(kCamposPorAlumno),
                        {QStringLiteral("TNCG")});
    case 3:
      return Definicion(camposGrupoAsignatura() + enteros(kCamposPorAlumno),
                        {QStringLiteral("TNCGASIG")});
    case 4:
      // Two orders are made here: rows are gathered and written by teacher code, but the member
      // shows them by name.
      return Definicion(QVector<FieldDef>{FieldDef::C(QStringLiteral("PROF"), 4), FieldDef::C(QStringLiteral("NOM_PROF"), 45)} +
                            enteros({QStringLiteral("AM_TOTAL"), QStringLiteral("AM_LEVE"),
                                     QStringLiteral("AM_GRAVE"), QStringLiteral("EXPEDIEN")}),
                        {QStringLiteral("PROF"), QStringLiteral("NOM_PROF")});
    default:
      return Definicion(camposGrupoAsignatura() +
                            enteros(QStringList{QStringLiteral("ALUMNOS"), QStringLiteral("F_TOTALES")} +
                                    meses()),
                        {QStringLiteral("TNCGASIG")});
  }
}

// The counters of a row as the table's fields.
void ponContadores(QVariantMap& v, const Contadores& c, bool conAlumnos) {
  if (conAlumnos) {
    v[QStringLiteral("ALUMNOS")] = c.alumnos;
    // Whole-number average: 7 absences among 2 pupils give 3. The test avoids a division by zero.
    v[QStringLiteral("FALT_ALUM")] = c.alumnos > 0 ? c.total / c.alumnos : 0;
  }
  v[QStringLiteral("F_TOTALES")] = c.total;
  v[QStringLiteral("JUSTIFIC")] = c.just;
  // With 12 absences of which 5 are justified, 7 are unjustified.
  v[QStringLiteral("INJUSTIF")] = c.total - c.just;
  v[QStringLiteral("RETRASOS")] = c.ret;
  v[QStringLiteral("EXPULSIO")] = c.exp;
  v[QStringLiteral("AM_LEVE")] = c.leve;
  v[QStringLiteral("AM_GRAVE")] = c.grave;
  v[QStringLiteral("EXPEDIEN")] = c.expedien;
}

// The name of a subject in ASIGNOM for the group-and-subject statistics.
QString nombreAsignatura(TableDataset& asignom, const QString& asig) {
  // This code is answered before the search, so it gets its own name instead of the one for an
  // unknown subject. The search needs ASIGNOM opened in COD order.
  if (asig == QLatin1String("???")) return QStringLiteral("Otras (J.Estudios,...)");
  if (asignom.findKey(asig)) return data::text(asignom, QStringLiteral("ASIGNATURA"));
  return QStringLiteral("Asig. Desconocida");
}

// ---- the counts ----

class Recuento {
 public:
  // The context, member and selection are kept as references, so they must outlive the object.
  // ContarEstFal uses it within a single expression, which meets this.
  Recuento(const common::ContextoPrincipal& p, const MiembroEstFal& m, const SeleccionEstFal& s,
           const common::Avance& avance)
      : p_(p), m_(m), s_(s), avance_(avance) {
    // Shift and level are cut to 1 and 5 characters, the widths these fields have in the tables,
    // so they can be compared with the pupils' values.
    turno_ = AllTrim(s.turno).left(1);
    nivel_ = AllTrim(s.nivel).left(5);
    curso_ = AllTrim(s.curso);
  }

  // Gives back either a message, with no table written, or the path of the table. The order
  // matters: inputs first, then the entries to step through, then the enrolments, and the pupils'
  // rows last.
  ResultadoEstFal cuenta() {
    ResultadoEstFal r;
    // Only what the member asks for is checked. The kind must be 1 to 8, which also rejects the 0
    // that TipoEvolucion returns for an unknown text.
    if ((m_.pideNivel && nivel_.isEmpty()) || (m_.pideCurso && curso_.isEmpty()) ||
        (m_.pideFechas && (!s_.desde.isValid() || !s_.hasta.isValid())) ||
        (m_.pideTipo && (s_.tipo < 1 || s_.tipo > 8))) {
      r.mensaje = kDatosIncompletos;
      return r;
    }
    // Incidents are grouped here by teacher, so no pupil list or entries are needed.
    if (m_.numero == 4) return porProfesores();

    const QList<Alumno> alumnos = alumnosDe(p_.Bases, m_.pideNivel ? nivel_ : QString());
    if (m_.numero == 1 && alumnos.isEmpty()) {
      r.mensaje = QStringLiteral("No existen alumnos");
      return r;
    }
    // The courses or groups to show come from the pupils who attend, of the shift (or of none).
    int presentes = 0;
    for (const Alumno& a : alumnos) {
      if (a.baja) continue;
      // Counted before the shift and course tests: it tells whether any pupil read attends at all,
      // not whether any matches the selection.
      ++presentes;
      if (m_.pasos == MiembroEstFal::Pasos::Ninguno) continue;
      // This test limits only the entries. The count further down does not look at the shift, so
      // rows of other shifts reach the table too.
      if (!a.turno.isEmpty() && a.turno != turno_) continue;
      if (m_.pasos == MiembroEstFal::Pasos::Grupos && a.curso != curso_) continue;
      const QString e = m_.pasos == MiembroEstFal::Pasos::Cursos ? a.curso : a.grupo;
      if (!r.entradas.contains(e)) r.entradas << e;
    }
    r.entradas.sort();
    // The first member has no entries to step through, so an empty list is normal for it and must
    // not stop the count.
    if (m_.numero != 1 && (presentes == 0 || r.entradas.isEmpty())) {
      r.mensaje = kNoExistenAlumnosCondiciones;
      return r;
    }

    Filas filas;
    Filas matriculas;  // pupils per group and subject (monthly evolution)
    auto faltasa = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("FALTASA"),
                                   QStringLiteral("EXPED"));
    auto discipli = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("DISCIPLI"),
                                    QStringLiteral("EXPED"));
    // Has to come before the pupils are visited, because porMes copies the enrolments into each
    // new row.
    if (m_.numero == 5) cuentaMatriculas(alumnos, matriculas);

    int visto = 0;
    for (const Alumno& a : alumnos) {
      progreso(++visto, int(alumnos.size()));
      // Pupils who have left can add to the figures when asked for, though they gave no entry
      // above.
      if (a.baja && !s_.incluirBajas) continue;
      if (m_.pideCurso && a.curso != curso_) continue;
      switch (m_.numero) {
        case 1:
        case 2: porAlumno(a, *faltasa, *discipli, filas); break;
        case 3: porAsignatura(a, *faltasa, *discipli, filas); break;
        // Only member 5 gets here, as member 4 has already returned.
        default: porMes(a, *faltasa, *discipli, matriculas, filas); break;
      }
    }
    // In members 1 and 2 each pupil counted creates a row, so this means that no pupil passed the
    // tests. In the others a row needs an absence or an incident, so there may be pupils but
    // nothing noted.
    if (filas.empty()) {
      r.mensaje = vacio();
      return r;
    }
    r.ruta = escribe(filas);
    return r;
  }

 private:
  void progreso(int paso, int total) const {
    if (avance_) avance_(QString(), paso, total);
  }

  QString vacio() const {
    if (m_.numero == 1) return QStringLiteral("No existen alumnos");
    if (m_.numero == 5)
      return QStringLiteral("Los alumnos del curso no tienen faltas ni amonestaciones anotadas");
    return QStringLiteral("No hay faltas ni amonestaciones entre el %1 y el %2")
        .arg(s_.desde.toString(QStringLiteral("dd/MM/yyyy")),
             s_.hasta.toString(QStringLiteral("dd/MM/yyyy")));
  }

  // When the member asks for no dates, any valid date is accepted and a missing one is still
  // refused.
  bool enPeriodo(const TableDataset& ds, const QString& campo) const {
    const QDate d = ds.field(campo)->asDate();
    return m_.pideFechas ? EnPeriodo(d, s_.desde, s_.hasta) : d.isValid();
  }

  // One row per course (member 1) or group (member 2), counting the pupil in it.
  void porAlumno(const Alumno& a, TableDataset& faltasa, TableDataset& discipli, Filas& filas) {
    const bool grupo = m_.numero == 2;
    QVariantMap claves = a.claves(grupo);
    claves.insert(grupo ? QStringLiteral("TNCG") : QStringLiteral("TNC"),
                  grupo ? a.tncg() : a.tnc());
    Fila& f = filaDe(filas, grupo ? a.tncg() : a.tnc(), claves);
    // Counted before looking at any absence, so a pupil without absences still weighs in the
    // average: 10 absences in a group of 4 give 2, even if one pupil had them all.
    ++f.c.alumnos;
    for (TableDataset& fila : data::walk(faltasa, QStringLiteral("EXPED"), a.exped))
      if (enPeriodo(fila, QStringLiteral("DIA"))) sumaFalta(f.c, fila);
    for (TableDataset& fila : data::walk(discipli, QStringLiteral("EXPED"), a.exped))
      if (enPeriodo(fila, QStringLiteral("FECHA"))) sumaDisciplina(f.c, fila);
  }

  // The enrolment count and the result rows both go through here, so their keys agree and porMes
  // can look one up in the other. Group "DESO1A" and subject "MAT" give "DESO1AMAT".
  Fila& filaAsignatura(const Alumno& a, const QString& asig, Filas& filas) {
    QVariantMap claves = a.claves(true);
    claves.insert(QStringLiteral("TNCG"), a.tncg());
    claves.insert(QStringLiteral("TNCGASIG"), a.tncg() + asig);
    claves.insert(QStringLiteral("ASIG"), asig);
    return filaDe(filas, a.tncg() + asig, claves);
  }

  void porAsignatura(const Alumno& a, TableDataset& faltasa, TableDataset& discipli,
                     Filas& filas) {
    // One pupil can add to several rows, one per subject. The row is asked for only after the date
    // test, so a subject with nothing in the period does not appear.
    for (TableDataset& fila : data::walk(faltasa, QStringLiteral("EXPED"), a.exped)) {
      if (!enPeriodo(fila, QStringLiteral("DIA"))) continue;
      const QString asig = AsignaturaOSinAsignatura(data::text(fila, QStringLiteral("ASIG")));
      sumaFalta(filaAsignatura(a, asig, filas).c, fila);
    }
    for (TableDataset& fila : data::walk(discipli, QStringLiteral("EXPED"), a.exped)) {
      if (!enPeriodo(fila, QStringLiteral("FECHA"))) continue;
      // The incidents keep the subject under another field name, but the same conversion puts them
      // in the row of that subject's absences.
      const QString asig = AsignaturaOSinAsignatura(data::text(fila, QStringLiteral("ASIGNATUR")));
      sumaDisciplina(filaAsignatura(a, asig, filas).c, fila);
    }
  }

  // Pupils who attend, of every course and shift of the level, per group and subject taken.
  void cuentaMatriculas(const QList<Alumno>& alumnos, Filas& matriculas) {
    auto alumasg = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                   QStringLiteral("EXPED"));
    for (const Alumno& a : alumnos) {
      // Those who have left are not counted as enrolled even when the selection includes their
      // absences.
      if (a.baja) continue;
      for (TableDataset& fila : data::walk(*alumasg, QStringLiteral("EXPED"), a.exped))
        ++filaAsignatura(a, data::text(fila, QStringLiteral("ASIG")), matriculas).c.alumnos;
    }
    // Kept beside the result, as the template may read it too.
    QList<QVariantMap> salida;
    for (const auto& [clave, f] : matriculas) {
      QVariantMap v = f.claves;
      v[QStringLiteral("ALUMNOS")] = f.c.alumnos;
      salida << v;
    }
    EscribeTemporal(p_, QStringLiteral("TempEFb5"),
                    Definicion(camposGrupoAsignatura() +
                                   enteros({QStringLiteral("ALUMNOS"), QStringLiteral("TOTAL")}),
                               {QStringLiteral("TNCGASIG")}),
                    salida);
  }

  // The value a row adds under the chosen kind; absences for kinds 1 to 5, discipline else.
  int valorFalta(const TableDataset& f) const {
    // A justified row worth 2 gives 0 for kind 1, 2 for kind 2 and 2 for kind 3.
    const int n = CantidadEstadistica(f);
    const bool just = f.field(QStringLiteral("JUSTIFICAD"))->asBoolean();
    switch (s_.tipo) {
      case 1: return just ? 0 : n;
      case 2: return just ? n : 0;
      case 3: return n;
      case 4: return f.field(QStringLiteral("EXPULSION"))->asBoolean() ? n : 0;
      // Only kind 5 arrives here: cuenta has checked the range and porMes sends kinds 6 to 8 to
      // valorDisciplina.
      default: return f.field(QStringLiteral("RETRASO"))->asBoolean() ? n : 0;
    }
  }
  int valorDisciplina(const TableDataset& d) const {
    const Gravedad g = GravedadDe(data::text(d, QStringLiteral("GRAVEDAD")));
    if (s_.tipo == 6) return g == Gravedad::Leve ? 1 : 0;
    if (s_.tipo == 7) return g == Gravedad::Grave ? 1 : 0;
    // Kind 8 counts the incidents with a file, whatever their gravity.
    return d.field(QStringLiteral("EXPEDIENTE"))->asBoolean() ? 1 : 0;
  }

  void porMes(const Alumno& a, TableDataset& faltasa, TableDataset& discipli,
              const Filas& matriculas, Filas& filas) {
    // The kind decides which single table is walked, and with it the date and subject fields to
    // read.
    const bool faltas = s_.tipo <= 5;
    TableDataset& ds = faltas ? faltasa : discipli;
    const QString campoFecha = faltas ? QStringLiteral("DIA") : QStringLiteral("FECHA");
    for (TableDataset& fila : data::walk(ds, QStringLiteral("EXPED"), a.exped)) {
      const QDate dia = fila.field(campoFecha)->asDate();
      // A row without a date has no month to be added to.
      if (!dia.isValid()) continue;
      const QString asig = AsignaturaOSinAsignatura(
          data::text(fila, faltas ? QStringLiteral("ASIG") : QStringLiteral("ASIGNATUR")));
      // Has to be tested before filaAsignatura, which creates the row; afterwards the key would be
      // found every time.
      const bool nueva = filas.find(a.tncg() + asig) == filas.end();
      Fila& f = filaAsignatura(a, asig, filas);
      if (nueva) {
        const auto m = matriculas.find(a.tncg() + asig);
        // Copied once per row. A group and subject with no enrolment found keeps 0 pupils.
        if (m != matriculas.end()) f.c.alumnos = m->second.c.alumnos;
      }
      const int v = faltas ? valorFalta(fila) : valorDisciplina(fila);
      // The row exists even when the value is 0, so an ordinary absence counted under expulsions
      // leaves a row of zeros. Each value goes to the total and to one month, so the twelve months
      // add up to the total; the year is not told apart.
      f.c.total += v;
      f.c.mes[dia.month()] += v;
    }
  }

  ResultadoEstFal porProfesores() {
    ResultadoEstFal r;
    auto discipli = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("DISCIPLI"),
                                    QStringLiteral("EXPED"));
    if (discipli->isEmpty()) {
      r.mensaje = QStringLiteral("No existen alumnos con Amonestaciones");
      return r;
    }
    Filas filas;
    const int total = discipli->recordCount();
    int visto = 0;
    discipli->forEachRow([&] {
      progreso(++visto, total);
      // Returning true here only skips the row and the reading goes on.
      if (!enPeriodo(*discipli, QStringLiteral("FECHA"))) return true;
      const QString prof =
          AsignaturaOSinAsignatura(data::text(*discipli, QStringLiteral("PROFESOR")));
      // Only the code is known at this point; escribe looks up the name once per teacher instead
      // of once per incident.
      sumaDisciplina(filaDe(filas, prof, {{QStringLiteral("PROF"), prof}}).c, *discipli);
      return true;
    });
    if (filas.empty()) {
      r.mensaje = QStringLiteral("No hay amonestaciones entre el %1 y el %2")
                      .arg(s_.desde.toString(QStringLiteral("dd/MM/yyyy")),
                           s_.hasta.toString(QStringLiteral("dd/MM/yyyy")));
      return r;
    }
    r.ruta = escribe(filas);
    return r;
  }

  QString escribe(const Filas& filas) {
    std::unique_ptr<TableDataset> asignom, profesor;
    // These conditions must agree with the switch below: a branch that reads asignom or profesor
    // needs it opened here, or it would use a null pointer.
    if (m_.numero == 3 || m_.numero == 5)
      asignom = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                QStringLiteral("COD"));
    if (m_.numero == 4)
      profesor = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                                 QStringLiteral("CLAVE"));
    QList<QVariantMap> salida;
    // The map gives its rows in key order, so they are written in the order of the table's main
    // tag.
    for (const auto& [clave, f] : filas) {
      QVariantMap v = f.claves;
      switch (m_.numero) {
        case 1:
        case 2: ponContadores(v, f.c, true); break;
        case 3:
          ponContadores(v, f.c, false);
          v[QStringLiteral("NOM_ASIG")] = nombreAsignatura(*asignom, f.claves.value("ASIG").toString());
          break;
        case 4: {
          const QString prof = f.claves.value(QStringLiteral("PROF")).toString();
          QString nombre = QStringLiteral("??? (J.Estudios, ...)");
          if (prof != QLatin1String("???"))
            nombre = profesor->findKey(prof) ? data::text(*profesor, QStringLiteral("NOMBRE"))
                                             : QStringLiteral("Prof. Desconocido");
          v[QStringLiteral("NOM_PROF")] = nombre;
          // Files are not added, as they belong to incidents that may already be in one of the two
          // figures. An incident of another gravity counts in neither, so EXPEDIEN can be above
          // AM_TOTAL.
          v[QStringLiteral("AM_TOTAL")] = f.c.leve + f.c.grave;
          v[QStringLiteral("AM_LEVE")] = f.c.leve;
          v[QStringLiteral("AM_GRAVE")] = f.c.grave;
          v[QStringLiteral("EXPEDIEN")] = f.c.expedien;
          break;
        }
        default:
          v[QStringLiteral("NOM_ASIG")] = nombreAsignatura(*asignom, f.claves.value("ASIG").toString());
          v[QStringLiteral("ALUMNOS")] = f.c.alumnos;
          v[QStringLiteral("F_TOTALES")] = f.c.total;
          for (int i = 1; i <= 12; ++i) v[QStringLiteral("M%1").arg(i)] = f.c.mes[i];
          break;
      }
      salida << v;
    }
    return EscribeTemporal(p_, m_.tabla, definicion(m_.numero), salida);
  }

  const common::ContextoPrincipal& p_;
  const MiembroEstFal& m_;
  const SeleccionEstFal& s_;
  common::Avance avance_;
  QString turno_, nivel_, curso_;
};

}  // namespace

// The list is built on the first call and lives until the program ends, so references to its
// members can be kept.
const QList<MiembroEstFal>& MiembrosEstFal() {
  using P = MiembroEstFal::Pasos;
  // FALT_ALUM is missing on purpose of the sums: an average cannot be added up, so TotalesFilas
  // works it out again from the totals.
  const QStringList porAlumno = {QStringLiteral("ALUMNOS"),  QStringLiteral("F_TOTALES"),
                                 QStringLiteral("JUSTIFIC"), QStringLiteral("INJUSTIF"),
                                 QStringLiteral("RETRASOS"), QStringLiteral("EXPULSIO"),
                                 QStringLiteral("AM_LEVE"),  QStringLiteral("AM_GRAVE"),
                                 QStringLiteral("EXPEDIEN")};
  // Each member must stand at its number minus one, because MiembroEstFalDe finds it by position.
  static const QList<MiembroEstFal> miembros = {
      {1, QStringLiteral("TEstFal1Form"), QStringLiteral("Disciplina por niveles"),
       QStringLiteral("TempEFa1"), QStringLiteral("TempEF1a"), QStringLiteral("EstFal1.TSF"),
       QStringLiteral("TNC"), false, false, true, false, true, P::Ninguno, porAlumno},
      {2, QStringLiteral("TEstFal2Form"), QStringLiteral("Faltas por Cursos y Grupos"),
       QStringLiteral("TempEFa2"), QStringLiteral("TempEF2a"), QStringLiteral("EstFal2.TSF"),
       QStringLiteral("TNCG"), true, false, true, false, true, P::Cursos, porAlumno},
      {3, QStringLiteral("TEstFal3Form"), QStringLiteral("Faltas de Alumnos por Materias"),
       QStringLiteral("TempEFa3"), QStringLiteral("TempEF3a"), QStringLiteral("EstFal3.TSF"),
       QStringLiteral("TNCGASIG"), true, true, true, false, true, P::Grupos, kContadores},
      {4, QStringLiteral("TEstFal4Form"), QStringLiteral("Amonestaciones por Profesores"),
       QStringLiteral("TempEFa4"), QStringLiteral("TempEF4a"), QStringLiteral("EstFal4.TSF"),
       QStringLiteral("NOM_PROF"), false, false, true, false, false, P::Ninguno,
       {QStringLiteral("AM_TOTAL"), QStringLiteral("AM_LEVE"), QStringLiteral("AM_GRAVE"),
        QStringLiteral("EXPEDIEN")}},
      {5, QStringLiteral("TEstFal5Form"), QStringLiteral("Faltas de Alumnos. Evolución temporal"),
       QStringLiteral("TempEFa5"), QStringLiteral("TempEF5a"), QStringLiteral("EstFal5.TSF"),
       QStringLiteral("TNCGASIG"), true, true, false, true, true, P::Grupos,
       QStringList{QStringLiteral("F_TOTALES")} + meses()},
  };
  return miembros;
}

// The number must be from 1 to 5; at() does not accept a position outside the list.
const MiembroEstFal& MiembroEstFalDe(int numero) { return MiembrosEstFal().at(numero - 1); }

// The numbers are the ones the count switches on: 1 to 5 in valorFalta and 6 to 8 in
// valorDisciplina. A caption can change freely, but a number only together with those methods.
const QList<std::pair<QString, int>>& TiposEvolucion() {
  static const QList<std::pair<QString, int>> tipos = {
      {QStringLiteral("Faltas Injustificadas"), 1},  {QStringLiteral("Faltas Justificadas"), 2},
      {QStringLiteral("Faltas Totales"), 3},         {QStringLiteral("Expulsiones"), 4},
      {QStringLiteral("Retrasos"), 5},               {QStringLiteral("Amonestaciones Leves"), 6},
      {QStringLiteral("Amonestaciones Graves"), 7},  {QStringLiteral("Expedientes Disciplinarios"), 8}};
  return tipos;
}

// The text must match a caption exactly. The 0 for any other is refused by the range check in
// cuenta.
int TipoEvolucion(const QString& texto) {
  for (const auto& [t, n] : TiposEvolucion())
    if (t == texto) return n;
  return 0;
}

ResultadoEstFal ContarEstFal(const common::ContextoPrincipal& Principal,
                             const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                             const common::Avance& avance) {
  return Recuento(Principal, miembro, seleccion, avance).cuenta();
}

Condition FiltroEntrada(const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                        const QString& entrada) {
  // The count has already kept to one level and one course, so the group is enough here.
  if (miembro.pasos == MiembroEstFal::Pasos::Grupos)
    return Condition::equal(QStringLiteral("GRUPO"), entrada);
  if (miembro.pasos == MiembroEstFal::Pasos::Ninguno) return {};
  // Trimmed and cut as in Recuento, so the condition compares with the values the rows were
  // written with.
  const QString turno = AllTrim(seleccion.turno).left(1);
  Condition c = Condition::equal(QStringLiteral("NIVEL"), AllTrim(seleccion.nivel).left(5));
  if (!turno.isEmpty()) c = Condition::equal(QStringLiteral("TURNO"), turno) && c;
  // An empty entry leaves all the courses of the level in view.
  if (!entrada.isEmpty()) c = c && Condition::equal(QStringLiteral("CURSO"), entrada);
  return c;
}

// Stepping through courses, level "ESO" and entry "2" give "ESO 2"; through groups, course "2",
// level "ESO" and entry "B" give "2 ESO B".
QString RotuloEntrada(const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                      const QString& entrada) {
  const QString nivel = AllTrim(seleccion.nivel);
  if (miembro.pasos == MiembroEstFal::Pasos::Cursos) return nivel + QLatin1Char(' ') + entrada;
  return AllTrim(seleccion.curso) + QLatin1Char(' ') + nivel + QLatin1Char(' ') + entrada;
}

QMap<QString, int> TotalesFilas(const TableDataset& filas, const MiembroEstFal& miembro) {
  QMap<QString, int> t;
  // Starting each column at 0 makes it present in the result even when there are no rows.
  for (const QString& c : miembro.totales) t[c] = 0;
  filas.forEachRow([&] {
    for (const QString& c : miembro.totales) t[c] += filas.field(c)->asInteger();
    return true;
  });
  // Worked out from the sums, not from the rows' averages: 10 absences among 4 pupils and 9 among
  // 2 make 19 / 6 = 3, while the rows show 2 and 4.
  if (miembro.totales.contains(QStringLiteral("ALUMNOS")))
    t[QStringLiteral("FALT_ALUM")] =
        t[QStringLiteral("ALUMNOS")] > 0 ? t[QStringLiteral("F_TOTALES")] / t[QStringLiteral("ALUMNOS")] : 0;
  return t;
}

void EscribeParametrosEstFal(const common::ContextoPrincipal& Principal,
                             const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                             const QString& textoTipo) {
  // Fields and values grow together, one block per input asked for, so the row has no column for
  // an input the member does not use.
  QVector<FieldDef> campos;
  QVariantMap v;
  if (miembro.pideNivel) {
    campos << FieldDef::C(QStringLiteral("TURNO"), 1) << FieldDef::C(QStringLiteral("NIVEL"), 5);
    v[QStringLiteral("TURNO")] = seleccion.turno;
    v[QStringLiteral("NIVEL")] = seleccion.nivel;
  }
  if (miembro.pideCurso) {
    campos << FieldDef::C(QStringLiteral("CURSO"), 3);
    v[QStringLiteral("CURSO")] = seleccion.curso;
  }
  if (miembro.pideFechas) {
    campos << FieldDef::D(QStringLiteral("ENTRE")) << FieldDef::D(QStringLiteral("HASTA"));
    v[QStringLiteral("ENTRE")] = seleccion.desde;
    v[QStringLiteral("HASTA")] = seleccion.hasta;
  }
  if (miembro.pideTipo) {
    campos << FieldDef::C(QStringLiteral("TIPO"), 40);
    // The caption is saved, not its number, so a reader of the table needs no list of kinds.
    v[QStringLiteral("TIPO")] = textoTipo;
  }
  // The table holds exactly one row and needs no order.
  EscribeTemporal(Principal, miembro.parametros, Definicion(campos), {v});
}

}  // namespace tav::absences
