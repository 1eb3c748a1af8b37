#pragma once
// A small school for the failed-subjects statistics. Level ESO, course 2 (and a pupil of course 3).
//   Evaluations of ESO, in this order: "1" PRIMERA, "2" SEGUNDA (nobody graded), "F" FINAL.
//   Grades of type 1: I (IN) and i-lower-case fail, S (SU), N (NT) pass; type 6 X fails (not read).
//   Subjects of ESO 2: MAT, LCL, GH, ING, EF scored; TUT not scored. REL is not of the course.
//   Group A, shift D:
//     2001 H  PRIMERA MAT I, LCL I, GH I, ING S            F=3  fracaso
//             FINAL   MAT S, LCL S, GH S, ING S            F=0  éxito
//     2002 M  PRIMERA MAT I, TUT I, REL I, EF blank, GH X  F=1  éxito (only MAT counts)
//             FINAL   MAT I, LCL i, GH I                   F=3  fracaso
//     2003 M  PRIMERA no rows                              not counted
//             FINAL   MAT I, LCL I, GH I, ING I, EF I      F=5  fracaso
//     2004 H  withdrawn, PRIMERA MAT I, LCL I, GH I        never counted
//   Group A, shift T: 2030 H PRIMERA ING S                 F=0  éxito
//   Group B, shift D:
//     2010 H  PRIMERA MAT S, LCL N                         F=0  éxito
//             FINAL   MAT I                                F=1  éxito
//     2011 M  PRIMERA MAT I, LCL I, GH I, ING I            F=4  fracaso
//   Group C, shift D: 2020 H, no grade rows at all.
//   Course 3: 2090 (group A) PRIMERA MAT I — outside the selection.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>
#include <utility>

#include "FormTestSupport.h"
#include "common/Clipper.h"

namespace estevatest {

class EscuelaSuspensos : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "ALUMNOT", "ASIGCUR", "ASIGNOM", "NOTAS", "EVALUACI", "NIVELES", "NIVCUR"})
      create(t);
    fila("NIVELES", {{"NIVELES", "ESO"}});
    for (const char* c : {"2", "3"}) fila("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}});
    for (auto [clave, descripcion] :
         {std::pair{"1", "PRIMERA"}, {"2", "SEGUNDA"}, {"F", "FINAL"}})
      fila("EVALUACI", {{"NIVEL", "ESO"},
                        {"CLAVE", clave},
                        {"DESCRIPCIO", descripcion},
                        {"NIVELCLAVE", QStringLiteral("ESO  ") + clave}});
    struct Codigo {
      const char *tipo, *clave, *abrev;
      bool aprobada;
    };
    for (const Codigo& c : {Codigo{"1", "I", "IN", false}, {"1", "S", "SU", true},
                            {"1", "N", "NT", true}, {"6", "X", "NR", false}})
      fila("NOTAS", {{"NIVEL", "ESO"},
                     {"TIPO", c.tipo},
                     {"CLAVE", c.clave},
                     {"ABREVNOTA", c.abrev},
                     {"APROBADA", c.aprobada},
                     {"NIVTIP", QStringLiteral("ESO") + c.tipo},
                     {"NIVTIPCLAV", QStringLiteral("ESO") + c.tipo + c.clave}});
    for (auto [asig, puntua] : {std::pair{"MAT", true}, {"LCL", true}, {"GH", true},
                                {"ING", true}, {"EF", true}, {"TUT", false}}) {
      for (const char* curso : {"2", "3"})
        fila("ASIGCUR", {{"CODASIG", asig},
                         {"NIV_CUR", QStringLiteral("ESO") + curso},
                         {"NIVCURASIG", QStringLiteral("ESO") + curso + asig},
                         {"PUNTUA", puntua}});
      fila("ASIGNOM", {{"COD", asig}, {"ASIGNATURA", QStringLiteral("Asignatura ") + asig}});
    }

    alumno("2001", "D", "2", "A", "H");
    notas("2001", "1", {{"MAT", "I"}, {"LCL", "I"}, {"GH", "I"}, {"ING", "S"}});
    notas("2001", "F", {{"MAT", "S"}, {"LCL", "S"}, {"GH", "S"}, {"ING", "S"}});
    alumno("2002", "D", "2", "A", "M");
    notas("2002", "1", {{"MAT", "I"}, {"TUT", "I"}, {"REL", "I"}, {"EF", ""}, {"GH", "X"}});
    notas("2002", "F", {{"MAT", "I"}, {"LCL", "i"}, {"GH", "I"}});
    alumno("2003", "D", "2", "A", "M");
    notas("2003", "F", {{"MAT", "I"}, {"LCL", "I"}, {"GH", "I"}, {"ING", "I"}, {"EF", "I"}});
    alumno("2004", "D", "2", "A", "H", "TRASL");
    notas("2004", "1", {{"MAT", "I"}, {"LCL", "I"}, {"GH", "I"}});
    alumno("2030", "T", "2", "A", "H");
    notas("2030", "1", {{"ING", "S"}});
    alumno("2010", "D", "2", "B", "H");
    notas("2010", "1", {{"MAT", "S"}, {"LCL", "N"}});
    notas("2010", "F", {{"MAT", "I"}});
    alumno("2011", "D", "2", "B", "M");
    notas("2011", "1", {{"MAT", "I"}, {"LCL", "I"}, {"GH", "I"}, {"ING", "I"}});
    alumno("2020", "D", "2", "C", "H");
    alumno("2090", "D", "3", "A", "H");
    notas("2090", "1", {{"MAT", "I"}});
  }

  void fila(const char* tabla, formtest::Fila valores) {
    formtest::anadeFila(p.Bases, tav::data::kTavDatos, QString::fromLatin1(tabla), valores);
  }
  void alumno(const char* exped, const char* turno, const char* curso, const char* grupo,
              const char* sexo, const char* baja = "") {
    fila("ALUMNOS", {{"EXPED", exped},
                     {"APELLIDO1", QStringLiteral("APELLIDO") + exped},
                     {"NOMBRE", "ANA"},
                     {"TURNO", turno},
                     {"NIVEL", "ESO"},
                     {"CURSO", curso},
                     {"GRUPO", grupo},
                     {"OPCION", "A"},
                     {"SEXO", sexo},
                     {"BAJA", baja}});
  }
  void notas(const char* exped, const char* eval,
             std::initializer_list<std::pair<const char*, const char*>> notas) {
    const QString clave = tav::common::Clipper::PadR(exped, 6) + eval;
    for (const auto& [asig, nota] : notas)
      fila("ALUMNOT", {{"EXPEDEVAL", clave}, {"EXPED", exped}, {"ASIG", asig}, {"NOT1", nota}});
  }
};

}  // namespace estevatest

