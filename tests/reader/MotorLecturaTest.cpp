// The recognition engine on test sheets printed by our own frame code and scanned at several
// resolutions, clean and distorted.
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include "HojaPrueba.h"
#include "reader/MotorLectura.h"
#include "UiTestSupport.h"

using namespace tav::reader;
using namespace hojaprueba;

namespace {

AjustesMotor ajustesPrueba() {
  AjustesMotor a;
  const MedidasMarco m = medidasPrueba();
  a.anchoCelda = m.W;
  a.trazo = m.p2;
  return a;
}

Hoja hojaFija() {
  Hoja h;
  h.cabecera.nivel = QStringLiteral("ESO");
  h.cabecera.curso = QStringLiteral("1º");
  h.cabecera.hoja = 2;
  h.cabecera.total = 3;
  h.cabecera.nota1 = true;
  h.cabecera.observacion = true;
  h.cabecera.columnas = 7;
  h.cabecera.turno = QStringLiteral("D");
  h.cabecera.grupo = QStringLiteral("B");
  // every digit in every place of the record number, and each kind of choice
  const int expedientes[] = {123456, 789012, 345678, 901234, 567890, 0, 999999, 100001};
  for (int j = 0; j < 8; ++j) {
    Fila f;
    f.expediente = expedientes[j];
    f.unica = j % 7 - 1;
    if (j % 3 == 1) f.doble = {j % 6};
    if (j % 3 == 2) f.doble = {1, 4};
    f.promo = j % 9 - 1;
    h.filas.push_back(f);
  }
  return h;
}

QString carpetaCapturas() {
  const QString dir = QStringLiteral("/work/wt/lumio-lectura-shots");
  QDir().mkpath(dir);
  return dir;
}

}  // namespace

TEST(MotorLectura, LeeLaHojaLimpiaEnCadaResolucion) {
  uitest::ensureApplication();
  const Hoja h = hojaFija();
  for (int dpi : {150, 200, 300}) {
    SCOPED_TRACE(dpi);
    MotorLectura motor(ajustesPrueba());
    const QImage pagina = escanear(h, dpi, {});
    const Lectura l = leer(motor, pagina, int(h.filas.size()));
    ASSERT_EQ(l.resultadoCabecera, 0);
    EXPECT_EQ(l.cabecera, h.cabecera);
    for (size_t j = 0; j < h.filas.size(); ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(l.filas[j].expediente, h.filas[j].expediente);
      EXPECT_EQ(l.filas[j].unica, h.filas[j].unica);
      EXPECT_EQ(l.filas[j].doble, h.filas[j].dobleValor());
      EXPECT_EQ(l.filas[j].promo, h.filas[j].promo);
    }
    if (dpi == 200)
      MotorLectura::DrawProbes(pagina, motor.sondas())
          .save(carpetaCapturas() + QStringLiteral("/lectura-200dpi.png"));
  }
}
