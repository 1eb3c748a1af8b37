#pragma once
// The small school of EscuelaActas.h with an Andalusian Bachillerato and a primary group added,
// each row placed to show one rule of their records.
//
// School IES Averroes, Córdoba, director Luis Díaz. Evaluations: BACH "F" Final and
// "X" Extraordinaria, PRI "F" Final.
// Scale of BACH, kind 1, grades as figures: 3 (fails), 5, 6, 7, 9, each worth its figure.
// Study plan of BACH 2: LEN (record code "LCL2ABCD"), ING (no record code), HIS, FIL, MAT, FIS,
// QUI, DIB, REL (religion, not scored), EST (study activity). BACH 1: LEN ("LCL1ABCD"), MAT,
// REL, EST. Option "C" of both courses is "Ciencias y Tecnología"; every pupil takes it.
//
// BACH 2 A (tutor Marta Gil; LEN taught by Pedro Sanz and Ana Ruiz):
//   0201 Abad Cano, Rosa    F: the eight scored subjects 7 (sum 56), EST 9, no religion;
//                           proposed; previous course 6.5 over 10 subjects
//   0202 Bravo Díaz, Juan   F: LEN 3, ING 6, HIS 6, FIL 6, REL 9; X: LEN 5; proposed;
//                           previous course 6 over 9 subjects, religion 8
//   0203 Cruz Gil, Sara     F: LEN 3, ING exempt; not proposed; three pending subjects graded 3
// BACH 1 A:
//   0101 Díaz Eco, Pablo    F: LEN 5, MAT 6; promoted
//   0102 Esteban Fe, Lola   F: LEN 3, MAT 5; X: LEN 3; not promoted (no REL: "X")
// PRI 4 A (tutor Marta Gil). Scale of PRI, kind 1: A "P.A.", B "N.M.". Areas: LEN, MAT, CMED.
// Council decisions: 1 "RE", 2 "AC".
//   0301 Gómez Luna, Hugo   LEN P.A., MAT N.M., CMED P.A.; promoted; council 1
//   0302 Hierro Sol, Inés   LEN N.M., CMED N.M., no MAT; not promoted; council 2
//   0303 Iglesias Mar, Jon  LEN P.A.; no promotion written; council 9 (not in the table)

#include "BuildFolders.h"
#include "EscuelaActas.h"
#include "report/Page.h"
#include "report/Renderer.h"
#include "report/TextMeasure.h"

