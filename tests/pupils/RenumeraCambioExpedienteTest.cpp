// Renumbering a pupil in every year of the centre, checked table by table in every year: the
// whole change with its keys and the store, the refusals that leave everything as it was, and
// kills at chosen writes and at random moments followed by the start-up's recovery, after which
// every year is wholly under the old number or wholly under the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "CambioTrasComprobar.h"
#include "RenumeraFixture.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "pupils/matricula/CambioExpediente.h"

using namespace tav::pupils;
using renumeratest::TresAnos;

namespace {

const QStringList kTodoViejo{"old", "old", "old"};
const QStringList kTodoNuevo{"new", "new", "new"};
const QStringList kAlmacenInicial{"22*"};
const QStringList kAlmacenFinal{"22", "100*"};

TEST(CambiaExpediente, RenumbersEveryTableOfEveryYearWithItsKeysAndUpdatesTheStore) {
  TresAnos k;
  const ResultadoCambioExpediente r = CambiaExpediente(k.p, " 20 ", "99 ");
  EXPECT_EQ(k.estados(), kTodoNuevo);
  // One row per table and year, two grade rows, three years.
  EXPECT_EQ(r.Filas, 3 * (int(TablasDeAlumno().size()) + 1));
  EXPECT_EQ(r.Anos, 3);
  EXPECT_EQ(k.almacen(), kAlmacenFinal);
  // The other centre's pupil 99 is nobody's concern here.
  EXPECT_EQ(k.column("ALUMNOS", "EXPED").size(), 2);
  EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
}

TEST(CambiaExpediente, TheOldNumberGoesBackToTheStoreWhenOnlyThisYearGaveIt) {
  TresAnos k;
  // Pupil 25 came this year: his number was never anybody's in the earlier years.
  TresAnos::llena(k.carpetas[2], "25", 2025);
  CambiaExpediente(k.p, "25", "30");
  EXPECT_EQ(k.almacen(), (QStringList{"22", "25", "31*"}));
  // Pupil 21 was in the earlier years: his old number is not offered again.
  CambiaExpediente(k.p, "21", "40");
  EXPECT_EQ(k.almacen(), (QStringList{"22", "25", "31", "41*"}));
}

TEST(CambiaExpediente, RefusalsWriteNothingAnywhere) {
  const struct {
    const char* caso;
    QString nuevo;
    std::function<void(TresAnos&)> prepara;
    QString mensaje;
  } casos[] = {
      {"no number", "  ", {}, "Indique el nuevo nº de Expediente"},
      {"not digits", "12A", {}, "Indique el nuevo nº de Expediente"},
      {"seven digits", "1234567", {}, "Indique el nuevo nº de Expediente"},
      // The store would have to keep 1000000, which six digits cut to 100000.
      {"the highest six-digit number",
       "999999",
       {},
       "El nº de expediente 999999 es demasiado alto: el número siguiente no cabe en los seis "
       "dígitos del expediente. Use un nº de expediente no mayor que 999998."},
      {"its own number", "020", {}, "El nuevo nº de Expediente ya está asignado a otro alumno"},
      {"another pupil of this year",
       "21",
       {},
       "El nuevo nº de Expediente ya está asignado a otro alumno"},
      {"a pupil of an earlier year only", "55",
       [](TresAnos& k) { TresAnos::llena(k.carpetas[0], "55", 2023); },
       "El nuevo nº de Expediente ya existe en otros Cursos\r\nImposible seguir"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TresAnos k;
    if (c.prepara) c.prepara(k);
    try {
      CambiaExpediente(k.p, "20", c.nuevo);
      ADD_FAILURE() << "not refused";
    } catch (const tav::core::UserError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), c.mensaje);
    }
    EXPECT_EQ(k.estados(), kTodoViejo);
    EXPECT_EQ(k.almacen(), kAlmacenInicial);
    EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
  }
}

