#pragma once
// A small school for the failure statistics by subject, evaluation and group. Level ESO, shift D.
//   Course 2 subjects: MAT, LEN, ING, FR (scored; nobody is graded in FR), TUT (not scored).
//   Evaluations of ESO: "1" PRIMERA, "2" SEGUNDA (nobody graded), "3" TERCERA; EVALDATE has the
//   course-2 dates of 1 and 3 only. Grade codes of type 1: I (IN, fails), S, N, O (pass); of
//   type 6: X (fails, but only type 1 counts).
//   Group A: 2001-2008 (2001-2003 came from "CEIP GOYA" in 2023, 2004 from there in 2024, the
//   rest from "CEIP SOROLLA" in 2025); 2009 withdrawn. Group B: 2101-2107. Group C: 2201, graded
//   only in TERCERA. Group D: 2301, graded only in TUT. Course 1: 1001 (group A).
//   Sexes: even record numbers "M", odd "H".
//   PRIMERA: MAT A 2001-2003 I, 2004-2008 S; B 2101 I, 2102-2107 N.
//            LEN A 2001-2002 I, 2003-2008 S.  ING A 2001 blank, 2002 "Z" (unknown), 2003 X.
//            TUT A 2001 I, D 2301 I.  2009 (withdrawn) MAT I; 1001 (course 1) MAT I.
//   TERCERA: MAT A all S; B 2101 I, 2102-2107 S.  LEN B 2101-2102 I.  ING B 2101 I, 2102-2103 S.
//            C 2201 MAT S, LEN N.
#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "FormTestSupport.h"
#include "common/Clipper.h"

