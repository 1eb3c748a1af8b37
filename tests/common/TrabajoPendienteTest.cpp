// Work over several tables recorded before it starts: removed when it ends, finished at the next
// start when a kill cut it short, left alone while its process is still at it.
#include <gtest/gtest.h>

#include <QDir>
#include <optional>

#include "Instalacion.h"
#include "common/TrabajoPendiente.h"

using namespace tav::common;

namespace {

class TrabajoPendienteTest : public tavtest::Instalacion {
 protected:
  // Registers kind "Prueba", which records its arguments and fails when told to.
  void registra() {
    p.Formularios.trabajo("Prueba", [this](ContextoPrincipal&, const QStringList& a) {
      hechos << a.join(u'|');
      if (fallar) throw tav::core::UserError("disco lleno");
    });
  }
  // Work begun and cut short: its record stays, its lock is gone (as after a kill).
  void abandona(const QStringList& argumentos, const QString& tipo = "Prueba") {
    TrabajoPendiente t(p.PathDatos, tipo, argumentos);
  }
  QStringList hechos;
  bool fallar = false;
};

TEST_F(TrabajoPendienteTest, FinishedWorkLeavesNoRecordAndUnfinishedWorkIsDoneAtStartUp) {
  registra();
  {
    TrabajoPendiente t(p.PathDatos, "Prueba", {"uno"});
    t.Terminado();
  }
  EXPECT_TRUE(TrabajosAbandonados(p.PathDatos).isEmpty());
  EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_TRUE(hechos.isEmpty());

  abandona({"1234"});
  abandona({"Ñandú con blancos ", "", "tres"});
  const auto abandonados = TrabajosAbandonados(p.PathDatos);
  ASSERT_EQ(abandonados.size(), 2);
  EXPECT_EQ(abandonados[0].Tipo, "Prueba");
  EXPECT_EQ(abandonados[0].Argumentos, QStringList{"1234"});
  EXPECT_EQ(abandonados[1].Argumentos, (QStringList{"Ñandú con blancos ", "", "tres"}));

  EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_EQ(hechos, (QStringList{"1234", "Ñandú con blancos ||tres"}));  // oldest first
  EXPECT_TRUE(TrabajosAbandonados(p.PathDatos).isEmpty());
  EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());  // done once only
  EXPECT_EQ(hechos.size(), 2);
}

TEST_F(TrabajoPendienteTest, WorkStillInProgressIsLeftToItsOwner) {
  registra();
  TrabajoPendiente vivo(p.PathDatos, "Prueba", {"en curso"});
  EXPECT_TRUE(TrabajosAbandonados(p.PathDatos).isEmpty());
  EXPECT_TRUE(CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_TRUE(hechos.isEmpty());
  vivo.Terminado();
  EXPECT_TRUE(QDir(p.PathDatos + "/PENDIENTE").entryList(QDir::Files).isEmpty());
}

TEST_F(TrabajoPendienteTest, AnUnknownKindOrAFailingRoutineKeepsTheRecordForTheNextStart) {
  registra();
  abandona({"7"}, "Desconocido");
  fallar = true;
  abandona({"8"});
  EXPECT_EQ(CompletaTrabajosPendientes(p),
            (QStringList{"Trabajo pendiente desconocido: Desconocido 7",
                         "No se pudo completar el trabajo pendiente Prueba 8: disco lleno"}));
  EXPECT_EQ(TrabajosAbandonados(p.PathDatos).size(), 2);
  fallar = false;
  EXPECT_EQ(CompletaTrabajosPendientes(p).size(), 1);
  EXPECT_EQ(hechos, (QStringList{"8", "8"}));
  ASSERT_EQ(TrabajosAbandonados(p.PathDatos).size(), 1);
  EXPECT_EQ(TrabajosAbandonados(p.PathDatos)[0].Tipo, "Desconocido");
}

}  // namespace
