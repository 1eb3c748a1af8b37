#pragma once
// A small school for the result lists. Levels ESO (DOC.INI absent: the ESO code is "ESO") and
// BACH. Current year 2025 (Ano).
//   ESO: evaluations "1" PRIMERA and "2" SEGUNDA; BACH: "P" PRIMERA. Scale type 1 of ESO:
//   I (fails), S, N (pass); of BACH: I (fails), S.
//   Plan of ESO 2: MAT, LEN, ING scored, REL not scored. BACH 1: MAT, FIS.
//   ESO 2, evaluation PRIMERA (promotion in ALUMOBS, school of origin, entry date):
//     201 A D  MAT I, LEN I, ING S, REL I           PROMO S  "CEIP SOL"   2025-09-10  NUM6 7.5/8
//     202 A D  MAT S, LEN N, ING S                  PROMO S  "  CEIP SOL" 2025-09-01
//     203 A D  MAT I, ING S                         PROMO s  "ceip sol"   2025-09-01
//     204 B D  LEN I, ING I, MAT blank, FR I        PROMO N  "CEIP SOL"   (no date)
//     205 E -  MAT I (no shift)                     (no ALUMOBS row)  "CEIP SOL" 2024-09-01
//     206 C N  MAT I, LEN I, ING I (shift N)        PROMO S
//     207 A D  withdrawn, MAT I                     PROMO S
//     208 A D  no grades                            PROMO S
//   In SEGUNDA 201 has MAT S only. ESO 1: 101 A D MAT I, PROMO S. BACH 1: 301 A D MAT I (PRIMERA).
#include <QDate>
#include <QString>
#include <QStringList>

#include "FormTestSupport.h"
#include "common/Clipper.h"

