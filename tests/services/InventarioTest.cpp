/*
 * Runs the inventory's movements against tables on disk and compares what they leave: the stock
 * rows by article, room and department, and the history rows of INVENTAB. A test lays down rows,
 * calls a service with the context p and reads the tables again, so what is checked is what was
 * written and not what a call returned. Refusals go through one helper that also demands that
 * stock and history stay as they were. The cut movements are staged by recording work under
 * p.PathDatos and applying part of it; the same folder is then asked for abandoned work.
 */
#include "services/Inventario.h"

#include <gtest/gtest.h>

#include "DemoInventario.h"
#include "InstalacionInventario.h"
#include "common/TrabajoPendiente.h"
#include "data/Errors.h"

using namespace tav::services;

namespace {

// A fixed day, so the expected texts can be written out: 10/03/2026 in the history listing and
// 20260310 inside a recorded work line.
const QDate kDia(2026, 3, 10);

class Inventario : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    inventario();
    // A second article beside MESA, which inventario() leaves in place. The test that deletes MESA
    // counts on both, as it expects one ARTICULO row to remain.
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "PROY"}, {"DESCRIPCIO", "PROYECTOR"}});
  }
  // One text per INVENTAB row, in the order the table gives them: article, day, units, remark. An
  // empty remark still gets its separator, which is why some expected texts end in a space, as in
  // "MESA 10/03/2026 12 ".
  QStringList historia() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("INVENTAB")))
      out << QStringList{r["CODARTAB"].toString().trimmed(),
                         r["FECHAAB"].toDate().toString(QStringLiteral("dd/MM/yyyy")),
                         QString::number(r["NUMAB"].toInt()), r["OBSAB"].toString().trimmed()}
                 .join(u' ');
    return out;
  }
  // Passes when f throws a ValidationError whose message contains mensaje and both tables read the
  // same before and after. An exception of another type is not caught here and fails the test by
  // leaving it.
  template <typename F>
  void rechazado(F&& f, const QString& mensaje) {
    const QStringList antesE = existencias(true), antesH = historia();
    try {
      f();
      // Does not return, so the comparisons below still run and show what the unrefused call
      // wrote.
      ADD_FAILURE() << "sin rechazo: " << mensaje.toStdString();
    } catch (const tav::data::ValidationError& e) {
      EXPECT_TRUE(e.message().contains(mensaje)) << e.message().toStdString();
    }
    EXPECT_EQ(existencias(true), antesE);
    EXPECT_EQ(historia(), antesH);
  }
};

