// A textbook or material line of the billing of one pupil and its stock movement are one piece of
// work: a workstation killed between the two, or before either, leaves after the next start both
// or neither, never a line without its copy out of stock nor a copy out without its line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <random>

#include "FacturacionLibrosTest.h"
#include "ProcesosALaVez.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "core/UserError.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/AsignacionLibros.h"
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

// The mass assignment killed inside a pupil's book, its copy out of stock and its line not yet
// written, while another workstation goes on: "Anotar Libros" for that pupil there, before the
// killed one starts again, finishes the cut run first and gives the book once, one copy out.
TEST_F(EntregaTrasMuerte, AsignacionCortadaYAnotarLibrosEnOtroPuestoDanElLibroUnaVez) {
  const auto deNuevo = [&] {
    for (const char* t : {"FACTURAC", "LIBROS_2"}) create(QString::fromLatin1(t));
    for (int libro = 1; libro <= 5; ++libro)
      row(QStringLiteral("LIBROS_2"), {{"ID_LIBRO", libro}, {"ALTA_BAJA", 10}});
  };
  const auto asigna = [&] {
    EjecutaLibros(p, PlanLibros(p, QStringLiteral("ESO"), QStringLiteral("1"), false));
  };
  qint64 duracionUs = 0;
  {
    QElapsedTimer reloj;
    reloj.start();
    asigna();
    duracionUs = reloj.nsecsElapsed() / 1000;
  }
  ASSERT_EQ(rows(QStringLiteral("FACTURAC")).size(), 5);  // 20 and 21 two books, 22 one

  // Kills at random moments until enough of them have fallen between a copy and its line.
  std::mt19937 azar(20261217);
  int vueltas = 0, aMedias = 0;
  const int buscadas = qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 30 : 6;
  while (aMedias < buscadas && vueltas < 400) {
    SCOPED_TRACE(vueltas);
    ++vueltas;
    deNuevo();
    QFileInfo movimientos(QDir(p.PathDatos).filePath(QStringLiteral("LIBROS_2.DBF")));
    int tuberia[2];
    ASSERT_EQ(::pipe(tuberia), 0);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
      ::close(tuberia[0]);
      try {
        if (::write(tuberia[1], "x", 1) != 1) ::_exit(4);
        asigna();
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(tuberia[1]);
    // Killed a little after one of the copies goes out of stock (the movements' table grows),
    // where the step's line is still to be written, or being written.
    char x;
    if (::read(tuberia[0], &x, 1) == 1) {
      const int copia = std::uniform_int_distribution<int>(1, 5)(azar);
      qint64 tamano = movimientos.size();
      for (int vistas = 0; vistas < copia && tavtest::SigueVivo(hijo);) {
        movimientos.refresh();
        if (movimientos.size() > tamano) {
          tamano = movimientos.size();
          ++vistas;
        }
      }
      ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 400)(azar)));
    }
    ::kill(hijo, SIGKILL);
    ::waitpid(hijo, nullptr, 0);
    ::close(tuberia[0]);

    // The pupil whose copy is out without its line, if the kill fell there (a kill inside a
    // write leaves an index for the next start to rebuild, and nothing to look at now).
    QString cortado;
    int libroCortado = 0;
    try {
      for (const QVariantMap& m : movimientosDeAlumnos("LIBROS_2")) {
        const QString exped = m["EXPED"].toString().trimmed();
        const int libro = m["ID_LIBRO"].toInt();
        if (lineas((exped.toLatin1() + '5' + QByteArray::number(libro)).constData()) == 0) {
          cortado = exped;
          libroCortado = libro;
        }
      }
    } catch (const tav::core::UserError&) {
      cortado.clear();
    }
    if (!cortado.isEmpty()) {
      p.ExpedActual = cortado;
      try {
        TFacturacionAlumnoForm f(p);
        anotaLibros(f);
        ++aMedias;
      } catch (const tav::core::UserError&) {
        // Killed inside the movement's write: its index waits for the next start's rebuild,
        // and the other workstation is told so, writing nothing.
      }
    }
    arranca();
    for (int libro : {1, 2}) {
      int lineasDelLibro = 0;
      for (const char* e : {"20", "21", "22"}) {
        const int n = lineas((QByteArray(e) + '5' + QByteArray::number(libro)).constData());
        EXPECT_LE(n, 1) << e << " " << libro;
        lineasDelLibro += n;
      }
      EXPECT_EQ(10 - existencias("LIBROS_2", "ID_LIBRO", libro), lineasDelLibro)
          << "libro " << libro << ", cortado " << cortado.toStdString() << " en el libro "
          << libroCortado;
    }
    if (HasFailure()) break;
  }
  std::printf("[ kill    ] %d kills, %d between a pupil's copy and its line; run %lld us\n",
              vueltas, aMedias,
              static_cast<long long>(duracionUs));
  EXPECT_EQ(aMedias, buscadas);
}

}  // namespace
