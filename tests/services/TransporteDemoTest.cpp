// The demonstration school's routes and stops, printed as the "Rutas y Paradas" item prints them.
#include <gtest/gtest.h>

#include <QDir>

#include "BuildFolders.h"
#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "report/Renderer.h"

namespace {

class TransporteDemo : public tavtest::EscuelaDemoTest {};

TEST_F(TransporteDemo, CadaRutaSaleConSusParadasEnOrden) {
  auto c = contexto();
  const auto doc = tav::common::GeneraInforme(*c, c->PathPrograma + QStringLiteral("PARADAS.TLD"));
  QDir().mkpath(tavtest::binaryDir() + "/screenshots");
  tav::report::exportPdf(doc, tavtest::binaryDir() + "/screenshots/PARADAS.TLD.pdf");
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Rutas y Paradas", QString::fromUtf8("Ruta 1: RUTA 1: VICÁLVARO - CENTRO"),
              QString::fromUtf8("ROSARIO PEÑA ORTIZ"), "1", "VICÁLVARO (PLAZA DE DON ANTONIO",
              "07:50", "14:55", "3", "ESTRELLA", "Ruta 2:", "4", "VENTAS", "Ruta 3:",
              "LEGAZPI", "08:05", "14:45"}))
      << texto.toStdString();
  // Each stop is keyed as the stops form keys it.
  for (const auto& r : tabla(QStringLiteral("PARADAS")))
    EXPECT_EQ(r["RUTAORDEN"].toString(),
              QStringLiteral("%1%2")
                  .arg(r["ID_RUTA"].toInt(), 3, 10, QLatin1Char('0'))
                  .arg(r["ORDEN_PARA"].toInt(), 3, 10, QLatin1Char('0')));
}

}  // namespace
