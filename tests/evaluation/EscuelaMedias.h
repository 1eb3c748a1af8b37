#pragma once
// A school of three years of centre A (2023, 2024 and the current 2025) for the previous-course
// averages. Level BACH, courses 1 and 2; the averages are those of course 1 for pupils now in 2.
//   Plan of BACH 1 (every year): MAT, LEN, HIS, RE (religion) and EF score; FIL does not.
//   Scale type 1: I (3, fails), 5, 6, 7, 9 (their own values, pass).
//   Evaluations: F ordinary ("O"), E extraordinary ("E"), dated for courses 1 and 2.
#include <QDir>
#include <QVariantMap>

#include "FormTestSupport.h"
#include "common/Clipper.h"
#include "common/TableSchema.h"
#include "core/Paths.h"
#include "dbf/Table.h"

namespace mediastest {

class EscuelaMedias : public tavtest::Instalacion {
 protected:
  static constexpr int kActual = 2025;

  void SetUp() override {
    registrarCurso(kActual, "A", kRutaDatos, true);
    for (int ano : {2023, 2024}) {
      const QString guardada = QStringLiteral("C:\\TAV\\A%1").arg(ano);
      carpetas[ano] = p.Raiz.hostPath(guardada, tav::core::InstallRoot::Parents::Create);
      QDir().mkpath(carpetas[ano]);
      registrarCurso(ano, "A", guardada);
    }
    carpetas[kActual] = p.PathDatos;
    for (int ano : {2023, 2024, kActual}) Ano(ano);
    for (const char* t : {"NOT_OUT", "NOT_OUT2", "COLEGIOS"}) create(t);
  }

  // The tables of a year with the level's plan, scale and evaluations.
  void Ano(int ano) {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS",
                          "NOTAS", "ASIGCUR", "ASIGNOM", "NIVCUR", "NIVELES", "CENTRO",
                          "EVALUACI", "EVALDATE"})
      crea(ano, t);
    fila(ano, "NIVELES", {{"NIVELES", "BACH"}});
    for (const char* c : {"1", "2"}) fila(ano, "NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", c}});
    for (auto [asig, puntua] : {std::pair{"MAT", true}, {"LEN", true}, {"HIS", true},
                                {"RE", true}, {"EF", true}, {"FIL", false}}) {
      fila(ano, "ASIGNOM", {{"COD", asig}, {"ASIGNATURA", QStringLiteral("Asignatura ") + asig}});
      for (const char* curso : {"1", "2"})
        fila(ano, "ASIGCUR", {{"CODASIG", asig},
                              {"NIV_CUR", QStringLiteral("BACH") + curso},
                              {"COD_NIVEL", "BACH"},
                              {"ID_CURSO", curso},
                              {"NIVCURASIG", QStringLiteral("BACH") + curso + asig},
                              {"PUNTUA", puntua}});
    }
    for (auto [clave, valor, aprobada] :
         {std::tuple{"I", 3, false}, {"5", 5, true}, {"6", 6, true}, {"7", 7, true},
          {"9", 9, true}})
      fila(ano, "NOTAS", {{"NIVEL", "BACH"},
                          {"TIPO", "1"},
                          {"CLAVE", clave},
                          {"ABREVNOTA", QStringLiteral("N") + clave},
                          {"DESCRIPCIO", QStringLiteral("Nota-") + clave},
                          {"VALOR", valor},
                          {"APROBADA", aprobada},
                          {"NIVTIP", "BACH1"},
                          {"NIVTIPCLAV", QStringLiteral("BACH1") + clave}});
    for (auto [clave, tipo] : {std::pair{"F", "O"}, {"E", "E"}}) {
      const QString nivelClave = QStringLiteral("BACH ") + clave;
      fila(ano, "EVALUACI", {{"NIVEL", "BACH"},
                             {"CLAVE", clave},
                             {"TIPO", tipo},
                             {"NIVELCLAVE", nivelClave},
                             {"DESCRIPCIO", tipo}});
      for (const char* curso : {"1", "2"})
        fila(ano, "EVALDATE", {{"NIVEVAL", nivelClave},
                               {"NIVEVALCUR", nivelClave + "  " + curso},
                               {"CURSO", curso},
                               {"FECHA", QDate(ano + 1, 6, 20)}});
    }
  }

  void crea(int ano, const char* tabla) const {
    static const auto tablas = tav::common::loadTableSchemas();
    tav::dbf::Table::create(
        QDir(carpetas.value(ano)).filePath(QLatin1String(tabla) + ".DBF"),
        tav::common::findTable(tablas, QLatin1String(tabla), FolderKind::Data)->def);
  }
  void fila(int ano, const char* tabla, const QVariantMap& valores) const {
    auto t = tav::dbf::Table::open(QDir(carpetas.value(ano)).filePath(QLatin1String(tabla) + ".DBF"));
    auto r = t->blank();
    for (auto it = valores.begin(); it != valores.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }

  // A pupil's row of a year.
  void alumno(int ano, const char* exped, const char* curso, const char* apellido,
              QVariantMap otros = {}) const {
    otros["EXPED"] = exped;
    otros["APELLIDO1"] = apellido;
    otros["APELLIDO2"] = "SOTO";
    otros["NOMBRE"] = "ANA";
    otros["TURNO"] = "D";
    otros["NIVEL"] = "BACH";
    otros["CURSO"] = curso;
    if (!otros.contains("GRUPO")) otros["GRUPO"] = "A";
    const QString tncg = QStringLiteral("DBACH") + curso + otros["GRUPO"].toString();
    otros["TNCG"] = tncg;
    otros["AAN"] = QStringLiteral("%1 SOTO ANA").arg(apellido);
    otros["TNCGAAN"] = tncg + apellido;
    fila(ano, "ALUMNOS", otros);
  }
  // Final grades of a year: "MAT=7" in the ordinary call, "MAT=I/6" failed then passed in the
  // extraordinary one; each subject enrolled.
  void notas(int ano, const char* exped, const QStringList& asignaturas) const {
    for (const QString& a : asignaturas) {
      const QString asig = a.section('=', 0, 0), notas = a.section('=', 1);
      fila(ano, "ALUMASG", {{"EXPED", exped}, {"ASIG", asig}});
      const QStringList convocatorias = notas.split('/');
      for (int i = 0; i < convocatorias.size(); ++i)
        fila(ano, "ALUMNOT",
             {{"EXPEDEVAL", tav::common::Clipper::PadR(exped, 6) + (i == 0 ? "F" : "E")},
              {"EXPED", exped},
              {"ASIG", asig},
              {"NOT1", convocatorias[i]}});
    }
  }

  QMap<int, QString> carpetas;
};

}  // namespace mediastest