namespace actastest {

class EscuelaAndaluciaPrimaria : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    for (const char* t : {"CENTRO", "PROFESOR", "PROFASIG", "ASIGNOM", "MODAL", "CONSEJO"})
      create(QString::fromLatin1(t));
    row("CENTRO", {{"NOMBRE", "IES Averroes"}, {"CIUDAD", "Córdoba"},
                   {"DIRECCION", "Calle Mayor 1"}, {"DP", "14001"}, {"PROVINCIA", "Córdoba"},
                   {"DIRECTOR", "Luis Díaz"}});
    evaluacion("BACH", "X", "Extraordinaria");
    evaluacion("PRI", "F", "Final");
    const struct {
      const char *nivel, *clave, *abrev;
      double valor;
      bool aprobada;
    } escala[] = {{"BACH", "3", "3", 3, false}, {"BACH", "5", "5", 5, true},
                  {"BACH", "6", "6", 6, true},   {"BACH", "7", "7", 7, true},
                  {"BACH", "9", "9", 9, true}, {"PRI", "A", "P.A.", 0, true},
                  {"PRI", "B", "N.M.", 0, false}};
    for (const auto& n : escala) notaValor(n.nivel, n.clave, n.abrev, n.valor, n.aprobada);
    int orden = 0;
    for (const char* a : {"LEN", "ING", "HIS", "FIL", "MAT", "FIS", "QUI", "DIB", "REL", "EST"})
      asignaturaActa("BACH2", a, ++orden, QString(a) == "LEN" ? "LCL2ABCD" : "",
                     QString(a) != "REL");
    orden = 0;
    for (const char* a : {"LEN", "MAT", "REL", "EST"})
      asignaturaActa("BACH1", a, ++orden, QString(a) == "LEN" ? "LCL1ABCD" : "",
                     QString(a) != "REL");
    for (const char* nivCur : {"BACH1", "BACH2"})
      row("MODAL", {{"OPCION", "C"}, {"NIVEL", "BACH"}, {"CURSO", QString(nivCur).right(1)},
                    {"NIVCUROPC", QString(nivCur) + "C"}, {"MODALIDAD", "Ciencias y Tecnología"}});
    row("ASIGNOM", {{"COD", "LEN"}, {"ASIGNATURA", "Lengua Castellana y Literatura"}});
    row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "Matemáticas"}});
    row("ASIGNOM", {{"COD", "CMED"}, {"ASIGNATURA", "Conocimiento del Medio"}});
    row("PROFESOR", {{"CLAVE", "P1"}, {"NOMBRE", "Marta Gil"}, {"TNCG", "DBACH2A"}});
    row("PROFESOR", {{"CLAVE", "P2"}, {"NOMBRE", "Pedro Sanz"}});
    row("PROFESOR", {{"CLAVE", "P3"}, {"NOMBRE", "Ana Ruiz"}});
    row("PROFESOR", {{"CLAVE", "P4"}, {"NOMBRE", "Marta Gil"}, {"TNCG", "DPRI4A"}});
    for (const char* clave : {"P2", "P3"}) imparte(clave, "LEN", "BACH", "2");

    const QVariantMap opcionC{{"OPCION", "C"}};
    alumno("0201", "A", "Abad", "Cano", "Rosa",
           {{"OPCION", "C"}, {"NUM6", 6.5}, {"NUM7", 10}}, "BACH", "2");
    alumno("0202", "A", "Bravo", "Díaz", "Juan",
           {{"OPCION", "C"}, {"NUM6", 6}, {"NUM7", 9}, {"NUM8", 8}}, "BACH", "2");
    alumno("0203", "A", "Cruz", "Gil", "Sara", opcionC, "BACH", "2");
    matricula("0201", {{"LEN", ""}, {"ING", ""}, {"HIS", ""}, {"FIL", ""}, {"MAT", ""},
                       {"FIS", ""}, {"QUI", ""}, {"DIB", ""}, {"EST", ""}});
    notas("0201", "F", {{"LEN", "7"}, {"ING", "7"}, {"HIS", "7"}, {"FIL", "7"}, {"MAT", "7"},
                        {"FIS", "7"}, {"QUI", "7"}, {"DIB", "7"}, {"EST", "9"}});
    matricula("0202", {{"LEN", ""}, {"ING", ""}, {"HIS", ""}, {"FIL", ""}, {"REL", ""}});
    notas("0202", "F", {{"LEN", "3"}, {"ING", "6"}, {"HIS", "6"}, {"FIL", "6"}, {"REL", "9"}});
    notas("0202", "X", {{"LEN", "5"}});
    matricula("0203", {{"LEN", ""}, {"ING", "E"}});
    notas("0203", "F", {{"LEN", "3"}, {"ING", "5"}});
    for (const char* asig : {"MAT", "HIS", "FIL"}) {
      pendiente("0203", asig, "1");
      notaPendiente("0203", "F", asig, "1", "3");
    }
    promocion("0201", "F", "S");
    promocion("0202", "F", "S");
    promocion("0203", "F", "N");

    alumno("0101", "A", "Díaz", "Eco", "Pablo", opcionC, "BACH", "1");
    alumno("0102", "A", "Esteban", "Fe", "Lola", opcionC, "BACH", "1");
    matricula("0101", {{"LEN", ""}, {"MAT", ""}, {"REL", ""}});
    notas("0101", "F", {{"LEN", "5"}, {"MAT", "6"}});
    matricula("0102", {{"LEN", ""}, {"MAT", ""}});
    notas("0102", "F", {{"LEN", "3"}, {"MAT", "5"}});
    notas("0102", "X", {{"LEN", "3"}});
    promocion("0101", "F", "S");
    promocion("0102", "F", "N");

    for (const auto& [cod, orden] : {std::pair{"LEN", 1}, {"MAT", 2}, {"CMED", 3}})
      asignaturaActa("PRI4", cod, orden, "", true);
    row("CONSEJO", {{"CODIGO", "1"}, {"DESCRIPCIO", "RE"}});
    row("CONSEJO", {{"CODIGO", "2"}, {"DESCRIPCIO", "AC"}});
    alumno("0301", "A", "Gómez", "Luna", "Hugo", {}, "PRI", "4");
    alumno("0302", "A", "Hierro", "Sol", "Inés", {}, "PRI", "4");
    alumno("0303", "A", "Iglesias", "Mar", "Jon", {}, "PRI", "4");
    matricula("0301", {{"LEN", ""}, {"MAT", ""}, {"CMED", ""}});
    notas("0301", "F", {{"LEN", "A"}, {"MAT", "B"}, {"CMED", "A"}});
    matricula("0302", {{"LEN", ""}, {"CMED", ""}});
    notas("0302", "F", {{"LEN", "B"}, {"CMED", "B"}});
    matricula("0303", {{"LEN", ""}});
    notas("0303", "F", {{"LEN", "A"}});
    promocion("0301", "F", "S", "1");
    promocion("0302", "F", "N", "2");
    promocion("0303", "F", "", "9");
  }

  void notaValor(const char* nivel, const char* clave, const char* abrev, double valor,
                 bool aprobada) {
    row("NOTAS", {{"NIVEL", nivel}, {"TIPO", "1"}, {"NIVTIP", QString(nivel) + "1"},
                  {"NIVTIPCLAV", QString(nivel) + "1" + clave}, {"CLAVE", clave},
                  {"ABREVNOTA", abrev}, {"VALOR", valor}, {"APROBADA", aprobada}});
  }
  void asignaturaActa(const QString& nivCur, const QString& cod, int orden,
                      const QString& codActa, bool puntua) {
    row("ASIGCUR", {{"NIV_CUR", nivCur}, {"CODASIG", cod}, {"ORDEN", orden}, {"VER_ACTAS", true},
                    {"PUNTUA", puntua}, {"NIVCURASIG", nivCur + cod}, {"COD_ACTA", codActa}});
  }
  void imparte(const char* clave, const char* asig, const char* nivel, const char* curso) {
    row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", asig}, {"TURNO", "D"}, {"NIVEL", nivel},
                     {"CURSO", curso}, {"GRUPO", "A"}});
  }
  void promocion(const QString& exped, const QString& eval, const QString& promo,
                 const QString& consejo = {}) {
    row("ALUMOBS", {{"EXPEDEVAL", clave(exped, eval)}, {"EXPED", exped}, {"PROMO", promo},
                    {"CONSEJO", consejo}});
  }

  // The choices of a record of group A of `nivel` `curso` for the Final and the Extraordinaria.
  static tav::records::EleccionActa eleccionDe(int tipo, const QString& nivel,
                                              const QString& curso) {
    tav::records::EleccionActa e = eleccion(tipo);
    e.Nivel = nivel;
    e.Curso = curso;
    if (nivel == "BACH") e.Modalidad = "C";
    e.Religion1 = e.Religion2 = "REL";
    e.AEstudio1 = e.AEstudio2 = "EST";
    return e;
  }
};

