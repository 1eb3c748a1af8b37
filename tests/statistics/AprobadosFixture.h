#pragma once
// A small school for the pass-and-fail statistics, with each case the counts must tell apart:
//
//   ESO, evaluation 1 "Primera Evaluación" (2 "Segunda Evaluación"); scale of type 1: I fails,
//   S and B pass; X is no code of the scale.
//   pupil  shift group  sex  repeats  grades of evaluation 1 (ALUMNOT)
//   101    D     1 A    H    no       MAT S, LEN I, TUT S    (MAT I in evaluation 2)
//   102    D     1 A    M    yes      MAT I, LEN S
//   103    D     1 A    ""   yes      MAT B, MAT I           (two rows of one subject)
//   104    D     1 A    H    yes      MAT blank, LEN X
//   105    D     1 A    M    no       MAT I                  (withdrawn)
//   106    D     1 B    H    no       MAT X, LEN B
//   107    D     2 A    h    no       MAT S, ING I           (a lower-case h is a girl)
//   108    -     2 A    H    no       MAT I                  (no shift)
//
//   Teachers by name: ALONSO (P1: MAT of 1 A and 1 B, LEN of BACH 1 A), two GARCÍA LÓPEZ, ANA
//   (P2: LEN of 1 A; P3: ING of 2 A), SIN CARGA (P4: only BACH).
//   Department MAT: MAT of ESO 1 and 2 (scored), TUT of ESO 1 (not scored), MAT of BACH 1.
//   Pending: 107 (MAT 1 I, LEN 1 X, FIS 1 blank; MAT 1 S in evaluation 2), 108 (LEN 1 i),
//   102 has a pending grade but no pending subject, 105 is withdrawn.
//   Other levels: BACH (failing code, no pupils), FP (no failing code), CFGM (no evaluations).
#include <QComboBox>
#include <QFile>
#include <QStringList>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Clipper.h"
#include "common/Listados.h"
#include "statistics/AprobadosSuspensos.h"

