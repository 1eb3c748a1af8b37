// Every mark sheet as the school prints it with the companion's own settings: to PDF through the
// report engine, rasterised by another program at the resolutions scanners give, and read back
// by the sheet readers with the engine set up as the reading window sets it.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "HojaPrueba.h"
#include "LectorTestSupport.h"
#include "reader/AjustesLumio.h"
#include "reader/HojasFaltas.h"
#include "reader/HojasNotas.h"
#include "reader/LecturaFaltas.h"
#include "reader/LecturaNotas.h"
#include "reader/MotorLectura.h"
#include "reader/TDM.h"
#include "report/Renderer.h"

using namespace tav::reader;

namespace {

const QStringList kAsignaturas{"MAT", "LEN", "ING", "HIS"};
constexpr int kAlumnos = 45;  // more than one page holds, so the first page is full

// The sheets of one kind: grades sheets with some options, or absence sheets of a model.
struct Clase {
  const char* nombre;
  std::optional<OpcionesHojaNotas> notas;
  ModeloFaltas faltas = ModeloFaltas::Mensual;
};

OpcionesHojaNotas opciones(bool porAsignatura, bool obsGenerales, bool comGenerales) {
  OpcionesHojaNotas op;
  op.N1 = op.N2 = op.Observacion = porAsignatura;
  op.ObsGenerales = obsGenerales;
  op.ComGenerales = comGenerales;
  return op;
}

// Page 1 of the PDF file at `dpi`.
QImage rasterizar(const QString& pdf, int dpi) {
  const QString base = QFileInfo(pdf).absolutePath() + QStringLiteral("/pagina%1").arg(dpi);
  QProcess proceso;
  proceso.start(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-gray"), QStringLiteral("-png"),
       QStringLiteral("-singlefile"), pdf, base});
  if (!proceso.waitForFinished(60000) || proceso.exitCode() != 0) return {};
  return QImage(base + QStringLiteral(".png"));
}

// The page through the scanner: black below half grey, a dark edge of 1 mm along the top and the
// left (the glass's frame), and the resolution written into the image.
QImage escaneada(const QImage& impresa, int dpi) {
  QImage color = impresa.convertToFormat(QImage::Format_RGB32);
  const int borde = qRound(dpi / 25.4);
  QPainter p(&color);
  p.fillRect(0, 0, color.width(), borde, Qt::black);
  p.fillRect(0, 0, borde, color.height(), Qt::black);
  p.end();
  QImage pagina = hojaprueba::unBit(color);
  pagina.setDotsPerMeterX(qRound(dpi / 0.0254));
  pagina.setDotsPerMeterY(qRound(dpi / 0.0254));
  return pagina;
}

class HojasImpresas : public ::testing::Test, public lectortest::InstalacionLumio {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMASG", "ASIGCUR", "ASIGNOM", "ALUMNOT", "ALUMOBS", "NOTSCAN",
                          "OBSERVAC", "COMENTAR", "EVALUACI"})
      create(QString::fromLatin1(t));
    for (const QString& a : kAsignaturas) {
      row(QStringLiteral("ASIGCUR"), {{"NIV_CUR", "ESO1"}, {"CODASIG", a}});
      row(QStringLiteral("ASIGNOM"), {{"COD", a}, {"ASIGNATURA", "Asignatura " + a}});
    }
    row(QStringLiteral("NOTSCAN"), {{"NIVEL", "ESO"}, {"NOTA1", "12345"}, {"NOTA2", "ABC"}});
    for (int i = 0; i < 40; ++i)
      row(QStringLiteral("OBSERVAC"),
          {{"ABREVOBS", QStringLiteral("O%1").arg(i, 2, 10, QLatin1Char('0'))}});
    for (int i = 0; i < 12; ++i)
      row(QStringLiteral("COMENTAR"),
          {{"ABREVCOM", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'))}});
    const QString tncg = QStringLiteral("DESO  1  A ");
    for (int i = 0; i < kAlumnos; ++i) {
      const QString exped = QString::number(100001 + 7 * i);
      const QString ap = QStringLiteral("APELLIDO%1").arg(exped);
      row(QStringLiteral("ALUMNOS"), {{"EXPED", exped},
                                      {"TURNO", "D"},
                                      {"NIVEL", "ESO"},
                                      {"CURSO", "1"},
                                      {"GRUPO", "A"},
                                      {"APELLIDO1", ap},
                                      {"NOMBRE", "ANA"},
                                      {"TNCG", tncg},
                                      {"TNCGAAN", tncg + ap + "ANA"}});
      for (const QString& a : kAsignaturas)
        row(QStringLiteral("ALUMASG"), {{"EXPED", exped}, {"ASIG", a}});
    }
  }
};

}  // namespace