namespace estevatest {

using Filas = QList<QVariantMap>;

// A row of a count or percentage table as one line: its key, its caption, then "NOTn=value" of
// every non-empty count and "TOTAL=value", numbers as the engine gives them back.
inline QString linea(const QVariantMap& r) {
  QString out = r.value("TNCGASIG").toString() + '|' + r.value("ASIG").toString();
  for (int n = 1; n <= 25; ++n) {
    const QVariant v = r.value(QStringLiteral("NOT%1").arg(n));
    if (!v.isNull() && v.toDouble() != 0) out += QStringLiteral("|NOT%1=%2").arg(n).arg(v.toDouble());
  }
  const QVariant t = r.value("TOTAL");
  return out + (t.isNull() || t.toDouble() == 0 ? QString() : "|TOTAL=" + QString::number(t.toDouble()));
}

inline QStringList lineas(const Filas& filas) {
  QStringList out;
  for (const QVariantMap& r : filas) out << linea(r);
  return out;
}

// Failed scored subjects of each selected pupil of a level and course in one evaluation, counted
// here from the raw rows: pupils without a grade row in it are absent. A selected pupil is one of
// the level and course that has not left.
inline QMap<QString, int> suspensasDe(const Filas& alumnos, const Filas& alumnot,
                                      const Filas& asigcur, const Filas& notas,
                                      const QString& nivel, const QString& curso,
                                      const QString& eval) {
  QSet<QString> puntuan, suspensas, seleccionados;
  for (const QVariantMap& a : asigcur)
    if (a.value("NIV_CUR").toString() == nivel + curso && a.value("PUNTUA").toBool())
      puntuan << a.value("CODASIG").toString().toUpper();
  for (const QVariantMap& n : notas)
    if (n.value("NIVTIP").toString() == nivel + "1" && !n.value("APROBADA").toBool())
      suspensas << n.value("CLAVE").toString().toUpper();
  for (const QVariantMap& a : alumnos)
    if (a.value("NIVEL").toString() == nivel && a.value("CURSO").toString() == curso &&
        a.value("BAJA").toString().isEmpty())
      seleccionados << a.value("EXPED").toString();
  QMap<QString, int> out;
  for (const QVariantMap& r : alumnot) {
    const QString clave = r.value("EXPEDEVAL").toString();
    const QString exped = clave.left(6).trimmed();
    if (clave.mid(6) != eval || !seleccionados.contains(exped)) continue;
    const QString nota = r.value("NOT1").toString().left(1).toUpper();
    out[exped] += puntuan.contains(r.value("ASIG").toString().toUpper()) && !nota.isEmpty() &&
                  suspensas.contains(nota);
  }
  return out;
}

// The share of "Éxito" as a whole percentage, halves to the even one, in whole numbers: what the
// index of a row of counts comes to.
inline int porcentajeEntero(int exito, int alumnos) {
  const int q = exito * 100 / alumnos, resto = exito * 100 % alumnos;
  return 2 * resto > alumnos || (2 * resto == alumnos && q % 2 == 1) ? q + 1 : q;
}

}  // namespace estevatest
