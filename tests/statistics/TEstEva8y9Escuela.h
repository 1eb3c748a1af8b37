#pragma once
// The schools of the final-results tests: a small one with one level of each kind and the final
// grades of a year, and the demonstration school with its full year.
//
//   ESO   evaluations 1E, F0 (type "O"), F (type "O", the last: the ordinary final one); no "E".
//   BCNS  (Bachillerato by the DOC.INI defaults) F "O", E "E"; MODAL names 1A and 1B, not 2A.
//   COU, FP  F "O", E "E": the same five pupils in each, course 1, no option.
//   NOEV  no evaluation at all; SINO  only an extraordinary one.
// Every level's scale: "1" fails, "5" and "A" pass ("a" typed in lower case passes too).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QVariantMap>
#include <utility>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "FormTestSupport.h"
#include "Instalacion.h"
#include "common/Clipper.h"
#include "report/Renderer.h"

namespace finalestest {

using Notas = QList<std::pair<QString, QString>>;  // subject, grade

// The fields of a row that hold something, "FIELD=value" joined by "|", in `campos` order.
inline QString linea(const QVariantMap& fila, const QStringList& campos) {
  QStringList partes;
  for (const QString& c : campos) {
    const QVariant v = fila.value(c);
    if (v.isNull() || v.toString().isEmpty()) continue;
    partes << c + '=' + v.toString();
  }
  return partes.join('|');
}

// A copy of a printed report beside the pictures of the forms, for looking at.
inline void guardaPdf(const tav::report::Document& doc, const QString& plantilla) {
  const QString dir = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(dir);
  tav::report::exportPdf(doc, dir + '/' + QFileInfo(plantilla).completeBaseName() + ".pdf");
}

class EscuelaFinales : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"CENTRO", "NIVELES", "EVALUACI", "NOTAS", "ALUMNOS", "ALUMNOT",
                          "ALUMOBS", "MODAL", "ASIGNOM"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    for (const char* n : {"BCNS", "COU", "ESO", "FP", "NOEV", "SINO"}) {
      row("NIVELES", {{"NIVELES", n}});
      for (const auto& [clave, aprobada] :
           {std::pair{"1", false}, std::pair{"5", true}, std::pair{"A", true}}) {
        const QString nivtip = QString(n) + "1";
        row("NOTAS", {{"CLAVE", clave}, {"APROBADA", aprobada}, {"NIVEL", n}, {"TIPO", "1"},
                      {"NIVTIP", nivtip}, {"NIVTIPCLAV", nivtip + clave}});
      }
    }
    evaluacion("ESO", "1E", "");
    evaluacion("ESO", "F0", "O");
    evaluacion("ESO", "F", "O");
    for (const char* n : {"BCNS", "COU", "FP"}) {
      evaluacion(n, "F", "O");
      evaluacion(n, "E", "E");
    }
    evaluacion("SINO", "E", "E");
    for (const auto& [cod, nombre] : {std::pair{"MAT", "Matemáticas"}, std::pair{"LEN", "Lengua"},
                                      std::pair{"FIS", "Física"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
    row("MODAL", {{"NIVCUROPC", "BCNS1A"}, {"MODALIDAD", "Ciencias y Tecnología"},
                  {"CODIGO", "CT"}});
    row("MODAL", {{"NIVCUROPC", "BCNS1B"}, {"MODALIDAD", "Humanidades y CC. Sociales"},
                  {"CODIGO", "HCS"}, {"SUBMODAL", "Humanidades"}});

    // ESO: the promotion decision on the card of the ordinary final evaluation.
    eso("e01", "1", "H", "S", {{"MAT", "5"}, {"LEN", "5"}});
    notas("e01", "F0", {{"MAT", "1"}, {"LEN", "1"}});  // an earlier "O": not the final one
    eso("e02", "1", "M", "L", {{"MAT", "1"}, {"LEN", "5"}});
    notas("e02", "E", {{"MAT", "5"}});  // ESO has no extraordinary evaluation
    eso("e03", "1", "H", "S", {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "1"}, {"ING", "1"}, {"HIS", "5"}});
    eso("e04", "1", "M", "N", {{"MAT", "1"}, {"LEN", "1"}});
    eso("e05", "1", "H", "D", {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "1"}});
    eso("e06", "1", "M", "G", {{"MAT", "1"}});
    eso("e07", "1", "H", "", {{"MAT", "5"}});  // no card
    eso("e08", "1", "V", "S", {{"MAT", "Z"}, {"LEN", ""}});  // nothing in the scale
    alumno("e09", "ESO", "1", "", "H");                   // no final grades
    notas("e09", "F0", {{"MAT", "5"}});
    alumno("e10", "ESO", "1", "", "H", "D", "TRASL");  // withdrawn
    notas("e10", "F", {{"MAT", "5"}});
    eso("e11", "2", "M", "S", {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "5"}});
    eso("e12", "2", "H", "X", {{"MAT", "1"}});
    eso("e13", "2", "M", "S", {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "1"}});

    // Bachillerato, June (F) and September (E).
    bach("b01", "1", "A", "H", "D", {{"MAT", "5"}, {"LEN", "5"}}, {});
    bach("b02", "1", "A", "M", "N", {{"MAT", "1"}, {"LEN", "5"}}, {{"MAT", "5"}});
    bach("b03", "1", "A", "H", "D", {{"MAT", "1"}, {"LEN", "1"}}, {{"MAT", "1"}, {"LEN", "5"}});
    bach("b04", "1", "A", "M", "D", {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "1"}},
         {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "5"}});
    bach("b05", "1", "B", "H", "D", {{"MAT", "1"}}, {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "1"}});
    bach("b06", "1", "B", "M", "D", {{"MAT", "1"}},
         {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "1"}, {"QUI", "1"}});
    bach("b07", "1", "B", "H", "D", {{"MAT", "1"}}, {});
    bach("b08", "1", "B", "M", "D", {{"MAT", ""}, {"LEN", ""}}, {{"MAT", ""}});
    bach("b09", "2", "A", "H", "D", {{"MAT", "Z"}, {"LEN", "5"}}, {{"MAT", "5"}});
    bach("b10", "2", "A", "M", "D", {{"MAT", "5"}, {"LEN", "a"}}, {{"MAT", "1"}});
    alumno("b11", "BCNS", "1", "A", "H", "D", "BAJA");
    notas("b11", "F", {{"MAT", "1"}});

    // The other levels: the same pupils in COU and in FP.
    for (const char* n : {"COU", "FP"}) {
      const QString p = QString(n).left(1).toLower();
      otro(p + "1", n, "H", {{"MAT", ""}, {"LEN", "5"}}, {{"MAT", "5"}});
      otro(p + "2", n, "M", {{"MAT", "1"}}, {{"MAT", "1"}});
      otro(p + "3", n, "H", {{"MAT", "1"}}, {{"MAT", "1"}, {"LEN", "1"}});
      otro(p + "4", n, "M", {{"MAT", "1"}}, {{"MAT", "1"}, {"LEN", "1"}, {"FIS", "1"}, {"ING", "1"}});
      otro(p + "5", n, "H", {{"MAT", "Z"}}, {{"MAT", "Z"}, {"LEN", "Z"}, {"FIS", "Z"}});
    }
  }

  void evaluacion(const QString& nivel, const QString& clave, const QString& tipo) {
    row("EVALUACI", {{"NIVEL", nivel}, {"CLAVE", clave}, {"TIPO", tipo},
                     {"DESCRIPCIO", "Evaluación " + clave}});
  }
  void alumno(const QString& exped, const QString& nivel, const QString& curso,
              const QString& opcion, const QString& sexo, const QString& turno = "D",
              const QString& baja = "") {
    row("ALUMNOS", {{"EXPED", exped}, {"NIVEL", nivel}, {"CURSO", curso}, {"OPCION", opcion},
                    {"SEXO", sexo}, {"TURNO", turno}, {"BAJA", baja}, {"GRUPO", "A"}});
  }
  void notas(const QString& exped, const QString& eval, const Notas& n) {
    const QString clave = tav::common::Clipper::PadR(exped, 6) + eval;
    for (const auto& [asig, nota] : n)
      row("ALUMNOT", {{"EXPEDEVAL", clave}, {"EXPED", exped}, {"ASIG", asig}, {"NOT1", nota}});
  }
  void eso(const QString& exped, const QString& curso, const QString& sexo, const QString& promo,
           const Notas& junio) {
    alumno(exped, "ESO", curso, "", sexo);
    notas(exped, "F", junio);
    if (!promo.isEmpty())
      row("ALUMOBS", {{"EXPEDEVAL", tav::common::Clipper::PadR(exped, 6) + "F"},
                      {"EXPED", exped},
                      {"PROMO", promo}});
  }
  void bach(const QString& exped, const QString& curso, const QString& opcion,
            const QString& sexo, const QString& turno, const Notas& junio, const Notas& sept) {
    alumno(exped, "BCNS", curso, opcion, sexo, turno);
    notas(exped, "F", junio);
    notas(exped, "E", sept);
  }
  void otro(const QString& exped, const QString& nivel, const QString& sexo, const Notas& junio,
            const Notas& sept) {
    alumno(exped, nivel, "1", "", sexo);
    notas(exped, "F", junio);
    notas(exped, "E", sept);
  }

  // The rows of a work table of the workstation folder as lines of `campos`.
  QStringList lineas(const QString& tabla, const QStringList& campos) const {
    QStringList out;
    for (const QVariantMap& f : rows(tabla, FolderKind::Workstation)) out << linea(f, campos);
    return out;
  }

  // The built template, into the program folder.
  void copiaPlantilla(const QString& nombre) const {
    QFile::remove(p.PathPrograma + nombre);
    ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
  }
};

}  // namespace finalestest

