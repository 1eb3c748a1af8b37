#pragma once
// The small school of EscuelaActas.h with a second and a fourth course of ESO laid out for the
// Madrid records. Kind 1 of ESO made numeric: code 1 "3" (fails), 5 "5", 7 "7,5", 9 "10".
//
// ESO 2 A, subjects in study-plan order LEN (record label "LCL"), MAT, INGL, FRAN, IME, TAM, GEO,
// REL (not scored); lists Idiomas "INGL,FRAN", Optativas "IME,TAM". Final "F", Extraordinaria "X"
// (whose PROMO and CONSEJO the work table keeps):
//   0101 Arco Bel, Ana       LEN 5, MAT 3 / 5, INGL 7,5, IME 10, GEO 3 / 3, REL 5; promo S
//   0102 Cano Diez, Bruno    LEN 3 / 3, MAT 3 / 3, INGL 5, FRAN 5, TAM 5, GEO 5; promo L
//   0103 Durán Paz, Carla    LEN 5, MAT without grades, GEO NP / "Z" (not in the scale);
//                            promo N, council "X"
// ESO 4 A, subjects LEN, MATB, INGL, FIQU, BYG, TECN, ETIC, RELI, IME, GEO, HIS; lists Troncales
// "FIQU,BYG,TECN", MatematicasAB "MATA,MATB", LenguaLit "LEN", Idiomas "INGL,FRAN", Optativas
// "IME,TAM", Religion "RELI", Etica "ETIC":
//   0201 Abad Cruz, Dora     every subject but RELI; fails LEN and MATB; promo N
//   0202 Blanco Gil, Emilio  LEN, MATB, INGL, FIQU, BYG, RELI, IME, GEO; fails LEN and GEO; N
//   0203 Calvo Ruiz, Fran    LEN, MATB, INGL, FIQU, BYG, ETIC, IME; fails MATB; promo S
//   0204 Díaz Mar, Gala      LEN, MATB, INGL, FIQU, BYG, ETIC, IME; passes all; promo S
#include <QFile>

#include "EscuelaActas.h"
#include "records/PreparacionActa.h"

namespace actastest {

class EscuelaMadrid : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    centroYProfesores();
    row("ASIGNOM", {{"COD", "IME"}, {"ASIGNATURA", "Informática"}});
    create("NOTAS");
    nota("1", "1", "3", false);
    nota("1", "5", "5", true);
    nota("1", "7", "7,5", true);
    nota("1", "9", "10", true);
    nota("1", "N", "NP", false);

    row("ASIGCUR", {{"NIV_CUR", "ESO2"},
                    {"CODASIG", "LEN"},
                    {"ORDEN", 1},
                    {"VER_ACTAS", true},
                    {"PUNTUA", true},
                    {"NIVCURASIG", "ESO2LEN"},
                    {"COD_ACTA", "LCL"}});
    int orden = 1;
    for (const char* a : {"MAT", "INGL", "FRAN", "IME", "TAM", "GEO", "REL"})
      asignatura("ESO2", a, ++orden, true, QByteArray(a) != "REL");
    alumno2("0101", "Arco", "Bel", "Ana", "S", "",
            {{"LEN", "5", ""},
             {"MAT", "1", "5"},
             {"INGL", "7", ""},
             {"IME", "9", ""},
             {"GEO", "1", "1"},
             {"REL", "5", ""}});
    alumno2("0102", "Cano", "Diez", "Bruno", "L", "",
            {{"LEN", "1", "1"},
             {"MAT", "1", "1"},
             {"INGL", "5", ""},
             {"FRAN", "5", ""},
             {"TAM", "5", ""},
             {"GEO", "5", ""}});
    alumno2("0103", "Durán", "Paz", "Carla", "N", "X",
            {{"LEN", "5", ""}, {"MAT", "", ""}, {"GEO", "N", "Z"}});

    orden = 0;
    for (const char* a :
         {"LEN", "MATB", "INGL", "FIQU", "BYG", "TECN", "ETIC", "RELI", "IME", "GEO", "HIS"})
      asignatura("ESO4", a, ++orden);
    alumno4("0201", "Abad", "Cruz", "Dora", "N",
            {"LEN", "MATB", "INGL", "FIQU", "BYG", "TECN", "ETIC", "IME", "GEO", "HIS"},
            {"LEN", "MATB"});
    alumno4("0202", "Blanco", "Gil", "Emilio", "N",
            {"LEN", "MATB", "INGL", "FIQU", "BYG", "RELI", "IME", "GEO"}, {"LEN", "GEO"});
    alumno4("0203", "Calvo", "Ruiz", "Fran", "S",
            {"LEN", "MATB", "INGL", "FIQU", "BYG", "ETIC", "IME"}, {"MATB"});
    alumno4("0204", "Díaz", "Mar", "Gala", "S",
            {"LEN", "MATB", "INGL", "FIQU", "BYG", "ETIC", "IME"}, {});

