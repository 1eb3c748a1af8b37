/*
 * Turns the school's pupils, study plans, grades, reprimands and absences into the two scratch
 * tables of a minute. A caller chooses the evaluation with EligeEvaluacionActa and passes it
 * inside a SeleccionActa to GeneraActa. There the pupils are read first, then the subjects they
 * take, whose positions in the list number the fields of both tables and the counters of
 * RecuentoActa. The pupil rows are written before the header row, because the header prints the
 * counts gathered on the way. The checks that can stop a group come before either table is
 * recreated.
 */
#include "evaluation/Actas.h"

#include <QDir>
#include <QHash>
#include <QVector>
#include <algorithm>
#include <memory>

#include "RejillaNotas.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/PeriodosFalta.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using common::Clipper::RTrim;
using data::TableDataset;
using dbf::FieldDef;
using dbf::FieldType;

namespace {

// Builds the numbered field names, so n("A", 3, "_C") gives "A3_C". The definitions and the
// writers both use it, which keeps their names equal.
QString n(const char* prefijo, int i, const char* sufijo = "") {
  return QString::fromLatin1(prefijo) + QString::number(i) + QString::fromLatin1(sufijo);
}

FieldDef entero(const QString& nombre, int ancho = 4) { return FieldDef::N(nombre, ancho); }
// Seven characters with two decimals leave room for 100.00, the largest percentage written.
FieldDef real(const QString& nombre) { return {nombre, FieldType::Float, 7, 2}; }

dbf::TableDef DefinicionTemActi0() {
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
                FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 5),
                FieldDef::C(QStringLiteral("EVAL"), 20), FieldDef::D(QStringLiteral("FECHA")),
                FieldDef::C(QStringLiteral("TUTOR"), 30)};
  // The fields exist for every slot whatever the group takes; those beyond its subjects stay
  // blank.
  for (int i = 0; i < kCamposActa; ++i)
    def.fields << FieldDef::C(n("A", i), 4) << entero(n("sA", i)) << entero(n("aA", i))
               << real(n("pA", i));
  for (int k = 0; k <= 10; ++k) def.fields << entero(n("nS", k)) << real(n("pS", k));
  return def;
}

dbf::TableDef DefinicionTemActi1() {
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("DNI"), 8),        FieldDef::C(QStringLiteral("EXPED"), 6),
                FieldDef::C(QStringLiteral("NOMBRE"), 40),    FieldDef::C(QStringLiteral("OPC"), 1),
                FieldDef::L(QStringLiteral("REPITE")),        FieldDef::L(QStringLiteral("AGOTACONV")),
                FieldDef::C(QStringLiteral("PTES"), 50),      entero(QStringLiteral("AMON_EVA")),
                entero(QStringLiteral("AMON_TOT")),           entero(QStringLiteral("FALT_EVA")),
                entero(QStringLiteral("FALT_TOT")),           FieldDef::C(QStringLiteral("ASIGNATURA"), 200),
                FieldDef::C(QStringLiteral("ASIGAPROB"), 200)};
  // Each slot takes five fields here, so the table has 13 + 48 x 5 + 1 = 254 in all, and raising
  // kCamposActa by one adds five more.
  for (int i = 0; i < kCamposActa; ++i)
    def.fields << FieldDef::C(n("A", i, "_C"), 6) << FieldDef::C(n("A", i, "_A"), 6)
               << FieldDef::C(n("A", i, "_G"), 6) << entero(n("A", i, "_S"), 2)
               << FieldDef::C(n("EvsAntAsig", i), 50);
  def.fields << entero(QStringLiteral("nSUSP"), 3);
  // The tag gives the rows an order by name; they are appended in the order the pupils were read.
  def.tags = {common::makeTag(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), false, false)};
  return def;
}

// Deletes the table of an earlier run, so that neither its rows nor its layout survive, and
// returns the new one open. The caller owns it, and it lives in the terminal's own folder.
std::unique_ptr<dbf::Table> recrea(const common::ContextoPrincipal& p, const QString& tabla,
                                   const dbf::TableDef& def) {
  const QString ruta = QDir(p.PathTerminal).filePath(tabla + QStringLiteral(".DBF"));
  if (dbf::Table::exists(ruta)) dbf::Table::remove(ruta);
  dbf::Table::create(ruta, def);
  return dbf::Table::open(ruta);
}

}  // namespace