TEST(CambiaExpediente, ATableOpenElsewhereInAnyYearStopsTheChangeBeforeAnyWrite) {
  const struct {
    int ano;
    const char* tabla;
    const char* mensaje;
  } casos[] = {
      {1, "ALUMNOT", "La Tabla NOTAS está en Uso. Imposible seguir"},
      {2, "PAGADOR", "La Tabla PAGADORES está en Uso. Imposible seguir"},
      {0, "FOTOS", "La Tabla FOTOS DE ALUMNOS está en Uso. Imposible seguir"},
      {2, "ALUMNOS", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tabla);
    TresAnos k;
    const TablaDeAlumno* def = nullptr;
    for (const TablaDeAlumno& t : TablasDeAlumno())
      if (QLatin1String(t.Nombre) == QLatin1String(c.tabla)) def = &t;
    ASSERT_NE(def, nullptr);
    auto abierta = tav::dbf::Table::open(TresAnos::rutaEn(k.carpetas[c.ano], *def));
    const QString mensaje =
        c.mensaje ? QString::fromUtf8(c.mensaje)
                  : "La Tabla " + QDir::toNativeSeparators(k.carpetas[c.ano]) +
                        "\\ALUMNOS está en Uso.\r\nProceso ABORTADO. Imposible seguir";
    try {
      CambiaExpediente(k.p, "20", "99");
      ADD_FAILURE() << "not refused";
    } catch (const tav::core::UserError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), mensaje);
    }
    abierta.reset();
    EXPECT_EQ(k.estados(), kTodoViejo);
    EXPECT_EQ(k.almacen(), kAlmacenInicial);
  }
}

TEST(CambiaExpediente, AYearWithoutTheOptionalTablesIsRenumberedInTheOthers) {
  TresAnos k;
  // The oldest year never used the record book nor the stock forms.
  for (const TablaDeAlumno& t : TablasDeAlumno())
    if (!t.Siempre) tav::dbf::Table::remove(TresAnos::rutaEn(k.carpetas[0], t));
  CambiaExpediente(k.p, "20", "99");
  EXPECT_EQ(k.estado(1), "new");
  EXPECT_EQ(k.estado(2), "new");
  for (const TablaDeAlumno& t : TablasDeAlumno()) {
    if (!t.Siempre) continue;
    EXPECT_EQ(TresAnos::filas(k.carpetas[0], "99")[t.Nombre],
              TresAnos::esperadas("99", 2023)[t.Nombre])
        << t.Nombre;
  }
}

// Runs the change in a child process killed by SIGKILL: at write Paso of the change (Paso > 0),
// or after Espera microseconds. Returns whether the child was killed.
bool cambioMatado(TresAnos& k, int Paso, int Espera = 0) {
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    int estado = 0;
    try {
      CambiaExpediente(k.p, "20", "99", [Paso](int paso) {
        if (paso == Paso) ::raise(SIGKILL);
      });
    } catch (...) {
      estado = 1;
    }
    ::_exit(estado);
  }
  if (Paso == 0) {
    ::usleep(useconds_t(Espera));
    ::kill(hijo, SIGKILL);
  }
  int estado = -1;
  ::waitpid(hijo, &estado, 0);
  EXPECT_TRUE(WIFSIGNALED(estado) || (WIFEXITED(estado) && WEXITSTATUS(estado) == 0)) << estado;
  return WIFSIGNALED(estado);
}

void recupera(TresAnos& k) {
  registrarTrabajoCambioExpediente(k.p.Formularios);
  EXPECT_EQ(tav::common::CompletaTrabajosPendientes(k.p), QStringList());
  EXPECT_TRUE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
}