// ---- the demonstration school, with its full year of grades ----

namespace finalestest {

using Filas = QList<QVariantMap>;
// Counters by row key and field, zero counters left out.
using Cuentas = QMap<QString, QMap<QString, int>>;

class DemoFinales : public tavtest::EscuelaDemoTest {
 protected:
  // The counters of a work table of the workstation folder by the key field.
  static Cuentas cuentasDe(const tav::common::ContextoPrincipal& p, const QString& tabla,
                           const QString& clave, const QStringList& contadores) {
    Cuentas out;
    for (const QVariantMap& f :
         tavtest::rowsOf(QDir(p.PathTerminal).filePath(tabla + QStringLiteral(".DBF")))) {
      auto& c = out[f.value(clave).toString()];
      for (const QString& n : contadores)
        if (f.value(n).toInt() > 0) c[n] = f.value(n).toInt();
    }
    return out;
  }

  // What the tests count from the raw rows: the level's final evaluations (the last of each
  // type as stored), its scale, the grade rows by EXPEDEVAL and the cards' decisions.
  struct Crudo {
    QString ordinaria, extraordinaria;
    QHash<QString, bool> porClave, porNivTipClav;
    QHash<QString, Filas> notas;
    QHash<QString, QString> promo;
    Filas alumnos;  // of the level, enrolled
  };
  static Crudo crudo(const QString& nivel) {
    Crudo c;
    for (const QVariantMap& e : tabla("EVALUACI")) {
      if (e["NIVEL"].toString() != nivel) continue;
      if (e["TIPO"].toString() == "O") c.ordinaria = e["CLAVE"].toString();
      if (e["TIPO"].toString() == "E") c.extraordinaria = e["CLAVE"].toString();
    }
    for (const QVariantMap& n : tabla("NOTAS"))
      if (n["NIVTIP"].toString() == nivel + "1") {
        c.porClave.insert(n["CLAVE"].toString().toUpper(), n["APROBADA"].toBool());
        c.porNivTipClav.insert(n["NIVTIPCLAV"].toString().toUpper(), n["APROBADA"].toBool());
      }
    for (const QVariantMap& n : tabla("ALUMNOT")) c.notas[n["EXPEDEVAL"].toString()] << n;
    for (const QVariantMap& o : tabla("ALUMOBS"))
      c.promo[o["EXPEDEVAL"].toString()] = o["PROMO"].toString();
    for (const QVariantMap& a : tabla("ALUMNOS"))
      if (a["NIVEL"].toString() == nivel && a["BAJA"].toString().isEmpty()) c.alumnos << a;
    return c;
  }
  static QString clave(const QVariantMap& alumno, const QString& eval) {
    return tav::common::Clipper::PadR(alumno["EXPED"].toString(), 6) + eval;
  }

};

}  // namespace finalestest