namespace listastest {

class EscuelaListas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMNOT", "ALUMOBS", "ASIGCUR", "ASIGNOM", "NOTAS",
                          "EVALUACI", "NIVELES", "NIVCUR", "COLEGIOS", "CENTRO"})
      create(t);
    for (const char* n : {"ESO", "BACH"}) fila("NIVELES", {{"NIVELES", n}});
    for (auto [n, c] : {std::pair{"ESO", "2"}, {"ESO", "1"}, {"BACH", "1"}})
      fila("NIVCUR", {{"NIVEL", n}, {"CURSO", c}});
    for (auto [n, clave, desc] :
         {std::tuple{"ESO", "1", "PRIMERA"}, {"ESO", "2", "SEGUNDA"}, {"BACH", "P", "PRIMERA"}})
      fila("EVALUACI", {{"NIVEL", n},
                        {"CLAVE", clave},
                        {"DESCRIPCIO", desc},
                        {"NIVELCLAVE", tav::common::Clipper::PadR(n, 5) + clave}});
    for (auto [n, clave, aprobada] : {std::tuple{"ESO", "I", false}, {"ESO", "S", true},
                                      {"ESO", "N", true}, {"BACH", "I", false}, {"BACH", "S", true}})
      fila("NOTAS", {{"NIVEL", n},
                     {"TIPO", "1"},
                     {"CLAVE", clave},
                     {"ABREVNOTA", clave},
                     {"APROBADA", aprobada},
                     {"NIVTIP", QString(n) + "1"},
                     {"NIVTIPCLAV", QString(n) + "1" + clave}});
    for (auto [nc, asig, puntua] : {std::tuple{"ESO2", "MAT", true}, {"ESO2", "LEN", true},
                                    {"ESO2", "ING", true}, {"ESO2", "REL", false},
                                    {"ESO1", "MAT", true}, {"BACH1", "MAT", true},
                                    {"BACH1", "FIS", true}})
      fila("ASIGCUR", {{"CODASIG", asig}, {"NIV_CUR", nc}, {"PUNTUA", puntua}});
    for (const char* c : {"CEIP SOL", "CEIP LUNA"}) fila("COLEGIOS", {{"NOMBRE", c}});

    alumno("201", "D", "2", "A", "ALBA", {{"CENTROPROC", "CEIP SOL"},
                                          {"F_INGRESO", QDate(2025, 9, 10)},
                                          {"NUM6", 7.5},
                                          {"NUM7", 8}});
    notas("201", "1", {"MAT=I", "LEN=I", "ING=S", "REL=I"});
    notas("201", "2", {"MAT=S"});
    promo("201", "S");
    alumno("202", "D", "2", "A", "BOSCH", {{"CENTROPROC", "  CEIP SOL"}, {"F_INGRESO", QDate(2025, 9, 1)}});
    notas("202", "1", {"MAT=S", "LEN=N", "ING=S"});
    promo("202", "S");
    alumno("203", "D", "2", "A", "CANO", {{"CENTROPROC", "ceip sol"}, {"F_INGRESO", QDate(2025, 9, 1)}});
    notas("203", "1", {"MAT=I", "ING=S"});
    promo("203", "s");
    alumno("204", "D", "2", "B", "DIAZ", {{"CENTROPROC", "CEIP SOL"}});
    notas("204", "1", {"LEN=I", "ING=I", "MAT=", "FR=I"});
    promo("204", "N");
    alumno("205", "", "2", "E", "ESTE", {{"CENTROPROC", "CEIP SOL"}, {"F_INGRESO", QDate(2024, 9, 1)}});
    notas("205", "1", {"MAT=I"});
    alumno("206", "N", "2", "C", "FERRO");
    notas("206", "1", {"MAT=I", "LEN=I", "ING=I"});
    promo("206", "S");
    alumno("207", "D", "2", "A", "GIL", {{"BAJA", "TRASL"}});
    notas("207", "1", {"MAT=I"});
    promo("207", "S");
    alumno("208", "D", "2", "A", "HOYA");
    promo("208", "S");
    alumno("101", "D", "1", "A", "IBAÑEZ");
    notas("101", "1", {"MAT=I"});
    promo("101", "S");
    alumno("301", "D", "1", "A", "JUAN", {}, "BACH");
    fila("ALUMNOT", {{"EXPEDEVAL", clave("301", "P")}, {"EXPED", "301"}, {"ASIG", "MAT"}, {"NOT1", "I"}});
  }

  static QString clave(const char* exped, const char* eval) {
    return tav::common::Clipper::PadR(exped, 6) + eval;
  }
  void fila(const char* tabla, const QVariantMap& valores) { row(QString::fromLatin1(tabla), valores); }
  void alumno(const char* exped, const char* turno, const char* curso, const char* grupo,
              const char* apellido, QVariantMap otros = {}, const char* nivel = "ESO") {
    otros["EXPED"] = exped;
    otros["TURNO"] = turno;
    otros["NIVEL"] = nivel;
    otros["CURSO"] = curso;
    otros["GRUPO"] = grupo;
    otros["APELLIDO1"] = apellido;
    otros["APELLIDO2"] = "ROS";
    otros["NOMBRE"] = "EVA";
    fila("ALUMNOS", otros);
  }
  // "MAT=I": one ALUMNOT row of the ESO evaluation.
  void notas(const char* exped, const char* eval, const QStringList& notas) {
    for (const QString& n : notas)
      fila("ALUMNOT", {{"EXPEDEVAL", clave(exped, eval)},
                       {"EXPED", exped},
                       {"ASIG", n.section('=', 0, 0)},
                       {"NOT1", n.section('=', 1)}});
  }
  void promo(const char* exped, const char* valor) {
    fila("ALUMOBS", {{"EXPEDEVAL", clave(exped, "1")}, {"EXPED", exped}, {"PROMO", valor}});
  }

  // "EXPED|field|field..." of the rows of a scratch table in stored order.
  QStringList lineas(const char* tabla, const QStringList& campos) const {
    QStringList out;
    for (const auto& r : rows(QString::fromLatin1(tabla), FolderKind::Workstation)) {
      QStringList v;
      for (const QString& c : campos) v << r.value(c).toString();
      out << v.join('|');
    }
    return out;
  }
};

}  // namespace listastest
