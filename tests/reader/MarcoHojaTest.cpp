// The sheet frame: cell sizes, the identity digits of the grades sheet, the subject columns a
// sheet carries, and the frame printed to PDF and read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "HojaPrueba.h"
#include "UiTestSupport.h"
#include "report/Renderer.h"

using namespace tav::reader;
using namespace hojaprueba;

namespace {

AjustesMotor ajustesPrueba() {
  AjustesMotor a;
  a.anchoCelda = medidasPrueba().W;
  a.trazo = medidasPrueba().p2;
  return a;
}

Hoja hojaCon(const QString& nivel, const QString& curso, int columnas) {
  Hoja h;
  h.cabecera.nivel = nivel;
  h.cabecera.curso = curso;
  h.cabecera.hoja = 1;
  h.cabecera.total = 1;
  h.cabecera.nota1 = true;
  h.cabecera.columnas = columnas;
  h.cabecera.turno = QStringLiteral("D");
  h.cabecera.grupo = QStringLiteral("A");
  Fila f;
  f.expediente = 4711;
  f.unica = 2;
  h.filas = {f};
  return h;
}

}  // namespace

TEST(MarcoHoja, CeldasAjustadasAPixelesPares) {
  struct Caso {
    double mm, pixelesPorMm, esperado;
  };
  const Caso casos[] = {
      {2, 3, 2},           // 6 pixels, even already
      {5, 3, 16.0 / 3},    // 15 pixels, raised to 16
      {2.5, 3, 8.0 / 3},   // 7.5 truncated to 7, raised to 8
      {2, kPixelesPorMm, 8 / kPixelesPorMm},  // 7.56 -> 7 -> 8
  };
  for (const Caso& c : casos) EXPECT_DOUBLE_EQ(SnapToEvenPixels(c.mm, c.pixelesPorMm), c.esperado);
  const MedidasMarco m = MedidasMarco::desde(2, 5);
  EXPECT_DOUBLE_EQ(m.p2, 2 * m.p1);
  EXPECT_DOUBLE_EQ(m.paso(), m.H + 1.5);
  EXPECT_DOUBLE_EQ(m.columna(3), 50 + 3 * m.W);
}

// Level and course characters go as the unsigned byte of their code: "º" is 186, never a
// negative number that no glyph can print; ASCII texts keep the digits they always had.
TEST(MarcoHoja, TextosDeCabeceraComoCodigosSinSigno) {
  struct Caso {
    QString texto;
    int caracteres;
    QString digitos;
  };
  const Caso casos[] = {
      {QStringLiteral("ESO"), 5, QStringLiteral("069083079000000")},
      {QStringLiteral("1º"), 3, QStringLiteral("049186000")},
      {QStringLiteral("EPÑ"), 3, QStringLiteral("069080209")},
      {QString(), 1, QStringLiteral("000")},
  };
  for (const Caso& c : casos) {
    const QString d = DigitosDeTexto(c.texto, c.caracteres);
    EXPECT_EQ(d, c.digitos) << c.texto.toStdString();
    std::vector<int> v;
    for (QChar ch : d) v.push_back(ch.digitValue());
    EXPECT_EQ(TextoDeDigitos(v), std::optional<QString>(c.texto));
  }
  // a group above 255, or with an unreadable digit, is no character
  EXPECT_FALSE(TextoDeDigitos({2, 5, 6}));
  EXPECT_FALSE(TextoDeDigitos({0, 16, 9}));
}

TEST(MarcoHoja, UnaHojaNoLlevaMasDeQuinceColumnas) {
  struct Caso {
    int pedidas, cmax, k;
    bool obsGen, comGen;
    int columnas;
  };
  const Caso casos[] = {
      {0, 22, 6, false, false, 15},  // landscape paper with narrow cells
      {20, 22, 6, false, false, 15},
      {10, 22, 6, false, false, 10},
      {0, 9, 6, false, false, 9},
      {30, 9, 6, false, false, 9},
      {0, 22, 6, true, false, 8},  // ⌊51 / 6⌋
      {0, 22, 6, false, true, 7},  // ⌊42 / 6⌋
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ColumnasPorHoja(c.pedidas, c.cmax, c.k, c.obsGen, c.comGen), c.columnas)
        << c.pedidas << " " << c.cmax;
}

// A sheet announcing more subject columns than a sheet carries is refused at header line 3,
// not read into columns that do not exist.
TEST(MarcoHoja, LaLecturaRechazaMasDeQuinceColumnas) {
  uitest::ensureApplication();
  for (int columnas : {15, 16, 99}) {
    const Hoja h = hojaCon(QStringLiteral("ESO"), QStringLiteral("4"), columnas);
    MotorLectura motor(ajustesPrueba());
    const Lectura l = leer(motor, escanear(h, 200, {}), 1);
    EXPECT_EQ(l.resultadoCabecera, columnas <= kMaxColumnasHoja ? 0 : -3) << columnas;
  }
}

// The sheet goes to PDF like every report; the PDF printed at 200 dpi reads back whole.
TEST(MarcoHoja, LaHojaEnPdfSeLeeDeNuevo) {
  uitest::ensureApplication();
  const Hoja h = hojaCon(QStringLiteral("BACH"), QStringLiteral("2º"), 6);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("hoja.pdf"));
  QString error;
  ASSERT_TRUE(tav::report::exportPdf(paginas(h), pdf, &error)) << error.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("200"),
                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                       dir.filePath(QStringLiteral("hoja"))});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QImage impresa(dir.filePath(QStringLiteral("hoja.png")));
  ASSERT_FALSE(impresa.isNull());
  // pictures to look at, under the build folder
  const QString capturas = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(capturas);
  impresa.save(capturas + QStringLiteral("/hoja-pdf-200dpi.png"));
  impresa.copy(0, 80, 1500, 300).save(capturas + QStringLiteral("/hoja-pdf-200dpi-detalle.png"));
  MotorLectura motor(ajustesPrueba());
  const Lectura l = leer(motor, unBit(impresa), 1);
  ASSERT_EQ(l.resultadoCabecera, 0);
  EXPECT_EQ(l.cabecera, h.cabecera);
  EXPECT_EQ(l.filas[0].expediente, 4711);
  EXPECT_EQ(l.filas[0].unica, -1);  // nobody marked the printed sheet
}
