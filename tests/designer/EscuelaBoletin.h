#pragma once
// A small school for the report card's content. ESO 2, shift D, group A.
//   Study plan of ESO 2 (ORDEN): MAT 1, CN 2 (an area, not scoring), BIO 3 and FQ 4 (in CN),
//   REL 5 (not shown on report cards), EF 6, TUT 7 (not scoring, no name in ASIGNOM).
//   2001 GARCÍA takes them all, EF exempt; pending LCL of 1st and MAT of 1st (cancelled).
//   2002 LÓPEZ takes MAT, BIO, FQ and EF. 2003 RUIZ (MAT) and 2004 SANZ (TUT) are in ESO 2 B.
//   Evaluations 1, 2, 3, 4 and F ("FINAL ORDINARIA"). Grade scale of ESO, columns 1 and 2:
//   I 3 (IN), S 5 (SU), N 7 (NT), O 9 (SB); column 6 (recovery): R 5 (REC).
//   Grades of 2001: eval 1 MAT S/N (obs AB), BIO I with recovery R, REL S; eval F MAT O, BIO N
//   (obs FAL).
//   Grades of 2002: eval F MAT I, BIO O. Pending LCL of 2001: eval 1 I, recovery R; eval F S
//   (obs XX, which OBSERVAC does not have).
//   Observations AB "Ausencias frecuentes", FAL; comment C1 (two lines), C2 (empty text).
#include <QString>
#include <QStringList>

#include "FormTestSupport.h"
#include "designer/SeleccionInforme.h"

