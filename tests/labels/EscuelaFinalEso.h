#pragma once
// A school of centre "A" whose pupils finish ESO in 2025-2026, with the earlier years the
// end-of-ESO labels read, each placed to show one rule. Each year's ordinary evaluation has a code
// of its own; "F" is the current year's, and in 2023 it names another evaluation.
//
//   2021  registered, its folder missing
//   2022  0001 in course 1: MUS (F: 9)
//   2023  0001 in course 2: LEN (O3: 5, F: 1), MAT (O3: 1)
//         0002 in course 3: LEN (O3: 5)
//   2024  0001 in course 3: LEN (FIN: 7), MAT (FIN: 5, X: 7 extraordinary)
//         0002 in course "3D" (neither column): LEN (FIN: 1)
//   2025  (current, the installation's data folder) 0001 and 0002 in ESO 4 A: LEN (F: 9);
//         0001's pending REL of course 2 passed in 2025 (ALUMNOTP F: 5)
//   centre B, 2024: 0001 with GEO, which must never appear
#include <QDir>

#include "Instalacion.h"
#include "common/Clipper.h"
#include "common/TableSchema.h"

namespace etiquetastest {

using tav::common::Clipper::PadR;

class EscuelaFinalEso : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    registrarCurso(2025, "A", kRutaDatos, true);
    registrarCurso(2021, "A", "C:\\TAV\\A2021");
    ano(2022, {"ALUMNOS", "ALUMASG", "ALUMNOT", "ALUMASGP", "ALUMNOTP"});
    alumno(2022, "0001", "1");
    asignatura(2022, "0001", "MUS");
    nota(2022, "0001", "F", "MUS", "9");

    ano(2023, {"ALUMNOS", "ALUMASG", "ALUMNOT", "ALUMASGP", "ALUMNOTP", "EVALUACI"});
    evaluacion(2023, "F", "");  // another evaluation under the current year's code
    evaluacion(2023, "O3", "O");
    alumno(2023, "0001", "2");
    asignatura(2023, "0001", "LEN");
    asignatura(2023, "0001", "MAT");
    nota(2023, "0001", "O3", "LEN", "5");
    nota(2023, "0001", "F", "LEN", "1");
    nota(2023, "0001", "O3", "MAT", "1");
    alumno(2023, "0002", "3");
    asignatura(2023, "0002", "LEN");
    nota(2023, "0002", "O3", "LEN", "5");

    ano(2024, {"ALUMNOS", "ALUMASG", "ALUMNOT", "ALUMASGP", "ALUMNOTP", "EVALUACI", "EVALDATE"});
    evaluacion(2024, "1", "");
    evaluacion(2024, "FIN", "O");
    evaluacion(2024, "X", "E");
    fila(2024, "EVALDATE", {{"NIVEVALCUR", PadR("ESO", 5) + "FIN3"}, {"CURSO", "3"}});
    fila(2024, "EVALDATE", {{"NIVEVALCUR", PadR("ESO", 5) + "X  3"}, {"CURSO", "3"}});
    alumno(2024, "0001", "3");
    asignatura(2024, "0001", "LEN");
    asignatura(2024, "0001", "MAT");
    nota(2024, "0001", "FIN", "LEN", "7");
    nota(2024, "0001", "FIN", "MAT", "5");
    nota(2024, "0001", "X", "MAT", "7");
    alumno(2024, "0002", "3D");
    asignatura(2024, "0002", "LEN");
    nota(2024, "0002", "FIN", "LEN", "1");

    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMNOT", "ALUMASGP", "ALUMNOTP"})
      create(QString::fromLatin1(t));
    for (const char* e : {"0001", "0002"}) {
      row("ALUMNOS", {{"EXPED", e},
                      {"TURNO", "D"},
                      {"NIVEL", "ESO"},
                      {"CURSO", "4"},
                      {"GRUPO", "A"},
                      {"TNCG", "DESO4A"},
                      {"APELLIDO1", "Uno"},
                      {"NOMBRE", QString("Alumno %1").arg(e)}});
      row("ALUMASG", {{"EXPED", e}, {"ASIG", "LEN"}});
      row("ALUMNOT",
          {{"EXPEDEVAL", PadR(e, 6) + "F"}, {"EXPED", e}, {"ASIG", "LEN"}, {"NOT1", "9"}});
    }
    row("ALUMASGP", {{"EXPED", "0001"}, {"ASIG", "REL"}, {"CURSO", "2"}});
    row("ALUMNOTP", {{"EXPEDEVAL", PadR("0001", 6) + "F"},
                     {"EXPED", "0001"},
                     {"ASIG", "REL"},
                     {"CURSO", "2"},
                     {"NOT1", "5"}});

    ano(2024, {"ALUMNOS", "ALUMASG", "ALUMNOT"}, "B");
    alumno(2024, "0001", "3", "B");
    asignatura(2024, "0001", "GEO", "B");
  }

  QString carpeta(int a, const QString& centro = "A") const {
    return p.Raiz.hostPath(QStringLiteral("C:\\TAV\\%1%2").arg(centro).arg(a),
                           tav::core::InstallRoot::Parents::Create);
  }
  void ano(int a, std::initializer_list<const char*> tablas, const QString& centro = "A") {
    static const auto esquemas = tav::common::loadTableSchemas();
    QDir().mkpath(carpeta(a, centro));
    for (const char* t : tablas)
      tav::dbf::Table::create(QDir(carpeta(a, centro)).filePath(QString::fromLatin1(t) + ".DBF"),
                              tav::common::findTable(esquemas, t, FolderKind::Data)->def);
    registrarCurso(a, centro, QStringLiteral("C:\\TAV\\%1%2").arg(centro).arg(a));
  }
  void fila(int a, const QString& tabla, const QVariantMap& valores, const QString& centro = "A") {
    auto t = tav::dbf::Table::open(QDir(carpeta(a, centro)).filePath(tabla + ".DBF"));
    auto r = t->blank();
    for (auto it = valores.begin(); it != valores.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }
  void alumno(int a, const QString& exped, const QString& curso, const QString& centro = "A") {
    fila(a, "ALUMNOS", {{"EXPED", exped}, {"NIVEL", "ESO"}, {"CURSO", curso}}, centro);
  }
  void asignatura(int a, const QString& exped, const QString& asig, const QString& centro = "A") {
    fila(a, "ALUMASG", {{"EXPED", exped}, {"ASIG", asig}}, centro);
  }
  void nota(int a, const QString& exped, const QString& eval, const QString& asig,
            const QString& nota) {
    fila(a, "ALUMNOT",
         {{"EXPEDEVAL", PadR(exped, 6) + eval}, {"EXPED", exped}, {"ASIG", asig}, {"NOT1", nota}});
  }
  void evaluacion(int a, const QString& clave, const QString& tipo) {
    fila(a, "EVALUACI",
         {{"CLAVE", clave},
          {"NIVEL", "ESO"},
          {"TIPO", tipo},
          {"NIVELCLAVE", PadR("ESO", 5) + clave}});
  }
};

}  // namespace etiquetastest
