// The stock corrected by hand in a grid on one workstation while another moves it: every unit is
// where the corrections and the movements that reported success put it, and a movement that meets
// a row being corrected says so instead of passing over it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cstdio>
#include <functional>
#include <memory>

#include "DiscoLleno.h"
#include "InstalacionInventario.h"
#include "ProcesosALaVez.h"
#include "common/TrabajoPendiente.h"
#include "core/FileLock.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "services/Inventario.h"
#include "services/TInventarioDepartForm.h"
#include "services/TInventarioLocalesForm.h"

using namespace tav::services;

namespace {

class InventarioRejillaEntrePuestos : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    inventario();
    create(QStringLiteral("DPTOS"));
  }
  QMap<QString, int> porLocal() {
    QMap<QString, int> out;
    for (const auto& r : rows(QStringLiteral("INVENTEX")))
      out[r["CODLOCAL"].toString().trimmed()] += r["NUMARTICUL"].toInt();
    return out;
  }
  // The lines a workstation wrote of what it did.
  QStringList hechos(const QString& fichero) {
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
};

// One workstation moves MESA between rooms A and B; the other corrects the units of A by hand in
// the rooms form's grid, one unit up or down at a time. Half the rounds go as fast as they can,
// the other half at an office's pace (the correction typed while its row is held). Each
// workstation notes what it did and what was refused, with its message; the stock must be what
// the noted work makes of it, in every round.
TEST_F(InventarioRejillaEntrePuestos, CorreccionesYMovimientosALaVezNoCreanNiPierdenUnidades) {
  stock("MESA", "A", "X", 30);
  stock("MESA", "B", "X", 10);
  const int rondas = qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 40 : 10;
  constexpr int kVeces = 25;
  const QString registro = QDir(p.PathTerminal).filePath(QStringLiteral("puesto-%1.txt"));
  QMap<QString, int> esperado = porLocal();
  int rondasMal = 0, movimientos = 0, correcciones = 0, rechazos = 0;
  for (int ronda = 0; ronda < rondas; ++ronda) {
    SCOPED_TRACE(ronda);
    const useconds_t pausa = ronda % 2 ? 3000 : 0;  // an office's pace, or as fast as it goes
    for (int i = 0; i < 2; ++i) QFile::remove(registro.arg(i));
    ASSERT_TRUE(tavtest::EnProcesosALaVez(2, [&](int puesto) {
      QFile nota(registro.arg(puesto));
      if (!nota.open(QIODevice::Append)) return 4;
      const auto anota = [&](const QString& linea) {
        nota.write((linea + u'\n').toUtf8());
        nota.flush();
      };
      if (puesto == 0) {
        for (int i = 0; i < kVeces; ++i) {
          const char* de = i % 2 ? "B" : "A";
          const char* a = i % 2 ? "A" : "B";
          try {
            Traspasa(p, {{"MESA", "X", de, a, 3}});
            anota(QStringLiteral("T %1 %2").arg(QLatin1String(de), QLatin1String(a)));
          } catch (const tav::core::UserError& e) {
            if (e.message().isEmpty()) return 5;  // a refusal says why
            anota(QStringLiteral("R ") + e.message());
          }
          ::usleep(pausa);
        }
        return 0;
      }
      TInventarioLocalesForm f(p);
      if (!f.IrAlLocal(QStringLiteral("A"))) return 6;
      for (int i = 0; i < kVeces; ++i) {
        const int cambio = i % 2 ? -1 : 1;
        try {
          f.Existencias->refresh();
          if (!f.Existencias->locate(QStringLiteral("CODARTICUL"), QStringLiteral("MESA")))
            return 7;
          f.Existencias->edit();
          ::usleep(pausa);  // the user types the new count
          tav::data::Field* unidades = f.Existencias->field(QStringLiteral("NUMARTICUL"));
          unidades->setValue(unidades->asInteger() + cambio);
          f.GuardarClick();
          anota(QStringLiteral("C %1").arg(cambio));
        } catch (const tav::core::UserError& e) {
          if (f.Existencias->isEditing()) f.Existencias->cancel();
          if (e.message().isEmpty()) return 5;
          anota(QStringLiteral("R ") + e.message());
        }
      }
      return 0;
    }));
    for (int i = 0; i < 2; ++i)
      for (const QString& linea : hechos(registro.arg(i))) {
        const QStringList c = linea.split(u' ');
        if (c[0] == QLatin1String("T")) {
          esperado[c[1]] -= 3;
          esperado[c[2]] += 3;
          ++movimientos;
        } else if (c[0] == QLatin1String("C")) {
          esperado[QStringLiteral("A")] += c[1].toInt();
          ++correcciones;
        } else {
          ++rechazos;
        }
      }
    const QMap<QString, int> ahora = porLocal();
    if (ahora != esperado) {
      ++rondasMal;
      ADD_FAILURE() << "A " << ahora.value("A") << " (esperado " << esperado.value("A") << "), B "
                    << ahora.value("B") << " (esperado " << esperado.value("B") << ")";
      esperado = ahora;  // the next round counts from what is there
    }
  }
  std::printf("[ rondas  ] %d rondas, %d con unidades creadas o perdidas; %d traspasos, %d "
              "correcciones y %d rechazos con su mensaje\n",
              rondas, rondasMal, movimientos, correcciones, rechazos);
  EXPECT_EQ(rondasMal, 0);
  EXPECT_GT(movimientos, 0);
  EXPECT_GT(correcciones, 0);
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

// A row being typed in a grid is not written over: the movement that needs it is refused with
// its reason, writes nothing, and the correction is saved as typed.
TEST_F(InventarioRejillaEntrePuestos, UnMovimientoSobreUnaFilaQueSeCorrigeSeRechazaDiciendoPorQue) {
  stock("MESA", "A", "X", 30);
  TInventarioLocalesForm f(p);
  ASSERT_TRUE(f.IrAlLocal(QStringLiteral("A")));
  f.Existencias->edit();
  f.Existencias->field(QStringLiteral("NUMARTICUL"))->setValue(31);
  try {
    Traspasa(p, {{"MESA", "X", "A", "B", 5}});
    ADD_FAILURE() << "el traspaso no se rechazó";
  } catch (const tav::data::ValidationError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("se están corrigiendo en otro puesto")))
        << e.message().toStdString();
  }
  EXPECT_EQ(existencias(), QStringList({"MESA A 30"}));
  f.GuardarClick();
  EXPECT_EQ(existencias(), QStringList({"MESA A 31"}));
  // Once saved, the movement goes through, from the corrected count.
  Traspasa(p, {{"MESA", "X", "A", "B", 5}});
  EXPECT_EQ(existencias(), QStringList({"MESA A 26", "MESA B 5"}));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

