// The texts editor over a small TEXTOS.INI: every text key of the section shown (beyond the
// sixty too), "&Defecto" from the key's default, OK writing trimmed values into the
// installation's copy, and no writing without a section.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "core/IniFile.h"
#include "records/TFormTextosActas.h"

namespace {

using tav::records::ClavesDeTextos;
using tav::records::TFormTextosActas;

// Two places matter here: SetUp puts the program's TEXTOS.INI in PathPrograma, while copia()
// points into PathTerminal, where nothing exists until OK writes it.
class TextosActas : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    QFile f(p.PathPrograma + "TEXTOS.INI");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // T61 lies beyond the sixty, T62 has a default but no value, T5B has a suffix, and T3 has text
    // but no default. ACTAESO is there to show that another section stays out of the copy.
    f.write(
        "[ACTAESOJSMADRID]\r\nT1=Acta final\r\nT1DEF=ACTA FINAL\r\nT3=  Centro \r\n"
        "T5B=Promociona\r\nT61=Fecha\r\nT62DEF=Firma\r\n[ACTAESO]\r\nT1=Otro\r\n");
  }
  QString copia() const { return QDir(p.PathTerminal).filePath("TEXTOS.INI"); }
  static void escribe(QTableWidget* g, int fila, const QString& texto) {
    g->item(fila, 0)->setText(texto);
  }
};

TEST(ClavesDeTextos, SesentaComoMinimoLuegoLasNumeradasYLasDemas) {
  struct Caso {
    QStringList claves;
    int filas;
    QStringList cola;
  } casos[] = {
      {{}, 60, {"T58", "T59", "T60"}},
      {{"T1", "t65", "T5B", "T5BDEF"}, 66, {"T64", "T65", "T5B"}},
      {{"T70DEF"}, 70, {"T69", "T70"}},
      {{"T99999", "Titulo"}, 62, {"T60", "T99999", "TITULO"}},
  };
  // In the second case t65 stretches the numbered run to 65 and T5B adds one, giving 66; T5BDEF
  // adds no row. T99999 does not stretch the run: it follows the sixty as an extra key, so 60 + 2
  // = 62.
  for (const Caso& c : casos) {
    const QStringList claves = ClavesDeTextos(c.claves);
    EXPECT_EQ(claves.size(), c.filas) << c.claves.join(',').toStdString();
    EXPECT_EQ(claves.mid(claves.size() - c.cola.size()), c.cola);
    EXPECT_EQ(claves.first(), "T1");
  }
}

TEST_F(TextosActas, MuestraTodasLasClavesYOkGuardaEnLaCopiaSinBlancos) {
  QFile enviado(p.PathPrograma + "TEXTOS.INI");
  enviado.open(QIODevice::ReadOnly);
  const QByteArray antes = enviado.readAll();
  enviado.close();

  auto f = formtest::mostrar(new TFormTextosActas(p));
  EXPECT_EQ(f->windowTitle(), "Textos de actas");
  // The lower-case name must still find the upper-case section.
  f->CargarTextos("actaesojsmadrid");
  auto* g = f->SGTextos;
  // T62 gets its row from T62DEF alone. Row n holds T(n+1) up to row 61, and T5B follows in row
  // 62.
  ASSERT_EQ(g->rowCount(), 63);  // T1..T62 and T5B
  EXPECT_EQ(f->Claves().at(61), "T62");
  EXPECT_EQ(f->Claves().at(62), "T5B");
  EXPECT_EQ(g->item(0, 0)->text(), "Acta final");
  EXPECT_EQ(g->item(2, 0)->text(), "Centro");  // the file's own blanks are not part of it
  EXPECT_EQ(g->item(60, 0)->text(), "Fecha");
  EXPECT_EQ(g->item(1, 0)->text(), "");

  // "&Defecto": the row's default, or empty without one; nothing written yet.
  g->setCurrentCell(61, 0);
  // The button acts on the current row, so each click needs setCurrentCell first.
  f->BDef->click();
  EXPECT_EQ(g->item(61, 0)->text(), "Firma");
  g->setCurrentCell(0, 0);
  escribe(g, 0, "cambiado");
  f->BDef->click();
  EXPECT_EQ(g->item(0, 0)->text(), "ACTA FINAL");
  g->setCurrentCell(2, 0);
  f->BDef->click();
  EXPECT_EQ(g->item(2, 0)->text(), "");
  EXPECT_FALSE(QFile::exists(copia()));

  // Only the outer blanks go; the two between the words must survive.
  escribe(g, 1, "  Dos  blancos  ");
  escribe(g, 62, "No promociona ");
  f->BOK->click();
  EXPECT_EQ(f->result(), QDialog::Accepted);

  tav::core::IniFile escrito(copia());
  EXPECT_EQ(escrito.readString("ACTAESOJSMADRID", "T2"), "Dos  blancos");
  EXPECT_EQ(escrito.readString("ACTAESOJSMADRID", "T5B"), "No promociona");
  EXPECT_EQ(escrito.readString("ACTAESOJSMADRID", "T62"), "Firma");
  // One key per row, so rows left empty are written too.
  EXPECT_EQ(escrito.keys("ACTAESOJSMADRID").size(), 63);
  EXPECT_FALSE(escrito.sectionExists("ACTAESO"));
  enviado.open(QIODevice::ReadOnly);
  EXPECT_EQ(enviado.readAll(), antes);

  // Opened again, it shows what was written.
  auto otra = formtest::mostrar(new TFormTextosActas(p));
  otra->CargarTextos("ACTAESOJSMADRID");
  EXPECT_EQ(otra->SGTextos->item(1, 0)->text(), "Dos  blancos");
  EXPECT_EQ(otra->SGTextos->item(0, 0)->text(), "ACTA FINAL");
  uitest::saveScreenshot(otra.get(), "TFormTextosActas");
}

TEST_F(TextosActas, SinSeccionNoSeEscribeNada) {
  auto f = formtest::mostrar(new TFormTextosActas(p));
  f->CargarTextos("");
  EXPECT_EQ(f->SGTextos->rowCount(), 60);
  EXPECT_FALSE(f->BOK->isEnabled());
  f->SGTextos->item(0, 0)->setText("algo");
  // Called directly because click() does nothing on a disabled button; the handler itself must
  // refuse to write.
  f->BOKClick();
  EXPECT_FALSE(QFile::exists(copia()));
}

}  // namespace