    QFile ini(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write(
        "[ACTAESOJSMADRID]\r\nT1=ACTA FINAL MADRID\r\nT2=PRIMERO\r\nT3=SEGUNDO\r\n"
        "T4=TERCERO\r\nT5=CUARTO\r\nT14=RESULTADOS\r\nT14B=RESULTADOS DE CUARTO\r\n"
        "T13=Dos otras\r\nT20B=Cuarta\r\nT21=Lengua y Mat\r\nT38B=Nota de segundo\r\n"
        "T43=ALUMNOS\r\nT46=Prom.\r\nT46B=Prom4\r\nT51=Observaciones:\r\n"
        "T58=EL DIRECTOR\r\nT59=EL TUTOR\r\nT60=Fdo.:\r\nT61=Profesor de\r\n"
        "T63=Cod\r\nT64=Optativas\r\nT65=Idiomas\r\n");
  }

  struct Nota2 {
    const char *asig, *junio, *septiembre;
  };
  void alumno2(const QString& exped, const QString& ap1, const QString& ap2, const QString& nombre,
               const QString& promo, const QString& consejo,
               std::initializer_list<Nota2> notasAlumno) {
    alumno(exped, "A", ap1, ap2, nombre, {}, "ESO", "2");
    for (const Nota2& n : notasAlumno) {
      row("ALUMASG", {{"EXPED", exped}, {"ASIG", n.asig}});
      if (*n.junio) notas(exped, "F", {{n.asig, n.junio}});
      if (*n.septiembre) notas(exped, "X", {{n.asig, n.septiembre}});
    }
    row("ALUMOBS", {{"EXPEDEVAL", clave(exped, "X")},
                    {"EXPED", exped},
                    {"PROMO", promo},
                    {"CONSEJO", consejo}});
  }
  // Every subject taken passed with 5 in June but those failed, 3 in June and September.
  void alumno4(const QString& exped, const QString& ap1, const QString& ap2, const QString& nombre,
               const QString& promo, const QStringList& asignaturas, const QStringList& suspensas) {
    alumno(exped, "A", ap1, ap2, nombre, {}, "ESO", "4");
    for (const QString& a : asignaturas) {
      row("ALUMASG", {{"EXPED", exped}, {"ASIG", a}});
      const bool suspende = suspensas.contains(a);
      row("ALUMNOT", {{"EXPEDEVAL", clave(exped, "F")},
                      {"EXPED", exped},
                      {"ASIG", a},
                      {"NOT1", suspende ? "1" : "5"}});
      if (suspende)
        row("ALUMNOT",
            {{"EXPEDEVAL", clave(exped, "X")}, {"EXPED", exped}, {"ASIG", a}, {"NOT1", "1"}});
    }
    row("ALUMOBS", {{"EXPEDEVAL", clave(exped, "X")}, {"EXPED", exped}, {"PROMO", promo}});
  }

  static tav::records::ListasAsignaturas listas() {
    tav::records::ListasAsignaturas l;
    l.Troncales = "FIQU,BYG,TECN";
    l.MatematicasAB = "MATA,MATB";
    l.LenguaLit = "LEN";
    l.Idiomas = "INGL,FRAN";
    l.Optativas = "IME,TAM";
    l.Religion = "RELI";
    l.Etica = "ETIC";
    return l;
  }
  // The record's parameters of kind `tipo` for ESO `curso` A, prepared as the dialog does.
  tav::records::DatosActa preparar(int tipo, const QString& curso,
                                   tav::records::ListasAsignaturas l = listas()) {
    tav::records::EleccionActa e = eleccion(tipo);
    e.Curso = curso;
    e.listas = l;
    tav::records::DatosActa d;
    const tav::records::ResultadoPreparacion r = tav::records::PrepararDatosActa(p.Bases, e, d);
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    avisos = r.avisos;
    return d;
  }
  QStringList avisos;
};

}  // namespace actastest
