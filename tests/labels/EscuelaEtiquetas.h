#pragma once
// A small school for the grade labels, each row placed to show one rule.
//
// ESO 3, shift D. Evaluations of ESO by CLAVE: "F" Final, "G" Final (a second one of the same
// description, dated otherwise), "X" Extraordinaria; BACH "F", "X"; BUP "F", "X". Grade codes of
// kind 1 of each level: 1 Insuf (fails), 5 Suf, 9 Sobres.
// Study plan of ESO 3 in ORDEN order: LEN, MAT, ACN, ACS (areas), REL, TUT (not on records).
//   12   A  Alba Gil, Ana        LEN 5, MAT 1 (fails)
//   112  A  Bravo Cid, Blas      LEN 9, ACN 5, REL exempt, TUT; ACS annulled
//   2    A  Cano Díaz, Carmen    withdrawn; LEN 9
//   212  A  Díaz Eiro, Dani      LEN 9, MAT Z (a code the scale lacks)
//   300  B  Ortiz Paz, Olga      LEN 5
// BACH 2, shift D, group A (modalities of BACH2 option A "CIENCIAS"; book numbers):
//   500  Eva Soto Ruiz   OFLIB 77, option A; FIL F 5 X 5, HIS F 1 X 5; pending MAT of course 1 F 1,
//                        X 5, pending LAT of course 1 annulled
//   501  Fran Tena Uría  no OFLIB, option Z (no modality); FIL F 9
// BUP 3, shift D, group A: 600 Gema Vidal, fourteen subjects S01 to S14 (F 5 each), no name in
// ASIGNOM, no pending subject.
#include <QFile>
#include <QString>
#include <QVariantMap>
#include <initializer_list>
#include <memory>
#include <utility>

#include "Instalacion.h"
#include "common/Clipper.h"
#include "labels/FormulariosEtiqueta.h"
#include "labels/SeleccionEtiquetas.h"
#include "report/Page.h"

