#pragma once
// A small school for the vocational-cycle and primary labels, each row placed to show one rule.
// The program folder holds the shipped TEXTOS.INI of the build.
//
// CF 1 A, shift D; evaluations "F" (ordinary) and "X" (extraordinary). Grade scale of CF and of
// PRI, kind 1: 1 Insuficiente (fails, value 1), 5 Suficiente (5), 7 Notable (7),
// 9 Sobresaliente (9). Study plan of CF 1: SIS (official code 0221, course "1º"), RED (0222),
// FOL, BDA, TUT (not on records). Option A is "Sistemas Microinformáticos y Redes", family
// "Informática", grade "Medio".
//   0001 Pérez Sanz, Ana    regime "Presencial", option A; SIS F 5, X 9; RED F 7, X Q (a code
//                           the scale lacks, worth 0); FOL exempt;
//                           BDA without marks; pending EMP of course 1 annulled, then ING (F 5)
//   0002 Ruiz Mora, Blas    no regime, option B (no modality); SIS F 1
// PRI 2 A, shift D, tutor Marta Gil; plan LEN, MAT, EFI.
//   0101 Gil Paz, Carmen    LEN F 5; MAT F 1; EFI exempt
//   0102 Vega Ríos, Dani    LEN F 7
#include <QDir>
#include <QFile>

#include "Instalacion.h"
#include "common/Clipper.h"
#include "labels/SeleccionEtiquetas.h"

