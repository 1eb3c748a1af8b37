// Report cards over the demonstration school: the check before each pupil's band (withdrawn
// pupils, passed or failed pupils), the absence totals and their period, and the report card's
// content filled per pupil through the runner's seam.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include "EjecucionTestSupport.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "designer/CamposAlumno.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/FiltroAlumnos.h"

namespace {

using namespace tav::designer;
using namespace ejecuciontest;
namespace data = tav::data;

class BoletinDemo : public tavtest::EscuelaDemoTest {
 protected:
  // The evaluation codes of ESO in code order.
  static QStringList EvaluacionesEso() {
    QStringList c;
    for (const auto& e : tabla("EVALUACI"))
      if (e["NIVEL"].toString() == "ESO") c << e["CLAVE"].toString();
    c.sort();
    return c;
  }
  // The date EVALDATE gives an evaluation of 1st of ESO; null when none.
  static QDate FechaEso1(const QString& clave) {
    for (const auto& e : tabla("EVALDATE"))
      if (e["NIVEVALCUR"].toString() == "ESO  " + clave.leftJustified(3, ' ') + "1")
        return e["FECHA"].toDate();
    return {};
  }
  static QVariantMap PrimerAlumnoActivo(const QString& grupo) {
    for (const auto& a : AlumnosDe(tabla("ALUMNOS"), "D", "ESO", "1", grupo))
      if (!DeBaja(a)) return a;
    return {};
  }
};

// The grades of one pupil in one evaluation replaced by the rows given (subject, NOT1).
void PonerNotas(const data::Databases& bases, const QString& exped, const QString& eval,
                const std::vector<std::pair<QString, QString>>& filas) {
  auto notas = data::openTable(bases, data::kTavDatos, "ALUMNOT", "EXPEDEVAL",
                               data::Access::Writable);
  const QString clave = exped.leftJustified(6, ' ') + eval;
  while (!data::walk(*notas, "EXPEDEVAL", clave).empty()) notas->remove();
  for (const auto& [asig, nota] : filas) {
    notas->append();
    notas->field("EXPEDEVAL")->setValue(clave);
    notas->field("EXPED")->setValue(exped);
    notas->field("ASIG")->setValue(asig);
    notas->field("NOT1")->setValue(nota);
    notas->post();
  }
}

TEST_F(BoletinDemo, LaComprobacionDeLaBandaDejaFueraBajasYSigueLaEleccionDeAprobadosOSuspensos) {
  const QStringList evals = EvaluacionesEso();
  ASSERT_FALSE(evals.isEmpty());
  const QString eval = evals[0];
  const QVariantMap alumno = PrimerAlumnoActivo("A");
  const QString exped = alumno["EXPED"].toString();
  QString puntua, noPuntua, aprobada, suspensa;
  for (const auto& a : tabla("ASIGCUR"))
    if (a["NIV_CUR"].toString() == "ESO1")
      (a["PUNTUA"].toBool() ? puntua : noPuntua) = a["CODASIG"].toString();
  for (const auto& n : tabla("NOTAS"))
    if (n["NIVEL"].toString() == "ESO" && n["TIPO"].toString() == "1")
      (n["APROBADA"].toBool() ? aprobada : suspensa) = n["CLAVE"].toString();
  ASSERT_FALSE(puntua.isEmpty() || noPuntua.isEmpty() || aprobada.isEmpty() || suspensa.isEmpty());

  struct Caso {
    const char* que;
    std::vector<std::pair<QString, QString>> notas;
    bool aprobado;
  };
  const std::vector<Caso> casos = {
      {"sin notas", {}, true},
      {"todo aprobado", {{puntua, aprobada}}, true},
      {"un suspenso", {{puntua, aprobada}, {puntua, suspensa}}, false},
      {"NOT1 vacía en una que puntúa", {{puntua, ""}}, false},
      {"código que la escala no tiene", {{puntua, "#"}}, true},
      {"suspensa la que no puntúa", {{noPuntua, suspensa}}, true},
      // A subject the study plan lacks scores, whatever the row before it was.
      {"fuera del plan tras una que no puntúa", {{noPuntua, aprobada}, {"ZZZZ", suspensa}}, false},
      {"fuera del plan sin nota", {{"ZZZZ", ""}}, false},
  };
  const CampoAlumno campo = [&](const QString& n) { return alumno.value(n); };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    PonerNotas(p().Bases, exped, eval, c.notas);
    for (int eleccion : {0, 1, 2}) {
      SCOPED_TRACE(eleccion);
      SeleccionInforme s;
      s.Imprimir = eleccion;
      s.Evaluaciones[2] = eval;  // the last filled slot is the one that counts
      ComprobacionBanda banda(p(), s);
      const bool esperado = eleccion == 0 || (eleccion == 1) == c.aprobado;
      EXPECT_EQ(banda.BandaBeforePrint(campo), esperado);
      // Without an evaluation slot the choice does not apply.
      s.Evaluaciones[2].clear();
      ComprobacionBanda sinEvaluacion(p(), s);
      EXPECT_TRUE(sinEvaluacion.BandaBeforePrint(campo));
    }
  }

