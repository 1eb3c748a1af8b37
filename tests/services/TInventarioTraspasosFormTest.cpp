/*
 * Tests the two forms that transfer stock between rooms: one starts from an origin room and sends
 * the marked articles to a single destination, the other starts from an article and gives each
 * room's row its own destination. Both share the path of choosing, marking rows or changing units
 * in the grid, confirming, moving and being told the result, after which the choices are cleared.
 * The tests check the grid, the exact messages and the resulting stock. Transfers leave INVENTAB
 * empty, since no units are lost.
 */
#include "services/TInventarioTraspasosForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "CapturaMensaje.h"
#include "InstalacionInventario.h"

using namespace tav::services;

namespace {

class InventarioTraspasosForm : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    // Rooms and stock go in out of order, and descriptions partly in lower case, so that the
    // sorting and upper-casing by the form can be seen.
    inventario({"B", "A", "C"}, QStringLiteral("aula "));
    stock("PROY", "A", "X", 3);
    stock("MESA", "A", "X", 5);
    stock("MESA", "B", "X", 2);
  }
  // The grid's rows as "[x] code description to-move/units" (the code of the article, or of
  // the room when listing an article), with "->destination" when it has its own.
  static QStringList filas(const QList<FilaTraspaso>& lista, bool porArticulo = true) {
    QStringList out;
    for (const auto& r : lista)
      out << QStringLiteral("%1 %2 %3 %4/%5%6")
                 .arg(r.Marcada ? "[x]" : "[ ]", porArticulo ? r.Local : r.Articulo, r.Descripcion)
                 .arg(r.ATraspasar)
                 .arg(r.Unidades)
                 .arg(porArticulo ? QStringLiteral(" ->") + r.Destino : QString());
    return out;
  }
  static QStringList filas(const TInventarioTraspasosForm& f) {
    return filas(f.Rejilla->Filas(), false);
  }
};

TEST_F(InventarioTraspasosForm, ElOrigenMuestraSusFilasYLasUnidadesMarcanLaFila) {
  TInventarioTraspasosForm f(p);
  EXPECT_EQ(f.LocalOrigen->itemText(1), QStringLiteral("AULA A"));  // code order, upper case
  // isHidden() works here without showing the form, as it reports whether the widget itself was
  // hidden.
  EXPECT_TRUE(f.Rejilla->isHidden());
  EXPECT_TRUE(f.BotonTraspasar->isHidden());

  f.ElegirOrigen("A");
  EXPECT_FALSE(f.Rejilla->isHidden());
  EXPECT_FALSE(f.BotonTraspasar->isHidden());
  // PROY has no description because it is not in ARTICULO, hence the two spaces. Rows start
  // unmarked with their full units to move.
  EXPECT_EQ(filas(f), QStringList({"[ ] MESA MESA ALUMNO 5/5", "[ ] PROY  3/3"}));

  f.Rejilla->CambiarUnidades(0, 3);  // fewer than all: marked
  f.Rejilla->CambiarUnidades(1, 4);  // more than there are: refused, value kept
  EXPECT_EQ(messages(), QStringList({"No puede traspasar más artículos de los que existen"}));
  EXPECT_EQ(filas(f), QStringList({"[x] MESA MESA ALUMNO 3/5", "[ ] PROY  3/3"}));
  f.Rejilla->CambiarUnidades(0, 5);  // all of them again: unmarked
  EXPECT_EQ(filas(f), QStringList({"[ ] MESA MESA ALUMNO 5/5", "[ ] PROY  3/3"}));
  // Typing in the grid goes the same way.
  f.Rejilla->item(0, 5)->setText(QStringLiteral("2"));
  EXPECT_EQ(filas(f).first(), QStringLiteral("[x] MESA MESA ALUMNO 2/5"));

  // C exists but has no stock, so the grid is hidden again and the message is the same as for an
  // unknown room.
  f.ElegirOrigen("C");
  EXPECT_TRUE(f.Rejilla->isHidden());
  EXPECT_EQ(messages().last(),
            QStringLiteral("ERROR: No existe el Local Indicado. Reconstruya los índices"));
}