// Walks the evaluations of the level and takes the first with the description. Its date is looked
// up by level, key and course, and then the date rows of the course are scanned to find the
// earlier evaluations and the start of the period.
EvaluacionActa EligeEvaluacionActa(const data::Databases& bases, const QString& nivel,
                                   const QString& curso, const QString& descripcion, int ano) {
  EvaluacionActa e;
  TomaClavesEvaluacion(bases, nivel, e.claves, OrdenEvaluaciones::PorTabla);
  auto evaluaciones = data::openTable(bases, data::kTavDatos, "EVALUACI", "NIVEL");
  // A second handle on EVALUACI, because looking up a key moves the cursor and `evaluaciones` is
  // in the middle of its walk.
  auto porClave = data::openTable(bases, data::kTavDatos, "EVALUACI", "NIVELCLAVE");
  auto fechas = data::openTable(bases, data::kTavDatos, "EVALDATE", "NIVEVALCUR");
  const QString nivelBuscado = AllTrim(nivel);
  for (TableDataset& registro : data::walk(*evaluaciones, "NIVEL", nivelBuscado)) {
    e.nivelDefinido = true;
    // A non-empty claveEval marks the choice as made, so later rows with the same description are
    // passed over. Even a blank CLAVE does so, as it is padded to three blanks.
    if (data::text(registro, "DESCRIPCIO") != RTrim(descripcion) || !e.claveEval.isEmpty())
      continue;
    e.claveEval = PadR(data::text(registro, "CLAVE"), 3);
    e.fechaDesde = QDate(ano, 9, 1);
    // The key has fixed widths: level "ESO" and evaluation "1" give "ESO  1  " followed by the
    // course. Without that row fechaEval stays invalid and no earlier evaluation is listed.
    if (!fechas->findKey(PadR(nivel, 5) + e.claveEval + curso)) continue;
    // Read before the scan below, which moves the same cursor off the chosen row.
    e.fechaEval = fechas->field(QStringLiteral("FECHA"))->asDate();
    // With the chosen date on 20 June and earlier ones on 1 December and 15 March, met in that
    // order, the start goes from 1 September to 1 December and then to 15 March, and both keys are
    // listed. Were March met first, December would be passed over. The strict comparisons also
    // leave out the chosen evaluation itself.
    for (fechas->first(); !fechas->eof() && !fechas->isEmpty(); fechas->next()) {
      const QDate fecha = fechas->field(QStringLiteral("FECHA"))->asDate();
      if (data::text(*fechas, "CURSO") != RTrim(curso) ||
          AllTrim(data::text(*fechas, "NIVEVAL").left(5)) != nivelBuscado || !fecha.isValid() ||
          fecha >= e.fechaEval || fecha <= e.fechaDesde)
        continue;
      e.fechaDesde = fecha;
      // The start has already been raised here, so a date row without its evaluation still moves
      // the period but adds no key.
      if (porClave->findKey(data::text(*fechas, "NIVEVAL")))
        e.evalsAnteriores << AllTrim(data::text(*porClave, "CLAVE"));
    }
  }
  return e;
}

QStringList EvaluacionesActa(const data::Databases& bases, const QString& nivel,
                             const QString& curso) {
  auto evaluaciones = data::openTable(bases, data::kTavDatos, "EVALUACI", "NIVEL");
  auto fechas = data::openTable(bases, data::kTavDatos, "EVALDATE", "NIVEVALCUR");
  QStringList lista;
  for (TableDataset& registro : data::walk(*evaluaciones, "NIVEL", AllTrim(nivel))) {
    // Only the presence of the row is tested, so an evaluation whose date is still blank is listed
    // too.
    if (fechas->findKey(PadR(data::text(registro, "NIVELCLAVE"), 8) + curso))
      lista << data::text(registro, "DESCRIPCIO");
  }
  return lista;
}