  // A withdrawn pupil is never printed, even when chosen by record number.
  QVariantMap baja = alumno;
  baja["BAJA"] = "TRAS";
  SeleccionInforme s;
  s.Expediente = exped;
  ComprobacionBanda banda(p(), s);
  EXPECT_FALSE(banda.BandaBeforePrint([&](const QString& n) { return baja.value(n); }));
  EXPECT_TRUE(banda.BandaBeforePrint(campo));
  s.Expediente = exped + "0";
  EXPECT_FALSE(ComprobacionBanda(p(), s).BandaBeforePrint(campo));
}

TEST_F(BoletinDemo, LasFaltasDelBoletinSeLeenDeLaCarpetaDelPuestoConfigurada) {
  // The pupil of the day shift with most absence rows, and his year totals.
  QHash<QString, int> filas;
  for (const auto& f : tabla("FALTASA")) ++filas[f["EXPED"].toString()];
  QVariantMap alumno;
  for (const auto& a : tabla("ALUMNOS"))
    if (a["TURNO"].toString() == "D" && !DeBaja(a) &&
        filas.value(a["EXPED"].toString()) > filas.value(alumno["EXPED"].toString()))
      alumno = a;
  ASSERT_FALSE(alumno.isEmpty());
  const QString exped = alumno["EXPED"].toString();
  double faltas = 0, retrasos = 0;
  for (const auto& f : tabla("FALTASA")) {
    if (f["EXPED"].toString() != exped || f["FALTA"].toDouble() <= 0) continue;
    faltas += f["FALTA"].toDouble();
    if (f["RETRASO"].toBool()) retrasos += f["FALTA"].toDouble();
  }
  ASSERT_GT(faltas, 0);

  // This workstation keeps its folder somewhere else than the old fixed path.
  auto c = contexto();
  const QString otro =
      c->Raiz.hostPath("D:\\PUESTO2\\TAV", tav::core::InstallRoot::Parents::Create);
  QDir(otro).removeRecursively();
  tavtest::copiarArbol(p().PathTerminal, otro);
  c->PathTerminal = otro;
  c->ApuntarBases();

  EjecucionInforme e(*c, kBoletin);
  e.Seleccion.Turno = "D";
  e.Seleccion.Nivel = alumno["NIVEL"].toString();
  e.Seleccion.Curso = alumno["CURSO"].toString();
  e.Seleccion.Grupo = alumno["GRUPO"].toString();
  const QStringList t = Textos(e.Preparar(ModeloDeUnaLinea(
      "TRIM(EXPED) + '|' + TRIM(FALTAS_TOT) + '|' + TRIM(RETRASOS_TOT)")));
  EXPECT_TRUE(t.contains(exped + "|" + QString::number(faltas) + "|" + QString::number(retrasos)))
      << t.join('\n').toStdString();
  // The next runner of the call starts from empty tables, whatever its kind.
  const QString tempfa1 = QDir(c->PathTerminal).filePath("TEMPFA1.DBF");
  EXPECT_FALSE(tavtest::rowsOf(tempfa1).isEmpty());
  EjecucionInforme etiquetas(*c, kEtiquetaAlumnos);
  EXPECT_TRUE(tavtest::rowsOf(tempfa1).isEmpty());
}