TEST(CambiaExpediente, AKillAtAnyWriteIsFinishedAtTheNextStart) {
  const int filas = 3 * (int(TablasDeAlumno().size()) + 1);
  const struct {
    const char* momento;
    int paso;
  } casos[] = {
      {"first row of the oldest year", 1},
      {"inside the oldest year", 9},
      {"last row of the oldest year", filas / 3},
      {"first row of the middle year", filas / 3 + 1},
      {"pupil row of the middle year", 2 * filas / 3},
      {"inside the current year", 2 * filas / 3 + 5},
      {"last row, before the store", filas},
      {"new number taken from the store", filas + 1},
      {"old number given back", filas + 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.momento);
    TresAnos k;
    ASSERT_TRUE(cambioMatado(k, c.paso));
    EXPECT_FALSE(tav::common::TrabajosAbandonados(k.p.PathDatos).isEmpty());
    recupera(k);
    EXPECT_EQ(k.estados(), kTodoNuevo);
    EXPECT_EQ(k.almacen(), kAlmacenFinal);
  }
}

TEST(CambiaExpediente, AKillAtARandomMomentLeavesEveryYearWhollyOldOrWhollyNew) {
  int duracion = 0;
  {
    TresAnos k;
    QElapsedTimer reloj;
    reloj.start();
    CambiaExpediente(k.p, "20", "99");
    duracion = int(reloj.nsecsElapsed() / 1000);
  }
  std::mt19937 azar(std::random_device{}());
  std::uniform_int_distribution<int> espera(0, duracion * 3 / 2 + 2000);
  for (int i = 0; i < 12; ++i) {
    const int us = espera(azar);
    SCOPED_TRACE(us);
    TresAnos k;
    cambioMatado(k, 0, us);
    recupera(k);
    const QStringList estados = k.estados();
    EXPECT_TRUE(estados == kTodoViejo || estados == kTodoNuevo) << estados.join("; ").toStdString();
    EXPECT_EQ(k.almacen(), estados == kTodoNuevo ? kAlmacenFinal : kAlmacenInicial);
  }
}

// The photographs' folder of a year exchanged for a link to a folder outside right after it was
// looked at (the current year's, another year's): its table is opened name by name from the
// year's folder, so the renumbering is refused before it writes anything, and the table outside
// (a copy of the year's, with pupil 20's row) keeps its bytes.
TEST(CambiaExpediente, APhotographsTableIsNeverTakenThroughALinkPutAtItsFolderAfterTheCheck) {
  for (const int ano : {0, 2}) {
    SCOPED_TRACE(ano == 2 ? "current year" : "another year");
    TresAnos k;
    const QString fotos = QDir::cleanPath(k.carpetas[ano] + "/Fotos");
    QTemporaryDir fuera;
    for (const QString& f : QDir(fotos).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(QDir(fotos).filePath(f), fuera.filePath(f)));
    const auto bytes = [&] {
      QStringList out;
      for (const QString& f : QDir(fuera.path()).entryList(QDir::Files)) {
        QFile fichero(fuera.filePath(f));
        out << f + (fichero.open(QIODevice::ReadOnly)
                        ? QCryptographicHash::hash(fichero.readAll(), QCryptographicHash::Sha1)
                              .toHex()
                        : QByteArray());
      }
      return out;
    };
    const QStringList antes = bytes();
    bool cambiada = false;
    QString mensaje;
    {
      const tavtest::CambioTrasComprobar cambio(fotos, fotos, fuera.path());
      try {
        CambiaExpediente(k.p, "20", "99");
      } catch (const tav::core::UserError& e) {
        mensaje = e.message();
      }
      cambiada = cambio.hecho();
    }
    // Refused, naming the folder as the school knows it.
    EXPECT_TRUE(mensaje.contains(k.p.Raiz.shownPath(fotos)) &&
                mensaje.startsWith("No se usa la carpeta C:\\"))
        << mensaje.toStdString();
    EXPECT_TRUE(cambiada);
    EXPECT_EQ(bytes(), antes);
    ASSERT_TRUE(QFile::remove(fotos));
    ASSERT_TRUE(QDir().rename(fotos + ".movida", fotos));
    EXPECT_EQ(k.estados(), kTodoViejo);
    EXPECT_EQ(k.almacen(), kAlmacenInicial);
  }
}

}  // namespace