QStringList GruposActa(const data::Databases& bases, const QString& turno, const QString& nivel,
                       const QString& curso) {
  auto alumnos = data::openTable(bases, data::kTavDatos, "ALUMNOS", "TNCG");
  QStringList grupos;
  for (TableDataset& alumno : data::walk(*alumnos, {"TURNO", "NIVEL", "CURSO"},
                                         {AllTrim(turno), AllTrim(nivel), AllTrim(curso)})) {
    const QString grupo = data::text(alumno, "GRUPO");
    // A BAJA with anything in it means the pupil has left, so a group appears only when at least
    // one of its pupils still attends.
    if (AllTrim(data::text(alumno, "BAJA")).isEmpty() && !grupos.contains(grupo)) grupos << grupo;
  }
  grupos.sort();
  return grupos;
}

namespace {

// An attending pupil of the group, with his subject string (4 characters a subject).
struct AlumnoActa {
  QString exped, dni, nombre, opcion, asignaturas;
  bool repite = false, agotaConv = false;
};

// The attending pupils of the group (TURNO + NIVEL + CURSO + GRUPO, each trimmed), in TNCG order.
QList<AlumnoActa> LeeAlumnosActa(const data::Databases& bases, const QString& turno,
                                 const QString& nivel, const QString& curso,
                                 const QString& grupo) {
  QList<AlumnoActa> alumnos;
  auto tabla = data::openTable(bases, data::kTavDatos, "ALUMNOS", "TNCG");
  auto alumAsg = data::openTable(bases, data::kTavDatos, "ALUMASG", "EXPED");
  // The parts are joined without padding, so different groups can give the same key: "ESO" + "1" +
  // "2A" and "ESO" + "12" + "A" are both "ESO12A". The field by field test that follows keeps only
  // the right one.
  for (TableDataset& registro : data::walk(*tabla, "TNCG", turno + nivel + curso + grupo)) {
    if (data::text(registro, "TURNO") != turno || data::text(registro, "NIVEL") != nivel ||
        data::text(registro, "CURSO") != curso || data::text(registro, "GRUPO") != grupo ||
        !AllTrim(data::text(registro, "BAJA")).isEmpty())
      continue;
    AlumnoActa a;
    a.exped = data::text(registro, "EXPED");
    a.dni = data::text(registro, "DNI");
    a.nombre = NombreRejilla(data::text(registro, "APELLIDO1"), data::text(registro, "APELLIDO2"),
                             data::text(registro, "NOMBRE"));
    a.opcion = data::text(registro, "OPCION");
    a.repite = registro.field(QStringLiteral("REPITE"))->asBoolean();
    a.agotaConv = registro.field(QStringLiteral("AGOTACONV"))->asBoolean();
    // Padding each code to four characters lets later code cut the string by position: "MAT" and
    // "LE" become "MAT LE  ".
    for (TableDataset& asignatura : data::walk(*alumAsg, "EXPED", a.exped))
      a.asignaturas += PadR(data::text(asignatura, "ASIG"), 4);
    alumnos << a;
  }
  return alumnos;
}

// The subjects of the course's study plan (NIV_CUR), in its order.
QStringList PlanDelCurso(const data::Databases& bases, const QString& nivCur) {
  QStringList plan;
  auto asigCur = data::openTable(bases, data::kTavDatos, "ASIGCUR", "ORDEN");
  // The filter is set before first(), so the walk starts on a row of this course. An unknown level
  // and course gives an empty plan, which CompruebaAsignaturas reports.
  asigCur->setFilter(data::Condition::equal(QStringLiteral("NIV_CUR"), nivCur));
  for (asigCur->first(); !asigCur->eof() && !asigCur->isEmpty(); asigCur->next())
    plan << data::text(*asigCur, "CODASIG");
  return plan;
}

// The subjects of the plan that some pupil takes, trimmed, in the plan's order.
QStringList AsignaturasTomadas(const QStringList& plan, const QList<AlumnoActa>& alumnos) {
  // The plan decides what gets a slot: a subject pupils take outside it is left out of the minute,
  // and one in the plan that nobody takes uses no slot.
  QStringList tomadas;
  for (const QString& asig : plan) {
    const auto toma = [&](const AlumnoActa& a) {
      // Block i starts at character i x 4, and both sides are trimmed because the blocks carry
      // padding.
      for (int i = 0; i * 4 < a.asignaturas.size(); ++i)
        if (AllTrim(a.asignaturas.mid(i * 4, 4)) == AllTrim(asig)) return true;
      return false;
    };
    if (std::any_of(alumnos.begin(), alumnos.end(), toma)) tomadas << AllTrim(asig);
  }
  return tomadas;
}

// The subjects of the minute into `asignaturas`; the messages that stop it when there are none,
// or more than the tables hold (a minute without some of them would count failures wrong).
QStringList CompruebaAsignaturas(const QStringList& plan, const QList<AlumnoActa>& alumnos,
                                 const QString& grupo, QStringList& asignaturas) {
  if (plan.isEmpty())
    return {QStringLiteral("El Nivel/Curso indicado no existe"),
            QStringLiteral("No se han definido Asignaturas para este Nivel/Curso")};
  asignaturas = AsignaturasTomadas(plan, alumnos);
  if (asignaturas.isEmpty())
    return {QStringLiteral("No se han definido Asignaturas para este Nivel/Curso")};
  // The limit is one below kCamposActa, so the last slot, A47, is not used. The list has already
  // been handed to the caller at this point, even though the group is refused.
  if (asignaturas.size() > kHuecosActa)
    return {QStringLiteral("Los alumnos del grupo %1 cursan %2 asignaturas y el acta admite como "
                           "máximo %3: no se ha generado el acta del grupo")
                .arg(grupo)
                .arg(asignaturas.size())
                .arg(kHuecosActa)};
  return {};
}

// The name of the group's tutor (the teacher whose TNCG is the group's), empty when none.
QString TutorDelGrupo(const data::Databases& bases, const QString& tncg) {
  auto profesor = data::openTable(bases, data::kTavDatos, "PROFESOR", "TNCG");
  // The name is read from the dataset itself, on the row where the test for an empty walk leaves
  // it.
  if (!data::walk(*profesor, "TNCG", tncg).empty()) return data::text(*profesor, "NOMBRE");
  return {};
}

// The tables a pupil's row is read from, opened once for the group.
struct FuentesActa {
  std::unique_ptr<TableDataset> pendientes, disciplina, faltas, notas;
};

void PonDatosAlumno(dbf::Record& fila, const AlumnoActa& a) {
  fila.setValue(QStringLiteral("DNI"), a.dni.left(8));
  fila.setValue(QStringLiteral("EXPED"), a.exped);
  fila.setValue(QStringLiteral("NOMBRE"), a.nombre.left(40));
  fila.setValue(QStringLiteral("OPC"), a.opcion);
  fila.setValue(QStringLiteral("REPITE"), a.repite);
  fila.setValue(QStringLiteral("AGOTACONV"), a.agotaConv);
  // The field holds 50 subjects of four characters. Only the printed copy is cut; the counts use
  // the whole string of `a`.
  fila.setValue(QStringLiteral("ASIGNATURA"), a.asignaturas.left(200));
}

// "ASIG-CURSO" of each pending subject, joined by ", ".
void PonPendientes(dbf::Record& fila, TableDataset& pendientes, const QString& exped) {
  QStringList ptes;
  for (TableDataset& registro : data::walk(pendientes, "EXPED", exped))
    ptes << AllTrim(data::text(registro, "ASIG")) + QLatin1Char('-') +
                AllTrim(data::text(registro, "CURSO"));
  if (!ptes.isEmpty()) fila.setValue(QStringLiteral("PTES"), ptes.join(QStringLiteral(", ")).left(50));
}

// Reprimands and absence periods up to the evaluation's date and within its period; a pupil
// without rows has none.
void PonAmonestacionesYFaltas(dbf::Record& fila, FuentesActa& f, const QString& exped,
                              const EvaluacionActa& e) {
  // The start is excluded and the end included, so a reprimand dated on the day of an evaluation
  // belongs to that one and not to the next. With an invalid evaluation date both tests are false
  // and nothing is counted.
  const auto dentro = [&](const QDate& d) { return d.isValid() && d > e.fechaDesde && d <= e.fechaEval; };
  const auto hasta = [&](const QDate& d) { return d.isValid() && d <= e.fechaEval; };
  int amonEva = 0, amonTot = 0, faltEva = 0, faltTot = 0;
  // These tell a pupil with rows but none in range, who gets 0, from one without rows, whose
  // fields stay blank.
  bool conAmon = false, conFaltas = false;
  for (TableDataset& registro : data::walk(*f.disciplina, "EXPED", exped)) {
    conAmon = true;
    const QDate d = registro.field(QStringLiteral("FECHA"))->asDate();
    amonTot += hasta(d);
    amonEva += dentro(d);
  }
  for (TableDataset& registro : data::walk(*f.faltas, "EXPED", exped)) {
    conFaltas = true;
    const QDate d = registro.field(QStringLiteral("DIA"))->asDate();
    // Both totals count periods, the unit of the evaluation's.
    const int periodos = common::PeriodosFalta(registro.field(QStringLiteral("FALTA"))->asInteger());
    if (hasta(d)) faltTot += periodos;
    if (dentro(d)) faltEva += periodos;
  }
  if (conAmon) {
    fila.setValue(QStringLiteral("AMON_EVA"), amonEva);
    fila.setValue(QStringLiteral("AMON_TOT"), amonTot);
  }
  if (conFaltas) {
    fila.setValue(QStringLiteral("FALT_EVA"), faltEva);
    fila.setValue(QStringLiteral("FALT_TOT"), faltTot);
  }
}

// The failures and passes of the group: per subject of the minute, and pupils per number of
// failed subjects (five or more in the fifth).
struct RecuentoActa {
  // Sized to the subjects of the minute, so that index i here is the subject in field Ai.
  explicit RecuentoActa(int asignaturas) : suspensos(asignaturas, 0), aprobados(asignaturas, 0) {}
  QVector<int> suspensos, aprobados;
  // Only positions 0 to 5 are ever raised; 6 to 10 stay at 0 but must exist, because the header
  // writes eleven pairs of fields.
  QVector<int> porSuspensas = QVector<int>(11, 0);
};

// The subject's position among the minute's, when the pupil takes it; -1 otherwise.
int Hueco(const QStringList& asignaturas, const AlumnoActa& a, const QString& asig) {
  const int i = int(asignaturas.indexOf(AllTrim(asig)));
  // The second test drops a grade for a subject of the minute that this pupil does not take, so it
  // reaches neither his row nor the counts.
  return i >= 0 && AsigEnCadena(asig, a.asignaturas) ? i : -1;
}

// The pupil's grades of the evaluation, counted into `recuento` with his number of failed
// subjects.
void PonNotasEvaluacion(dbf::Record& fila, TableDataset& notas, const AlumnoActa& a,
                       const QString& claveEval, const QStringList& asignaturas,
                       const EscalaNotas& escala, RecuentoActa& recuento) {
  // A pupil with two failed subjects and one passed gets 1, 1 and 9 in their _S fields and 2 in
  // nSUSP, and raises porSuspensas[2] by one.
  int suspensas = 0;
  bool conNotas = false;
  for (TableDataset& registro :
       data::walk(notas, "EXPEDEVAL", RTrim(PadR(a.exped, 6) + claveEval))) {
    const int i = Hueco(asignaturas, a, data::text(registro, "ASIG"));
    if (i < 0) continue;
    const QString not1 = AllTrim(data::text(registro, "NOT1"));
    if (!not1.isEmpty()) {
      const int pos = escala.indice(not1);
      // A code outside the scale is shown as typed and counts neither way.
      fila.setValue(n("A", i, "_C"), pos >= 0 ? escala.abreviaturas[pos] : not1);
      if (escala.aprueba(not1)) {
        fila.setValue(n("A", i, "_S"), 9);
        ++recuento.aprobados[i];
        conNotas = true;
      } else if (escala.suspende(not1)) {
        fila.setValue(n("A", i, "_S"), 1);
        ++recuento.suspensos[i];
        ++suspensas;
        conNotas = true;
      }
    }
    const QString not2 = AllTrim(data::text(registro, "NOT2")),
                  not3 = AllTrim(data::text(registro, "NOT3"));
    if (!not2.isEmpty()) fila.setValue(n("A", i, "_A"), not2);
    if (!not3.isEmpty()) fila.setValue(n("A", i, "_G"), not3);
  }
  // Without a single pass or failure nSUSP stays blank, which keeps an ungraded pupil apart from
  // one who passed everything and has 0.
  if (conNotas) fila.setValue(QStringLiteral("nSUSP"), suspensas);
  // Ungraded pupils are counted here under 0 failures, so the counters add up to the size of the
  // group. Seven failures go to position 5.
  ++recuento.porSuspensas[std::min(suspensas, 5)];
}

// "NOT1/NOT6;" of each earlier evaluation, per subject. False when some subject's history does
// not fit its field and was cut.
bool PonEvaluacionesAnteriores(dbf::Record& fila, TableDataset& notas, const AlumnoActa& a,
                               const QStringList& evalsAnteriores, const QStringList& asignaturas) {
  // The whole history is gathered before anything is cut, so the length test below sees its real
  // size.
  QVector<QString> anteriores(asignaturas.size());
  for (const QString& ev : evalsAnteriores)
    for (TableDataset& registro :
         data::walk(notas, "EXPEDEVAL", RTrim(PadR(a.exped, 6) + PadR(ev, 3)))) {
      const int i = Hueco(asignaturas, a, data::text(registro, "ASIG"));
      if (i < 0) continue;
      const QString not1 = AllTrim(data::text(registro, "NOT1")),
                    not6 = AllTrim(data::text(registro, "NOT6"));
      // NOT1 "5" with NOT6 "6", then a blank NOT1 with NOT6 "7", give "5/6; /7;". The blank keeps
      // the two sides apart.
      anteriores[i] += (not1.isEmpty() ? QStringLiteral(" ") : not1) + QLatin1Char('/') +
                       (not6.isEmpty() ? QStringLiteral(" ") : not6) + QLatin1Char(';');
    }
  bool caben = true;
  for (int i = 0; i < anteriores.size(); ++i) {
    if (anteriores[i].isEmpty()) continue;
    // With four characters an evaluation, twelve of them take 48 and fit, while thirteen take 52
    // and are cut.
    caben = caben && anteriores[i].size() <= kAnchoEvalsAnteriores;
    fila.setValue(n("EvsAntAsig", i), anteriores[i].left(kAnchoEvalsAnteriores));
  }
  return caben;
}

// TemActi1 afresh, one row per pupil, counting into `recuento`; an extraordinary minute shows the
// subjects passed in June. False when some pupil's earlier grades did not fit.
bool EscribeAlumnosActa(const common::ContextoPrincipal& p, const QList<AlumnoActa>& alumnos,
                        FuentesActa& f, const EvaluacionActa& e, const QStringList& asignaturas,
                        const EscalaNotas& escala, bool extraordinaria, RecuentoActa& recuento) {
  auto tabla1 = recrea(p, kTemActi1, DefinicionTemActi1());
  bool caben = true;
  for (const AlumnoActa& a : alumnos) {
    // A new blank record for each pupil, so a field left unset does not show the previous pupil's
    // value.
    auto fila = tabla1->blank();
    PonDatosAlumno(fila, a);
    PonPendientes(fila, *f.pendientes, a.exped);
    PonAmonestacionesYFaltas(fila, f, a.exped, e);
    if (extraordinaria)
      fila.setValue(QStringLiteral("ASIGAPROB"),
                    CadenaAprobadasJunio(*f.notas, a.exped, e.claves.ClaveEvalOrdinaria, 1, escala)
                        .left(200));
    PonNotasEvaluacion(fila, *f.notas, a, e.claveEval, asignaturas, escala, recuento);
    // The call stands to the left of && so that it runs for every pupil; the other way round, the
    // first history that did not fit would leave later pupils without theirs.
    caben = PonEvaluacionesAnteriores(fila, *f.notas, a, e.evalsAnteriores, asignaturas) && caben;
    tabla1->append(fila);
  }
  return caben;
}

// The one row of TemActi0: the group, the evaluation, the tutor and the counts.
void EscribeCabeceraActa(const common::ContextoPrincipal& p, const SeleccionActa& s,
                         const QString& tutor, const QStringList& asignaturas,
                         const RecuentoActa& c, int alumnos) {
  // Expects `c` to be complete, so the pupil rows have to be written first, and `alumnos` to be
  // above zero, since it divides the percentages.
  auto tabla0 = recrea(p, kTemActi0, DefinicionTemActi0());
  auto fila = tabla0->blank();
  fila.setValue(QStringLiteral("TURNO"), s.turno.left(1));
  fila.setValue(QStringLiteral("NIVEL"), s.nivel.left(5));
  fila.setValue(QStringLiteral("CURSO"), s.curso.left(3));
  fila.setValue(QStringLiteral("GRUPO"), s.grupo.left(5));
  fila.setValue(QStringLiteral("EVAL"), s.descripcion.left(20));
  if (s.eval.fechaEval.isValid()) fila.setValue(QStringLiteral("FECHA"), s.eval.fechaEval);
  if (!tutor.isEmpty()) fila.setValue(QStringLiteral("TUTOR"), tutor.left(30));
  // The percentage is taken over the graded pupils of the subject and not over the group: 3 failed
  // and 9 passed give 25.00 even if others have no grade.
  for (int i = 0; i < asignaturas.size(); ++i) {
    fila.setValue(n("A", i), asignaturas[i]);
    fila.setValue(n("sA", i), c.suspensos[i]);
    fila.setValue(n("aA", i), c.aprobados[i]);
    // A subject nobody was graded in has no percentage rather than a made-up 0.
    if (c.suspensos[i] + c.aprobados[i] > 0)
      fila.setValue(n("pA", i), c.suspensos[i] * 100.0 / (c.suspensos[i] + c.aprobados[i]));
  }
  for (int k = 0; k <= 10; ++k) {
    fila.setValue(n("nS", k), c.porSuspensas[k]);
    // Taken over the whole group: 5 of 25 pupils with two failed subjects give 20.00 in pS2.
    fila.setValue(n("pS", k), c.porSuspensas[k] * 100.0 / alumnos);
  }
  tabla0->append(fila);
}

}  // namespace