// Every kind, with the settings as they come (5 mm page margins, 50-pixel image margins), at 150,
// 200 and 300 dpi: the frame is found past the scanner's dark edge, every pupil line of the full
// first page is read with its record number, and the absence sheets' header marks are read where
// the teacher put them.
TEST_F(HojasImpresas, ConLosAjustesDeFabricaSeLeenATodaResolucion) {
  const SharedSettings ajustes;
  const tav::report::PageSetup pagina = PaginaDeHojas(ajustes);
  const MedidasMarco medidas = MedidasMarco::desde(ajustes.AnchoMarco, ajustes.AltoMarco);
  const Clase clases[] = {
      {"notas por asignatura", opciones(true, false, false)},
      {"observaciones generales", opciones(false, true, false)},
      {"comentarios generales", opciones(false, false, true)},
      {"faltas mensual", std::nullopt, ModeloFaltas::Mensual},
      {"faltas quincenal letras", std::nullopt, ModeloFaltas::Letras},
      {"faltas quincenal números", std::nullopt, ModeloFaltas::Numerico},
  };
  const QString capturas = tavtest::binaryDir() + "/screenshots/hojas-impresas";
  QDir().mkpath(capturas);
  QTemporaryDir dir;
  for (const Clase& clase : clases) {
    SCOPED_TRACE(clase.nombre);
    TDM dm(&p.Bases);
    dm.Seleccion = SheetSelection{QStringLiteral("D"), QStringLiteral("ESO"), QStringLiteral("1"),
                                  QStringLiteral("A"), QStringLiteral("1"),   QString()};
    dm.ColumnasNota = {clase.notas && clase.notas->N1, clase.notas && clase.notas->N2, false};
    ASSERT_TRUE(dm.LoadCourseSubjects());
    ASSERT_TRUE(dm.LoadGroupPupils(true));

    // The sheets, printed; and the record numbers of the first page's lines.
    tav::report::Document doc;
    QStringList esperados;
    hojaprueba::RellenoFaltas relleno;
    relleno.mes = 11, relleno.asignatura = 3;
    if (clase.notas) {
      const auto d = PrepararHojasNotas(dm, *clase.notas, pagina, medidas);
      ASSERT_TRUE(d);
      ASSERT_FALSE(d->Plan.Hojas.empty());
      const SheetPlanEntry& e = d->Plan.Hojas[0];
      for (int a = e.PrimerAlumno; a <= e.UltimoAlumno; ++a)
        esperados << d->Alumnos[size_t(a)].Expediente;
      doc = PaginasHojasNotas(d);
    } else {
      const auto d =
          PrepararHojasFaltas(dm, clase.faltas, QuincenaHoja::Primera, pagina, medidas).Datos;
      ASSERT_TRUE(d);
      const int filas = std::min(FilasPorPaginaFaltas(pagina, medidas), int(d->Alumnos.size()));
      for (int a = 0; a < filas; ++a) esperados << d->Alumnos[size_t(a)].Expediente;
      doc = PaginasHojasFaltas(d);
    }
    ASSERT_LT(esperados.size(), kAlumnos);  // the first page is full
    const QString pdf = dir.filePath(QString::fromUtf8(clase.nombre) + QStringLiteral(".pdf"));
    QString error;
    ASSERT_TRUE(tav::report::exportPdf(doc, pdf, &error)) << error.toStdString();

    for (int dpi : {150, 200, 300}) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi");
      QImage impresa = rasterizar(pdf, dpi);
      ASSERT_FALSE(impresa.isNull());
      ASSERT_NEAR(impresa.width(), qRound(210 * dpi / 25.4), 1);  // A4 at dpi
      if (!clase.notas) {
        QRandomGenerator azar{quint32(dpi)};
        hojaprueba::marcarCeldas(impresa, pagina.margins, dpi, medidas,
                                 hojaprueba::celdasFaltas(relleno, clase.faltas), azar);
      }
      const QImage escaneo = escaneada(impresa, dpi);
      MotorLectura motor(AjustesDeLectura(ajustes, escaneo));
      motor.setPage(escaneo);

      QStringList leidos;
      if (clase.notas) {
        HojaNotasLeida hoja;
        const ResultadoHoja r = DecodeGradesSheet(motor, dm, hoja);
        EXPECT_EQ(r.Fallo, FalloHoja::Ninguno) << "línea de cabecera " << -r.LineaCabecera;
        EXPECT_EQ(hoja.Cabecera.grupo, QStringLiteral("A"));
        for (const GradeLine& l : hoja.Lineas) leidos << QString::number(l.Expediente);
      } else {
        HojaFaltasLeida hoja;
        const ResultadoFaltas r = DecodeAbsenceSheet(motor, hoja);
        EXPECT_EQ(r.Fallo, FalloFaltas::Ninguno) << "línea de cabecera " << -r.LineaCabecera;
        EXPECT_EQ(hoja.Modelo, clase.faltas);
        EXPECT_EQ(hoja.Mes, relleno.mes);
        EXPECT_EQ(hoja.ColumnaAsignatura, relleno.asignatura);
        for (const AbsencePageRow& f : hoja.Filas) leidos << QString::number(f.Expediente);
      }
      EXPECT_EQ(leidos, esperados);
      MotorLectura::DrawProbes(motor.paginaLeida(), motor.sondas())
          .save(capturas +
                QStringLiteral("/%1-%2dpi.png").arg(QString::fromUtf8(clase.nombre)).arg(dpi));
    }
  }
}
