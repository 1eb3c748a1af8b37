// The records of the demonstration school: the June record of an ESO group and of a
// Bachillerato group, made from the year the demo writes, as the run command shows them.
#include <gtest/gtest.h>

#include <QSet>
#include <QStandardPaths>

#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "records/ActasImpresas.h"
#include "records/PreparacionActa.h"
#include "report/Renderer.h"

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
        .save(QStringLiteral(TAV_BINARY_DIR "/acta_demo_%1.png").arg(c.tipo));
  }
}

}  // namespace