// Where a text is inked: its lines as wide as the font makes them, placed by its alignment.
inline QRectF Tinta(const tav::report::TextItem& t, const tav::report::TextMeasure& medida) {
  double ancho = 0;
  for (const QString& l : t.lines) ancho = std::max(ancho, medida.widthMm(t.font, l));
  double x = t.rect.left();
  if (t.align == tav::report::HAlign::Center) x += (t.rect.width() - ancho) / 2;
  if (t.align == tav::report::HAlign::Right) x = t.rect.right() - ancho;
  return QRectF(x, t.rect.top(), ancho, t.lines.size() * t.lineHeight);
}

// What is wrong with the pages of a record: a text cut by its box or by the paper, a text inked
// over another, a line past the paper. One description per flaw; empty when sound.
inline QStringList Solapes(const tav::report::Document& doc, double anchoPapel, double altoPapel) {
  const tav::report::TextMeasure medida;
  QStringList faltas;
  for (int n = 0; n < int(doc.pages.size()); ++n) {
    QVector<QPair<QRectF, QString>> tintas;
    for (const auto& item : doc.pages[size_t(n)].items) {
      if (auto* l = std::get_if<tav::report::LineItem>(&item)) {
        if (std::max(l->from.x(), l->to.x()) > anchoPapel + 1e-6 ||
            std::max(l->from.y(), l->to.y()) > altoPapel + 1e-6)
          faltas << QStringLiteral("línea fuera del papel en la página %1").arg(n + 1);
        continue;
      }
      auto* t = std::get_if<tav::report::TextItem>(&item);
      if (!t || t->lines.join(QString()).trimmed().isEmpty()) continue;
      const QString texto = t->lines.join(QLatin1Char('|'));
      const QRectF r = Tinta(*t, medida);
      if (r.width() > t->rect.width() + 0.05)
        faltas << QStringLiteral("no cabe en su caja: %1").arg(texto);
      if (t->rect.right() > anchoPapel + 1e-6 || r.bottom() > altoPapel + 1e-6)
        faltas << QStringLiteral("fuera del papel: %1").arg(texto);
      for (const auto& [otra, suTexto] : tintas)
        if (otra.intersected(r).width() > 0.05 && otra.intersected(r).height() > 0.05)
          faltas << QStringLiteral("«%1» sobre «%2»").arg(texto, suTexto);
      tintas.append({r, texto});
    }
  }
  return faltas;
}

// The record as a PDF and a picture of its first page in the build folder, to look at.
inline void GuardarActa(const tav::report::Document& doc, const QString& nombre) {
  tav::report::exportPdf(doc, tavtest::binaryDir() + "/" + nombre + ".pdf");
  tav::report::renderPageImage(doc, 0, 100).save(tavtest::binaryDir() + "/" + nombre + ".png");
}

}  // namespace actastest