TEST_F(BoletinDemo, ElPeriodoDeFaltasEmpiezaEl1DeEneroDe1901YAcabaEnLaUltimaEvaluacion) {
  const QStringList evals = EvaluacionesEso();
  ASSERT_GE(evals.size(), 2);
  QStringList conFecha;
  for (const QString& e : evals)
    if (FechaEso1(e).isValid()) conFecha << e;
  ASSERT_GE(conFecha.size(), 2) << "the demo dates the evaluations of 1st of ESO";
  const QDate hoy(2027, 6, 30);
  SeleccionInforme s;
  s.Nivel = "ESO";
  s.Curso = "1";
  EXPECT_EQ(PeriodoFaltas(p(), s, hoy), std::make_pair(QDate(1901, 1, 1), hoy));
  s.Evaluaciones[1] = conFecha[0];  // the first slot empty
  EXPECT_EQ(PeriodoFaltas(p(), s, hoy), std::make_pair(QDate(1901, 1, 1), FechaEso1(conFecha[0])));
  s.Evaluaciones[3] = conFecha[1];
  s.Evaluaciones[4] = "ZZ";  // no evaluation of the level: ignored
  EXPECT_EQ(PeriodoFaltas(p(), s, hoy),
            std::make_pair(FechaEso1(conFecha[0]), FechaEso1(conFecha[1])));
}

TEST_F(BoletinDemo, ElContenidoDelBoletinSeRellenaParaCadaAlumnoImpresoConUnRellenoPorEjecucion) {
  const QStringList evals = EvaluacionesEso();
  ASSERT_FALSE(evals.isEmpty());
  EjecucionInforme e(p(), 0);  // any other number is a report card
  ASSERT_EQ(e.Tipo(), kBoletin);
  e.Seleccion.Turno = "D";
  e.Seleccion.Nivel = "ESO";
  e.Seleccion.Curso = "1";
  e.Seleccion.Grupo = "B";
  int creados = 0, rellenos = 0;
  e.CrearRellenoBoletin = [&](const SeleccionInforme& s) {
    ++creados;
    EXPECT_EQ(s.UltimaEvaluacion(), evals[0]);
    RellenoBoletin r;
    r.Rellenar = [&](std::vector<tav::report::Element>& elementos,
                     const std::function<QVariant(const QString&)>& campo) {
      ++rellenos;
      elementos.push_back(tav::report::Element::label(
          "RELLENO " + campo("EXPED").toString().trimmed(), QRectF(0, 0, 50, 5)));
    };
    r.Avisos = [] { return QStringList{"ERROR de BÚSQUEDA. Reconstruir índices"}; };
    return r;
  };
  tav::report::Report modelo = ModeloDeUnaLinea("TRIM(EXPED)");
  int delModelo = 0;
  modelo.detail->beforePrint = [&](tav::report::BandEvent&) { ++delModelo; };

  // No evaluation slot: nothing to fill.
  Textos(e.Preparar(modelo));
  EXPECT_EQ(creados, 0);

  e.Seleccion.Evaluaciones[0] = evals[0];
  const QStringList t = Textos(e.Preparar(modelo));
  QStringList esperados;
  for (const auto& a : AlumnosDe(tabla("ALUMNOS"), "D", "ESO", "1", "B"))
    if (!DeBaja(a)) esperados << "RELLENO " + a["EXPED"].toString();
  ASSERT_FALSE(esperados.isEmpty());
  EXPECT_EQ(creados, 1);
  EXPECT_EQ(rellenos, esperados.size());
  for (const QString& r : esperados) EXPECT_TRUE(t.contains(r)) << r.toStdString();
  EXPECT_EQ(e.Avisos(), QStringList{"ERROR de BÚSQUEDA. Reconstruir índices"});
  EXPECT_GT(delModelo, 0);  // the model's own hook still runs
}

}  // namespace
