#pragma once
// A small school for the grade grids. Level ESO, courses 1-3, shift D.
//   Study plan of ESO 2 (ORDEN): MAT 1, LCL 2, GH 103, ING 3, EF 4, FR 5 (nobody takes FR).
//   Group D ESO 2 A: 1001 GARCÍA (MAT LCL GH ING), 1002 LÓPEZ (the same and EF, exempt),
//   1003 PÉREZ (MAT LCL GH ING, ING cancelled); group B: 1004 RUIZ. Course 3 (the pending grid):
//   1010 (A) MAT pending from 1 and from 2, 1011 (B) ING from 2, 1012 (A) none, 1013 (B) FR from 1.
//   Evaluations: "1" PRIMERA open, "2" SEGUNDA closed but its recovery open, "F" FINAL ("O"),
//   "E" EXTRAORDINARIA ("E"), all open for courses 2 and 3.
//   Scales: type 1 I (IN, fails), S (SU), N (NT), O (SB); type 6 R (REC), X (NR, fails).
//   Observations AB, FAL; comment C1; promotion S, N; advice B. TEXTOS names NOTA1.
#include <QString>
#include <QStringList>

#include "FormTestSupport.h"
#include "common/Clipper.h"
#include "evaluation/NucleoNotas.h"

namespace notastest {

class EscuelaNotas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS",
                          "ASIGCUR", "NOTAS", "OBSERVAC", "COMENTAR", "PROMO", "CONSEJO",
                          "EVALUACI", "EVALDATE", "NIVELES", "NIVCUR", "TEXTOS"})
      create(t);
    fila("NIVELES", {{"NIVELES", "ESO"}});
    for (const char* c : {"1", "2", "3"}) fila("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}});
    struct Eval {
      const char *clave, *descripcion, *tipo;
      bool nota, recup;
    };
    for (const Eval& e : {Eval{"1", "PRIMERA", "", true, false},
                          Eval{"2", "SEGUNDA", "", false, true}, Eval{"F", "FINAL", "O", true, false},
                          Eval{"E", "EXTRAORDINARIA", "E", true, false}}) {
      const QString nivelClave = QStringLiteral("ESO  ") + e.clave;
      fila("EVALUACI", {{"NIVEL", "ESO"},
                        {"CLAVE", e.clave},
                        {"DESCRIPCIO", e.descripcion},
                        {"TIPO", e.tipo},
                        {"NIVELCLAVE", nivelClave}});
      for (const char* curso : {"2", "3"})
        fila("EVALDATE", {{"NIVEVAL", nivelClave},
                          {"NIVEVALCUR", tav::common::Clipper::PadR(nivelClave, 8) + curso},
                          {"CURSO", curso},
                          {"FECHA", QDate(2026, 12, 18)},
                          {"ABRENOTA", e.nota},
                          {"ABRERECUP", e.recup}});
    }
    struct Codigo {
      const char *tipo, *clave, *abrev;
      bool aprobada;
    };
    for (const Codigo& c : {Codigo{"1", "I", "IN", false}, {"1", "S", "SU", true},
                            {"1", "N", "NT", true}, {"1", "O", "SB", true},
                            {"6", "R", "REC", true}, {"6", "X", "NR", false}})
      fila("NOTAS", {{"NIVEL", "ESO"},
                     {"TIPO", c.tipo},
                     {"CLAVE", c.clave},
                     {"ABREVNOTA", c.abrev},
                     {"APROBADA", c.aprobada}});
    for (const char* o : {"AB", "FAL"}) fila("OBSERVAC", {{"ABREVOBS", o}});
    fila("COMENTAR", {{"ABREVCOM", "C1"}});
    for (const char* p : {"S", "N"}) fila("PROMO", {{"CODIGO", p}});
    fila("CONSEJO", {{"CODIGO", "B"}});
    fila("TEXTOS", {{"TEXTODEF", "NOTA1"}, {"TEXTO", "EVALUACIÓN ORDINARIA"}});

    for (auto [asig, orden] : {std::pair{"MAT", 1}, {"LCL", 2}, {"GH", 103}, {"ING", 3}, {"EF", 4},
                               {"FR", 5}})
      fila("ASIGCUR", {{"CODASIG", asig},
                       {"NIV_CUR", "ESO2"},
                       {"NIVCURASIG", QStringLiteral("ESO2") + asig},
                       {"ORDEN", orden}});

    alumno("1001", "2", "A", "GARCÍA", {"MAT", "LCL", "GH", "ING"});
    alumno("1002", "2", "A", "LÓPEZ", {"MAT", "LCL", "GH", "ING", "EF"});
    alumno("1003", "2", "A", "PÉREZ", {"MAT", "LCL", "GH", "ING"});
    alumno("1004", "2", "B", "RUIZ", {"MAT", "LCL"});
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, "ALUMASG",
                        {{"EXPED", "1002"}, {"ASIG", "EF"}, {"EXENTA", "E"}});
    alumno("1010", "3", "A", "ALONSO", {});
    alumno("1011", "3", "B", "BLANCO", {});
    alumno("1012", "3", "A", "CANO", {});
    alumno("1013", "3", "B", "DÍAZ", {});
    for (auto [exped, asig, curso] : {std::tuple{"1010", "MAT", "1"}, {"1010", "MAT", "2"},
                                      {"1011", "ING", "2"}, {"1013", "FR", "1"}})
      fila("ALUMASGP", {{"EXPED", exped}, {"ASIG", asig}, {"CURSO", curso}});
  }

  void fila(const char* tabla, formtest::Fila valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }
  void alumno(const char* exped, const char* curso, const char* grupo, const char* apellido,
              const QStringList& asignaturas) {
    const QString tncg = QStringLiteral("DESO") + curso + grupo;
    fila("ALUMNOS", {{"EXPED", exped},
                     {"APELLIDO1", apellido},
                     {"APELLIDO2", "X"},
                     {"NOMBRE", "ANA"},
                     {"TURNO", "D"},
                     {"NIVEL", "ESO"},
                     {"CURSO", curso},
                     {"GRUPO", grupo},
                     {"OPCION", "A"},
                     {"TNCG", tncg},
                     {"TNCGAAN", tncg + apellido + "XANA"}});
    for (const QString& a : asignaturas)
      if (a != QLatin1String("EF"))  // EF is added with its exemption
        fila("ALUMASG", {{"EXPED", exped},
                         {"ASIG", a},
                         {"ANULADA", QLatin1String(exped) == "1003" && a == "ING"}});
  }
  // A grade row of ALUMNOT (or, with a course, of ALUMNOTP).
  void nota(const char* exped, const char* eval, const char* asig, const char* campo,
            const char* valor, const char* curso = nullptr) {
    const QString clave = tav::evaluation::ClaveExpedEval(exped, eval);
    if (curso)
      fila("ALUMNOTP", {{"EXPEDEVAL", clave},
                        {"EXPED", exped},
                        {"ASIG", asig},
                        {"CURSO", curso},
                        {campo, valor}});
    else
      fila("ALUMNOT", {{"EXPEDEVAL", clave}, {"EXPED", exped}, {"ASIG", asig}, {campo, valor}});
  }
  // "ASIG=VALUE" of every row of `tabla` of one pupil and evaluation, in stored order, with the
  // course of ALUMNOTP rows ("MAT/2=S").
  QStringList notas(const char* tabla, const char* exped, const char* eval,
                    const char* campo = "NOT1") {
    QStringList out;
    const QString clave = tav::evaluation::ClaveExpedEval(exped, eval);
    for (const auto& r : rows(tabla))
      if (r.value("EXPEDEVAL").toString() == clave.trimmed())
        out << r.value("ASIG").toString() +
                   (r.contains("CURSO") ? "/" + r.value("CURSO").toString() : QString()) + "=" +
                   r.value(campo).toString();
    return out;
  }
};

}  // namespace notastest
