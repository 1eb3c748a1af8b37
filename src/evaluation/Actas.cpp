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

QString n(const char* prefijo, int i, const char* sufijo = "") {
  return QString::fromLatin1(prefijo) + QString::number(i) + QString::fromLatin1(sufijo);
}

FieldDef entero(const QString& nombre, int ancho = 4) { return FieldDef::N(nombre, ancho); }
FieldDef real(const QString& nombre) { return {nombre, FieldType::Float, 7, 2}; }

dbf::TableDef DefinicionTemActi0() {
  dbf::TableDef def;
  def.fields = {FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
                FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 5),
                FieldDef::C(QStringLiteral("EVAL"), 20), FieldDef::D(QStringLiteral("FECHA")),
                FieldDef::C(QStringLiteral("TUTOR"), 30)};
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
  for (int i = 0; i < kCamposActa; ++i)
    def.fields << FieldDef::C(n("A", i, "_C"), 6) << FieldDef::C(n("A", i, "_A"), 6)
               << FieldDef::C(n("A", i, "_G"), 6) << entero(n("A", i, "_S"), 2)
               << FieldDef::C(n("EvsAntAsig", i), 50);
  def.fields << entero(QStringLiteral("nSUSP"), 3);
  def.tags = {common::makeTag(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), false, false)};
  return def;
}

std::unique_ptr<dbf::Table> recrea(const common::ContextoPrincipal& p, const QString& tabla,
                                   const dbf::TableDef& def) {
  const QString ruta = QDir(p.PathTerminal).filePath(tabla + QStringLiteral(".DBF"));
  if (dbf::Table::exists(ruta)) dbf::Table::remove(ruta);
  dbf::Table::create(ruta, def);
  return dbf::Table::open(ruta);
}

}  // namespace