TEST_F(Inventario, UnaAltaEscribeLaHistoriaYSumaAlasFilasDelLocalYDepartamento) {
  stock("MESA", "A", "X", 4);
  stock("MESA", "A", "Y", 1);
  // Room A, department Y goes from 1 to 3 while X keeps its 4. The two parts for B and X meet in
  // one new row of 3 + 2 = 5. The history gets a single row for the whole 7, with its remark in
  // capitals.
  DaDeAlta(p, "MESA", kDia, "Nueva adquisición", 7,
           {{"A", "Y", 2}, {"B", "X", 3}, {"B", "X", 2}});
  EXPECT_EQ(existencias(true), QStringList({"MESA A X 4", "MESA A Y 3", "MESA B X 5"}));
  EXPECT_EQ(historia(), QStringList({"MESA 10/03/2026 7 NUEVA ADQUISICIÓN"}));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(Inventario, AltasMalRepartidasNoEscribenNada) {
  rechazado([&] { DaDeAlta(p, "MESA", kDia, "", 5, {{"A", "X", 4}}); },
            "Es obligado asignar todas las unidades adquiridas");
  rechazado([&] { DaDeAlta(p, "MESA", kDia, "", 5, {{"A", "X", 4}, {"B", "X", 2}}); },
            "Ha adjudicado más unidades de las adquiridas");
  // 6 - 1 gives the 5 acquired, so the total alone would let this through; the refusal has to come
  // from looking at the parts one by one.
  rechazado([&] { DaDeAlta(p, "MESA", kDia, "", 5, {{"A", "X", 6}, {"B", "X", -1}}); },
            "al menos una unidad");
  // From here on the units add up to the total, so the refusal can only be about the room or the
  // article.
  rechazado([&] { DaDeAlta(p, "MESA", kDia, "", 2, {{"", "X", 2}}); }, "Debe indicar el local");
  rechazado([&] { DaDeAlta(p, "MESA", kDia, "", 2, {{"Z", "X", 2}}); }, "No existe el local Z");
  rechazado([&] { DaDeAlta(p, "NADA", kDia, "", 2, {{"A", "X", 2}}); },
            "NO se encuentra el artículo");
}

TEST_F(Inventario, UnaBajaQuitaUnidadesBorraLasFilasVaciasYAnotaElTotal) {
  stock("MESA", "A", "X", 4);
  stock("MESA", "B", "X", 4);
  // Two rows typed by hand with the same codes: the removal counts and merges both.
  stock("MESA", "C", "X", 2);
  stock("MESA", "C", "X", 3);
  // A is emptied and its row goes; B keeps 4 - 1 = 3. C holds 2 + 3 = 5 in two rows, more than
  // either has alone, and 5 - 4 = 1 is left in one row. The history notes 4 + 1 + 4 as -9.
  DaDeBaja(p, "MESA", kDia, "Baja por deterioro", {{"A", "X", 4}, {"B", "X", 1}, {"C", "X", 4}});
  EXPECT_EQ(existencias(true), QStringList({"MESA B X 3", "MESA C X 1"}));
  EXPECT_EQ(historia(), QStringList({"MESA 10/03/2026 -9 BAJA POR DETERIORO"}));

  // With nothing to remove, the call is accepted but adds no history row.
  DaDeBaja(p, "MESA", kDia, "nada marcado", {});
  EXPECT_EQ(historia().size(), 1);
}

TEST_F(Inventario, BajasNegativasOExcesivasSeRechazan) {
  stock("MESA", "A", "X", 4);
  rechazado([&] { DaDeBaja(p, "MESA", kDia, "", {{"A", "X", -2}}); }, "mayor que cero");
  rechazado([&] { DaDeBaja(p, "MESA", kDia, "", {{"A", "X", 5}}); },
            "No puede dar de Baja a más artículos de los que existen");
  // The same row twice may not take more than it holds between both.
  rechazado([&] { DaDeBaja(p, "MESA", kDia, "", {{"A", "X", 3}, {"A", "X", 2}}); },
            "No puede dar de Baja a más artículos de los que existen");
  // The room does hold MESA, but under X: units of one department do not cover a removal from
  // another.
  rechazado([&] { DaDeBaja(p, "MESA", kDia, "", {{"A", "Y", 1}}); },
            "No puede dar de Baja a más artículos de los que existen");
}

TEST_F(Inventario, UnTraspasoMueveUnidadesSinTocarLaHistoria) {
  // The 12 does not match the 7 units in stock on purpose of the check: the row must come out
  // untouched, neither recalculated nor joined by another.
  row(QStringLiteral("INVENTAB"), {{"CODARTAB", "MESA"}, {"FECHAAB", kDia}, {"NUMAB", 12}});
  stock("MESA", "A", "X", 5);
  stock("MESA", "B", "X", 2);
  stock("PROY", "A", "X", 3);
  stock("PROY", "C", "Y", 1);
  // MESA leaves A with nothing, so that row disappears, and B reaches 2 + 5 = 7. PROY from C
  // arrives in A under Y as a row of its own, apart from the X units already there.
  Traspasa(p, {{"MESA", "X", "A", "B", 5}, {"PROY", "X", "A", "B", 1}, {"PROY", "Y", "C", "A", 1}});
  EXPECT_EQ(existencias(true),
            QStringList({"MESA B X 7", "PROY A X 2", "PROY A Y 1", "PROY B X 1"}));
  EXPECT_EQ(historia(), QStringList({"MESA 10/03/2026 12 "}));
}

TEST_F(Inventario, TraspasosImposiblesSeRechazan) {
  stock("MESA", "A", "X", 5);
  const QString locales = "Debe indicar el local de Origen y de Destino y ambos deben ser diferentes";
  rechazado([&] { Traspasa(p, {{"MESA", "X", "A", "A", 1}}); }, locales);
  rechazado([&] { Traspasa(p, {{"MESA", "X", "A", "", 1}}); }, locales);
  rechazado([&] { Traspasa(p, {{"MESA", "X", "", "B", 1}}); }, locales);
  rechazado([&] { Traspasa(p, {{"MESA", "X", "A", "Z", 1}}); }, "No existe el local Z");
  rechazado([&] { Traspasa(p, {{"MESA", "X", "A", "B", 0}}); }, "mayor que cero");
  // The second transfer is refused, so the first one is not done either.
  rechazado([&] { Traspasa(p, {{"MESA", "X", "A", "B", 3}, {"MESA", "X", "A", "C", 3}}); },
            "No puede traspasar más artículos de los que existen");
  rechazado([&] { TrasladaLocal(p, "A", "A"); }, locales);
}

TEST_F(Inventario, TrasladarUnLocalEntregaTodasSusFilasAlOtro) {
  stock("MESA", "A", "X", 5);
  stock("MESA", "B", "X", 2);
  stock("PROY", "A", "", 1);
  stock("PROY", "C", "", 9);
  // MESA's rows join as 5 + 2 = 7, while PROY has no row in B and gets one there. The blank
  // department is kept, hence the double space in the expected texts.
  TrasladaLocal(p, "A", "B");
  EXPECT_EQ(existencias(true), QStringList({"MESA B X 7", "PROY B  1", "PROY C  9"}));
  EXPECT_TRUE(historia().isEmpty());
}

TEST_F(Inventario, BorrarUnLocalConExistenciasPideConfirmarLasUnidades) {
  stock("MESA", "A", "X", 5);
  stock("PROY", "A", "Y", 2);
  stock("PROY", "B", "Y", 1);
  // The refusal helper compares stock and history but not LOCALES, so the rooms are read
  // separately.
  const auto locales = [&] {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("LOCALES"))) out << r["CODLOCAL"].toString().trimmed();
    return out;
  };
  rechazado([&] { BorraLocal(p, "A", 0); }, "contiene 7 unidades");
  // The number passed must be the room's whole count, 5 + 2 = 7; confirming MESA's 5 alone is not
  // enough.
  rechazado([&] { BorraLocal(p, "A", 5); }, "contiene 7 unidades");
  EXPECT_EQ(locales(), QStringList({"A", "B", "C"}));

  BorraLocal(p, "A", 7);
  EXPECT_EQ(locales(), QStringList({"B", "C"}));
  EXPECT_EQ(existencias(true), QStringList({"PROY B Y 1"}));
  const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  // One history row per article, with its units in negative and the current day, as the call is
  // given no date.
  EXPECT_EQ(historia(), QStringList({"MESA " + hoy + " -5 BAJA DEL LOCAL A",
                                     "PROY " + hoy + " -2 BAJA DEL LOCAL A"}));
  // An empty room goes without asking.
  BorraLocal(p, "C", 0);
  EXPECT_EQ(locales(), QStringList({"B"}));
}