// A correction the disk refuses to write: the error reaches the user and the row stays as typed,
// but the inventory's lock goes at once, not when the row is given up or the form closed: another
// workstation finds it free. Saved again once the disk has room, the row is written.
TEST_F(InventarioRejillaEntrePuestos, UnaCorreccionQueElDiscoNoGrabaNoRetieneElInventario) {
  stock("MESA", "B", "X", 10);
  TInventarioLocalesForm f(p);
  ASSERT_TRUE(f.IrAlLocal(QStringLiteral("A")));
  f.Existencias->append();
  f.Existencias->field(QStringLiteral("CODARTICUL"))->setValue(QStringLiteral("MESA"));
  f.Existencias->field(QStringLiteral("DEPART"))->setValue(QStringLiteral("X"));
  f.Existencias->field(QStringLiteral("NUMARTICUL"))->setValue(4);
  {
    tavtest::DiscoLleno disco{rlim_t(QFileInfo(f.Existencias->table()->path()).size())};
    EXPECT_THROW(f.GuardarClick(), tav::dbf::DbfError);  // the new row does not fit
  }
  QCoreApplication::processEvents();  // back in the event loop, as when the error is shown
  ASSERT_TRUE(f.Existencias->isEditing());
  EXPECT_EQ(f.Existencias->field(QStringLiteral("NUMARTICUL"))->asInteger(), 4);
  EXPECT_TRUE(tavtest::EnProcesosALaVez(1, [&](int) {
    tav::core::FileLock inventario(QDir(p.PathDatos).filePath(QStringLiteral("INVENTAR.LCK")));
    return inventario.tryLock() == tav::core::FileLock::Result::Locked ? 0 : 1;
  }));
  f.GuardarClick();
  EXPECT_EQ(existencias(), QStringList({"MESA A 4", "MESA B 10"}));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

// A stock row deleted in a grid is written under the inventory's lock, as a movement writes: while
// another workstation holds the lock (a movement between its reading of the stock and its
// writing) the deletion waits for it, and never takes the row from under that movement. Both
// grids that delete rows: the rooms form's and the department form's.
TEST_F(InventarioRejillaEntrePuestos, BorrarUnaFilaEnLaRejillaEsperaAlBloqueoDelInventario) {
  row(QStringLiteral("DPTOS"), {{"CODIGO", "X"}, {"DPTO", "EQUIS"}});
  // The form of a grid, made on the workstation's context, and its stock dataset on MESA's row.
  using Rejilla = std::function<std::unique_ptr<QDialog>(tav::data::TableDataset*&)>;
  const QList<QPair<const char*, Rejilla>> rejillas = {
      {"Locales",
       [this](tav::data::TableDataset*& existencias) {
         auto f = std::make_unique<TInventarioLocalesForm>(p);
         f->IrAlLocal(QStringLiteral("A"));
         existencias = f->Existencias;
         return std::unique_ptr<QDialog>(std::move(f));
       }},
      {"Departamentos",
       [this](tav::data::TableDataset*& existencias) {
         auto f = std::make_unique<TInventarioDepartForm>(p);
         f->Dptos->locate(QStringLiteral("CODIGO"), QStringLiteral("X"));
         existencias = f->Existencias;
         return std::unique_ptr<QDialog>(std::move(f));
       }},
  };
  const QString tomado = QDir(p.PathTerminal).filePath(QStringLiteral("tomado"));
  const QString borrando = QDir(p.PathTerminal).filePath(QStringLiteral("borrando"));
  const auto marca = [](const QString& fichero) {
    QFile f(fichero);
    return f.open(QIODevice::WriteOnly);
  };
  // Bounded only for a side that died: a minute at the least, however busy the machine.
  const auto espera = [](const QString& fichero) {
    for (int i = 0; i < 12000 && !QFileInfo::exists(fichero); ++i) ::usleep(5000);
    return QFileInfo::exists(fichero);
  };
  for (const auto& [nombre, abre] : rejillas) {
    SCOPED_TRACE(nombre);
    create(QStringLiteral("INVENTEX"));
    stock("MESA", "A", "X", 30);
    QFile::remove(tomado);
    QFile::remove(borrando);
    const bool bien = tavtest::EnProcesosALaVez(2, [&](int puesto) {
      if (puesto == 0) {
        // The other workstation: the lock, held for a while once the deletion has been asked for.
        tav::core::FileLock inventario(
            QDir(p.PathDatos).filePath(QStringLiteral("INVENTAR.LCK")));
        if (inventario.tryLock(5000) != tav::core::FileLock::Result::Locked) return 4;
        if (!marca(tomado) || !espera(borrando)) return 5;
        ::usleep(300 * 1000);  // a deletion that did not wait for the lock is written by now
        return existencias() == QStringList({"MESA A 30"}) ? 0 : 1;
      }
      tav::data::TableDataset* existencias = nullptr;
      const auto f = abre(existencias);
      if (!existencias->locate(QStringLiteral("CODARTICUL"), QStringLiteral("MESA"))) return 6;
      if (!espera(tomado) || !marca(borrando)) return 5;
      existencias->remove();
      return this->existencias().isEmpty() ? 0 : 7;
    });
    EXPECT_TRUE(bien) << "la fila se borró sin esperar al bloqueo del otro puesto, o no se borró";
    EXPECT_TRUE(existencias().isEmpty());
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  }
}

// A count typed below zero is refused.
TEST_F(InventarioRejillaEntrePuestos, NoSeCorrigeAUnNumeroNegativo) {
  stock("MESA", "A", "X", 3);
  TInventarioLocalesForm f(p);
  ASSERT_TRUE(f.IrAlLocal(QStringLiteral("A")));
  f.Existencias->edit();
  f.Existencias->field(QStringLiteral("NUMARTICUL"))->setValue(-2);
  EXPECT_THROW(f.GuardarClick(), tav::data::ValidationError);
  f.Existencias->cancel();
  EXPECT_EQ(existencias(), QStringList({"MESA A 3"}));
}

}  // namespace
