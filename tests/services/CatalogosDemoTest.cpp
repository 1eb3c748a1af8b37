// The sales catalogues of the demonstration school: a textbook per subject of each course with its
// stock, and every book and article made a fare once.
#include <gtest/gtest.h>

#include <QPushButton>

#include "EscuelaDemo.h"
#include "services/Existencias.h"
#include "services/TTarifasForm.h"

using namespace tav::services;

namespace {

class CatalogosDemo : public tavtest::EscuelaDemoTest {};

TEST_F(CatalogosDemo, LibrosConExistenciasYTarifas) {
  const auto libros = tabla("LIBROS");
  const auto asignaturas = tabla("ASIGCUR");
  int sinTutoria = 0;
  for (const QVariantMap& a : asignaturas) sinTutoria += a["CODASIG"].toString() != "TUT";
  EXPECT_EQ(libros.size(), sinTutoria);
  auto p = contexto();
  for (const QVariantMap& l : libros) {
    const int n = l["NUMERO"].toInt();
    EXPECT_EQ(SaldoExistencias(p->Bases, AlmacenLibros(), n), n % 4 == 0 ? 80 - (n % 9 + 1) : 80)
        << n;
  }
  EXPECT_EQ(SaldoExistencias(p->Bases, AlmacenMaterial(), 3), 40);

  const auto antes = tabla("TARIFAS").size();
  TTarifasForm f(*p);
  f.ElegirConcepto(5);
  f.BotonLibros->click();
  f.ElegirConcepto(7);
  f.BotonMEscolar->click();
  EXPECT_EQ(tabla("TARIFAS").size(), antes + libros.size() + tabla("MESCOLAR").size());
}

}  // namespace
