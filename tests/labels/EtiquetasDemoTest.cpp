// Grade labels of the demonstration school from the dialog, as the user prints them: one sheet of
// each family written to PDF and read back, and a picture of each for review.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "ServiciosGrabados.h"
#include "labels/TEtiqBase.h"
#include "labels/TEtiqNotas.h"
#include "report/Renderer.h"

namespace {

using tav::labels::TEtiqNotas;

class EtiquetasDemo : public tavtest::EscuelaDemoTest {
 protected:
  // The day-shift pupils of a group still attending, by surnames, in their order.
  static QStringList alumnos(const QString& nivel, const QString& curso, const QString& grupo) {
    QList<QVariantMap> filas;
    for (const auto& a : tabla("ALUMNOS"))
      if (a.value("TURNO").toString() == "D" && a.value("NIVEL").toString().trimmed() == nivel &&
          a.value("CURSO").toString().trimmed() == curso &&
          a.value("GRUPO").toString().trimmed() == grupo && a.value("BAJA").toString().isEmpty())
        filas << a;
    std::sort(filas.begin(), filas.end(), [](const QVariantMap& x, const QVariantMap& y) {
      return std::pair(x.value("APELLIDO1").toString(), x.value("APELLIDO2").toString()) <
             std::pair(y.value("APELLIDO1").toString(), y.value("APELLIDO2").toString());
    });
    QStringList out;
    for (const auto& a : filas)
      out << a.value("APELLIDO1").toString().trimmed() + " " + a.value("APELLIDO2").toString().trimmed();
    return out;
  }
};

TEST_F(EtiquetasDemo, OneSheetOfEachFamilyPrintsEveryPupilOfTheGroup) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty())
    GTEST_SKIP() << "pdftotext is not installed";
  struct Caso {
    int tipo;
    const char *nivel, *curso, *asignatura;
  };
  for (const Caso& c : {Caso{3, "ESO", "3", "LENGUA CASTELLANA"}, Caso{7, "BACH", "2", "HISTORIA"},
                        Caso{18, "ESO", "4", "LENGUA CASTELLANA"}}) {
    SCOPED_TRACE(c.tipo);
    TEtiqNotas d(p());
    d.ComboBoxTipo->setCurrentIndex(c.tipo - 1);
    d.TurnoEdit->setText("D");
    d.ComboBoxNiveles->setCurrentText(c.nivel);
    d.CursoBoxEdit->setCurrentText(c.curso);
    d.GrupoBoxEdit->setCurrentText("A");
    d.DBLookUpEvalJunio->setCurrentIndex(d.DBLookUpEvalJunio->findText("PRIMERA EVALUACIÓN"));
    ASSERT_GT(d.DBLookUpEvalJunio->currentIndex(), 0);
    // A3, two labels across and two down, the first place already used.
    d.ComboBoxPaperSize->setCurrentIndex(8);
    d.NumCol->setText("2");
    d.MSup->setText("10");
    d.MIzq->setText("10");
    d.PrimeraEtiqueta->setValue(2);
    auto form = d.PreparaFormulario();
    ASSERT_NE(form, nullptr);
    const auto doc = form->Paginas();
    const QStringList nombres = alumnos(c.nivel, c.curso, "A");
    ASSERT_GE(nombres.size(), 10);
    QStringList impresos;
    for (const auto& a : form->Alumnos())
      impresos << a.value("APELLIDO1") + " " + a.value("APELLIDO2");
    ASSERT_EQ(impresos, nombres);
    EXPECT_EQ(int(doc.pages.size()), (nombres.size() + 1 + 3) / 4);
    // The first sheet: three labels, the first pupils' names and grades.
    tav::report::Document hoja;
    hoja.setup = doc.setup;
    hoja.pages = {doc.pages[0]};
    const QString texto = informetest::textoPdf(hoja);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(texto.contains(nombres[i])) << nombres[i].toStdString();
    EXPECT_FALSE(texto.contains(nombres[3])) << nombres[3].toStdString();
    EXPECT_GE(texto.count(QString::fromUtf8(c.asignatura)), 3) << texto.toStdString();
    EXPECT_TRUE(form->NotasDesconocidas().isEmpty()) << form->NotasDesconocidas().join(", ").toStdString();
    tav::report::renderPageImage(hoja, 0, 60)
        .save(tavtest::binaryDir() + QStringLiteral("/etiquetas_demo_%1.png").arg(c.tipo));
  }
}

}  // namespace
