// The three pass-and-fail statistics over the demonstration school, each table checked against
// a count made here from the raw rows: the teacher with the most load at ESO, the department
// with the most scored subjects there, and the pending subjects of ESO.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QMap>
#include <QPushButton>
#include <QVector>

#include "EscuelaDemo.h"
#include "FormTestSupport.h"
#include "common/Clipper.h"
#include "statistics/TEstEva10Form.h"
#include "statistics/TEstEva6Form.h"
#include "statistics/TEstEva7Form.h"

namespace {

using Filas = QList<QVariantMap>;
using Cuentas = QMap<QString, QVector<int>>;  // CODIGO -> the 16 counters
using tav::common::Clipper::PadR;

// Each test picks its case from the raw tables, builds the expected Cuentas through suma, drives
// the real form and compares with leidas. Comparing whole maps checks the codes as well as the
// counters, so a group too many or too few in the written table fails too.
class AprobadosDemo : public tavtest::EscuelaDemoTest {
 protected:
  void SetUp() override {
    p = contexto();
    for (const auto& n : tabla("NOTAS"))
      aprobada[n.value("NIVTIPCLAV").toString()] = n.value("APROBADA").toBool();
    // Only the first ESO row in stored order is taken. Its description picks the evaluation in the
    // forms and its CLAVE ends the grade keys, so both must come from the same row.
    for (const auto& e : tabla("EVALUACI"))
      if (e.value("NIVEL") == "ESO" && evaluacion.isEmpty()) {
        evaluacion = e.value("DESCRIPCIO").toString();
        clave = e.value("CLAVE").toString();
      }
  }

  // One grade into the counters, as the pass-and-fail table counts it.
  static void suma(Cuentas& c, const QString& codigo, bool aprobado, const QVariantMap& alumno) {
    QVector<int>& v = c[codigo.trimmed()];  // as the table reader gives it
    // A code seen for the first time gets sixteen zeros; on later calls the size is already 16 and
    // the counts stay.
    v.resize(16);
    const bool chico = alumno.value("SEXO") == "H", repite = alumno.value("REPITE").toBool();
    // Counters go in threes of total, passed and failed: 0-2 everyone, 3-5 SEXO "H", 6-8 any other
    // SEXO. Repeaters have their total at 9, then 10-12 and 13-15 by sex. A repeating girl who
    // passes adds one to 0, 1, 6, 7, 9, 13 and 14.
    const int sexo = chico ? 3 : 6;  // H_TOTALES or M_TOTALES
    v[0]++;
    v[aprobado ? 1 : 2]++;
    v[sexo]++;
    v[sexo + (aprobado ? 1 : 2)]++;
    if (repite) {
      v[9]++;
      const int r = chico ? 10 : 13;
      v[r]++;
      v[r + (aprobado ? 1 : 2)]++;
    }
  }
  // The counters of a pass-and-fail table of the workstation folder.
  Cuentas leidas(const char* t) const {
    Cuentas c;
    const auto& columnas = tav::statistics::ColumnasAprobados();
    for (const auto& r : tavtest::rowsOf(QDir(p->PathTerminal).filePath(QLatin1String(t)))) {
      // Values are appended, so two rows with the same CODIGO would give 32 numbers and fail the
      // comparison. The sixteen columns from index 5 must keep the order suma uses.
      QVector<int>& v = c[r.value("CODIGO").toString()];
      for (int i = 0; i < 16; ++i) v << r.value(columnas[5 + i].campo.toUpper()).toInt();
    }
    return c;
  }
  // EXPED is padded to six characters before the evaluation's key, the form in which EXPEDEVAL is
  // looked up: "123" gives "123", three spaces and clave.
  QString claveNotas(const QVariantMap& a) const {
    return PadR(a.value("EXPED").toString(), 6) + clave;
  }
  static bool baja(const QVariantMap& a) { return !a.value("BAJA").toString().isEmpty(); }
  // The rows of a grade table by EXPEDEVAL, in stored order.
  static QHash<QString, Filas> porClave(const Filas& notas) {
    QHash<QString, Filas> out;
    for (const auto& n : notas) out[n.value("EXPEDEVAL").toString()] << n;
    return out;
  }
  template <class Form>
  void eligeEso(Form& f) const {
    f.ComboBoxNiveles->setCurrentText("ESO");
    f.ComboBoxEvaluaciones->setCurrentText(evaluacion);
  }

