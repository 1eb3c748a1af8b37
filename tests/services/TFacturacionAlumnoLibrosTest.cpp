// The textbook and school-material lines of the billing of one pupil: "Anotar Libros", and the
// copy out of stock with each line added by hand and back with each line deleted.
#include <gtest/gtest.h>

#include <QPushButton>

#include "FacturacionLibrosTest.h"
#include "FormTestSupport.h"
#include "common/TrabajoPendiente.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TFacturacionAlumnoForm.h"

using namespace tav::services;
using tav::data::TableDataset;

namespace {

class FacturacionAlumnoLibros : public tavtest::FacturacionLibros {
 protected:
  QStringList clavesDeLineas() const { return column(QStringLiteral("FACTURAC"), "EXPEDCC"); }
};

TEST_F(FacturacionAlumnoLibros, AnotarLibrosAnotaCadaLibroUnaVezYLoSacaDelAlmacen) {
  TFacturacionAlumnoForm f(p);
  EXPECT_TRUE(f.BotonLibros->isHidden());  // only on "Libros"
  f.ElegirConcepto(5);
  EXPECT_FALSE(f.BotonLibros->isHidden());
  f.resize(1300, 560);
  f.show();
  uitest::saveScreenshot(&f, "servicios_TFacturacionAlumnoForm_libros");

  f.BotonLibros->click();
  uitest::saveScreenshot(&f, "servicios_TFacturacionAlumnoForm_libros_anotados");
  // Books 1 (MAT, every group) and 2 (LEN, groups A and B); 3 is a subject she does not take,
  // 4 another course's, 5 has no fare.
  ASSERT_EQ(clavesDeLineas(), QStringList({"2051", "2052"}));
  const auto lineas = rows(QStringLiteral("FACTURAC"));
  for (const QVariantMap& l : lineas) {
    EXPECT_EQ(l["CONCEPTO"].toInt(), 5);
    EXPECT_DOUBLE_EQ(l["SEP"].toDouble(), 20.5);  // the fare's month, amount and payer
    EXPECT_EQ(l["PAG_SEP"].toString(), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(l["TOTAL"].toDouble(), 20.5);
  }
  EXPECT_EQ(lineas[1]["DESCRIPCIO"].toString(), QStringLiteral("LIBRO 2"));
  EXPECT_EQ(lineas[1]["CODIGO"].toString(), QStringLiteral("2"));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Anotados 2 libro(s)"))) << messages()[0].toStdString();
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("41,00 euros")));
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("No anotados 1: 0 ya lo estaban y 1 no tienen tarifa")));
  for (int libro : {1, 2}) EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", libro), 9) << libro;
  for (int libro : {3, 4, 5}) EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", libro), 10) << libro;
  const auto movimientos = movimientosDeAlumnos("LIBROS_2");
  ASSERT_EQ(movimientos.size(), 2);
  EXPECT_EQ(movimientos[1]["ID_LIBRO"].toInt(), 2);
  EXPECT_EQ(movimientos[1]["ALTA_BAJA"].toInt(), -1);
  EXPECT_EQ(movimientos[1]["EXPED"].toString(), QStringLiteral("20"));
  EXPECT_EQ(movimientos[1]["CONCEPTO"].toString(), QStringLiteral("SANZ GIL, EVA"));
  EXPECT_EQ(movimientos[1]["EDITORIAL"].toString(), QStringLiteral("EDITORIAL 2"));
  EXPECT_EQ(movimientos[1]["FECHA"].toDate(), QDate::currentDate());
  EXPECT_EQ(f.Facturac->recordCount(), 2);  // the grid shows them

  // Again: nothing twice.
  sink->messages.clear();
  f.BotonLibros->click();
  EXPECT_EQ(clavesDeLineas(), QStringList({"2051", "2052"}));
  EXPECT_EQ(movimientosDeAlumnos("LIBROS_2").size(), 2);
  EXPECT_TRUE(messages().value(0).contains(QStringLiteral("No anotados 3: 2 ya lo estaban")));
  // Nothing was added, and the message says so: no stock goes down.
  EXPECT_TRUE(messages().value(0).startsWith(
      QString::fromUtf8("No se ha anotado ningún libro de texto en la facturación de")))
      << messages().value(0).toStdString();
  EXPECT_FALSE(messages().value(0).contains(QStringLiteral("bajan")));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(FacturacionAlumnoLibros, UnLibroDeAlgunosGruposSoloParaEsosGrupos) {
  const std::pair<const char*, QStringList> casos[] = {
      {"20", {"2051", "2052"}}, {"21", {"2151", "2152"}}, {"22", {"2251"}}};
  for (const auto& [exped, claves] : casos) {
    p.ExpedActual = QString::fromLatin1(exped);
    TFacturacionAlumnoForm f(p);
    f.ElegirConcepto(3);
    f.LibrosClick();  // on concept 5, whatever the concept shown
    QStringList suyas;
    for (const QString& c : clavesDeLineas())
      if (c.startsWith(QString::fromLatin1(exped))) suyas << c;
    EXPECT_EQ(suyas, claves) << exped;
  }
  for (const QVariantMap& l : rows(QStringLiteral("FACTURAC"))) EXPECT_EQ(l["CONCEPTO"].toInt(), 5);
  EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", 1), 7);
  EXPECT_EQ(existencias("LIBROS_2", "ID_LIBRO", 2), 8);
}

