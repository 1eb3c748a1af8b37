// The mass assignment of textbooks on one workstation while another runs "Anotar Libros" for a
// pupil of the same course: whichever gives a book first, the pupil holds it once, billed once,
// with one copy out of stock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <cstdio>

#include "FacturacionLibrosTest.h"
#include "ProcesosALaVez.h"
#include "common/TrabajoPendiente.h"
#include "services/AsignacionLibros.h"
#include "services/TFacturacionAlumnoForm.h"

using namespace tav::services;

namespace {

class LibrosEntrePuestos : public tavtest::FacturacionLibros {};

TEST_F(LibrosEntrePuestos, AsignacionYAnotarLibrosALaVezDanCadaLibroUnaVez) {
  const int rondas = qEnvironmentVariableIsSet("TAV_LONG_TESTS") ? 100 : 30;
  int conDobles = 0, descuadradas = 0;
  for (int ronda = 0; ronda < rondas; ++ronda) {
    SCOPED_TRACE(ronda);
    create(QStringLiteral("FACTURAC"));
    create(QStringLiteral("LIBROS_2"));
    for (int libro = 1; libro <= 5; ++libro)
      row(QStringLiteral("LIBROS_2"), {{"ID_LIBRO", libro}, {"ALTA_BAJA", 10}});
    const QString listo = QDir(p.PathTerminal).filePath(QStringLiteral("anotar-listo"));
    QFile::remove(listo);
    ASSERT_TRUE(tavtest::EnProcesosALaVez(2, [&](int puesto) {
      if (puesto == 0) {
        // Started once the other workstation's form is open, a little later from round to
        // round, so that the two meet at every point of each other's work.
        QElapsedTimer espera;
        espera.start();
        // (The bound only ends a run whose other side died before opening its form.)
        while (!QFile::exists(listo) && espera.elapsed() < 60000) ::usleep(100);
        ::usleep(useconds_t((ronda % 10) * 400));
        EjecutaLibros(p, PlanLibros(p, QStringLiteral("ESO"), QStringLiteral("1"), false));
        return 0;
      }
      TFacturacionAlumnoForm f(p);  // on pupil 20
      f.ElegirConcepto(5);
      QFile(listo).open(QIODevice::WriteOnly);
      f.LibrosClick();
      return 0;
    }));
    QMap<QString, int> lineas;
    QMap<int, int> porLibro;
    for (const auto& l : rows(QStringLiteral("FACTURAC"))) {
      ++lineas[l["EXPEDCC"].toString().trimmed()];
      ++porLibro[l["CODIGO"].toString().trimmed().toInt()];
    }
    bool dobles = false;
    for (int n : lineas) dobles = dobles || n > 1;
    if (dobles) ++conDobles;
    // One copy out per line, none for a line not written.
    bool descuadre = false;
    for (int libro = 1; libro <= 5; ++libro)
      descuadre = descuadre || existencias("LIBROS_2", "ID_LIBRO", libro) != 10 - porLibro.value(libro);
    if (descuadre) ++descuadradas;
    EXPECT_FALSE(dobles);
    EXPECT_FALSE(descuadre);
    // Pupil 20 has both her books whoever gave them.
    EXPECT_EQ(lineas.value(QStringLiteral("2051")), 1);
    EXPECT_EQ(lineas.value(QStringLiteral("2052")), 1);
    EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
  }
  std::printf("[ rondas  ] %d rondas: %d con un libro dado dos veces, %d con las existencias "
              "descuadradas\n",
              rondas, conDobles, descuadradas);
  EXPECT_EQ(conDobles, 0);
  EXPECT_EQ(descuadradas, 0);
}

}  // namespace