TEST_F(Inventario, BorrarUnArticuloConHistoriaPideConfirmacion) {
  stock("MESA", "A", "X", 5);
  row(QStringLiteral("INVENTAB"), {{"CODARTAB", "PROY"}, {"FECHAAB", kDia}, {"NUMAB", 1}});
  rechazado([&] { BorraArticulo(p, "MESA", false); }, "confirme");
  // PROY has no stock, so its history alone is enough to ask for confirmation.
  rechazado([&] { BorraArticulo(p, "PROY", false); }, "confirme");
  BorraArticulo(p, "MESA", true);
  EXPECT_TRUE(existencias(true).isEmpty());
  EXPECT_EQ(rows(QStringLiteral("ARTICULO")).size(), 1);
}

TEST_F(Inventario, UnMovimientoCortadoSeTerminaAlArrancarSinRepetirNada) {
  stock("MESA", "A", "X", 5);
  stock("MESA", "B", "X", 2);
  // The recorded work of a transfer and of a removal, each cut short after part of its writes,
  // and then finished twice (a second kill while finishing): the result is the same as once.
  const QStringList traspaso{"E|MESA|A|X|5|1", "E|MESA|B|X|2|6"};
  const QStringList baja{"E|MESA|B|X|6|4", "H|MESA|20260310|-2|0|ROTAS"};
  {
    tav::common::TrabajoPendiente t1(p.PathDatos, kTrabajoInventario, traspaso);
    // Applies the first line alone. Leaving the block does not discard the record, which is later
    // found among the abandoned ones.
    CompletaMovimientoInventario(p, traspaso.mid(0, 1));
  }
  EXPECT_EQ(existencias(true), QStringList({"MESA A X 1", "MESA B X 2"}));
  {
    tav::common::TrabajoPendiente t2(p.PathDatos, kTrabajoInventario, baja);
  }
  const auto abandonados = tav::common::TrabajosAbandonados(p.PathDatos);
  ASSERT_EQ(abandonados.size(), 2);
  // The first pass takes B from 2 to 6 and then to 4. The second meets rows already at their final
  // figures and must neither move units again nor add a second history row.
  for (int vez = 0; vez < 2; ++vez)
    for (const auto& t : abandonados) CompletaMovimientoInventario(p, t.Argumentos);
  EXPECT_EQ(existencias(true), QStringList({"MESA A X 1", "MESA B X 4"}));
  EXPECT_EQ(historia(), QStringList({"MESA 10/03/2026 -2 ROTAS"}));
}