namespace etiquetastest {

using tav::common::Clipper::PadR;
using tav::labels::SeleccionEtiquetas;

class EscuelaEtiquetas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "NOTAS",
                          "ASIGCUR", "ASIGNOM", "EVALUACI", "EVALDATE", "CENTRO", "MODAL",
                          "NIVELES", "NIVCUR"})
      create(QString::fromLatin1(t));
    for (const char* n : {"ESO", "BACH", "BUP"}) {
      row("NIVELES", {{"NIVELES", n}});
      nota(n, "1", "Insuf", false);
      nota(n, "5", "Suf", true);
      nota(n, "9", "Sobres", true);
      evaluacion(n, "F", "Final");
      evaluacion(n, "X", "Extraordinaria");
    }
    evaluacion("ESO", "G", "Final");
    row("EVALDATE", {{"NIVEVALCUR", "ESO  F  3"}, {"FECHA", QDate(2026, 6, 20)}});
    row("EVALDATE", {{"NIVEVALCUR", "ESO  G  3"}, {"FECHA", QDate(2026, 6, 27)}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "3"}, {"NIVCURSO", "ESO  3"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}, {"NIVCURSO", "ESO  1"}});
    row("CENTRO", {{"NOMBRE", "IES Cervantes"}, {"DIRECTOR", "Luis Díaz"},
                   {"SECRETARIO", "Rosa Mar"}, {"CURSOACAD", "2025-2026"}});
    for (auto [cod, nombre] : {std::pair{"LEN", "Lengua"}, {"MAT", "Matemáticas"},
                               {"ACN", "Ámbito científico"}, {"ACS", "Ámbito social"},
                               {"REL", "Religión"}, {"TUT", "Tutoría"}, {"FIL", "Filosofía"},
                               {"HIS", "Historia"}, {"LAT", "Latín"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", QString::fromUtf8(nombre)}});
    int orden = 0;
    for (const char* cod : {"LEN", "MAT", "ACN", "ACS", "REL"}) asignatura("ESO3", cod, ++orden);
    asignatura("ESO3", "TUT", ++orden, false);
    asignatura("BACH2", "FIL", 1);
    asignatura("BACH2", "HIS", 2);
    asignatura("BACH1", "MAT", 1);
    asignatura("BACH1", "LAT", 2);
    row("MODAL", {{"NIVCUROPC", "BACH2A"}, {"MODALIDAD", "CIENCIAS"}});

    alumno("12", "A", "Alba", "Gil", "Ana");
    matricula("12", {{"LEN", ""}, {"MAT", ""}});
    notas("12", "F", {{"LEN", "5"}, {"MAT", "1"}});
    alumno("112", "A", "Bravo", "Cid", "Blas");
    matricula("112", {{"LEN", ""}, {"ACN", ""}, {"REL", "E"}, {"TUT", ""}});
    row("ALUMASG", {{"EXPED", "112"}, {"ASIG", "ACS"}, {"ANULADA", true}});
    notas("112", "F", {{"LEN", "9"}, {"ACN", "5"}});
    alumno("2", "A", "Cano", "Díaz", "Carmen", {{"BAJA", "01/02"}});
    matricula("2", {{"LEN", ""}});
    notas("2", "F", {{"LEN", "9"}});
    alumno("212", "A", "Díaz", "Eiro", "Dani");
    matricula("212", {{"LEN", ""}, {"MAT", ""}});
    notas("212", "F", {{"LEN", "9"}, {"MAT", "Z"}});
    alumno("300", "B", "Ortiz", "Paz", "Olga");
    matricula("300", {{"LEN", ""}});
    notas("300", "F", {{"LEN", "5"}});

    alumno("500", "A", "Soto", "Ruiz", "Eva", {{"OFLIB", "77"}, {"OPCION", "A"}}, "BACH", "2");
    matricula("500", {{"FIL", ""}, {"HIS", ""}});
    notas("500", "F", {{"FIL", "5"}, {"HIS", "1"}});
    notas("500", "X", {{"FIL", "5"}, {"HIS", "5"}});
    row("ALUMASGP", {{"EXPED", "500"}, {"ASIG", "LAT"}, {"CURSO", "1"}, {"ANULADA", true}});
    row("ALUMASGP", {{"EXPED", "500"}, {"ASIG", "MAT"}, {"CURSO", "1"}});
    for (auto [eval, nota] : {std::pair{"F", "1"}, {"X", "5"}})
      row("ALUMNOTP", {{"EXPEDEVAL", clave("500", eval)}, {"EXPED", "500"}, {"ASIG", "MAT"},
                       {"CURSO", "1"}, {"NOT1", nota}});
    alumno("501", "A", "Tena", "Uría", "Fran", {{"OPCION", "Z"}}, "BACH", "2");
    matricula("501", {{"FIL", ""}});
    notas("501", "F", {{"FIL", "9"}});

    alumno("600", "A", "Vidal", "Zas", "Gema", {}, "BUP", "3");
    for (int i = 1; i <= 14; ++i) {
      const QString cod = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
      row("ALUMASG", {{"EXPED", "600"}, {"ASIG", cod}});
      row("ALUMNOT", {{"EXPEDEVAL", clave("600", "F")}, {"EXPED", "600"}, {"ASIG", cod},
                      {"NOT1", "5"}});
    }
    textos();
  }

  // The printed texts of the three sections: each key's text is its section's short name and
  // the key, so that a test sees which one printed where.
  void textos() {
    QByteArray ini;
    for (auto [seccion, corto, n] :
         {std::tuple{"ETIQESO", "eso", 17}, {"ETIQBCH", "bch", 16}, {"ETIQBUP", "bup", 14},
          {"ETIQLOCE", "loce", 34}}) {
      ini += QByteArray("[") + seccion + "]\r\n";
      for (int i = 1; i <= n; ++i) ini += QStringLiteral("T%1=%2-T%1\r\n").arg(i).arg(corto).toLatin1();
    }
    QFile f(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
  }

  static QString clave(const QString& exped, const QString& eval) { return PadR(exped, 6) + eval; }
  void evaluacion(const char* nivel, const char* clave, const char* desc) {
    row("EVALUACI", {{"NIVEL", nivel}, {"CLAVE", clave}, {"DESCRIPCIO", desc},
                     {"NIVELCLAVE", PadR(QString::fromLatin1(nivel), 5) + clave}});
  }
  void nota(const char* nivel, const char* clave, const char* desc, bool aprobada) {
    row("NOTAS", {{"NIVEL", nivel}, {"TIPO", "1"},
                  {"NIVTIPCLAV", QString::fromLatin1(nivel) + "1" + clave}, {"CLAVE", clave},
                  {"DESCRIPCIO", desc}, {"APROBADA", aprobada}});
  }
  void asignatura(const QString& nivCur, const QString& cod, int orden, bool enActas = true) {
    row("ASIGCUR", {{"NIV_CUR", nivCur}, {"CODASIG", cod}, {"ORDEN", orden},
                    {"VER_ACTAS", enActas}, {"PUNTUA", true}, {"NIVCURASIG", nivCur + cod}});
  }
  void alumno(const QString& exped, const QString& grupo, const QString& ap1, const QString& ap2,
              const QString& nombre, QVariantMap otros = {}, const QString& nivel = "ESO",
              const QString& curso = "3") {
    otros["EXPED"] = exped;
    otros["TURNO"] = "D";
    otros["NIVEL"] = nivel;
    otros["CURSO"] = curso;
    otros["GRUPO"] = grupo;
    otros["APELLIDO1"] = ap1;
    otros["APELLIDO2"] = ap2;
    otros["NOMBRE"] = nombre;
    otros["TNCG"] = "D" + nivel + curso + grupo;
    row("ALUMNOS", otros);
  }
  void matricula(const QString& exped,
                 std::initializer_list<std::pair<const char*, const char*>> filas) {
    for (const auto& [asig, exenta] : filas)
      row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}, {"EXENTA", exenta}});
  }
  void notas(const QString& exped, const QString& eval,
             std::initializer_list<std::pair<const char*, const char*>> filas) {
    for (const auto& [asig, nota] : filas)
      row("ALUMNOT", {{"EXPEDEVAL", clave(exped, eval)}, {"EXPED", exped}, {"ASIG", asig},
                      {"NOT1", nota}});
  }

  // A selection of one group with the default sheet: one label of 120 by 170 per page.
  static SeleccionEtiquetas seleccion(int tipo, const QString& nivel = "ESO",
                                      const QString& curso = "3", const QString& grupo = "A") {
    SeleccionEtiquetas s;
    s.Tipo = tipo;
    s.Turno = "D";
    s.Nivel = nivel;
    s.Curso = curso;
    s.Grupo = grupo;
    s.EvalJunio = "F  ";
    return s;
  }
  // The label form of the selection's kind, prepared.
  std::unique_ptr<tav::labels::TEtiqBase> etiquetas(const SeleccionEtiquetas& s, int areasModo = 0,
                                                    const QString& areas = {}) {
    seleccion_ = s;
    const auto formulario = tav::labels::FormulariosEtiqueta().value(s.Tipo);
    EXPECT_TRUE(formulario) << s.Tipo;
    return formulario({p, seleccion_, areasModo, areas, nullptr});
  }
  // The record numbers of the pupils that take a label.
  static QStringList expedientes(const tav::labels::TEtiqBase& e) {
    QStringList out;
    for (const auto& a : e.Alumnos()) out << a.value("EXPED");
    return out;
  }
  // The texts of each page, one line each.
  static QStringList paginas(const tav::report::Document& doc) {
    QStringList out;
    for (const auto& pg : doc.pages) out << pg.texts().join(QLatin1Char('\n'));
    return out;
  }

  SeleccionEtiquetas seleccion_;
};

}  // namespace etiquetastest
