// A textbook or material line of the billing of one pupil and its stock movement are one piece of
// work: a workstation killed between the two, or before either, leaves after the next start both
// or neither, never a line without its copy out of stock nor a copy out without its line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <csignal>
#include <functional>
#include <random>

#include "FacturacionLibrosTest.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/Services.h"
#include "services/TFacturacionAlumnoForm.h"
#include "shell/Estructuras.h"

using namespace tav::services;
using tav::data::TableDataset;

namespace {

class EntregaTrasMuerte : public tavtest::FacturacionLibros {
 protected:
  // Runs `trabajo` on a form of pupil 20 in a child process, which is killed where the form's
  // datasets reach the point `corte` sets up; returns whether it died killed.
  bool muereEn(const std::function<void(TFacturacionAlumnoForm&)>& corte,
               const std::function<void(TFacturacionAlumnoForm&)>& trabajo) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      try {
        TFacturacionAlumnoForm f(p);
        corte(f);
        trabajo(f);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
  }

  // The next start: indexes a kill inside a write left stale are rebuilt, then the recorded work
  // is finished by the routines the services register.
  void arranca() {
    registrarFormularios(p.Formularios);
    EXPECT_EQ(tav::shell::CompletaTrabajosTrasIndices(p), QStringList());
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  }

  int lineas(const char* clave) const {
    return int(column(QStringLiteral("FACTURAC"), "EXPEDCC").count(QString::fromLatin1(clave)));
  }
};

// Kill points, chained after the form's own handlers: right after the line is written or deleted
// (before its movement), or right after the work is recorded (before the line).
void trasLinea(TFacturacionAlumnoForm& f) {
  f.Facturac->afterPost = [](TableDataset&) { ::raise(SIGKILL); };
  f.Facturac->afterDelete = [](TableDataset&) { ::raise(SIGKILL); };
}
void antesDeLinea(TFacturacionAlumnoForm& f) {
  const TableDataset::Event escribe = f.Facturac->beforeWrite;
  f.Facturac->beforeWrite = [escribe](TableDataset& d) {
    escribe(d);
    ::raise(SIGKILL);
  };
  const TableDataset::Event borra = f.Facturac->beforeDelete;
  f.Facturac->beforeDelete = [borra](TableDataset& d) {
    borra(d);
    ::raise(SIGKILL);
  };
}

void anadeCuaderno(TFacturacionAlumnoForm& f) {
  f.ElegirConcepto(7);
  f.Facturac->append();
  f.Facturac->field("DESCRIPCIO")->setValue(QStringLiteral("CUADERNO"));
  f.Facturac->post();
}
void anotaLibros(TFacturacionAlumnoForm& f) {
  f.ElegirConcepto(5);
  f.LibrosClick();
}
void borraLibro(TFacturacionAlumnoForm& f) {
  f.ElegirConcepto(5);
  f.Facturac->remove();
}

TEST_F(EntregaTrasMuerte, MuertoEntreLaLineaYSuMovimientoQuedanAmbos) {
  // Adding a material line by hand.
  ASSERT_TRUE(muereEn(trasLinea, anadeCuaderno));
  EXPECT_EQ(lineas("2077"), 1);
  EXPECT_EQ(existencias("MESCOL_2", "ID_MAT", 7), 10);  // the copy is not out yet
  EXPECT_EQ(tav::common::TrabajosAbandonados(p.PathDatos).size(), 1);
  arranca();
  EXPECT_EQ(existencias("MESCOL_2", "ID_MAT", 7), 9);
  arranca();  // finished once
  EXPECT_EQ(existencias("MESCOL_2", "ID_MAT", 7), 9);

  // "Anotar Libros", killed after its first line.
  ASSERT_TRUE(muereEn(trasLinea, anotaLibros));
  EXPECT_EQ(lineas("2051") + lineas("2052"), 1);
  arranca();
  EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", 1), 9);
  EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", 2), 10);

  // Deleting the book line.
  ASSERT_TRUE(muereEn(trasLinea, borraLibro));
  EXPECT_EQ(lineas("2051"), 0);
  arranca();
  EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", 1), 10);
  const auto m = movimientosDeAlumnos("LIBROS_2");
  ASSERT_EQ(m.size(), 2);
  EXPECT_EQ(m[1]["CONCEPTO"].toString(), QString::fromUtf8("Devolución de SANZ GIL, EVA"));
}

TEST_F(EntregaTrasMuerte, MuertoAntesDeLaLineaNoQuedaNinguno) {
  ASSERT_TRUE(muereEn(antesDeLinea, anadeCuaderno));
  EXPECT_EQ(tav::common::TrabajosAbandonados(p.PathDatos).size(), 1);
  arranca();
  EXPECT_EQ(lineas("2077"), 0);
  EXPECT_EQ(existencias("MESCOL_2", "ID_MAT", 7), 10);

  row(QStringLiteral("FACTURAC"), {{"EXPED", "20"}, {"CONCEPTO", 5}, {"CC", "51"},
                                   {"EXPEDCC", "2051"}, {"CODIGO", "1"},
                                   {"DESCRIPCIO", "LIBRO 1"}, {"SEP", 20.5}, {"TOTAL", 20.5}});
  ASSERT_TRUE(muereEn(antesDeLinea, borraLibro));
  arranca();
  EXPECT_EQ(lineas("2051"), 1);
  EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", 1), 10);
  EXPECT_TRUE(movimientosDeAlumnos("LIBROS_2").isEmpty());
}

// Kills at any moment of "Anotar Libros": after the next start every book has as many copies out
// as the pupil has lines of it.
TEST_F(EntregaTrasMuerte, MuertoEnCualquierMomentoCadaLineaTieneSuEjemplar) {
  const auto deNuevo = [&] {
    for (const char* t : {"FACTURAC", "LIBROS_2"}) create(QString::fromLatin1(t));
    for (int libro = 1; libro <= 5; ++libro)
      row(QStringLiteral("LIBROS_2"), {{"ID_LIBRO", libro}, {"ALTA_BAJA", 10}});
  };
  qint64 duracionUs = 0;
  {
    TFacturacionAlumnoForm f(p);
    QElapsedTimer reloj;
    reloj.start();
    anotaLibros(f);
    duracionUs = reloj.nsecsElapsed() / 1000;
  }
  ASSERT_EQ(lineas("2051") + lineas("2052"), 2);

  std::mt19937 azar(20261216);
  int cortadas = 0, hechas[3] = {0, 0, 0};
  const int vueltas = qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 100 : 20;
  for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
    SCOPED_TRACE(vuelta);
    deNuevo();
    int tuberia[2];
    ASSERT_EQ(::pipe(tuberia), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      ::close(tuberia[0]);
      try {
        TFacturacionAlumnoForm f(p);
        if (::write(tuberia[1], "x", 1) != 1) ::_exit(4);
        anotaLibros(f);
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(tuberia[1]);
    char x;
    if (::read(tuberia[0], &x, 1) == 1)
      ::usleep(useconds_t(std::uniform_int_distribution<qint64>(0, duracionUs)(azar)));
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    ::close(tuberia[0]);
    cortadas += !tav::common::TrabajosAbandonados(p.PathDatos).isEmpty();
    arranca();
    for (const char* clave : {"2051", "2052"}) {
      const int libro = clave[3] - '0';
      EXPECT_EQ(lineas(clave), 10 - existencias("LIBROS_2", "ID_LIBRO", libro)) << clave;
      EXPECT_LE(lineas(clave), 1) << clave;
    }
    ++hechas[std::min(2, lineas("2051") + lineas("2052"))];
    if (HasFailure()) break;
  }
  std::printf("[ kill    ] %d kills: %d left no book, %d one, %d both; %d cut inside a recorded "
              "hand-out; run %lld us\n",
              vueltas, hechas[0], hechas[1], hechas[2], cortadas, static_cast<long long>(duracionUs));
}

}  // namespace