// The mark cell answers wherever it is clicked, once per click, and to the space bar; the other
// cells of the row do not mark it.
TEST_F(InventarioTraspasosForm, UnClicEnLaCasillaDeMarcaLaMarcaOLaQuita) {
  TInventarioTraspasosForm f(p);
  // Shown because real mouse clicks need a laid-out viewport with true cell positions.
  f.show();
  f.ElegirOrigen("A");
  QTableWidget& rejilla = *f.Rejilla;
  const auto marcas = [&] {
    QString s;
    for (const auto& r : f.Rejilla->Filas()) s += r.Marcada ? u'x' : u'-';
    return s;
  };
  const QRect celda = rejilla.visualItemRect(rejilla.item(0, 0));
  const QRect otra = rejilla.visualItemRect(rejilla.item(0, 1));
  // The clicks build on one another: marked, unmarked, marked, then unchanged by the article cell.
  // A click on the check square that toggled twice would leave "x-" where "--" is expected.
  const struct {
    const char* que;
    QPoint punto;
    const char* despues;
  } casos[] = {{"middle of the cell", celda.center(), "x-"},
               {"its check square", QPoint(celda.left() + 10, celda.center().y()), "--"},
               {"its right end", QPoint(celda.right() - 2, celda.center().y()), "x-"},
               {"the article cell", otra.center(), "x-"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    QTest::mouseClick(rejilla.viewport(), Qt::LeftButton, {}, c.punto);
    EXPECT_EQ(marcas(), QString::fromLatin1(c.despues));
  }
  rejilla.setCurrentCell(1, 0);
  QTest::keyClick(&rejilla, Qt::Key_Space);
  EXPECT_EQ(marcas(), QStringLiteral("xx"));
  EXPECT_EQ(rejilla.currentRow(), 1);
  // The visible check box and the row data are separate, so both are compared.
  EXPECT_EQ(rejilla.item(1, 0)->checkState(), Qt::Checked);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(InventarioTraspasosForm, TraspasarMueveLasFilasMarcadasYVaciaLasCajas) {
  TInventarioTraspasosForm f(p);
  f.ElegirOrigen("A");
  f.Rejilla->MarcarTodos(true);
  // Units are changed after marking: MESA goes whole, 5 of 5, and PROY stays marked with 1 of 3.
  f.Rejilla->CambiarUnidades(1, 1);
  // No destination and a destination equal to the origin are refused with the same message, before
  // any question is asked.
  for (const char* destino : {"", "A"}) {
    f.ElegirDestino(destino);
    f.TraspasarClick();
    EXPECT_EQ(messages().last(), QStringLiteral("Debe indicar el local de Origen y de Destino y "
                                                "ambos deben ser diferentes"));
  }
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "MESA B 2", "PROY A 3"}));

  // Asked first: "No" moves nothing and keeps what was chosen.
  f.ElegirDestino("B");
  const QString pregunta = QStringLiteral(
      "¿Traspasar 5 unidades de MESA ALUMNO (Dpto. X) de AULA A a AULA B,\n"
      "1 unidad de PROY (Dpto. X) de AULA A a AULA B?");
  sink->answers = {tav::ui::Button::No};
  f.TraspasarClick();
  EXPECT_EQ(messages().last(), pregunta);
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "MESA B 2", "PROY A 3"}));
  EXPECT_EQ(f.LocalOrigen->currentData().toString(), QStringLiteral("A"));
  EXPECT_FALSE(f.Rejilla->isHidden());

  // Destination and marks survived the "No", so nothing is chosen again. With the queued answer
  // used up, this question is accepted.
  f.TraspasarClick();
  EXPECT_EQ(messages().mid(messages().size() - 2),
            QStringList({pregunta, "Traspasadas 5 unidades de MESA ALUMNO (Dpto. X) de AULA A a "
                                   "AULA B,\n1 unidad de PROY (Dpto. X) de AULA A a AULA B.\n"
                                   "En total, 6 unidades."}));
  uitest::saveMessageScreenshot(sink->messages.last(), QStringLiteral("traspaso-mensaje"));
  // MESA leaves A entirely and B goes from 2 to 7; PROY splits into 2 in A and 1 in B.
  EXPECT_EQ(existencias(), QStringList({"MESA B 7", "PROY A 2", "PROY B 1"}));
  EXPECT_TRUE(rows(QStringLiteral("INVENTAB")).isEmpty());
  EXPECT_TRUE(f.LocalOrigen->currentData().toString().isEmpty());
  EXPECT_TRUE(f.LocalDestino->currentData().toString().isEmpty());
  EXPECT_TRUE(f.Rejilla->isHidden());
}

}  // namespace

