// The report card's content over the demonstration school: the keys it reads the year's tables by
// are the ones the rest of the program writes them with.
#include <QSet>

#include "BuildFolders.h"
#include "designer/AbrirInforme.h"
#include "EscuelaDemo.h"
#include "designer/ContenidoBoletin.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/Layout.h"
#include "report/Renderer.h"

using namespace tav::designer;
using tav::report::Element;

namespace {

// p() and tabla() come from the base, over the demonstration school. The first test fills a
// hand-made band through ContenidoBoletin; the second lets the runner do it for each pupil of a
// group.
class DemoBoletin : public tavtest::EscuelaDemoTest {};

TEST_F(DemoBoletin, AFirstYearPupilsCardShowsHisSubjectsGradesAndGroupAverages) {
  // A pupil of 1st of ESO A with grades, and the evaluation they are of.
  QVariantMap alumno;
  QString evaluacion;
  const auto notas = tabla("ALUMNOT");
  for (const QVariantMap& a : tabla("ALUMNOS")) {
    if (a["TURNO"] != "D" || a["NIVEL"] != "ESO" || a["CURSO"] != "1" || a["GRUPO"] != "A" ||
        !a["BAJA"].toString().isEmpty())
      continue;
    for (const QVariantMap& n : notas)
      if (n["EXPED"] == a["EXPED"] && !n["NOT1"].toString().isEmpty()) {
        alumno = a;
        // EXPEDEVAL starts with six characters of file number; what follows them is the
        // evaluation.
        evaluacion = n["EXPEDEVAL"].toString().mid(6);
        break;
      }
    if (!alumno.isEmpty()) break;
  }
  ASSERT_FALSE(alumno.isEmpty());
  // The texts a grade may be printed as, taken from the scale's own table, so the check below
  // needs no fixed wording.
  QSet<QString> descripciones;
  for (const QVariantMap& n : tabla("NOTAS"))
    if (n["NIVEL"] == "ESO" && n["TIPO"] == "1") descripciones << n["DESCRIPCIO"].toString();

  SeleccionInforme s;
  // One evaluation and one grade column give the two columns checked later: the subject and its
  // grade.
  s.Evaluaciones[0] = evaluacion;
  s.Notas[0] = true;
  s.Pendientes = true;
  ContenidoBoletin contenido(p(), s);
  std::vector<Element> banda;
  for (int tipo : {kRejillaNotas, kRejillaObservaciones}) {
    auto g = std::make_shared<TQRDesignGridBolet>();
    g->Tag = tipo;
    g->FuenteTitulos.bold = true;
    g->FuenteTexto.size = 8;
    banda.push_back(Element::custom(g, QRectF(0, tipo == 1 ? 0 : 120, 100, 20)));
  }
  banda.push_back(Element::barChart(QRectF(0, 190, 180, 80)));
  banda.back().chartHorizontal = true;
  banda.back().font.size = 7;
  contenido.Rellenar(banda, [&](const QString& campo) { return alumno.value(campo); });
  EXPECT_TRUE(contenido.Avisos().isEmpty()) << contenido.Avisos().join('\n').toStdString();

  // The grid is read from the band, which is what gets filled; the reference stays valid because
  // the band's element still owns the grid.
  const auto& g = *std::dynamic_pointer_cast<TQRDesignGridBolet>(banda[0].plugin);
  ASSERT_GE(g.Rows, 2 + 5);  // his subjects under the two title rows
  ASSERT_EQ(g.Columns, 2);
  int conNota = 0;
  for (int r = 2; r < g.Rows; ++r) {
    EXPECT_FALSE(g.cell(0, r)->text.isEmpty()) << r;
    const QString nota = g.cell(1, r)->text;
    if (nota.isEmpty() || nota == "Exento/a" || nota == "Convalidada") continue;
    ++conNota;
    EXPECT_TRUE(descripciones.contains(nota)) << nota.toStdString();  // the scale's text
  }
  // Guards against a card of blanks, which would pass the loop without a single grade compared.
  EXPECT_GE(conNota, 3);
  int conMedia = 0;
  // A subject without an average is charted as 0, so the bars above 0 are the ones counted; each
  // true adds 1.
  for (const auto& barra : banda.back().chartSeries.at(0).bars) conMedia += barra.value > 0;
  EXPECT_GE(conMedia, 3);

  tav::report::Report r;
  r.title = tav::report::Band(tav::report::BandKind::Title, 275);
  r.title->elements = banda;
  const auto doc = tav::report::layoutReport(r, {});
  const QString dir = tavtest::binaryDir() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  EXPECT_TRUE(tav::report::renderPageImage(doc, 0, 80).save(dir + "/boletin-demo.png"));
}

TEST_F(DemoBoletin, TheRunnerPrintsEachPupilsOwnGridAndTellsWhatItGathered) {
  QString evaluacion;
  for (const QVariantMap& e : tabla("EVALUACI"))
    if (e["NIVEL"] == "ESO" && (evaluacion.isEmpty() || e["CLAVE"].toString() < evaluacion))
      evaluacion = e["CLAVE"].toString();
  EjecucionInforme e(p(), 1);
  e.Seleccion.Turno = "D";
  e.Seleccion.Nivel = "ESO";
  e.Seleccion.Curso = "1";
  e.Seleccion.Grupo = "A";
  e.Seleccion.Evaluaciones[0] = evaluacion;
  e.Seleccion.Notas[0] = true;
  // Connects the card's filling to the runner, so it has to come before Preparar, which produces a
  // grid for each pupil.
  ConectarContenidoBoletin(e, p());
  tav::report::Report modelo;
  modelo.detail = tav::report::Band(tav::report::BandKind::Detail, 30);
  // Lets the band grow past its designed 30 when a pupil's filled grid is taller than the 20 given
  // to it here.
  modelo.detail->stretch = true;
  modelo.detail->add(Element::expression("'Alumno ' + TRIM(EXPED)", QRectF(0, 0, 60, 5)));
  auto g = std::make_shared<TQRDesignGridBolet>();
  g->Tag = kRejillaNotas;
  modelo.detail->add(Element::custom(g, QRectF(0, 6, 100, 20)));

  QStringList textos;
  // pages is a data member of the returned document, so the loop keeps the whole temporary alive.
  for (const auto& pagina : e.Preparar(modelo).pages) textos << pagina.texts();
  int impresos = 0;
  for (const QVariantMap& a : tabla("ALUMNOS"))
    impresos += a["TURNO"] == "D" && a["NIVEL"] == "ESO" && a["CURSO"] == "1" &&
                a["GRUPO"] == "A" && a["BAJA"].toString().isEmpty();
  // With a single pupil the counts below could not tell one grid for each pupil from one for the
  // whole report.
  ASSERT_GT(impresos, 1);
  EXPECT_EQ(textos.count("ASIGNATURAS"), impresos);
  EXPECT_EQ(textos.count(QString::fromUtf8("MATEMÁTICAS")), impresos);
  EXPECT_EQ(g->Rows, 0);  // the model's grid is left as designed
  EXPECT_TRUE(e.Avisos().isEmpty()) << e.Avisos().join('\n').toStdString();
}

}  // namespace
