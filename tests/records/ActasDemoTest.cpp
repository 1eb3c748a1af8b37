// The records of the demonstration school: the June record of an ESO group and of a
// Bachillerato group, made from the year the demo writes, as the run command shows them.
#include <gtest/gtest.h>

#include <QSet>
#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "common/Clipper.h"
#include "data/Databases.h"
#include "report/Renderer.h"
#include "report/TextMeasure.h"

namespace {

using namespace tav::records;

class ActasDemo : public tavtest::EscuelaDemoTest {
 protected:
  // The description of the level's ordinary final evaluation ("O") and extraordinary one ("E").
  static QString evaluacion(const QString& nivel, const QString& tipo) {
    for (const auto& e : tabla("EVALUACI"))
      if (e.value("NIVEL").toString().trimmed() == nivel &&
          e.value("TIPO").toString().trimmed() == tipo)
        return e.value("DESCRIPCIO").toString().trimmed();
    return {};
  }
  // The pupils of the day shift still attending a class, by their first surnames as the record prints them.
  static QStringList alumnos(const QString& nivel, const QString& curso, const QString& grupo) {
    QStringList out;
    for (const auto& a : tabla("ALUMNOS"))
      if (a.value("TURNO").toString() == "D" && a.value("NIVEL").toString().trimmed() == nivel &&
          a.value("CURSO").toString().trimmed() == curso &&
          a.value("GRUPO").toString().trimmed() == grupo && a.value("BAJA").toString().isEmpty())
        out << a.value("APELLIDO1").toString().trimmed();
    return out;
  }
};

TEST_F(ActasDemo, ElActaDeJunioDeUnGrupoDeEsoYDeUnoDeBachilleratoSeImprimeEntera) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  struct Caso {
    int tipo;
    const char *nivel, *curso, *titulo;
  };
  for (const Caso& c : {Caso{4, "ESO", "3", "TERCERO DE ESO"},
                        Caso{6, "BACH", "1", "PRIMERO DE BACHILLERATO"}}) {
    SCOPED_TRACE(c.tipo);
    EleccionActa e;
    e.TipoActa = c.tipo;
    e.Turno = "D";
    e.Nivel = c.nivel;
    e.Curso = c.curso;
    e.Grupo = "A";
    e.EvalJunio = evaluacion(c.nivel, "O");
    e.EvalSeptiembre = evaluacion(c.nivel, "E");
    ASSERT_FALSE(e.EvalJunio.isEmpty());
    DatosActa datos;
    const ResultadoPreparacion r = PrepararDatosActa(p().Bases, e, datos);
    ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join("\n").toStdString();
    EXPECT_TRUE(datos.FechaEval.isValid());
    const auto acta = ConstruirActaImpresa(p().Bases, datos, p().Ano, r.avisos, 0);
    ASSERT_TRUE(acta);
    EXPECT_TRUE(acta->Avisos().isEmpty()) << acta->Avisos().join("\n").toStdString();
    const QString texto = informetest::textoPdf(acta->Paginas());
    EXPECT_TRUE(texto.contains(c.titulo)) << texto.left(400).toStdString();
    const QStringList nombres = alumnos(c.nivel, c.curso, "A");
    ASSERT_GE(nombres.size(), 10);
    for (const QString& n : nombres) EXPECT_TRUE(texto.contains(n)) << n.toStdString();
    EXPECT_FALSE(texto.contains("ATENCIÓN: esta acta"));
    tav::report::renderPageImage(acta->Paginas(), 0, 100)
        .save(tavtest::binaryDir() + QStringLiteral("/acta_demo_%1.png").arg(c.tipo));
  }
}

// Early in the year an office prints the record of the first evaluation: no pupil has a
// promotion decision yet. The pupils are counted, and the promotion boxes are left blank, not
// filled with zeros that read as a result. Subject names break between words in their narrow
// columns and the signature captions are whole. The page is kept for review.
TEST_F(ActasDemo, ElActaDeLaPrimeraEvaluacionSeLeeEntera) {
  EleccionActa e;
  e.TipoActa = 4;
  e.Turno = "D";
  e.Nivel = "ESO";
  e.Curso = "3";
  e.Grupo = "A";
  // The evaluation the demo grades: the first of the course with a date.
  const QString clave = tav::common::Clipper::EvalKeyByTypeForCourse(
      p().Bases, tav::data::kTavDatos, e.Nivel, QString(), e.Curso);
  for (const auto& ev : tabla("EVALUACI"))
    if (ev.value("NIVEL").toString().trimmed() == e.Nivel &&
        ev.value("CLAVE").toString().trimmed() == clave)
      e.EvalJunio = ev.value("DESCRIPCIO").toString().trimmed();
  ASSERT_FALSE(e.EvalJunio.isEmpty());
  ASSERT_NE(e.EvalJunio, evaluacion("ESO", "O"));
  DatosActa datos;
  const ResultadoPreparacion r = PrepararDatosActa(p().Bases, e, datos);
  ASSERT_TRUE(r.mensaje.isEmpty()) << r.mensaje.toStdString();
  const auto acta = ConstruirActaImpresa(p().Bases, datos, p().Ano, r.avisos, 0);
  ASSERT_TRUE(acta);
  for (const FilaActa& f : acta->Filas()) ASSERT_TRUE(f.value("PROMO").isEmpty());

  // The count row of the title band: the pupil total, then the promotion boxes.
  QStringList cuentas;
  for (const tav::report::Element& el : acta->Informe().title->elements)
    if (qAbs(el.rect.y() - 55) < 1e-9) cuentas << el.text;
  ASSERT_EQ(cuentas.size(), 8);
  EXPECT_EQ(cuentas.first(), QString::number(acta->Filas().size()));
  EXPECT_EQ(cuentas.mid(1), QStringList(7, QString()));

  // Every subject name (title band and column header) and every signature caption prints whole:
  // whole words on each line, each line inside its box.
  QStringList enteros;
  for (const QString& asig : datos.AsigActa.mid(0, datos.NumAsig)) {
    enteros << acta->NombreAsignatura(asig);
    enteros << acta->TextoDeActa("T42") + ' ' + acta->NombreAsignatura(asig);
  }
  const tav::report::Document doc = acta->Paginas();
  tav::report::TextMeasure medida;
  QMap<QString, int> vistos;
  for (const tav::report::Page& pagina : doc.pages)
    for (const auto& item : pagina.items)
      if (auto* t = std::get_if<tav::report::TextItem>(&item)) {
        const QString texto = t->lines.join(' ');
        if (!enteros.contains(texto)) continue;
        ++vistos[texto];
        for (const QString& linea : t->lines)
          EXPECT_LE(medida.widthMm(t->font, linea), t->rect.width() + 1e-3)
              << linea.toStdString() << " de " << texto.toStdString();
      }
  for (const QString& asig : datos.AsigActa.mid(0, datos.NumAsig)) {
    EXPECT_GE(vistos.value(acta->NombreAsignatura(asig)), 2)  // one cell a page in the header
        << acta->NombreAsignatura(asig).toStdString();
    EXPECT_EQ(vistos.value(enteros[enteros.indexOf(acta->NombreAsignatura(asig)) + 1]), 1)
        << asig.toStdString();
  }
  for (int i = 0; i < doc.pageCount(); ++i)
    tav::report::renderPageImage(doc, i, 110)
        .save(tavtest::binaryDir() + QStringLiteral("/acta_demo_1eval_p%1.png").arg(i + 1));
}

}  // namespace