TEST_F(Inventario, UnMovimientoCortadoSeTerminaAntesDeQueOtroLeaLasExistencias) {
  stock("MESA", "A", "X", 30);
  // A transfer of 20 from A to B killed after taking them from A: B does not have them yet.
  const QStringList traspaso{"E|MESA|A|X|30|10", "E|MESA|B|X|0|20"};
  {
    tav::common::TrabajoPendiente t(p.PathDatos, kTrabajoInventario, traspaso);
    CompletaMovimientoInventario(p, traspaso.mid(0, 1));
  }
  // Another workstation moves 15 out of B before anyone starts again: it sees the 20 there.
  Traspasa(p, {{"MESA", "X", "B", "C", 15}});
  EXPECT_EQ(existencias(true), QStringList({"MESA A X 10", "MESA B X 5", "MESA C X 15"}));
  // Nothing is left for the start, which changes nothing.
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  // Replaying the old record must not put B back to 20: it now holds 5, which is neither the
  // figure before nor the one after, and 15 units would appear from nowhere.
  CompletaMovimientoInventario(p, traspaso);
  EXPECT_EQ(existencias(true), QStringList({"MESA A X 10", "MESA B X 5", "MESA C X 15"}));
}

TEST_F(Inventario, LaMismaBajaDosVecesEscribeDosFilasDeHistoria) {
  // Identical removals on the same day are two movements, not one finished twice.
  stock("MESA", "A", "X", 5);
  DaDeBaja(p, "MESA", kDia, "rota", {{"A", "X", 1}});
  DaDeBaja(p, "MESA", kDia, "rota", {{"A", "X", 1}});
  EXPECT_EQ(historia(), QStringList({"MESA 10/03/2026 -1 ROTA", "MESA 10/03/2026 -1 ROTA"}));
  EXPECT_EQ(existencias(true), QStringList({"MESA A X 3"}));
}

TEST_F(Inventario, LaDemostracionCuadraHistoriaYExistencias) {
  // Starts from empty tables, since the fixture's own articles have no history and would upset the
  // count of articles below.
  for (const char* t : {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO"})
    create(QString::fromLatin1(t));
  EXPECT_GT(tav::demo::EscribirInventarioDemo(p.PathDatos), 0);
  // These maps hide the fixture's methods of the same names within this test; Existencias with a
  // capital, used at the end, is the service's function.
  QMap<QString, int> historia, existencias;
  for (const auto& r : rows(QStringLiteral("INVENTAB")))
    historia[r["CODARTAB"].toString().trimmed()] += r["NUMAB"].toInt();
  for (const auto& r : rows(QStringLiteral("INVENTEX")))
    existencias[r["CODARTICUL"].toString().trimmed()] += r["NUMARTICUL"].toInt();
  // Compares articles as well as totals, so one with history but no stock row fails even if its
  // sum is zero.
  EXPECT_EQ(historia, existencias);
  EXPECT_EQ(historia.size(), rows(QStringLiteral("ARTICULO")).size());
  // Its rooms hold units: deleting one asks for them.
  EXPECT_THROW(BorraLocal(p, "A101", 0), tav::data::ValidationError);
  Traspasa(p, {{"00001", "", "A101", "A102", 2}});
  EXPECT_EQ(Existencias(p, "00001", "A102", ""), 32);
}

}  // namespace

namespace {

TEST_F(Inventario, CambiarElCodigoDeUnLocalODeUnArticuloLlevaSusFilas) {
  stock("MESA", "A", "X", 5);
  stock("MESA", "A", "X", 1);  // typed by hand twice: both follow, not merged
  stock("PROY", "B", "X", 2);
  row(QStringLiteral("INVENTAB"), {{"CODARTAB", "MESA"}, {"FECHAAB", kDia}, {"NUMAB", 6}});
  rechazado([&] { CambiaCodigoLocal(p, "A", "B"); }, "YA EXISTE OTRO LOCAL CON IGUAL CÓDIGO");
  CambiaCodigoLocal(p, "A", "A");  // its own code again: nothing to do, nothing refused
  // The new code is given in lower case and stored as D.
  CambiaCodigoLocal(p, "A", "d");
  EXPECT_EQ(existencias(true), QStringList({"MESA D X 1", "MESA D X 5", "PROY B X 2"}));
  EXPECT_EQ(rows(QStringLiteral("LOCALES")).size(), 3);
  // Still the first row: the room's record is changed in place, not deleted and added again.
  EXPECT_EQ(rows(QStringLiteral("LOCALES"))[0]["CODLOCAL"].toString().trimmed(), QStringLiteral("D"));

  rechazado([&] { CambiaCodigoArticulo(p, "MESA", "PROY"); }, "YA EXISTE OTRO ARTÍCULO");
  CambiaCodigoArticulo(p, "MESA", "MES2");
  EXPECT_EQ(existencias(true), QStringList({"MES2 D X 1", "MES2 D X 5", "PROY B X 2"}));
  // The history follows the article's new code with its day and units unchanged.
  EXPECT_EQ(historia(), QStringList({"MES2 10/03/2026 6 "}));
  EXPECT_EQ(rows(QStringLiteral("ARTICULO"))[0]["CODIGO"].toString().trimmed(), QStringLiteral("MES2"));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

}  // namespace
