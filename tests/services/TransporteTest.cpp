// The routes and stops form: numbers of new routes, the key of each stop, printing.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPushButton>
#include <QCoreApplication>
#include <memory>

#include "Instalacion.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TParadasForm.h"
#include "services/Transporte.h"
#include "ui/Forms.h"

using namespace tav::services;
using tav::data::TableDataset;

namespace {

class Transporte : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"RUTAS", "PARADAS"}) create(QString::fromLatin1(t));
  }
  static QVariant valor(TableDataset& t, const char* campo) {
    return t.field(QString::fromLatin1(campo))->value();
  }
};

TEST(ClaveParada, RutaYOrdenEnTresCifrasCadaUno) {
  EXPECT_EQ(ClaveParada(2, 5), QStringLiteral("002005"));
  EXPECT_EQ(ClaveParada(3, 12), QStringLiteral("003012"));
  EXPECT_EQ(ClaveParada(123, 456), QStringLiteral("123456"));
}

// The first route is number 1, the next the highest plus one, and two workstations adding a route
// at the same time still write two numbers.
TEST_F(Transporte, UnaRutaNuevaTomaElNumeroSiguienteAlGuardarse) {
  TParadasForm uno(p), otro(p);
  uno.Rutas->append();
  EXPECT_EQ(uno.Rutas->field(QStringLiteral("ID_RUTA"))->asInteger(), 1);
  uno.Rutas->field(QStringLiteral("RUTA"))->setValue(QStringLiteral("NORTE"));
  uno.GuardarClick();
  row(QStringLiteral("RUTAS"), {{"ID_RUTA", 7}, {"RUTA", "SUR"}});
  uno.Rutas->append();
  otro.Rutas->append();
  EXPECT_EQ(uno.Rutas->field(QStringLiteral("ID_RUTA"))->asInteger(), 8);
  EXPECT_EQ(otro.Rutas->field(QStringLiteral("ID_RUTA"))->asInteger(), 8);
  uno.Rutas->field(QStringLiteral("RUTA"))->setValue(QStringLiteral("ESTE"));
  otro.Rutas->field(QStringLiteral("RUTA"))->setValue(QStringLiteral("OESTE"));
  uno.GuardarClick();
  otro.GuardarClick();
  EXPECT_EQ(column(QStringLiteral("RUTAS"), QStringLiteral("ID_RUTA")),
            (QStringList{"1", "7", "8", "9"}));
}

TEST_F(Transporte, UnaParadaSeGuardaConSuRutaYSuClaveQueSeReescribeAlCambiarDeOrden) {
  row(QStringLiteral("RUTAS"), {{"ID_RUTA", 1}, {"RUTA", "NORTE"}});
  row(QStringLiteral("RUTAS"), {{"ID_RUTA", 3}, {"RUTA", "SUR"}});
  row(QStringLiteral("PARADAS"),
      {{"ID_RUTA", 1}, {"ORDEN_PARA", 1}, {"RUTAORDEN", "001001"}, {"PARADA", "PLAZA"}});
  TParadasForm form(p);
  ASSERT_TRUE(form.Rutas->findKey(3));
  EXPECT_TRUE(form.Paradas->isEmpty());  // only the stops of the current route
  form.Paradas->append();
  form.Paradas->field(QStringLiteral("ORDEN_PARA"))->setValue(12);
  form.Paradas->field(QStringLiteral("PARADA"))->setValue(QStringLiteral("IGLESIA"));
  form.Paradas->field(QStringLiteral("HORA_IDA"))->setValue(QStringLiteral("8:05"));
  form.GuardarClick();
  auto filas = rows(QStringLiteral("PARADAS"));
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[1]["ID_RUTA"].toInt(), 3);
  EXPECT_EQ(filas[1]["RUTAORDEN"].toString(), QStringLiteral("003012"));
  form.Paradas->edit();
  form.Paradas->field(QStringLiteral("ORDEN_PARA"))->setValue(7);
  form.GuardarClick();
  EXPECT_EQ(rows(QStringLiteral("PARADAS"))[1]["RUTAORDEN"].toString(), QStringLiteral("003007"));
  // Deleting a route leaves its stops as they were.
  form.Rutas->remove();
  EXPECT_EQ(rows(QStringLiteral("PARADAS")).size(), 2);
  EXPECT_EQ(rows(QStringLiteral("PARADAS"))[1]["RUTAORDEN"].toString(), QStringLiteral("003007"));
}

// "&Imprimir" prints the routes and stops and closes the form; Esc just closes it.
TEST_F(Transporte, ImprimirImprimeYCierraYEscapeSoloCierra) {
  tav::ui::installFormKeys();  // as the program does as it starts
  for (bool escape : {false, true}) {
    servicios.informes.clear();
    TParadasForm form(p);
    form.show();
    if (escape) {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&form, &esc);
    } else {
      form.BitBtn4->click();
    }
    EXPECT_EQ(servicios.informes,
              escape ? QStringList() : QStringList{QStringLiteral("PARADAS.TLD")})
        << escape;
    EXPECT_FALSE(form.isVisible()) << escape;
  }
}

}  // namespace