namespace boletintest {

class EscuelaBoletin : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS", "ASIGCUR", "ASIGNOM",
          "NOTAS", "OBSERVAC", "COMENTAR", "EVALUACI", "TEXTOS"})
      create(t);
    struct Plan {
      const char *codigo, *area;
      int orden;
      bool ver, puntua;
      const char* nombre;
    };
    for (const Plan& a : {Plan{"MAT", "", 1, true, true, "Matemáticas"},
                          {"CN", "CN", 2, true, false, "Ciencias de la Naturaleza"},
                          {"BIO", "CN", 3, true, true, "Biología"},
                          {"FQ", "CN", 4, true, true, "Física y Química"},
                          {"REL", "", 5, false, false, "Religión"},
                          {"EF", "", 6, true, true, "Educación Física"},
                          {"TUT", "", 7, true, false, nullptr}}) {
      fila("ASIGCUR", {{"CODASIG", a.codigo},
                       {"AREA", a.area},
                       {"NIV_CUR", "ESO2"},
                       {"NIVCURASIG", QStringLiteral("ESO2") + a.codigo},
                       {"ORDEN", a.orden},
                       {"VER_BOLET", a.ver},
                       {"PUNTUA", a.puntua}});
      if (a.nombre)
        fila("ASIGNOM", {{"COD", a.codigo}, {"ASIGNATURA", QString::fromUtf8(a.nombre)}});
    }
    fila("ASIGNOM", {{"COD", "LCL"}, {"ASIGNATURA", "Lengua"}});
    for (auto [clave, descripcion] : {std::pair{"1", "PRIMERA EVALUACIÓN"},
                                      {"2", "SEGUNDA EVALUACIÓN"},
                                      {"3", "TERCERA EVALUACIÓN"},
                                      {"4", "CUARTA"},
                                      {"F", "FINAL ORDINARIA"}})
      fila("EVALUACI", {{"NIVEL", "ESO"},
                        {"CLAVE", clave},
                        {"DESCRIPCIO", QString::fromUtf8(descripcion)},
                        {"NIVELCLAVE", QStringLiteral("ESO  ") + clave}});
    struct Codigo {
      const char *clave, *abrev, *descripcion;
      double valor;
    };
    for (const char* tipo : {"1", "2"})
      for (const Codigo& c : {Codigo{"I", "IN", "Insuficiente", 3},
                              {"S", "SU", "Suficiente", 5},
                              {"N", "NT", "Notable", 7},
                              {"O", "SB", "Sobresaliente", 9}})
        codigo(tipo, c.clave, c.abrev, c.descripcion, c.valor);
    codigo("6", "R", "REC", "Recuperada", 5);
    fila("OBSERVAC", {{"ABREVOBS", "AB"}, {"OBSERVAC", "Ausencias frecuentes"}});
    fila("OBSERVAC", {{"ABREVOBS", "FAL"}, {"OBSERVAC", "Falta de trabajo"}});
    fila("COMENTAR",
         {{"ABREVCOM", "C1"}, {"COMENTAR", "Trabaja con constancia.\r\nDebe leer más."}});
    fila("COMENTAR", {{"ABREVCOM", "C2"}});

    alumno("2001", "A", "GARCÍA", {"MAT", "CN", "BIO", "FQ", "REL", "TUT"});
    fila("ALUMASG", {{"EXPED", "2001"}, {"ASIG", "EF"}, {"EXENTA", "E"}});
    alumno("2002", "A", "LÓPEZ", {"MAT", "BIO", "FQ", "EF"});
    alumno("2003", "B", "RUIZ", {"MAT"});
    alumno("2004", "B", "SANZ", {"TUT"});
    fila("ALUMASGP", {{"EXPED", "2001"}, {"ASIG", "LCL"}, {"CURSO", "1"}});
    fila("ALUMASGP", {{"EXPED", "2001"}, {"ASIG", "MAT"}, {"CURSO", "1"}, {"ANULADA", true}});

    nota("2001", "1", "MAT", {{"NOT1", "S"}, {"NOT2", "N"}, {"OBS", "AB"}});
    nota("2001", "1", "BIO", {{"NOT1", "I"}, {"NOT6", "R"}});
    nota("2001", "1", "REL", {{"NOT1", "S"}});
    nota("2001", "F", "MAT", {{"NOT1", "O"}, {"NOT6", "R"}});
    nota("2001", "F", "BIO", {{"NOT1", "N"}, {"OBS", "FAL"}});
    nota("2002", "F", "MAT", {{"NOT1", "I"}});
    nota("2002", "F", "BIO", {{"NOT1", "O"}});
    for (auto [eval, n1, n6, obs] : {std::tuple{"1", "I", "R", ""}, {"F", "S", "R", "XX"}})
      fila("ALUMNOTP", {{"EXPEDEVAL", QStringLiteral("2001  ") + eval},
                        {"EXPED", "2001"},
                        {"ASIG", "LCL"},
                        {"CURSO", "1"},
                        {"NOT1", n1},
                        {"NOT6", n6},
                        {"OBS", obs}});
  }

  void fila(const char* tabla, formtest::Fila valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }
  void codigo(const char* tipo, const char* clave, const char* abrev, const char* descripcion,
              double valor) {
    fila("NOTAS", {{"NIVEL", "ESO"},
                   {"TIPO", tipo},
                   {"CLAVE", clave},
                   {"ABREVNOTA", abrev},
                   {"DESCRIPCIO", descripcion},
                   {"VALOR", valor},
                   {"NIVTIPCLAV", QStringLiteral("ESO") + tipo + clave}});
  }
  void alumno(const char* exped, const char* grupo, const char* apellido,
              const QStringList& asignaturas) {
    const QString tncg = QStringLiteral("DESO2") + grupo;
    fila("ALUMNOS", {{"EXPED", exped},
                     {"APELLIDO1", QString::fromUtf8(apellido)},
                     {"NOMBRE", "ANA"},
                     {"TURNO", "D"},
                     {"NIVEL", "ESO"},
                     {"CURSO", "2"},
                     {"GRUPO", grupo},
                     {"TNCG", tncg}});
    for (const QString& a : asignaturas) fila("ALUMASG", {{"EXPED", exped}, {"ASIG", a}});
  }
  // A row of ALUMNOT; `valores` are its grades and observation.
  void nota(const char* exped, const char* eval, const char* asig,
            std::initializer_list<std::pair<const char*, const char*>> valores) {
    std::unique_ptr<tav::data::TableDataset> ds(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("ALUMNOT")));
    ds->append();
    ds->field("EXPEDEVAL")->setValue(QString::fromLatin1(exped).leftJustified(6) + eval);
    ds->field("EXPED")->setValue(exped);
    ds->field("ASIG")->setValue(asig);
    for (auto [campo, valor] : valores) ds->field(campo)->setValue(valor);
    ds->post();
  }
  // The observations of the final evaluation of a pupil.
  void observaciones(const char* exped, formtest::Fila valores) {
    std::unique_ptr<tav::data::TableDataset> ds(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, QStringLiteral("ALUMOBS")));
    ds->append();
    ds->field("EXPEDEVAL")->setValue(QString::fromLatin1(exped).leftJustified(6) + "F");
    ds->field("EXPED")->setValue(exped);
    for (const auto& [campo, valor] : valores) ds->field(campo)->setValue(valor);
    ds->post();
  }

  // Evaluations 1 and F, grade columns 1 and 2 with recovery, pending subjects.
  static tav::designer::SeleccionInforme seleccion() {
    tav::designer::SeleccionInforme s;
    s.Evaluaciones = {"1", "", "F", "", ""};
    s.Notas = {true, true, false, false, false};
    s.Recuperacion = true;
    s.Pendientes = true;
    return s;
  }
};

}  // namespace boletintest
