// The Bachillerato records on a second-course group added to the small school: the statistics
// box, the averages with and without religion, and the records written to PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaActas.h"
#include "InformeTestSupport.h"
#include "records/ActaBachillerato.h"
#include "records/PreparacionActa.h"
#include "report/Renderer.h"

namespace actastest {
namespace {

using namespace tav::records;

// BACH 2 A. Scale of BACH, kind 1: 3 Insuf (fails, value 3), 5 Suf, 6 Bien, 7 Notab, 9 Sobres.
// Study plan: LEN, MAT, HIS, FIL, REL (religion, not scored), EST (study activities).
//   0101 Abad Cano, Rosa   F: LEN 5, MAT 5, HIS 6, FIL 6, REL 9, EST 9; promoted; previous
//                          course 6.48 over 1 subject, no religion grade
//   0102 Bravo Díaz, Juan  F: LEN 3, MAT 6, HIS 6, FIL 6; X: LEN 5; promoted
//   0103 Cruz Gil, Sara    F: LEN 3, MAT 7, HIS 7, FIL not graded; not promoted
class ActaBachilleratoTest : public EscuelaActas {
 protected:
  void SetUp() override {
    EscuelaActas::SetUp();
    for (const char* t : {"CENTRO", "PROFESOR", "PROFASIG", "ASIGNOM", "MODAL"})
      create(QString::fromLatin1(t));
    row("CENTRO", {{"NOMBRE", "IES Cervantes"}, {"DIRECTOR", "Luis Díaz"}});
    evaluacion("BACH", "X", "Extraordinaria");
    const struct {
      const char *clave, *abrev;
      double valor;
    } escala[] = {{"3", "Insuf", 3}, {"5", "Suf", 5}, {"6", "Bien", 6}, {"7", "Notab", 7},
                 {"9", "Sobres", 9}};
    for (const auto& n : escala)
      row("NOTAS", {{"NIVEL", "BACH"}, {"TIPO", "1"}, {"NIVTIPCLAV", QString("BACH1") + n.clave},
                    {"CLAVE", n.clave}, {"ABREVNOTA", n.abrev}, {"VALOR", n.valor},
                    {"APROBADA", n.valor >= 5}});
    // A second "Suf" further down the scale, failing and worth 4: whether a grade passes and what
    // it is worth are both read from the first row of an abbreviation, so nothing here changes.
    row("NOTAS", {{"NIVEL", "BACH"}, {"TIPO", "1"}, {"NIVTIPCLAV", "BACH18"}, {"CLAVE", "8"},
                  {"ABREVNOTA", "Suf"}, {"VALOR", 4}, {"APROBADA", false}});
    int orden = 0;
    for (const char* a : {"LEN", "MAT", "HIS", "FIL", "REL", "EST"})
      asignatura("BACH2", a, ++orden, true, QString(a) != "REL");
    const QVariantMap anterior{{"NUM6", 6.48}, {"NUM7", 1}};
    alumno("0101", "A", "Abad", "Cano", "Rosa", anterior, "BACH", "2");
    alumno("0102", "A", "Bravo", "Díaz", "Juan", {}, "BACH", "2");
    alumno("0103", "A", "Cruz", "Gil", "Sara", {}, "BACH", "2");
    matricula("0101", {{"LEN", ""}, {"MAT", ""}, {"HIS", ""}, {"FIL", ""}, {"REL", ""},
                       {"EST", ""}});
    for (const char* e : {"0102", "0103"})
      matricula(e, {{"LEN", ""}, {"MAT", ""}, {"HIS", ""}, {"FIL", ""}});
    notas("0101", "F", {{"LEN", "5"}, {"MAT", "5"}, {"HIS", "6"}, {"FIL", "6"}, {"REL", "9"},
                        {"EST", "9"}});
    notas("0102", "F", {{"LEN", "3"}, {"MAT", "6"}, {"HIS", "6"}, {"FIL", "6"}});
    notas("0102", "X", {{"LEN", "5"}});
    notas("0103", "F", {{"LEN", "3"}, {"MAT", "7"}, {"HIS", "7"}});
    for (const auto& [e, promo] : {std::pair{"0101", "S"}, {"0102", "S"}, {"0103", "N"}})
      row("ALUMOBS", {{"EXPEDEVAL", clave(e, "F")}, {"EXPED", e}, {"PROMO", promo}});
    QFile ini(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    for (const char* seccion : {"ACTA1BCH", "ACTA2BCH"})
      ini.write(QByteArray("[") + seccion +
                "]\r\nT1=ACTA DE BACHILLERATO\r\nT35=ALUMNOS\r\nT42=Observaciones:\r\n"
                "T44=EL DIRECTOR\r\nT46=Fdo.:\r\nT47=Pendientes:\r\nT48=Propuesta:\r\n"
                "T49=Media con religion:\r\nT50=Media sin religion:\r\n");
  }

  std::unique_ptr<TActaBachillerato> acta(int tipo) {
    EleccionActa e;
    e.TipoActa = tipo;
    e.Turno = "D";
    e.Nivel = "BACH";
    e.Curso = "2";
    e.Grupo = "A";
    e.EvalJunio = "Final";
    e.EvalSeptiembre = "Extraordinaria";
    e.Religion1 = e.Religion2 = "REL";
    e.AEstudio1 = e.AEstudio2 = "EST";
    ResultadoPreparacion r = PrepararDatosActa(p.Bases, e, datos);
    EXPECT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    auto a = std::make_unique<TActaBachillerato>(p.Bases, datos, 2025, r.avisos);
    mensajes.clear();
    a->ConstruirActa([this](const QString& m) { mensajes << m; });
    return a;
  }
  DatosActa datos;
  QStringList mensajes;
};

TEST_F(ActaBachilleratoTest, ElRecuadroCuentaJunioSeptiembreYDoblesSuspensos) {
  auto a = acta(7);
  EXPECT_EQ(mensajes, QStringList{kAvisoNotaMediaAnterior});  // the second course warns first
  const EstadisticaBachillerato& e = a->Estadistica();
  EXPECT_EQ(e.alumnos, 3);
  EXPECT_EQ(e.promocionan, 2);
  EXPECT_EQ(e.noPromocionan, 1);
  // Juan fails LEN in June and passes it in September; Sara fails it with no September grade
  // (a double failure); her FIL has no grade and counts nowhere.
  EXPECT_EQ(e.suspensosJunio, (std::array<int, 5>{1, 2, 0, 0, 0}));
  EXPECT_EQ(e.suspensosSeptiembre, (std::array<int, 5>{2, 0, 0, 0, 0}));  // 3 less Rosa's row
  EXPECT_EQ(e.doblesSuspensos, (std::array<int, 4>{2, 1, 0, 0}));
  EXPECT_EQ(e.aprobJunio.mid(0, 6), (QVector<int>{1, 3, 3, 2, 0, 1}));
  EXPECT_EQ(e.suspJunio.mid(0, 6), (QVector<int>{2, 0, 0, 0, 0, 0}));
  EXPECT_EQ(e.aprobSept.mid(0, 6), (QVector<int>{1, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(a->Marco().Avisos().isEmpty()) << a->Marco().Avisos().join("; ").toStdString();
  // A failing June grade prints "--".
  for (const FilaActa& f : a->Marco().Filas())
    if (f["EXPED"] == "0102") {
      EXPECT_EQ(f["JUNI1"], "--");
    }
}

TEST_F(ActaBachilleratoTest, MediasConYSinReligionRedondeadasUnaSolaVez) {
  auto a = acta(7);
  QHash<QString, MediasBachillerato> medias;
  const QHash<QString, double> media{{"0101", 6.48}}, cuantas{{"0101", 1}};
  for (const FilaActa& f : a->Marco().Filas())
    medias[f["EXPED"]] = CalcularMedias(a->Marco(), f, 20, media.value(f["EXPED"]),
                                        cuantas.value(f["EXPED"]), 0);
  // Rosa: (6.48 + 5 + 5 + 6 + 6 + 9) / 6 = 6.2467, which once rounded is 6.2 (rounded to two
  // decimals first it would print 6.3); without religion (37.48 - 9) / 5 = 5.696. Study
  // activities never count.
  EXPECT_TRUE(medias["0101"].calculadas);
  EXPECT_DOUBLE_EQ(medias["0101"].conReligion, 6.2);
  EXPECT_DOUBLE_EQ(medias["0101"].sinReligion, 5.7);
  // Juan: LEN takes its September 5; (5 + 6 + 6 + 6) / 4 = 5.75, no religion: the same.
  EXPECT_DOUBLE_EQ(medias["0102"].conReligion, 5.8);
  EXPECT_DOUBLE_EQ(medias["0102"].sinReligion, 5.8);
  // Sara is not promoted: captions only.
  EXPECT_FALSE(medias["0103"].calculadas);

  // A subject left without a grade is no grade: Rosa without FIL averages (6.48 + 25) / 5, not
  // over six as if it were a zero.
  for (const FilaActa& f : a->Marco().Filas())
    if (f["EXPED"] == "0101") {
      FilaActa sinNota = f;
      sinNota["JUNI4"].clear();
      EXPECT_DOUBLE_EQ(CalcularMedias(a->Marco(), sinNota, 20, 6.48, 1, 0).conReligion, 6.3);
    }
}

TEST_F(ActaBachilleratoTest, LasActasEnPdfLlevanNotasMediasYPromocion) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  struct Caso {
    int tipo;
    QStringList celdas;
    double ancho;
  };
  const Caso casos[] = {
      {7, {"ACTA DE BACHILLERATO", "ALUMNOS", "Abad Cano, Rosa", "Suf", "Sobres",
           "Media con religion: 6,2", "Media sin religion: 5,7", "Bravo Díaz, Juan", "--",
           "Suf", "Media con religion: 5,8", "Cruz Gil, Sara", "Media con religion:",
           "Observaciones:", "EL DIRECTOR", "Fdo.: Luis Díaz"},
       297},
      {18, {"ACTA DE BACHILLERATO", "Abad Cano, Rosa", "P", "Bravo Díaz, Juan", "--", "Suf",
            "P", "Cruz Gil, Sara", "NP", "Fdo.: Luis Díaz"},
       420},
      {6, {"ACTA DE BACHILLERATO", "Abad Cano, Rosa", "P", "Cruz Gil, Sara", "NP"}, 297},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    auto a = acta(c.tipo);
    const tav::report::Document doc = a->Marco().Paginas();
    const QString texto = informetest::textoPdf(doc);
    EXPECT_TRUE(informetest::enOrden(texto, c.celdas));
    EXPECT_FALSE(texto.contains("Media con religion: 6,3"));
    for (const tav::report::Page& pagina : doc.pages)
      for (const auto& item : pagina.items)
        if (auto* t = std::get_if<tav::report::TextItem>(&item)) {
          EXPECT_LE(t->rect.right(), c.ancho + 1e-6) << t->lines.join("|").toStdString();
        }
    tav::report::renderPageImage(doc, 0, 100)
        .save(tavtest::binaryDir() + QStringLiteral("/acta_bach_%1.png").arg(c.tipo));
  }
}

}  // namespace
}  // namespace actastest
