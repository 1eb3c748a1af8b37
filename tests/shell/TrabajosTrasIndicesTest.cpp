// Work a kill cut short is finished at start-up even when the same kill left stale the index of
// a table the work writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "Instalacion.h"
#include "common/TrabajoPendiente.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "shell/Estructuras.h"
#include "shell/Indices.h"

using namespace tav::common;
using tav::dbf::Table;

namespace {

class TrabajosTrasIndices : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    create("ALUMNOT");
    row("ALUMNOT", {{"EXPEDEVAL", "1234  1"}, {"EXPED", "1234"}, {"ASIG", "MAT"}});
    row("ALUMNOT", {{"EXPEDEVAL", "5678  1"}, {"EXPED", "5678"}, {"ASIG", "MAT"}});
    // "Prueba" deletes the rows of a pupil, as a pupil's deletion does; opening the table checks
    // its index.
    p.Formularios.trabajo("Prueba", [this](ContextoPrincipal&, const QStringList& a) {
      auto t = Table::open(path("ALUMNOT"));
      for (std::uint32_t n = 1; n <= t->recordCount(); ++n)
        if (t->read(n).value("EXPED").toString().trimmed() == a.value(0)) t->setDeleted(n, true);
      ++hechos;
    });
  }
  // The index left dirty, as a writer killed inside an index write leaves it.
  void ensucia() { Table::open(path("ALUMNOT"))->index()->markDirty(); }
  int hechos = 0;
};

TEST_F(TrabajosTrasIndices, AStaleIndexIsRebuiltBeforeThePendingWorkRuns) {
  { TrabajoPendiente cortado(p.PathDatos, "Prueba", {"1234"}); }  // record left, lock gone
  ensucia();
  ASSERT_FALSE(tav::shell::IndiceUtilizable(path("ALUMNOT"), {}));

  EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(p), QStringList());
  EXPECT_EQ(hechos, 1);
  EXPECT_TRUE(TrabajosAbandonados(p.PathDatos).isEmpty());
  const auto filas = tavtest::rowsOf(path("ALUMNOT"));
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0]["EXPED"], "5678");
}

TEST_F(TrabajosTrasIndices, WithoutPendingWorkNothingIsTouched) {
  ensucia();
  EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(p), QStringList());
  EXPECT_EQ(hechos, 0);
  // Re-indexing is the start-up's business only when work needs the tables.
  EXPECT_FALSE(tav::shell::IndiceUtilizable(path("ALUMNOT"), {}));
}

// The start looks at the records whenever one is there to tell: one whose lock file is a link
// put there (nobody's live work), or one a function set aside since the last start.
TEST_F(TrabajosTrasIndices, ARecordThatCannotBeDoneIsToldAtTheStart) {
  QTemporaryDir fuera;
  { TrabajoPendiente cortado(p.PathDatos, "Prueba", {"1234"}); }
  const QDir pendiente(CarpetaTrabajosPendientes(p.PathDatos));
  const QString registro = pendiente.entryList({"*.PND"}).value(0);
  ASSERT_FALSE(registro.isEmpty());
  const QString bloqueo = pendiente.filePath(registro.left(registro.size() - 4) + ".LCK");
  QFile::remove(bloqueo);
  ASSERT_TRUE(QFile::link(fuera.filePath("bloqueo"), bloqueo));

  const QStringList informe = tav::shell::CompletaTrabajosTrasIndices(p);
  ASSERT_EQ(informe.size(), 1);
  EXPECT_TRUE(informe[0].contains(registro + " (Prueba 1234)")) << informe[0].toStdString();
  EXPECT_TRUE(informe[0].contains("no es un fichero corriente")) << informe[0].toStdString();
  EXPECT_EQ(hechos, 0);
  EXPECT_FALSE(QFileInfo::exists(fuera.filePath("bloqueo")));
  EXPECT_EQ(tavtest::rowsOf(path("ALUMNOT")).size(), 2);

  // Set aside by a function meanwhile: told at the next start, once.
  { TrabajoPendiente cortado(p.PathDatos, "Prueba", {"5678"}); }
  QStringList apartados;
  CompletaAbandonados(
      p.PathDatos, "Prueba",
      [](const QStringList&) { throw TrabajoRechazado(QStringLiteral("no se puede")); },
      Vivos::Esperan, &apartados);
  ASSERT_EQ(apartados.size(), 1);
  EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(p), apartados);
  EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(p), QStringList());
}

TEST_F(TrabajosTrasIndices, TheUserIsToldWhenAWorkstationRebuiltAStaleIndex) {
  QWidget ventana;
  tav::shell::AvisaIndicesRegenerados(&ventana);
  ensucia();
  Table::open(path("ALUMNOT"));  // alone with it: rebuilt on the spot
  EXPECT_TRUE(messages().isEmpty());  // not inside the open
  QCoreApplication::processEvents();
  tav::dbf::Table::setIndexRepairedNotice({});
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(
      "Los índices de la tabla «ALUMNOT» habían quedado sin actualizar"));
  EXPECT_TRUE(tav::shell::IndiceUtilizable(path("ALUMNOT"), {}));
}

}  // namespace