// A line typed in the grid takes its copy out of stock; deleting it puts the copy back.
TEST_F(FacturacionAlumnoLibros, UnaLineaAnadidaYBorradaAManoSacaYDevuelveElEjemplar) {
  struct Caso {
    int concepto;
    const char *descripcion, *tabla, *campoId, *campoNombre, *nombre;
    int numero;
  };
  for (const Caso& c : {Caso{5, "LIBRO 3", "LIBROS_2", "ID_LIBRO", "EDITORIAL", "EDITORIAL 3", 3},
                        Caso{7, "CUADERNO", "MESCOL_2", "ID_MAT", "PROVEEDOR", "PAPELERIA SOL", 7}}) {
    SCOPED_TRACE(c.concepto);
    TFacturacionAlumnoForm f(p);
    f.ElegirConcepto(c.concepto);
    TableDataset& l = *f.Facturac;
    l.append();
    l.field("DESCRIPCIO")->setValue(QString::fromLatin1(c.descripcion));
    l.post();
    EXPECT_EQ(existencias(c.tabla, c.campoId, c.numero), 9);
    // It stays that item: its paid marks change, its description does not.
    l.edit();
    l.field("DESCRIPCIO")->setValue(QStringLiteral("LIBRO 1"));
    EXPECT_TRUE(formtest::rechazo([&] { l.post(); }).startsWith(QString::fromUtf8(
        "Una línea de libros o de material escolar no puede cambiar de descripción")));
    l.cancel();
    l.remove();
    EXPECT_EQ(existencias(c.tabla, c.campoId, c.numero), 10);
    const auto m = movimientosDeAlumnos(c.tabla);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0]["ALTA_BAJA"].toInt(), -1);
    EXPECT_EQ(m[0]["CONCEPTO"].toString(), QStringLiteral("SANZ GIL, EVA"));
    EXPECT_EQ(m[1]["ALTA_BAJA"].toInt(), 1);
    EXPECT_EQ(m[1]["CONCEPTO"].toString(), QString::fromUtf8("Devolución de SANZ GIL, EVA"));
    for (const QVariantMap& r : m) {
      EXPECT_EQ(r[c.campoId].toInt(), c.numero);
      EXPECT_EQ(r[QString::fromLatin1(c.campoNombre)].toString(), QString::fromLatin1(c.nombre));
      EXPECT_EQ(r["EXPED"].toString(), QStringLiteral("20"));
    }
    EXPECT_TRUE(rows(QStringLiteral("FACTURAC")).isEmpty());
  }
  // The material line moved no textbook.
  EXPECT_EQ(rows(QStringLiteral("LIBROS_2")).size(), 5 + 2);
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

// A line whose fare names no item cannot hand one out: it is refused before anything is written.
TEST_F(FacturacionAlumnoLibros, UnaTarifaSinNumeroDeLibroSeRechazaSinEscribirNada) {
  row(QStringLiteral("TARIFAS"), {{"CONCEPTO", 5}, {"CODIGO", "X1"}, {"CC", "5X1"},
                                  {"DESCRIPCIO", "LIBRO SUELTO"}, {"FACTURACIO", 9.0},
                                  {"FACTURABLE", true}, {"SEP", true}});
  TFacturacionAlumnoForm f(p);
  f.ElegirConcepto(5);
  TableDataset& l = *f.Facturac;
  const std::pair<const char*, const char*> casos[] = {
      {"LIBRO SUELTO", "La tarifa «LIBRO SUELTO» tiene el código «X1», que no es un número de "
                       "libro: no se puede anotar."},
      {"NO EXISTE", "Descripción no válida"}};
  for (const auto& [descripcion, mensaje] : casos) {
    l.append();
    l.field("DESCRIPCIO")->setValue(QString::fromUtf8(descripcion));
    EXPECT_EQ(formtest::rechazo([&] { l.post(); }), QString::fromUtf8(mensaje));
    l.cancel();
  }
  EXPECT_TRUE(rows(QStringLiteral("FACTURAC")).isEmpty());
  EXPECT_TRUE(movimientosDeAlumnos("LIBROS_2").isEmpty());
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

}  // namespace
