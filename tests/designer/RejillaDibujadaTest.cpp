// A grades grid as a user draws it in the designer (the size dropped, the widths the property
// dialog offers, the demonstration model's fonts), printed over the demonstration school in
// boxes of a few widths: every text is printed whole inside its cell, and the evaluation titles
// inside the grid, whatever the box.
#include <QDir>
#include <QFontMetricsF>
#include <QSet>
#include <variant>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "designer/AbrirInforme.h"
#include "designer/CamposAlumno.h"
#include "designer/DatosBoletin.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRDesignGridBolet.h"
#include "report/Renderer.h"

namespace tav::designer {
namespace {

// The width of a line as QFontMetrics gives it, in millimetres (ten pixels a point).
double AnchoMm(const report::FontSpec& fuente, const QString& linea) {
  QFont f = fuente.toFont();
  f.setPixelSize(qMax(1, qRound(fuente.size * 10)));
  return QFontMetricsF(f).horizontalAdvance(linea) * 25.4 / 720;
}

class RejillaDibujada : public tavtest::EscuelaDemoTest {
 protected:
  // Every text the grid may print, whole: the level's subjects and grades, the evaluation titles
  // (the earlier ones cut to five letters by design) and the captions.
  static QSet<QString> TextosEnteros() {
    QSet<QString> t;
    for (const QVariantMap& a : tabla("ASIGNOM")) t << a.value("ASIGNATURA").toString().trimmed();
    for (const QVariantMap& n : tabla("NOTAS"))
      if (n.value("NIVEL").toString().trimmed() == "ESO")
        t << n.value("DESCRIPCIO").toString().trimmed() << n.value("ABREVNOTA").toString().trimmed();
    for (const QVariantMap& e : tabla("EVALUACI"))
      if (e.value("NIVEL").toString().trimmed() == "ESO") {
        const QString d = e.value("DESCRIPCIO").toString().trimmed();
        t << d << d.left(5).trimmed();
      }
    const TextosImpresion c = CargarTextosImpresion(p().Bases);
    t << c.Asignaturas << c.Evaluaciones << c.Pendientes << c.Recuperacion << c.NotasCortas[0]
      << c.NotasLargas[0] << "Convalidada" << "Exento/a" << "Cnv" << "Exe";
    return t;
  }
};

TEST_F(RejillaDibujada, PrintsEveryTextWholeInsideItsBox) {
  const QSet<QString> enteros = TextosEnteros();
  const QStringList titulos = [] {
    QStringList l;
    for (const QVariantMap& e : tabla("EVALUACI"))
      if (e.value("NIVEL").toString().trimmed() == "ESO")
        l << e.value("DESCRIPCIO").toString().trimmed();
    return l;
  }();
  for (const double ancho : {60.0, 100.0, 190.0}) {
    SCOPED_TRACE(ancho);
    // Two evaluations, the first grade column and the recovery: subjects, "N1" and "Rec" of the
    // first evaluation, the full grade of the second.
    EjecucionInforme e(p(), kBoletin);
    ConectarContenidoBoletin(e, p());
    e.Seleccion.Turno = "D";
    e.Seleccion.Nivel = "ESO";
    e.Seleccion.Curso = "1";
    e.Seleccion.Grupo = "A";
    e.Seleccion.Evaluaciones[0] = "1";
    e.Seleccion.Evaluaciones[1] = "2";
    e.Seleccion.Notas[0] = true;
    e.Seleccion.Recuperacion = true;
    e.Seleccion.Pendientes = true;
    BuscarUltimaEvaluacion(p(), e.Seleccion);

    auto g = std::make_shared<TQRDesignGridBolet>();
    g->valoresDeInsercion();
    g->Tag = kRejillaNotas;
    g->sustituirTamanos(true);  // what the property dialog leaves: 150, 90, 30, 350, 10
    g->FuenteTexto = {QStringLiteral("Arial"), 6.5};
    g->FuenteTitulos = {QStringLiteral("Arial"), 6.5, true};
    const QRectF caja(5, 5, ancho, 40);
    report::Report modelo;
    modelo.detail = report::Band(report::BandKind::Detail, 120);
    modelo.detail->stretch = true;
    modelo.detail->add(report::Element::custom(g, caja));
    const report::Document doc = e.Preparar(modelo);
    ASSERT_GT(doc.pageCount(), 0);
    const QString dir = tavtest::binaryDir() + "/screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(report::renderPageImage(doc, 0, 110).save(
        dir + QStringLiteral("/rejilla-dibujada-%1mm.png").arg(int(ancho))));

    // The box on the page: the band's elements stand from the left margin.
    const double izquierda = modelo.page.body().left() + caja.left();
    const double derecha = izquierda + caja.width();
    int textos = 0;
    bool conTitulo = false;
    for (const report::Page& pagina : doc.pages)
      for (const report::Primitive& p : pagina.items) {
        // The grid's lines too: a grid wider than its box shows even with its texts in place.
        if (const auto* l = std::get_if<report::LineItem>(&p)) {
          EXPECT_GE(std::min(l->from.x(), l->to.x()), izquierda - 1e-6);
          EXPECT_LE(std::max(l->from.x(), l->to.x()), derecha + 1e-6);
        }
        const auto* t = std::get_if<report::TextItem>(&p);
        if (!t || t->lines.join(QString()).trimmed().isEmpty()) continue;
        ++textos;
        const QString texto = t->lines.join(QLatin1Char(' '));
        SCOPED_TRACE(texto.toStdString());
        // Inside the grid's box, every line within the room it is given.
        EXPECT_GE(t->rect.left(), izquierda - 1e-6);
        EXPECT_LE(t->rect.right(), derecha + 1e-6);
        for (const QString& linea : t->lines) EXPECT_LE(AnchoMm(t->font, linea), t->rect.width() + 0.01);
        // Whole: nothing left out of what the cell holds.
        QString entero = texto.trimmed();
        if (entero.startsWith(QLatin1Char('-'))) entero = entero.mid(1);  // a subject of an area
        if (!enteros.contains(entero)) entero = t->lines.join(QString()).trimmed();  // cut by letters
        if (entero.startsWith(QLatin1Char('-'))) entero = entero.mid(1);
        if (entero.startsWith(QLatin1Char('('))) entero = entero.mid(entero.indexOf(')') + 1).trimmed();
        EXPECT_TRUE(enteros.contains(entero)) << entero.toStdString();
        conTitulo |= titulos.contains(texto);
      }
    EXPECT_GT(textos, 10);
    EXPECT_TRUE(conTitulo);  // the last evaluation's title, whole
  }
}

}  // namespace
}  // namespace tav::designer