  // The forms are built on *p. They are locals of the test body, so they are destroyed before this
  // member.
  std::unique_ptr<tav::common::ContextoPrincipal> p;
  QHash<QString, bool> aprobada;  // NIVTIPCLAV -> APROBADA
  QString evaluacion, clave;
};

TEST_F(AprobadosDemo, TeacherTableMatchesACountOfTheRawRows) {
  ASSERT_FALSE(evaluacion.isEmpty());
  // The teacher with the most load pairs at ESO.
  QMap<QString, int> pares;
  for (const auto& r : tabla("PROFASIG"))
    if (r.value("NIVEL") == "ESO") pares[r.value("CLAVE").toString()]++;
  QString profe;
  // QMap runs in key order and only a strictly greater count replaces the choice, so a tie goes to
  // the lowest key.
  for (auto it = pares.cbegin(); it != pares.cend(); ++it)
    if (profe.isEmpty() || *it > pares[profe]) profe = it.key();
  ASSERT_FALSE(profe.isEmpty());

  const Filas alumnos = tabla("ALUMNOS");
  const auto notas = porClave(tabla("ALUMNOT"));
  Cuentas esperado;
  for (const auto& par : tabla("PROFASIG")) {
    if (par.value("CLAVE") != profe || par.value("NIVEL") != "ESO") continue;
    const QString t = par.value("TURNO").toString(), c = par.value("CURSO").toString(),
                  g = par.value("GRUPO").toString(), asig = par.value("ASIGNATURA").toString();
    // Fixed widths of 1, 5, 3 and 2 put the subject at offset 11. TNCG below is compared with the
    // unpadded pieces instead.
    const QString codigo = PadR(t, 1) + PadR("ESO", 5) + PadR(c, 3) + PadR(g, 2) + asig;
    for (const auto& a : alumnos) {
      if (a.value("TNCG") != t + "ESO" + c + g || baja(a)) continue;
      // The first row of the subject with a grade counts and ends the search; a blank NOT1 is
      // passed over, so a later row can still count.
      for (const auto& n : notas.value(claveNotas(a)))
        if (n.value("ASIG") == asig &&
            !n.value("NOT1").toString().isEmpty()) {
          // A grade not found in aprobada gives false here and counts as failed.
          suma(esperado, codigo, aprobada.value("ESO1" + n.value("NOT1").toString()), a);
          break;
        }
    }
  }
  ASSERT_GT(esperado.size(), 1);

  auto f = formtest::mostrar(new tav::statistics::TEstEva6Form(*p));
  for (int i = 0; i < f->ComboBoxProfes->count(); ++i)
    if (f->ComboBoxProfes->itemData(i) == profe) f->ComboBoxProfes->setCurrentIndex(i);
  eligeEso(*f);
  f->BotonContar->click();
  EXPECT_EQ(leidas("TempEst6"), esperado);
  // Pending paint events are handled first, so that the picture shows the filled table.
  QApplication::processEvents();
  uitest::saveScreenshot(f.get(), "TEstEva6Form_demo");
}

TEST_F(AprobadosDemo, DepartmentTableMatchesACountOfTheRawRows) {
  // The department with the most scored subjects at ESO, and their codes in NIV_CUR order.
  QMap<QString, QStringList> asignaturas;
  Filas asigcur = tabla("ASIGCUR");
  // The stable sort keeps stored order among rows of equal NIV_CUR, which makes the first row of
  // each code well defined.
  std::stable_sort(asigcur.begin(), asigcur.end(), [](const QVariantMap& a, const QVariantMap& b) {
    return a.value("NIV_CUR").toString() < b.value("NIV_CUR").toString();
  });
  QHash<QString, bool> puntua;  // the first row of a code decides
  for (const auto& r : asigcur)
    if (r.value("COD_NIVEL") == "ESO" && !r.value("COD_DPTO").toString().isEmpty()) {
      asignaturas[r.value("COD_DPTO").toString()] << r.value("CODASIG").toString();
      if (!puntua.contains(r.value("COD_DPTO").toString() + "|" + r.value("CODASIG").toString()))
        puntua[r.value("COD_DPTO").toString() + "|" + r.value("CODASIG").toString()] =
            r.value("PUNTUA").toBool();
    }
  QMap<QString, int> puntuadas;
  // Each department and subject pair is one key, so a subject taught in several years adds one,
  // not one per year.
  for (auto it = puntua.cbegin(); it != puntua.cend(); ++it)
    if (*it) puntuadas[it.key().section('|', 0, 0)]++;
  QString dpto;
  for (auto it = puntuadas.cbegin(); it != puntuadas.cend(); ++it)
    if (dpto.isEmpty() || *it > puntuadas[dpto]) dpto = it.key();
  ASSERT_FALSE(dpto.isEmpty());

  const auto notas = porClave(tabla("ALUMNOT"));
  QHash<QString, Filas> alumasg;
  for (const auto& m : tabla("ALUMASG")) alumasg[m.value("EXPED").toString()] << m;
  Cuentas esperado;
  for (const auto& a : tabla("ALUMNOS")) {
    if (a.value("NIVEL") != "ESO" || baja(a)) continue;
    for (const auto& m : alumasg.value(a.value("EXPED").toString())) {
      const QString asig = m.value("ASIG").toString();
      if (!asignaturas[dpto].contains(asig, Qt::CaseInsensitive) ||
          !puntua.value(dpto + "|" + asig))
        continue;
      // Unlike the teacher's count, there is no stop at the first match: each graded row of the
      // subject is counted.
      for (const auto& n : notas.value(claveNotas(a))) {
        if (n.value("ASIG") != asig) continue;
        const QString nota = n.value("NOT1").toString();
        const QString k = "ESO1" + nota;
        // A grade that NOTAS does not list for ESO1 is left out here, neither passed nor failed.
        if (nota.isEmpty() || !aprobada.contains(k)) continue;
        // The code has no group, so all groups of a year and shift add up under one subject.
        suma(esperado,
             a.value("TURNO").toString() + PadR("ESO", 5) + PadR(a.value("CURSO").toString(), 3) +
                 PadR(asig, 4),
             aprobada.value(k), a);
      }
    }
  }
  ASSERT_GT(esperado.size(), 1);

  QString nombre;
  for (const auto& d : tabla("DPTOS"))
    if (d.value("CODIGO") == dpto) nombre = d.value("DPTO").toString();
  auto f = formtest::mostrar(new tav::statistics::TEstEva7Form(*p));
  f->ComboBoxDptos->setCurrentText(nombre);
  eligeEso(*f);
  f->BotonContar->click();
  // The combo was set by name; this confirms that the form resolved it to the code counted above.
  EXPECT_EQ(f->ClaveDepartamento(), dpto);
  EXPECT_EQ(leidas("TempEst7"), esperado);
  QApplication::processEvents();
  uitest::saveScreenshot(f.get(), "TEstEva7Form_demo");
}

TEST_F(AprobadosDemo, PendingTableMatchesACountOfTheRawRows) {
  // Here the failing grades are listed, so a grade outside the list counts as passed.
  QStringList suspensas;
  for (const auto& n : tabla("NOTAS"))
    if (n.value("NIVTIP") == "ESO1" && !n.value("APROBADA").toBool())
      suspensas << n.value("CLAVE").toString();
  QSet<QString> conPendientes;
  for (const auto& r : tabla("ALUMASGP")) conPendientes << r.value("EXPED").toString();
  const auto notas = porClave(tabla("ALUMNOTP"));
  Cuentas esperado;
  for (const auto& a : tabla("ALUMNOS")) {
    if (a.value("NIVEL") != "ESO" || baja(a) || !conPendientes.contains(a.value("EXPED").toString()))
      continue;
    for (const auto& n : notas.value(claveNotas(a))) {
      const QString nota = n.value("NOT1").toString();
      if (nota.isEmpty()) continue;
      // The year comes from the grade row, not from the pupil: a pupil now in year 3 with a
      // pending subject of year 2 counts under 2. The shift is still the pupil's.
      suma(esperado,
           a.value("TURNO").toString() + PadR("ESO", 5) + PadR(n.value("CURSO").toString(), 3) +
               PadR(n.value("ASIG").toString(), 4),
           !suspensas.contains(nota, Qt::CaseInsensitive), a);
    }
  }
  // With no expected rows, an empty table would match and the test would prove nothing.
  ASSERT_FALSE(esperado.isEmpty());

  auto f = formtest::mostrar(new tav::statistics::TEstEva10Form(*p));
  eligeEso(*f);
  f->BotonContar->click();
  EXPECT_EQ(leidas("TempEs10"), esperado);
  QApplication::processEvents();
  uitest::saveScreenshot(f.get(), "TEstEva10Form_demo");
}

}  // namespace
