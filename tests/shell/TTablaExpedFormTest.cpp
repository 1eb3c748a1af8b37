// The free record numbers form: the store shown in record-number order, its rebuild, its
// navigator.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "Instalacion.h"
#include "common/Expedientes.h"
#include "shell/TTablaExpedForm.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

namespace {

// The current year 2026 of centre A, without pupils yet.
class TablaExped : public tavtest::Instalacion {
 protected:
  // Runs before each test and makes only the course folder, not the store of numbers; the
  // missing-store test depends on that, and the other test creates the store itself.
  void SetUp() override {
    p.Ano = 2026;
    p.PathDatos = cursoConAlumnos(2026, "A", {});
  }
};

// Both ends are included, so 121 to 150 gives 30 numbers; a start above the end gives an empty
// list.
QStringList numeros(int desde, int hasta) {
  QStringList out;
  for (int n = desde; n <= hasta; ++n) out << QString::number(n);
  return out;
}

TEST_F(TablaExped, TheFormShowsTheStoreAndRebuildsIt) {
  cursoConAlumnos(2025, "A", {"120"});
  QStringList actuales = numeros(121, 150);
  // These three gaps lie between 120, held by the 2025 pupil, and 150, the highest of 2026, so the
  // rebuild has old numbers to find.
  for (const char* hueco : {"123", "125", "140"}) actuales.removeAll(QLatin1String(hueco));
  cursoConAlumnos(2026, "A", actuales);
  // The store starts at 200, a number the pupils' records would not lead to, so the rows read
  // before and after the rebuild cannot be confused.
  CreaAlmacenExpedientes(p.PathDatos, 200);

  TTablaExpedForm f(p);
  EXPECT_EQ(f.windowTitle(), "Expedientes antiguos disponibles");
  EXPECT_EQ(f.property("helpContext").toInt(), 90700);
  EXPECT_EQ(f.RejillaExpedientes->horizontalHeaderItem(0)->text(), "nº Exped.");
  EXPECT_EQ(f.RejillaExpedientes->horizontalHeaderItem(1)->text(), "Situación");
  EXPECT_EQ(f.RejillaExpedientes->editTriggers(), QAbstractItemView::NoEditTriggers);
  const QStringList pistas{"Mover al primer registro",   "Retroceder 10 registros",
                           "Mover al registro anterior", "Mover al siguiente registro",
                           "Avanzar 10 registros",       "Mover al último registro"};
  const QList<QToolButton*> navegador{f.BotonPrimero,   f.BotonAtras10,    f.BotonAnterior,
                                      f.BotonSiguiente, f.BotonAdelante10, f.BotonUltimo};
  // Hints and buttons are paired by position, so both lists must keep the same order and length.
  for (int i = 0; i < navegador.size(); ++i) EXPECT_EQ(navegador[i]->toolTip(), pistas[i]);
  EXPECT_TRUE(f.Nota->isReadOnly());
  EXPECT_TRUE(
      f.Nota->toPlainText().endsWith("'Rehacer' establecerá , si es posible, un \n"
                                     "máx. de 100 nºs de Expedts. disponibles."));
  EXPECT_EQ(f.BotonRehacer->text(), "&Rehacer");
  EXPECT_EQ(f.BotonRehacer->toolTip(), "Reelaborar las lista de nºs de expediente disponibles");
  EXPECT_EQ(f.BotonCerrar->text(), "&Cerrar");
  // An assertion that stops the test, because item() returns null for a row that does not exist
  // and the next lines dereference it.
  ASSERT_EQ(f.RejillaExpedientes->rowCount(), 1);
  EXPECT_EQ(f.RejillaExpedientes->item(0, 0)->text(), "200");
  EXPECT_EQ(f.RejillaExpedientes->item(0, 1)->text(), "siguiente a utilizar");

  f.BotonRehacer->click();
  EXPECT_TRUE(sink->messages.isEmpty());
  // In the order of the tag EXPED.
  ASSERT_EQ(f.RejillaExpedientes->rowCount(), 4);
  // The three gaps come first, then 151, one past the highest number in use (150); the earlier 200
  // is gone.
  const QStringList esperado{"123", "125", "140", "151"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.RejillaExpedientes->item(i, 0)->text(), esperado[i]);
    EXPECT_EQ(f.RejillaExpedientes->item(i, 1)->text(),
              i < 3 ? "nº antiguo disponible" : "siguiente a utilizar");
  }
  f.show();
  uitest::saveScreenshot(&f, "TTablaExpedForm");

  // Each press starts from the row the previous one left, so the order matters. With four rows,
  // ten forward from row 1 stops at 3, ten back from row 2 stops at 0, and single steps at either
  // end stay put.
  const struct {
    QToolButton* boton;
    int fila;
  } pulsaciones[] = {{f.BotonSiguiente, 1}, {f.BotonAdelante10, 3}, {f.BotonSiguiente, 3},
                     {f.BotonAnterior, 2},  {f.BotonAtras10, 0},    {f.BotonUltimo, 3},
                     {f.BotonPrimero, 0},   {f.BotonAnterior, 0}};
  for (const auto& c : pulsaciones) {
    c.boton->click();
    EXPECT_EQ(f.RejillaExpedientes->currentRow(), c.fila) << c.boton->objectName().toStdString();
  }
  f.BotonCerrar->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(TablaExped, TheFormReportsAMissingStore) {
  // The constructor itself reports the missing store and still leaves a usable form, with an empty
  // grid.
  TTablaExpedForm f(p);
  EXPECT_EQ(f.RejillaExpedientes->rowCount(), 0);
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].icon, tav::ui::Icon::Error);
  // "&Rehacer" makes it.
  f.BotonRehacer->click();
  EXPECT_EQ(f.RejillaExpedientes->rowCount(), 1);
  // With no pupils in the course there are no gaps, so the single row is the first number, 1.
  EXPECT_EQ(f.RejillaExpedientes->item(0, 0)->text(), "1");
}

}  // namespace
