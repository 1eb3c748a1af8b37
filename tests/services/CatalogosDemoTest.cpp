// The sales catalogues of the demonstration school: a textbook per subject of each course with its
// stock, the books already made fares and handed to 1st of ESO, and every article made a fare once.
#include <gtest/gtest.h>

#include <QMap>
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
  // Copies handed out: one per billing line of the book.
  QMap<int, int> dados;
  for (const QVariantMap& l : tabla("FACTURAC"))
    if (l["CONCEPTO"].toInt() == 5) ++dados[l["CC"].toString().trimmed().mid(1).toInt()];
  EXPECT_FALSE(dados.isEmpty());
  auto p = contexto();
  for (const QVariantMap& l : libros) {
    const int n = l["NUMERO"].toInt();
    EXPECT_EQ(l["NIVCUR"].toString().trimmed() == "ESO1", dados.value(n) > 0) << n;
    EXPECT_EQ(SaldoExistencias(p->Bases, AlmacenLibros(), n),
              (n % 4 == 0 ? 80 - (n % 9 + 1) : 80) - dados.value(n))
        << n;
  }
  EXPECT_EQ(SaldoExistencias(p->Bases, AlmacenMaterial(), 3), 40);

  const auto antes = tabla("TARIFAS").size();
  TTarifasForm f(*p);
  f.ElegirConcepto(5);
  f.BotonLibros->click();
  f.ElegirConcepto(7);
  f.BotonMEscolar->click();
  // The books were fares already: only the material is added.
  EXPECT_EQ(tabla("TARIFAS").size(), antes + tabla("MESCOLAR").size());
}

}  // namespace
