#pragma once
// A small school for the evaluation statistics, each row placed to show one rule:
//
// Levels BACH and ESO (NIVELES in that index order); ESO has the courses "3", "1", "c" and "B"
// and the evaluations "1" Primera, "2" Segunda and "F" Final; BACH has none.
// Grade codes of ESO of type "1": I (Insuf, failing), S (Suf), B (Bien), X (Exento, only given
// in a subject that is not scored) and V (Sobre, nobody has it); one code of type "2" to skip.
// Subjects of ESO 1: LEN and MAT scored, REL not scored, TUT scored but nobody graded and
// without a name in ASIGNOM.
//
// Pupils of ESO 1 (shift D unless said):
//   0001 A  H  1st: LEN S, MAT I, REL X     2nd: LEN B
//   0002 A  M  1st: LEN I, MAT S
//   0003 A  M  withdrawn; 1st: LEN I
//   0004 B  M  no grades at all
//   0005 A  H  1st: LEN blank, MAT Z (no such code)
//   0006 A  H  shift T, option 2; 1st: LEN B
// and 0007 of ESO 3 group A with 1st: LEN B.
#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <utility>

#include "Instalacion.h"
#include "common/Clipper.h"

namespace estadtest {

using tav::common::FolderKind;

class EscuelaEstadisticas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"NIVELES", "NIVCUR", "EVALUACI", "ALUMNOS", "ALUMNOT", "NOTAS",
                          "ASIGCUR", "ASIGNOM"})
      create(QString::fromLatin1(t));
    for (const char* n : {"ESO", "BACH"}) row("NIVELES", {{"NIVELES", n}});
    for (const char* c : {"3", "1", "c", "B"}) row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}});
    row("NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", "1"}});
    evaluacion("ESO", "1", "Primera", "1");
    evaluacion("ESO", "2", "Segunda", "1");
    evaluacion("ESO", "F", "Final", "O");
    nota("I", "Insuf", false);
    nota("S", "Suf", true);
    nota("B", "Bien", true);
    nota("X", "Exento", true);
    nota("V", "Sobre", true);
    row("NOTAS", {{"NIVEL", "ESO"}, {"TIPO", "2"}, {"NIVTIP", "ESO2"}, {"CLAVE", "Q"},
                  {"ABREVNOTA", "Otro"}, {"APROBADA", false}});
    asignatura("ESO1", "LEN", true, "Lengua");
    asignatura("ESO1", "MAT", true, "Matemáticas");
    asignatura("ESO1", "REL", false, "Religión");
    asignatura("ESO1", "TUT", true, nullptr);
    asignatura("ESO3", "LEN", true, nullptr);

    alumno("0001", "1", "A", "H");
    notas("0001", "1", {{"LEN", "S"}, {"MAT", "I"}, {"REL", "X"}});
    notas("0001", "2", {{"LEN", "B"}});
    alumno("0002", "1", "A", "M");
    notas("0002", "1", {{"LEN", "I"}, {"MAT", "S"}});
    alumno("0003", "1", "A", "M", "D", "", "10/11");
    notas("0003", "1", {{"LEN", "I"}});
    alumno("0004", "1", "B", "M");
    alumno("0005", "1", "A", "H");
    notas("0005", "1", {{"LEN", ""}, {"MAT", "Z"}});
    alumno("0006", "1", "A", "H", "T", "2");
    notas("0006", "1", {{"LEN", "B"}});
    alumno("0007", "3", "A", "H");
    notas("0007", "1", {{"LEN", "B"}});
  }

  void evaluacion(const char* nivel, const char* clave, const char* desc, const char* tipo) {
    row("EVALUACI", {{"NIVEL", nivel}, {"CLAVE", clave}, {"DESCRIPCIO", desc}, {"TIPO", tipo},
                     {"NIVELCLAVE", QString::fromLatin1(nivel) + clave}});
  }
  void nota(const char* clave, const char* abrev, bool aprobada, const char* nivel = "ESO") {
    row("NOTAS", {{"NIVEL", nivel}, {"TIPO", "1"}, {"NIVTIP", QString::fromLatin1(nivel) + "1"},
                  {"CLAVE", clave}, {"ABREVNOTA", abrev}, {"APROBADA", aprobada}});
  }
  void asignatura(const char* nivCur, const char* cod, bool puntua, const char* nombre) {
    row("ASIGCUR", {{"NIV_CUR", nivCur}, {"CODASIG", cod}, {"PUNTUA", puntua}});
    if (nombre) row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", QString::fromUtf8(nombre)}});
  }
  void alumno(const QString& exped, const QString& curso, const QString& grupo,
              const QString& sexo, const QString& turno = QStringLiteral("D"),
              const QString& opcion = {}, const QString& baja = {},
              const QString& nivel = QStringLiteral("ESO")) {
    row("ALUMNOS", {{"EXPED", exped}, {"NIVEL", nivel}, {"CURSO", curso}, {"GRUPO", grupo},
                    {"SEXO", sexo}, {"TURNO", turno}, {"OPCION", opcion}, {"BAJA", baja},
                    {"TNCG", turno + nivel + curso + grupo}});
  }
  void notas(const QString& exped, const QString& eval,
             std::initializer_list<std::pair<const char*, const char*>> filas) {
    for (const auto& [asig, nota] : filas)
      row("ALUMNOT", {{"EXPEDEVAL", tav::common::Clipper::PadR(exped, 6) + eval},
                      {"EXPED", exped}, {"ASIG", asig}, {"NOT1", nota}});
  }
};

}  // namespace estadtest