namespace aprobadostest {

using tav::common::FolderKind;

class EscuelaAprobados : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"NIVELES", "EVALUACI", "NOTAS", "PROFESOR", "PROFASIG", "DPTOS",
                          "ASIGCUR", "ALUMNOS", "ALUMASG", "ALUMNOT", "ALUMASGP", "ALUMNOTP",
                          "CENTRO"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    for (const char* n : {"BACH", "CFGM", "ESO", "FP"}) row("NIVELES", {{"NIVELES", n}});
    for (const auto& [nivel, clave, desc] :
         {std::tuple{"ESO", "1", "Primera Evaluación"}, std::tuple{"ESO", "2", "Segunda Evaluación"},
          std::tuple{"BACH", "1", "Primera Evaluación"}, std::tuple{"FP", "1", "Primera Evaluación"}})
      row("EVALUACI", {{"NIVEL", nivel}, {"CLAVE", clave}, {"DESCRIPCIO", QString::fromUtf8(desc)},
                       {"NIVELCLAVE", QString(nivel) + clave}});
    for (const auto& [nivel, clave, aprobada] :
         {std::tuple{"ESO", "I", false}, std::tuple{"ESO", "S", true}, std::tuple{"ESO", "B", true},
          std::tuple{"BACH", "I", false}, std::tuple{"FP", "A", true}})
      row("NOTAS", {{"NIVEL", nivel}, {"TIPO", "1"}, {"CLAVE", clave}, {"ABREVNOTA", clave},
                    {"APROBADA", aprobada}, {"NIVTIP", QString(nivel) + "1"},
                    {"NIVTIPCLAV", QString(nivel) + "1" + clave}});
    for (const auto& [clave, nombre] :
         {std::pair{"P3", "GARCÍA LÓPEZ, ANA"}, std::pair{"P1", "ALONSO RUIZ, JUAN"},
          std::pair{"P2", "GARCÍA LÓPEZ, ANA"}, std::pair{"P4", "SIN CARGA"}})
      row("PROFESOR", {{"CLAVE", clave}, {"NOMBRE", QString::fromUtf8(nombre)}});
    for (const auto& [clave, asig, nivel, curso, grupo] :
         {std::tuple{"P1", "MAT", "ESO", "1", "A"}, std::tuple{"P1", "LEN", "BACH", "1", "A"},
          std::tuple{"P1", "MAT", "ESO", "1", "B"}, std::tuple{"P2", "LEN", "ESO", "1", "A"},
          std::tuple{"P3", "ING", "ESO", "2", "A"}, std::tuple{"P4", "MAT", "BACH", "1", "A"}})
      row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", asig}, {"TURNO", "D"}, {"NIVEL", nivel},
                       {"CURSO", curso}, {"GRUPO", grupo}});
    for (const auto& [codigo, nombre] :
         {std::pair{"MAT", "Matemáticas"}, std::pair{"LEN", "Lengua"}, std::pair{"ING", "Inglés"}})
      row("DPTOS", {{"CODIGO", codigo}, {"DPTO", QString::fromUtf8(nombre)}});
    for (const auto& [nivel, curso, asig, dpto, puntua] :
         {std::tuple{"ESO", "1", "MAT", "MAT", true}, std::tuple{"ESO", "1", "TUT", "MAT", false},
          std::tuple{"ESO", "1", "LEN", "LEN", true}, std::tuple{"ESO", "2", "MAT", "MAT", true},
          std::tuple{"ESO", "2", "ING", "ING", true}, std::tuple{"BACH", "1", "MAT", "MAT", true}})
      row("ASIGCUR", {{"NIV_CUR", QString(nivel) + curso}, {"COD_NIVEL", nivel}, {"CODASIG", asig},
                      {"COD_DPTO", dpto}, {"PUNTUA", puntua}});

    alumno("101", "D", "1", "A", "H", false, {{"MAT", "S"}, {"LEN", "I"}, {"TUT", "S"}});
    nota("101", "2", "MAT", "I");
    alumno("102", "D", "1", "A", "M", true, {{"MAT", "I"}, {"LEN", "S"}});
    alumno("103", "D", "1", "A", "", true, {{"MAT", "B"}, {"MAT", "I"}});
    alumno("104", "D", "1", "A", "H", true, {{"MAT", " "}, {"LEN", "X"}});
    alumno("105", "D", "1", "A", "M", false, {{"MAT", "I"}}, "TRASL");
    alumno("106", "D", "1", "B", "H", false, {{"MAT", "X"}, {"LEN", "B"}});
    alumno("107", "D", "2", "A", "h", false, {{"MAT", "S"}, {"ING", "I"}});
    alumno("108", "", "2", "A", "H", false, {{"MAT", "I"}});

    row("ALUMASGP", {{"EXPED", "107"}, {"ASIG", "MAT"}, {"CURSO", "1"}});
    row("ALUMASGP", {{"EXPED", "108"}, {"ASIG", "LEN"}, {"CURSO", "1"}});
    row("ALUMASGP", {{"EXPED", "105"}, {"ASIG", "MAT"}, {"CURSO", "1"}});
    pendiente("107", "1", "MAT", "1", "I");
    pendiente("107", "1", "LEN", "1", "X");
    pendiente("107", "1", "FIS", "1", " ");
    pendiente("107", "2", "MAT", "1", "S");
    pendiente("108", "1", "LEN", "1", "i");
    pendiente("102", "1", "MAT", "1", "I");
    pendiente("105", "1", "MAT", "1", "I");
  }

  void alumno(const char* exped, const char* turno, const char* curso, const char* grupo,
              const char* sexo, bool repite, std::initializer_list<std::pair<const char*, const char*>> notas,
              const char* baja = "") {
    row("ALUMNOS", {{"EXPED", exped}, {"TURNO", turno}, {"NIVEL", "ESO"}, {"CURSO", curso},
                    {"GRUPO", grupo}, {"SEXO", sexo}, {"REPITE", repite}, {"BAJA", baja},
                    {"TNCG", QString(turno) + "ESO" + curso + grupo}});
    for (const auto& [asig, n] : notas) {
      bool tiene = false;
      for (const auto& r : rows("ALUMASG"))
        tiene = tiene || (r.value("EXPED") == exped && r.value("ASIG") == asig);
      if (!tiene) row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}});
      nota(exped, "1", asig, n);
    }
  }
  void nota(const char* exped, const char* eval, const char* asig, const char* n) {
    row("ALUMNOT", {{"EXPEDEVAL", tav::common::Clipper::PadR(exped, 6) + eval}, {"EXPED", exped},
                    {"ASIG", asig}, {"NOT1", n}});
  }
  void pendiente(const char* exped, const char* eval, const char* asig, const char* curso,
                 const char* n) {
    row("ALUMNOTP", {{"EXPEDEVAL", tav::common::Clipper::PadR(exped, 6) + eval}, {"EXPED", exped},
                     {"ASIG", asig}, {"CURSO", curso}, {"NOT1", n}});
  }

  // Each row of a pass-and-fail table as "CODIGO|counters|percentages", the counters and the
  // percentage texts in field order, a blank one as ".".
  QStringList filas(const QString& tabla) const {
    QStringList out;
    const auto& columnas = tav::statistics::ColumnasAprobados();
    for (const QVariantMap& r : rows(tabla, FolderKind::Workstation)) {
      QStringList cuentas, porcentajes;
      for (int i = tav::statistics::kPrimeraCuenta; i < tav::statistics::kColumnasAprobados; ++i) {
        const QVariant v = r.value(columnas[i].campo.toUpper());
        const QString t = v.isNull() || v.toString().isEmpty() ? QStringLiteral(".") : v.toString();
        (i < tav::statistics::kPrimerPorcentaje ? cuentas : porcentajes) << t;
      }
      out << r.value("CODIGO").toString() + "|" + cuentas.join(' ') + "|" + porcentajes.join(' ');
    }
    return out;
  }

  // The template printed to PDF, as text.
  QString pdf(const QString& plantilla) {
    QFile::remove(p.PathPrograma + plantilla);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + plantilla, p.PathPrograma + plantilla));
    return informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + plantilla));
  }
};

// A picture of the form once its layout has caught up with the texts just set.
inline void foto(QWidget* w, const QString& nombre) {
  QApplication::processEvents();
  uitest::saveScreenshot(w, nombre);
}

// Chooses the texts in the form's lists (the level first, so that its evaluations are there).
template <class Form>
void elige(Form& f, const QString& nivel, const QString& evaluacion) {
  f.ComboBoxNiveles->setCurrentIndex(f.ComboBoxNiveles->findText(nivel));
  f.ComboBoxEvaluaciones->setCurrentIndex(f.ComboBoxEvaluaciones->findText(evaluacion));
}

}  // namespace aprobadostest