namespace etiquetastest {

using tav::common::Clipper::PadR;

class EscuelaCiclosPrimaria : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "NOTAS",
                          "ASIGCUR", "ASIGNOM", "MODAL", "CENTRO", "PROFESOR"})
      create(QString::fromLatin1(t));
    ASSERT_TRUE(
        QFile::copy(tavtest::kProgramaConstruido + "/TEXTOS.INI", p.PathPrograma + "TEXTOS.INI"));
    row("CENTRO",
        {{"NOMBRE", "IES Cervantes"}, {"DIRECTOR", "Luis Díaz"}, {"SECRETARIO", "Rosa Luna"}});
    for (const char* nivel : {"CF", "PRI"}) {
      nota(nivel, "1", "Insuficiente", false, 1);
      nota(nivel, "5", "Suficiente", true, 5);
      nota(nivel, "7", "Notable", true, 7);
      nota(nivel, "9", "Sobresaliente", true, 9);
    }
    for (const char* a : {"SIS", "RED", "FOL", "BDA", "ING", "LEN", "MAT"})
      row("ASIGNOM", {{"COD", a}, {"ASIGNATURA", QString("Módulo %1").arg(a)}});
    row("ASIGNOM", {{"COD", "EFI"}, {"ASIGNATURA", ""}});
    plan("CF1", "SIS", 1, "0221", "1º");
    plan("CF1", "RED", 2, "0222", "1º");
    plan("CF1", "FOL", 3, "", "1º");
    plan("CF1", "BDA", 4, "0224", "1º");
    plan("CF1", "TUT", 5, "", "", false);
    plan("CF1", "ING", 6, "0179", "1º");
    plan("PRI2", "LEN", 1);
    plan("PRI2", "MAT", 2);
    plan("PRI2", "EFI", 3);
    row("MODAL", {{"NIVCUROPC", "CF1A"},
                  {"MODALIDAD", "Sistemas Microinformáticos y Redes"},
                  {"SUBMODAL", "Informática"},
                  {"SUBSUBMOD", "Medio"}});
    row("PROFESOR", {{"CLAVE", "P1"}, {"NOMBRE", "Marta Gil"}, {"TNCG", "DPRI2A"}});

    alumno("0001", "CF", "1", "Pérez", "Sanz", "Ana",
           {{"OFLIB", "Presencial"}, {"OPCION", "A"}, {"NUM6", 8}, {"NUM7", 4}});
    matricula("0001", "SIS");
    matricula("0001", "RED");
    matricula("0001", "FOL", "E");
    matricula("0001", "BDA");
    calificacion("0001", "F", "SIS", "5");
    calificacion("0001", "X", "SIS", "9");
    calificacion("0001", "F", "RED", "7");
    calificacion("0001", "X", "RED", "Q");  // a code the scale lacks
    row("ALUMASGP", {{"EXPED", "0001"}, {"ASIG", "EMP"}, {"CURSO", "1"}, {"ANULADA", true}});
    row("ALUMASGP", {{"EXPED", "0001"}, {"ASIG", "ING"}, {"CURSO", "1"}});
    row("ALUMNOTP", {{"EXPEDEVAL", PadR("0001", 6) + "F"},
                     {"EXPED", "0001"},
                     {"ASIG", "ING"},
                     {"CURSO", "1"},
                     {"NOT1", "5"}});
    alumno("0002", "CF", "1", "Ruiz", "Mora", "Blas", {{"OPCION", "B"}});
    matricula("0002", "SIS");
    calificacion("0002", "F", "SIS", "1");

    alumno("0101", "PRI", "2", "Gil", "Paz", "Carmen");
    matricula("0101", "LEN");
    matricula("0101", "MAT");
    matricula("0101", "EFI", "E");
    calificacion("0101", "F", "LEN", "5");
    calificacion("0101", "F", "MAT", "1");
    alumno("0102", "PRI", "2", "Vega", "Ríos", "Dani");
    matricula("0102", "LEN");
    calificacion("0102", "F", "LEN", "7");
  }

  // The selection of a group's labels of `tipo`, the ordinary and extraordinary evaluations.
  tav::labels::SeleccionEtiquetas seleccion(int tipo, const QString& nivel,
                                            const QString& curso) const {
    tav::labels::SeleccionEtiquetas s;
    s.Tipo = tipo;
    s.Turno = "D";
    s.Nivel = nivel;
    s.Curso = curso;
    s.Grupo = "A";
    s.EvalJunio = "F";
    s.EvalSept = "X";
    s.CicloF = "Ciclo del diálogo";
    s.De = "Familia del diálogo";
    s.Grado = "Grado del diálogo";
    return s;
  }

  void nota(const QString& nivel, const QString& clave, const QString& desc, bool aprobada,
            double valor) {
    row("NOTAS", {{"NIVEL", nivel},
                  {"TIPO", "1"},
                  {"NIVTIP", nivel + "1"},
                  {"NIVTIPCLAV", nivel + "1" + clave},
                  {"CLAVE", clave},
                  {"DESCRIPCIO", desc},
                  {"APROBADA", aprobada},
                  {"VALOR", valor}});
  }
  void plan(const QString& nivCur, const QString& cod, int orden, const QString& acta = {},
            const QString& curso = {}, bool enActas = true) {
    row("ASIGCUR", {{"NIV_CUR", nivCur},
                    {"CODASIG", cod},
                    {"ORDEN", orden},
                    {"VER_ACTAS", enActas},
                    {"PUNTUA", true},
                    {"NIVCURASIG", nivCur + cod},
                    {"COD_ACTA", acta},
                    {"ID_CURSO", curso}});
  }
  void alumno(const QString& exped, const QString& nivel, const QString& curso, const QString& ap1,
              const QString& ap2, const QString& nombre, QVariantMap otros = {}) {
    otros["EXPED"] = exped;
    otros["TURNO"] = "D";
    otros["NIVEL"] = nivel;
    otros["CURSO"] = curso;
    otros["GRUPO"] = "A";
    otros["APELLIDO1"] = ap1;
    otros["APELLIDO2"] = ap2;
    otros["NOMBRE"] = nombre;
    otros["TNCG"] = "D" + nivel + curso + "A";
    row("ALUMNOS", otros);
  }
  void matricula(const QString& exped, const QString& asig, const QString& exenta = {}) {
    row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}, {"EXENTA", exenta}});
  }
  void calificacion(const QString& exped, const QString& eval, const QString& asig,
                    const QString& nota) {
    row("ALUMNOT",
        {{"EXPEDEVAL", PadR(exped, 6) + eval}, {"EXPED", exped}, {"ASIG", asig}, {"NOT1", nota}});
  }
};

}  // namespace etiquetastest