EvaluacionActa EligeEvaluacionActa(const data::Databases& bases, const QString& nivel,
                                   const QString& curso, const QString& descripcion, int ano) {
  EvaluacionActa e;
  TomaClavesEvaluacion(bases, nivel, e.claves, OrdenEvaluaciones::PorTabla);
  auto evaluaciones = data::openTable(bases, data::kTavDatos, "EVALUACI", "NIVEL");
  auto porClave = data::openTable(bases, data::kTavDatos, "EVALUACI", "NIVELCLAVE");
  auto fechas = data::openTable(bases, data::kTavDatos, "EVALDATE", "NIVEVALCUR");
  const QString nivelBuscado = AllTrim(nivel);
  for (TableDataset& registro : data::walk(*evaluaciones, "NIVEL", nivelBuscado)) {
    e.nivelDefinido = true;
    if (data::text(registro, "DESCRIPCIO") != RTrim(descripcion) || !e.claveEval.isEmpty())
      continue;
    e.claveEval = PadR(data::text(registro, "CLAVE"), 3);
    e.fechaDesde = QDate(ano, 9, 1);
    if (!fechas->findKey(PadR(nivel, 5) + e.claveEval + curso)) continue;
    e.fechaEval = fechas->field(QStringLiteral("FECHA"))->asDate();
    for (fechas->first(); !fechas->eof() && !fechas->isEmpty(); fechas->next()) {
      const QDate fecha = fechas->field(QStringLiteral("FECHA"))->asDate();
      if (data::text(*fechas, "CURSO") != RTrim(curso) ||
          AllTrim(data::text(*fechas, "NIVEVAL").left(5)) != nivelBuscado || !fecha.isValid() ||
          fecha >= e.fechaEval || fecha <= e.fechaDesde)
        continue;
      e.fechaDesde = fecha;
      // More earlier evaluations than the minute shows: the first ones are kept.
      if (porClave->findKey(data::text(*fechas, "NIVEVAL")) &&
          e.evalsAnteriores.size() < kMaxEvalsAnteriores)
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
    if (AllTrim(data::text(alumno, "BAJA")).isEmpty() && !grupos.contains(grupo)) grupos << grupo;
  }
  grupos.sort();
  return grupos;
}

ResultadoActa GeneraActa(const common::ContextoPrincipal& p, const SeleccionActa& s) {
  ResultadoActa r;
  const data::Databases& bases = p.Bases;
  const EvaluacionActa& e = s.eval;
  const QString turno = AllTrim(s.turno), nivel = AllTrim(s.nivel), curso = AllTrim(s.curso),
                grupo = AllTrim(s.grupo);

  // The attending pupils of the group with their subject strings.
  struct Alumno {
    QString exped, dni, nombre, opcion, asignaturas;
    bool repite = false, agotaConv = false;
  };
  QList<Alumno> alumnos;
  {
    auto tabla = data::openTable(bases, data::kTavDatos, "ALUMNOS", "TNCG");
    auto alumAsg = data::openTable(bases, data::kTavDatos, "ALUMASG", "EXPED");
    for (TableDataset& registro : data::walk(*tabla, "TNCG", turno + nivel + curso + grupo)) {
      if (data::text(registro, "TURNO") != turno || data::text(registro, "NIVEL") != nivel ||
          data::text(registro, "CURSO") != curso || data::text(registro, "GRUPO") != grupo ||
          !AllTrim(data::text(registro, "BAJA")).isEmpty())
        continue;
      Alumno a;
      a.exped = data::text(registro, "EXPED");
      a.dni = data::text(registro, "DNI");
      a.nombre = NombreRejilla(data::text(registro, "APELLIDO1"), data::text(registro, "APELLIDO2"),
                               data::text(registro, "NOMBRE"));
      a.opcion = data::text(registro, "OPCION");
      a.repite = registro.field(QStringLiteral("REPITE"))->asBoolean();
      a.agotaConv = registro.field(QStringLiteral("AGOTACONV"))->asBoolean();
      for (TableDataset& asignatura : data::walk(*alumAsg, "EXPED", a.exped))
        a.asignaturas += PadR(data::text(asignatura, "ASIG"), 4);
      alumnos << a;
    }
  }
  if (alumnos.isEmpty()) {
    r.mensajes << QStringLiteral("El Curso indicado no existe o no tiene alumnos");
    return r;
  }

  // The subjects of the study plan in its order, those that some pupil takes.
  QStringList plan;
  {
    auto asigCur = data::openTable(bases, data::kTavDatos, "ASIGCUR", "ORDEN");
    asigCur->setFilter(data::Condition::equal(QStringLiteral("NIV_CUR"), nivel + curso));
    for (asigCur->first(); !asigCur->eof() && !asigCur->isEmpty(); asigCur->next())
      plan << data::text(*asigCur, "CODASIG");
  }
  if (plan.isEmpty()) {
    r.mensajes << QStringLiteral("El Nivel/Curso indicado no existe")
               << QStringLiteral("No se han definido Asignaturas para este Nivel/Curso");
    return r;
  }
  for (const QString& asig : plan) {
    if (r.asignaturas.size() == kHuecosActa) break;  // a longer plan keeps its first subjects
    for (const Alumno& a : alumnos) {
      bool toma = false;
      for (int i = 0; i < kHuecosActa && i * 4 < a.asignaturas.size(); ++i)
        toma = toma || AllTrim(a.asignaturas.mid(i * 4, 4)) == AllTrim(asig);
      if (toma) {
        r.asignaturas << AllTrim(asig);
        break;
      }
    }
  }
  if (r.asignaturas.isEmpty()) {
    r.mensajes << QStringLiteral("No se han definido Asignaturas para este Nivel/Curso");
    return r;
  }

  ListasNotas listas;
  CreaListasCodigosNotas(bases, s.nivel, listas);
  const EscalaNotas& escala = listas.escala(1);
  const bool extraordinaria = !e.claveEval.trimmed().isEmpty() &&
                              MismaEvaluacion(e.claveEval, e.claves.ClaveEvalExtraordinaria);

  // The tutor.
  QString tutor;
  {
    auto profesor = data::openTable(bases, data::kTavDatos, "PROFESOR", "TNCG");
    const QString tncg = turno + nivel + curso + grupo;
    if (!data::walk(*profesor, "TNCG", tncg).empty()) tutor = data::text(*profesor, "NOMBRE");
  }

  auto tabla1 = recrea(p, kTemActi1, DefinicionTemActi1());
  auto pendientes = data::openTable(bases, data::kTavDatos, "ALUMASGP", "EXPED");
  auto disciplina = data::openTable(bases, data::kTavDatos, "DISCIPLI", "EXPED");
  auto faltas = data::openTable(bases, data::kTavDatos, "FALTASA", "EXPED");
  auto notas = data::openTable(bases, data::kTavDatos, "ALUMNOT", "EXPEDEVAL");
  QVector<int> suspensos(kCamposActa, 0), aprobados(kCamposActa, 0), porSuspensas(11, 0);

  for (const Alumno& a : alumnos) {
    auto fila = tabla1->blank();
    fila.setValue(QStringLiteral("DNI"), a.dni.left(8));
    fila.setValue(QStringLiteral("EXPED"), a.exped);
    fila.setValue(QStringLiteral("NOMBRE"), a.nombre.left(40));
    fila.setValue(QStringLiteral("OPC"), a.opcion);
    fila.setValue(QStringLiteral("REPITE"), a.repite);
    fila.setValue(QStringLiteral("AGOTACONV"), a.agotaConv);
    fila.setValue(QStringLiteral("ASIGNATURA"), a.asignaturas.left(200));

    QStringList ptes;
    for (TableDataset& registro : data::walk(*pendientes, "EXPED", a.exped)) {
      ptes << AllTrim(data::text(registro, "ASIG")) + QLatin1Char('-') +
                  AllTrim(data::text(registro, "CURSO"));
    }
    if (!ptes.isEmpty()) fila.setValue(QStringLiteral("PTES"), ptes.join(QStringLiteral(", ")).left(50));

    // Counts up to the evaluation's date and within its period; a pupil without rows has none.
    const auto dentro = [&](const QDate& d) { return d.isValid() && d > e.fechaDesde && d <= e.fechaEval; };
    const auto hasta = [&](const QDate& d) { return d.isValid() && d <= e.fechaEval; };
    int amonEva = 0, amonTot = 0, faltEva = 0, faltTot = 0;
    bool conAmon = false, conFaltas = false;
    for (TableDataset& registro : data::walk(*disciplina, "EXPED", a.exped)) {
      conAmon = true;
      const QDate d = registro.field(QStringLiteral("FECHA"))->asDate();
      amonTot += hasta(d);
      amonEva += dentro(d);
    }
    for (TableDataset& registro : data::walk(*faltas, "EXPED", a.exped)) {
      conFaltas = true;
      const QDate d = registro.field(QStringLiteral("DIA"))->asDate();
      // Both totals count periods, the unit of the evaluation's.
      const int periodos =
          common::PeriodosFalta(registro.field(QStringLiteral("FALTA"))->asInteger());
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
    if (extraordinaria)
      fila.setValue(QStringLiteral("ASIGAPROB"),
                    CadenaAprobadasJunio(*notas, a.exped, e.claves.ClaveEvalOrdinaria, 1, escala)
                        .left(200));

    // The subject's position among the minute's, when the pupil takes it.
    const auto hueco = [&](const QString& asig) {
      const int i = int(r.asignaturas.indexOf(AllTrim(asig)));
      return i >= 0 && AsigEnCadena(asig, a.asignaturas) ? i : -1;
    };
    int suspensas = 0;
    bool conNotas = false;
    for (TableDataset& registro :
         data::walk(*notas, "EXPEDEVAL", RTrim(PadR(a.exped, 6) + e.claveEval))) {
      const int i = hueco(data::text(registro, "ASIG"));
      if (i < 0) continue;
      const QString not1 = AllTrim(data::text(registro, "NOT1"));
      if (!not1.isEmpty()) {
        const int pos = escala.indice(not1);
        // A code outside the scale is shown as typed and counts neither way.
        fila.setValue(n("A", i, "_C"), pos >= 0 ? escala.abreviaturas[pos] : not1);
        if (escala.aprueba(not1)) {
          fila.setValue(n("A", i, "_S"), 9);
          ++aprobados[i];
          conNotas = true;
        } else if (escala.suspende(not1)) {
          fila.setValue(n("A", i, "_S"), 1);
          ++suspensos[i];
          ++suspensas;
          conNotas = true;
        }
      }
      const QString not2 = AllTrim(data::text(registro, "NOT2")),
                    not3 = AllTrim(data::text(registro, "NOT3"));
      if (!not2.isEmpty()) fila.setValue(n("A", i, "_A"), not2);
      if (!not3.isEmpty()) fila.setValue(n("A", i, "_G"), not3);
    }
    if (conNotas) fila.setValue(QStringLiteral("nSUSP"), suspensas);

    QVector<QString> anteriores(kCamposActa);
    for (const QString& ev : e.evalsAnteriores)
      for (TableDataset& registro :
           data::walk(*notas, "EXPEDEVAL", RTrim(PadR(a.exped, 6) + PadR(ev, 3)))) {
        const int i = hueco(data::text(registro, "ASIG"));
        if (i < 0) continue;
        const QString not1 = AllTrim(data::text(registro, "NOT1")),
                      not6 = AllTrim(data::text(registro, "NOT6"));
        anteriores[i] += (not1.isEmpty() ? QStringLiteral(" ") : not1) + QLatin1Char('/') +
                         (not6.isEmpty() ? QStringLiteral(" ") : not6) + QLatin1Char(';');
      }
    for (int i = 0; i < kCamposActa; ++i)
      if (!anteriores[i].isEmpty()) fila.setValue(n("EvsAntAsig", i), anteriores[i].left(50));

    ++porSuspensas[std::min(suspensas, 5)];
    tabla1->append(fila);
  }
  r.alumnos = int(alumnos.size());

  auto tabla0 = recrea(p, kTemActi0, DefinicionTemActi0());
  auto fila = tabla0->blank();
  fila.setValue(QStringLiteral("TURNO"), s.turno.left(1));
  fila.setValue(QStringLiteral("NIVEL"), s.nivel.left(5));
  fila.setValue(QStringLiteral("CURSO"), s.curso.left(3));
  fila.setValue(QStringLiteral("GRUPO"), s.grupo.left(5));
  fila.setValue(QStringLiteral("EVAL"), s.descripcion.left(20));
  if (e.fechaEval.isValid()) fila.setValue(QStringLiteral("FECHA"), e.fechaEval);
  if (!tutor.isEmpty()) fila.setValue(QStringLiteral("TUTOR"), tutor.left(30));
  for (int i = 0; i < r.asignaturas.size(); ++i) {
    fila.setValue(n("A", i), r.asignaturas[i]);
    fila.setValue(n("sA", i), suspensos[i]);
    fila.setValue(n("aA", i), aprobados[i]);
    // A subject nobody was graded in has no percentage rather than a made-up 0.
    if (suspensos[i] + aprobados[i] > 0)
      fila.setValue(n("pA", i), suspensos[i] * 100.0 / (suspensos[i] + aprobados[i]));
  }
  for (int k = 0; k <= 10; ++k) {
    fila.setValue(n("nS", k), porSuspensas[k]);
    fila.setValue(n("pS", k), porSuspensas[k] * 100.0 / r.alumnos);
  }
  tabla0->append(fila);
  return r;
}

}  // namespace tav::evaluation