ResultadoActa GeneraActa(const common::ContextoPrincipal& p, const SeleccionActa& s) {
  ResultadoActa r;
  const data::Databases& bases = p.Bases;
  const EvaluacionActa& e = s.eval;
  // The trimmed values serve for the searches; the header row takes the selection as it came, cut
  // to the width of its fields.
  const QString turno = AllTrim(s.turno), nivel = AllTrim(s.nivel), curso = AllTrim(s.curso),
                grupo = AllTrim(s.grupo);

  const QList<AlumnoActa> alumnos = LeeAlumnosActa(bases, turno, nivel, curso, grupo);
  if (alumnos.isEmpty()) {
    r.mensajes << QStringLiteral("El Curso indicado no existe o no tiene alumnos");
    return r;
  }
  r.mensajes = CompruebaAsignaturas(PlanDelCurso(bases, nivel + curso), alumnos, grupo,
                                    r.asignaturas);
  // Leaving here keeps the tables of the previous minute untouched, because nothing has been
  // recreated yet.
  if (!r.mensajes.isEmpty()) return r;

  ListasNotas listas;
  CreaListasCodigosNotas(bases, s.nivel, listas);
  const EscalaNotas& escala = listas.escala(1);
  // A blank key is ruled out first, so it cannot pass for an extraordinary evaluation in a level
  // that has none.
  const bool extraordinaria = !e.claveEval.trimmed().isEmpty() &&
                              MismaEvaluacion(e.claveEval, e.claves.ClaveEvalExtraordinaria);
  const QString tutor = TutorDelGrupo(bases, turno + nivel + curso + grupo);

  // The values follow the order of the members of FuentesActa. All four have the same type, so a
  // swapped pair would compile and read the wrong table.
  FuentesActa f{data::openTable(bases, data::kTavDatos, "ALUMASGP", "EXPED"),
                data::openTable(bases, data::kTavDatos, "DISCIPLI", "EXPED"),
                data::openTable(bases, data::kTavDatos, "FALTASA", "EXPED"),
                data::openTable(bases, data::kTavDatos, "ALUMNOT", "EXPEDEVAL")};
  RecuentoActa recuento(int(r.asignaturas.size()));
  const bool historiasCompletas =
      EscribeAlumnosActa(p, alumnos, f, e, r.asignaturas, escala, extraordinaria, recuento);
  r.alumnos = int(alumnos.size());
  EscribeCabeceraActa(p, s, tutor, r.asignaturas, recuento, r.alumnos);
  // Set even when the message about cut histories follows, so a caller must ask hecho() and not
  // whether there are messages.
  r.escrita = true;
  if (!historiasCompletas)
    r.mensajes << QStringLiteral("Las notas de las evaluaciones anteriores de alguna asignatura no "
                                 "caben en el acta del grupo %1: se muestran solo las primeras")
                      .arg(grupo);
  return r;
}

}  // namespace tav::evaluation