namespace suspensostest {

class EscuelaSuspensos : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMNOT", "ASIGCUR", "ASIGNOM", "NOTAS", "EVALUACI",
                          "EVALDATE", "NIVELES", "NIVCUR", "COLEGIOS"})
      create(t);
    fila("NIVELES", {{"NIVELES", "ESO"}});
    for (const char* c : {"2", "1"}) fila("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}});
    for (auto [clave, descripcion] :
         {std::pair{"1", "PRIMERA"}, {"2", "SEGUNDA"}, {"3", "TERCERA"}}) {
      const QString nivelClave = QStringLiteral("ESO  ") + clave;
      fila("EVALUACI", {{"NIVEL", "ESO"},
                        {"CLAVE", clave},
                        {"DESCRIPCIO", descripcion},
                        {"NIVELCLAVE", nivelClave}});
      if (QLatin1String(clave) != "2")
        fila("EVALDATE", {{"NIVEVAL", nivelClave},
                          {"NIVEVALCUR", tav::common::Clipper::PadR(nivelClave, 8) + "2"},
                          {"CURSO", "2"},
                          {"FECHA", QDate(2025, 12, 19)}});
    }
    struct Codigo {
      const char *tipo, *clave, *abrev;
      bool aprobada;
    };
    for (const Codigo& c : {Codigo{"1", "I", "IN", false}, {"1", "S", "SU", true},
                            {"1", "N", "NT", true}, {"1", "O", "SB", true},
                            {"6", "X", "NR", false}})
      fila("NOTAS", {{"NIVEL", "ESO"},
                     {"TIPO", c.tipo},
                     {"NIVTIP", QStringLiteral("ESO") + c.tipo},
                     {"NIVTIPCLAV", QStringLiteral("ESO") + c.tipo + c.clave},
                     {"CLAVE", c.clave},
                     {"ABREVNOTA", c.abrev},
                     {"APROBADA", c.aprobada}});
    struct Asignatura {
      const char *cod, *nombre;
      bool puntua;
    };
    for (const Asignatura& a : {Asignatura{"MAT", "Matemáticas", true},
                                {"LEN", "Lengua Castellana y Literatura", true},
                                {"ING", "Inglés", true},
                                {"FR", "Francés", true},
                                {"TUT", "Tutoría", false}}) {
      fila("ASIGNOM", {{"COD", a.cod}, {"ASIGNATURA", a.nombre}});
      fila("ASIGCUR", {{"CODASIG", a.cod},
                       {"NIV_CUR", "ESO2"},
                       {"NIVCURASIG", QStringLiteral("ESO2") + a.cod},
                       {"PUNTUA", a.puntua}});
    }
    fila("ASIGCUR", {{"CODASIG", "MAT"}, {"NIV_CUR", "ESO1"}, {"PUNTUA", true}});
    for (const char* c : {"CEIP SOROLLA", "CEIP GOYA"}) fila("COLEGIOS", {{"NOMBRE", c}});

    for (int e = 2001; e <= 2008; ++e)
      alumno(e, "2", "A", e <= 2004 ? "CEIP GOYA" : "CEIP SOROLLA",
             e <= 2003 ? 2023 : e == 2004 ? 2024 : 2025);
    alumno(2009, "2", "A", "CEIP GOYA", 2023, "TRASL");
    for (int e = 2101; e <= 2107; ++e) alumno(e, "2", "B", "CEIP SOROLLA", 2025);
    alumno(2201, "2", "C", "CEIP SOROLLA", 2025);
    alumno(2301, "2", "D", "CEIP SOROLLA", 2025);
    alumno(1001, "1", "A", "CEIP GOYA", 2023);

    for (int e = 2001; e <= 2008; ++e) {
      nota(e, "1", "MAT", e <= 2003 ? "I" : "S");
      nota(e, "1", "LEN", e <= 2002 ? "I" : "S");
      nota(e, "3", "MAT", "S");
    }
    for (int e = 2101; e <= 2107; ++e) {
      nota(e, "1", "MAT", e == 2101 ? "I" : "N");
      nota(e, "3", "MAT", e == 2101 ? "I" : "S");
    }
    nota(2001, "1", "ING", "");
    nota(2002, "1", "ING", "Z");
    nota(2003, "1", "ING", "X");
    nota(2001, "1", "TUT", "I");
    nota(2301, "1", "TUT", "I");
    nota(2009, "1", "MAT", "I");
    nota(1001, "1", "MAT", "I");
    nota(2101, "3", "LEN", "I");
    nota(2102, "3", "LEN", "I");
    nota(2101, "3", "ING", "I");
    nota(2102, "3", "ING", "S");
    nota(2103, "3", "ING", "S");
    nota(2201, "3", "MAT", "S");
    nota(2201, "3", "LEN", "N");
  }

  void fila(const char* tabla, formtest::Fila valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }
  void alumno(int exped, const char* curso, const char* grupo, const char* colegio, int ingreso,
              const char* baja = "") {
    fila("ALUMNOS", {{"EXPED", QString::number(exped)},
                     {"APELLIDO1", QStringLiteral("ALUMNO%1").arg(exped)},
                     {"NOMBRE", "ANA"},
                     {"TURNO", "D"},
                     {"NIVEL", "ESO"},
                     {"CURSO", curso},
                     {"GRUPO", grupo},
                     {"SEXO", exped % 2 ? "H" : "M"},
                     {"BAJA", baja},
                     {"CENTROPROC", colegio},
                     {"F_INGRESO", QDate(ingreso, 9, 8)},
                     {"TNCG", QStringLiteral("DESO") + curso + grupo}});
  }
  void nota(int exped, const char* eval, const char* asig, const char* valor) {
    const QString e = QString::number(exped);
    fila("ALUMNOT", {{"EXPEDEVAL", tav::common::Clipper::PadR(e, 6) + eval},
                     {"EXPED", e},
                     {"ASIG", asig},
                     {"NOT1", valor}});
  }

  // "FIELD=value" of the given fields of every row of a scratch table, in TNCGASIG order (the
  // grid's) when it has that field, empty cells left out.
  QStringList lineas(const char* tabla, const QStringList& campos) const {
    QStringList out;
    QList<QVariantMap> filas = rows(QString::fromLatin1(tabla), FolderKind::Workstation);
    std::stable_sort(filas.begin(), filas.end(), [](const QVariantMap& a, const QVariantMap& b) {
      return a.value("TNCGASIG").toString() < b.value("TNCGASIG").toString();
    });
    for (const auto& r : filas) {
      QStringList partes;
      for (const QString& c : campos) {
        const QVariant v = r.value(c);
        if (v.isNull() || v.toString().isEmpty()) continue;
        partes << c + '=' + v.toString();
      }
      out << partes.join('|');
    }
    return out;
  }
};

}  // namespace suspensostest