#include "services/TInventarioTraspasos2Form.h"

namespace {

TEST_F(InventarioTraspasosForm, PorArticuloCadaFilaVaASuDestino) {
  // This row belongs to department Y, unlike the others, so the messages must name the department
  // of each row.
  stock("MESA", "C", "Y", 4);
  TInventarioTraspasos2Form f(p);
  f.ElegirArticulo("MESA");
  // Each row starts with its own room as destination, which means no move until another is chosen.
  EXPECT_EQ(filas(f.Rejilla->Filas()),
            QStringList({"[ ] A aula A 5/5 ->A", "[ ] B aula B 2/2 ->B", "[ ] C aula C 4/4 ->C"}));
  f.Rejilla->CambiarDestino(0, "B");  // a new destination marks the row
  f.Rejilla->CambiarDestino(2, "A");
  f.Rejilla->CambiarUnidades(2, 1);
  EXPECT_EQ(filas(f.Rejilla->Filas()),
            QStringList({"[x] A aula A 5/5 ->B", "[ ] B aula B 2/2 ->B", "[x] C aula C 1/4 ->A"}));

  // A marked row sent to its own room: nothing moves at all.
  f.Rejilla->Marcar(1, true);
  f.BotonTraspasar->click();
  EXPECT_EQ(messages().last(), QStringLiteral("Debe indicar el local de Origen y de Destino y "
                                              "ambos deben ser diferentes"));
  // The rows for A and C were valid, yet they stay put too: the marked rows are checked together
  // before the first one moves.
  EXPECT_EQ(existencias(), QStringList({"MESA A 5", "MESA B 2", "MESA C 4", "PROY A 3"}));

  f.Rejilla->Marcar(1, false);
  const int avisos = messages().size();
  f.TraspasarClick();
  // A sends its 5 units to B (2 + 5 = 7) and receives 1 from C (4 - 1 = 3). The single unit in A
  // is therefore the one from C, and the total remains 11.
  EXPECT_EQ(existencias(), QStringList({"MESA A 1", "MESA B 7", "MESA C 3", "PROY A 3"}));
  // Asked and told, with the destination of each row.
  EXPECT_EQ(messages().mid(avisos),
            QStringList({"¿Traspasar 5 unidades de MESA ALUMNO (Dpto. X) de AULA A a AULA B,\n"
                         "1 unidad de MESA ALUMNO (Dpto. Y) de AULA C a AULA A?",
                         "Traspasadas 5 unidades de MESA ALUMNO (Dpto. X) de AULA A a AULA B,\n"
                         "1 unidad de MESA ALUMNO (Dpto. Y) de AULA C a AULA A.\n"
                         "En total, 6 unidades."}));
  uitest::saveMessageScreenshot(sink->messages.last(), QStringLiteral("traspaso-mensaje"));
  EXPECT_TRUE(f.Articulo->currentData().toString().isEmpty());
  EXPECT_TRUE(f.Rejilla->isHidden());

  // The transfer cleared the article, so a second click is refused instead of repeating the move.
  f.TraspasarClick();
  EXPECT_EQ(messages().last(), QStringLiteral("Debe seleccionar un Artículo"));
  f.ElegirArticulo("PROY");  // in the stock but not among the articles: not offered
  EXPECT_TRUE(f.Rejilla->isHidden());
}

}  // namespace
