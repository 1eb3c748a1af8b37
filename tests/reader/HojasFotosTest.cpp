// Photo sheets: planned, printed, photographs stuck into their boxes, scanned in colour or grey
// and read back into the photographs of a test installation.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "BuildFolders.h"
#include "HojaPrueba.h"
#include "LectorTestSupport.h"
#include "common/TestigoLumio.h"
#include "data/Rows.h"
#include "dbf/DbfRecordCodec.h"
#include "reader/Arranque.h"
#include "reader/HojasFotos.h"
#include "reader/LecturaFotos.h"
#include "reader/Reader.h"
#include "reader/TDM.h"
#include "reader/TFormGrupoFot.h"
#include "reader/TFormHojasFotos.h"
#include "reader/VistaPagina.h"
#include "report/Renderer.h"
#include "ui/DbImage.h"

using namespace tav::reader;
using FolderKind = tav::common::FolderKind;

namespace {

constexpr int kDpiFotos = 100;

std::vector<PupilEntry> alumnosDeGrupos(const std::vector<std::pair<QString, int>>& grupos) {
  std::vector<PupilEntry> out;
  for (const auto& [grupo, cuantos] : grupos)
    for (int i = 0; i < cuantos; ++i) {
      PupilEntry p;
      p.Grupo = grupo;
      p.Nombre = QStringLiteral("ALUMNO %1%2").arg(grupo).arg(i + 1);
      p.Expediente = QString::number(out.size() + 1);
      out.push_back(p);
    }
  return out;
}

tav::report::PageSetup pagina(double arriba, double abajo) {
  tav::report::PageSetup p;
  p.margins = tav::report::Margins{5, arriba, 5, abajo};
  return p;
}

// The photograph of pupil k of a group: a face of its own over a background of its own colour
// and brightness (so that the pictures differ in grey too), with broad stripes on the clothes
// leaning by pupil.
QImage cara(int k) {
  QImage img(112, 148, QImage::Format_RGB32);
  img.fill(QColor::fromHsv((k * 67) % 360, 150, 100 + 23 * (k % 7)));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setClipRect(0, 104, 112, 44);
  const QColor ropa = QColor::fromHsv((k * 67 + 180) % 360, 200, 200 - 40 * (k % 4));
  p.fillRect(0, 104, 112, 44, ropa);
  p.setPen(QPen(ropa.darker(140), 12));
  for (int x = -160; x < 280; x += 36) p.drawLine(x, 104, x + (k % 3 - 1) * 40, 148);
  p.setClipping(false);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromHsv(20 + 5 * (k % 4), 90 + 20 * (k % 3), 150 + 25 * (k % 4)));
  p.drawEllipse(QRect(28, 30, 56, 74));
  p.setBrush(QColor::fromHsv((k * 41) % 360, 120, 30 + 30 * (k % 3)));
  p.drawChord(QRect(24, 14 + 4 * (k % 4), 64, 50), 0, 180 * 16);
  p.setBrush(Qt::black);
  p.drawEllipse(QRect(42, 60, 8 + k % 3, 7));
  p.drawEllipse(QRect(62, 60, 8 + k % 3, 7));
  p.setPen(QPen(QColor(120, 20, 20), 4));
  p.drawArc(QRect(44, 76 + k % 3, 24, 12), 200 * 16, 140 * 16);
  return img;
}

// The mean difference per channel of two pictures, both seen at a quarter of the size of a
// box: the boxes are cut where the reading puts them, a few pixels off the printed frames, and
// what must match is the picture, not its exact edges.
double diferencia(const QImage& a, const QImage& b) {
  const auto reducida = [](const QImage& i) {
    return i.scaled(28, 37, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage x = reducida(a), y = reducida(b);
  double suma = 0;
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i) {
      const QRgb u = x.pixel(i, j), v = y.pixel(i, j);
      suma += std::abs(qRed(u) - qRed(v)) + std::abs(qGreen(u) - qGreen(v)) +
              std::abs(qBlue(u) - qBlue(v));
    }
  return suma / (3.0 * x.width() * x.height());
}

QImage deFoto(const QVariant& valor) {
  return QImage::fromData(tav::dbf::codec::pictureData(valor.toByteArray()));
}

QByteArray fotoVieja() {
  QImage img(40, 50, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  return ValorFoto(img);
}

// A reading of photo pages as the page loop sees it; the dialog of each page gives `respuesta`.
class LecturaDeFotos : public EstadoLectura {
 public:
  explicit LecturaDeFotos(const tav::core::InstallRoot& raiz) : raiz_(raiz) {}
  const tav::core::InstallRoot& raiz() const override { return raiz_; }
  QString directorioDatos() const override { return {}; }
  QString evaluacion() const override { return QStringLiteral("1"); }
  bool elegirEvaluacion() override { return false; }
  void guardarEval(const QString&) override {}
  void mostrarPagina(const QImage&, ClaseLectura) override {}
  void leerPagina(const QImage&, ClaseLectura) override {}
  QWidget* ventana() const override { return nullptr; }
  std::optional<GrupoFotos> elegirGrupoFotos() override {
    ++dialogos;
    return respuesta;
  }
  std::optional<GrupoFotos> respuesta;
  int dialogos = 0;

 private:
  const tav::core::InstallRoot& raiz_;
};

// Group A of ESO 1 has 40 pupils (1001 to 1040), group B 7 (2001 to 2007).
class HojasFotos : public ::testing::Test, public lectortest::InstalacionLumio {
 protected:
  void SetUp() override {
    for (const char* t : {"ASIGCUR", "ALUMNOT"}) create(QString::fromLatin1(t));
    row(QStringLiteral("ASIGCUR"), {{"NIV_CUR", "ESO1"}, {"CODASIG", "MAT"}});
    for (int i = 0; i < 40; ++i) alumno(1001 + i, QStringLiteral("A"));
    for (int i = 0; i < 7; ++i) alumno(2001 + i, QStringLiteral("B"));
    fotosVacias();
  }
  void alumno(int exped, const QString& grupo) {
    const QString tncg = QStringLiteral("DESO  1  ") + grupo.leftJustified(2);
    const QString ap = QStringLiteral("APELLIDO%1").arg(exped);
    row(QStringLiteral("ALUMNOS"), {{"EXPED", QString::number(exped)},
                                    {"TURNO", "D"},
                                    {"NIVEL", "ESO"},
                                    {"CURSO", "1"},
                                    {"GRUPO", grupo},
                                    {"APELLIDO1", ap},
                                    {"NOMBRE", "ANA"},
                                    {"TNCG", tncg},
                                    {"TNCGAAN", tncg + ap + "ANA"}});
  }
  void fotosVacias() { create(QStringLiteral("FOTOS"), FolderKind::Photos); }
  std::map<QString, QVariant> fotos() const {
    std::map<QString, QVariant> out;
    for (const QVariantMap& r : rows(QStringLiteral("FOTOS"), FolderKind::Photos))
      out[r.value("EXPED").toString()] = r.value("FOTO");
    return out;
  }
  QStringList expedientesConFoto() const {
    QStringList out;
    for (const auto& [exped, foto] : fotos()) out << exped;
    return out;
  }

  std::shared_ptr<DatosHojasFotos> preparar(TDM& dm, const QString& grupo) {
    dm.Seleccion = SheetSelection{QStringLiteral("D"), QStringLiteral("ESO"),
                                  QStringLiteral("1"), grupo,
                                  QString(),           QString()};
    EXPECT_TRUE(dm.LoadGroupPupils(false));
    return PrepararHojasFotos(dm, pagina(5, 5));
  }

  // Photograph number k of the group stuck into the printed box of each sheet position k of
  // `pegadas` on page `hoja` at 100 dpi (the photograph covers the box inside its frame).
  static void pegarFotos(QImage& img, const DatosHojasFotos& d, int hoja,
                         const std::vector<int>& pegadas) {
    const MedidasMarco& m = d.Medidas;
    const double p = m.paso(), px = kDpiFotos / 25.4;
    QPainter pintor(&img);
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    const PhotoSheetEntry& e = d.Plan.Hojas[size_t(hoja)];
    for (int k : pegadas) {
      const QRectF caja(d.Pagina.margins.left + 5 + 14 * m.W * (k % 6),
                        d.Pagina.margins.top + p + 5 * p * (k / 6) + 1, 14 * m.W, 4.5 * p);
      const QRectF enPx(caja.topLeft() * px, caja.size() * px);
      pintor.drawImage(enPx.adjusted(1, 1, -1, -1), cara(e.PrimerAlumno - e.PrimeroGrupo + k));
    }
  }
  static QImage conFotos(const DatosHojasFotos& d, const tav::report::Document& doc, int hoja,
                         const std::vector<int>& pegadas) {
    QImage img = tav::report::renderPageImage(doc, hoja, kDpiFotos);
    pegarFotos(img, d, hoja, pegadas);
    return img;
  }

  // The photographs stored for `expedientes`, the pupils numbered from `numero` in their group,
  // against what was stuck in their boxes: each is near its own and far from any other.
  void comprobarFotos(const QStringList& expedientes, int numero, bool gris) const {
    const auto guardadas = fotos();
    const GeometriaFotos g = GeometriaPaginaFotos();
    const auto comparable = [&](const QImage& img) {
      const QImage c =
          img.scaled(g.Bw - 2, g.Bh - 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      return gris ? c.convertToFormat(QImage::Format_Grayscale8) : c;
    };
    std::vector<QImage> originales;
    for (int k = 0; k < expedientes.size(); ++k)
      originales.push_back(comparable(cara(numero - 1 + k)));
    for (int k = 0; k < expedientes.size(); ++k) {
      SCOPED_TRACE(expedientes[k].toStdString());
      ASSERT_EQ(guardadas.count(expedientes[k]), 1u);
      const QImage foto = deFoto(guardadas.at(expedientes[k]));
      ASSERT_EQ(foto.size(), QSize(g.Bw, g.Bh));
      const QImage cortada = foto.copy(0, 0, g.Bw - 2, g.Bh - 2);
      const double propia = diferencia(cortada, originales[size_t(k)]);
      EXPECT_LT(propia, 22) << "caja " << k;
      for (int o = 0; o < int(originales.size()); ++o)
        if (o != k) {
          EXPECT_GT(diferencia(cortada, originales[size_t(o)]), propia + 10) << o;
        }
    }
  }

  // The page as the scanner window leaves it: scanned, written as a bitmap file and read again.
  static QImage escaneada(const QImage& pagina, bool gris, quint32 semilla = 3) {
    QRandomGenerator azar(semilla);
    const QImage img = hojaprueba::escanearEnColor(pagina, QPoint(1, 1), 6, gris, azar);
    QByteArray bmp;
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&b, "BMP"));
    return QImage::fromData(bmp, "BMP");
  }

  static GrupoFotos grupo(const QString& g, const QString& primero) {
    return GrupoFotos{QStringLiteral("D"), QStringLiteral("ESO"), QStringLiteral("1"), g, primero};
  }
};

QStringList etiquetasNumero(const tav::report::Page& pagina) {
  static const QRegularExpression numero(QStringLiteral("^\\d+ - "));
  return pagina.texts().filter(numero);
}

}  // namespace

TEST(PlanHojasFotos, FilasPorHojaSegunLosMargenes) {
  const MedidasMarco m = MedidasHojaFotos();
  // 2 × 7 mm snapped at 96 dpi: 8 and 26 pixels.
  EXPECT_NEAR(m.W, 8 * 25.4 / 96, 1e-9);
  EXPECT_NEAR(m.H, 26 * 25.4 / 96, 1e-9);
  EXPECT_NEAR(m.paso(), m.H + 1.5, 1e-9);
  struct Caso {
    double arriba, abajo;
    int filas;
  };
  // Rows 5·P high (41.9 mm) under a header line P high (8.4 mm).
  const Caso casos[] = {
      {5, 5, 6},
      {10, 10, 6},
      {30, 30, 5},
      {100, 100, 2},
      {130, 130, 0},
      // 257 mm hold 6.1 rows, but not 6 rows and the header line; 297 mm hold 7 rows, but
      // neither with the header line nor for the reader, which cuts six.
      {20, 20, 5},
      {0, 0, 6}};
  for (const Caso& c : casos)
    EXPECT_EQ(FilasPorHoja(pagina(c.arriba, c.abajo), m), c.filas) << c.arriba;
}

TEST(PlanHojasFotos, CadaGrupoEnSusHojasDeTreintaYSeisAlumnos) {
  const std::vector<PupilEntry> alumnos = alumnosDeGrupos({{"A", 40}, {"B", 7}, {"C", 1}});
  DatosHojasFotos d;
  d.Medidas = MedidasHojaFotos();
  d.Alumnos = alumnos;
  d.Plan = PlanPhotoSheets(pagina(5, 5), d.Medidas, alumnos);
  ASSERT_EQ(d.Plan.Q, 6);
  ASSERT_EQ(d.Plan.Hojas.size(), 4u);
  const int esperadas[][3] = {{0, 35, 0}, {36, 39, 0}, {40, 46, 40}, {47, 47, 47}};
  for (size_t h = 0; h < 4; ++h) {
    EXPECT_EQ(d.Plan.Hojas[h].PrimerAlumno, esperadas[h][0]) << h;
    EXPECT_EQ(d.Plan.Hojas[h].UltimoAlumno, esperadas[h][1]) << h;
    EXPECT_EQ(d.Plan.Hojas[h].PrimeroGrupo, esperadas[h][2]) << h;
  }
  // A row of six boxes per printed row: 6 + 1 rows for A, two for the 7 of B, one for C.
  const auto filas = FilasHojasFotos(d);
  QList<int> inicios;
  for (bool hay = filas->first(); hay; hay = filas->next())
    inicios << filas->value(QStringLiteral("FILA")).toInt();
  EXPECT_EQ(inicios, (QList<int>{0, 6, 12, 18, 24, 30, 36, 40, 46, 47}));

  // 296 sheets are printed; one more refuses the whole run rather than leave pupils out.
  std::vector<std::pair<QString, int>> grupos;
  for (int g = 0; g < kMaxHojasFotos; ++g) grupos.push_back({QString::number(g), 1});
  EXPECT_EQ(PlanPhotoSheets(pagina(5, 5), d.Medidas, alumnosDeGrupos(grupos)).Hojas.size(),
            size_t(kMaxHojasFotos));
  grupos.push_back({QStringLiteral("X"), 1});
  const PlanFotos demasiadas = PlanPhotoSheets(pagina(5, 5), d.Medidas, alumnosDeGrupos(grupos));
  EXPECT_TRUE(demasiadas.Demasiadas);
  EXPECT_TRUE(demasiadas.Hojas.empty());
}

// Without a group every group of the course is printed, each from a sheet of its own numbered
// from 1; the 37th pupil of a group starts its second sheet, and a printer's page range picks
// sheets.
TEST_F(HojasFotos, CadaCajaLlevaElNumeroYElNombreDelAlumno) {
  TDM dm(&p.Bases);
  const auto d = preparar(dm, QString());
  const tav::report::Document doc = PaginasHojasFotos(d);
  ASSERT_EQ(doc.pageCount(), 3);
  const auto etiquetas = [](int desde, int hasta, int exped) {
    QStringList out;
    for (int n = desde; n <= hasta; ++n)
      out << QStringLiteral("%1 - APELLIDO%2, ANA").arg(n).arg(exped + n - 1);
    return out;
  };
  EXPECT_EQ(etiquetasNumero(doc.page(0)), etiquetas(1, 36, 1001));
  EXPECT_EQ(etiquetasNumero(doc.page(1)), etiquetas(37, 40, 1001));
  EXPECT_EQ(etiquetasNumero(doc.page(2)), etiquetas(1, 7, 2001));
  EXPECT_TRUE(
      doc.page(2).texts().contains(QStringLiteral("TURNO: D  NIVEL: ESO  CURSO: 1  GRUPO: B")));
  EXPECT_TRUE(doc.page(2).texts().contains(QStringLiteral("APELLIDO2007, ANA")));  // in its box

  // With 20 mm margins a sheet holds five rows: a sixth would spill onto a page of its own.
  dm.Seleccion.Grupo = QStringLiteral("A");
  ASSERT_TRUE(dm.LoadGroupPupils(false));
  const tav::report::Document estrecha = PaginasHojasFotos(PrepararHojasFotos(dm, pagina(20, 20)));
  ASSERT_EQ(estrecha.pageCount(), 2);
  EXPECT_EQ(etiquetasNumero(estrecha.page(1)), etiquetas(31, 40, 1001));

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("rango.pdf"));
  QPrinter impresora(QPrinter::HighResolution);
  impresora.setOutputFormat(QPrinter::PdfFormat);
  impresora.setOutputFileName(pdf);
  tav::report::setUpPrinter(impresora, doc.pageSetup());
  ASSERT_TRUE(tav::report::renderToPrinter(doc, impresora, 2, 2));
  QProcess texto;
  texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(texto.waitForFinished(60000));
  const QString impreso = QString::fromUtf8(texto.readAllStandardOutput());
  EXPECT_EQ(impreso.count(QLatin1Char('\f')), 1);  // one page
  EXPECT_TRUE(impreso.contains(QStringLiteral("37 - APELLIDO1037, ANA")));
  EXPECT_FALSE(impreso.contains(QStringLiteral("1 - APELLIDO1001, ANA")));
}

// Six photographs stuck into a sheet of group B, the seventh box left empty: the six are stored
// (the first over an older photograph), the empty box leaves its pupil's photograph as it was
// and is told; in colour and in grey, through a bitmap file as the scanner window leaves it.
TEST_F(HojasFotos, LasFotosPegadasSeGuardanEnLaFichaDeCadaAlumno) {
  const QStringList seis{"2001", "2002", "2003", "2004", "2005", "2006"};
  for (bool gris : {false, true}) {
    SCOPED_TRACE(gris ? "gris" : "color");
    fotosVacias();
    row(QStringLiteral("FOTOS"), {{"EXPED", "2001"}, {"FOTO", fotoVieja()}}, FolderKind::Photos);
    row(QStringLiteral("FOTOS"), {{"EXPED", "2007"}, {"FOTO", fotoVieja()}}, FolderKind::Photos);
    TDM dm(&p.Bases);
    const auto d = preparar(dm, QStringLiteral("B"));
    const tav::report::Document doc = PaginasHojasFotos(d);
    const QImage pagina = escaneada(conFotos(*d, doc, 0, {0, 1, 2, 3, 4, 5}), gris);
    LecturaDeFotos estado(p.Raiz);
    estado.respuesta = grupo(QStringLiteral("B"), QStringLiteral("1"));
    sink->messages.clear();
    const ResultadoFotos r = ReadPhotoSheet(estado, dm, pagina, SharedSettings{});
    EXPECT_TRUE(r.Leida);
    EXPECT_EQ(r.Grabados, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(r.SinFoto, (std::vector<int>{6}));
    EXPECT_EQ(r.Zonas.size(), 7);
    EXPECT_EQ(expedientesConFoto(), seis + QStringList{"2007"});
    comprobarFotos(seis, 1, gris);
    EXPECT_EQ(fotos().at(QStringLiteral("2007")).toByteArray(), fotoVieja());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("7 - APELLIDO2007, ANA")));
    EXPECT_FALSE(messages()[0].contains(QStringLiteral("6 - APELLIDO2006, ANA")));
  }
  // The pupil record shows what was stored, in its photo box.
  auto tabla = tav::data::openTable(p.Bases, tav::data::kTavFotos, QStringLiteral("FOTOS"),
                                    QStringLiteral("EXPED"));
  ASSERT_FALSE(tav::data::walk(*tabla, QStringLiteral("EXPED"), QStringLiteral("2003")).empty());
  tav::ui::DbImage ficha;
  ficha.setField(tabla.get(), QStringLiteral("FOTO"));
  ASSERT_TRUE(ficha.hasPicture());
  EXPECT_EQ(ficha.picture().size(), QSize(112, 148));
}

// The sheet as it comes out of the printer (the PDF file, rendered at 100 dpi), photographs
// stuck in, reads as the sheet drawn on screen.
TEST_F(HojasFotos, LaHojaImpresaEnPdfSeLeeIgual) {
  TDM dm(&p.Bases);
  const auto d = preparar(dm, QStringLiteral("B"));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("fotos.pdf"));
  QString error;
  ASSERT_TRUE(tav::report::exportPdf(PaginasHojasFotos(d), pdf, &error)) << error.toStdString();
  QProcess proceso;
  proceso.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("fotos"))});
  ASSERT_TRUE(proceso.waitForFinished(60000));
  QImage impresa =
      QImage(dir.filePath(QStringLiteral("fotos.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(impresa.width(), 827);  // A4 at 100 dpi
  pegarFotos(impresa, *d, 0, {0, 1, 2, 3, 4, 5, 6});
  const QString capturas = tavtest::binaryDir() + "/screenshots";
  QDir().mkpath(capturas);
  QFile::remove(capturas + QStringLiteral("/hoja-fotos.pdf"));
  QFile::copy(pdf, capturas + QStringLiteral("/hoja-fotos.pdf"));
  LecturaDeFotos estado(p.Raiz);
  estado.respuesta = grupo(QStringLiteral("B"), QStringLiteral("1"));
  const QImage leida = escaneada(impresa, false);
  const ResultadoFotos r = ReadPhotoSheet(estado, dm, leida, SharedSettings{});
  VistaPagina vista;
  vista.MostrarPagina(leida, r.Zonas);
  vista.Dibujo().save(capturas + QStringLiteral("/hoja-fotos-leida-100dpi.png"));
  EXPECT_EQ(r.Grabados.size(), 7u);
  EXPECT_TRUE(r.SinFoto.empty());
  comprobarFotos({"2001", "2002", "2003", "2004", "2005", "2006", "2007"}, 1, false);
}

// What the user answers for a page decides which pupils get the photographs, or that the page is
// not read.
TEST_F(HojasFotos, ElPrimerAlumnoYElGrupoQueDiceElUsuario) {
  TDM dm(&p.Bases);
  const auto a = preparar(dm, QStringLiteral("A"));
  const QImage segundaDeA = escaneada(conFotos(*a, PaginasHojasFotos(a), 1, {0, 1, 2, 3}), false);
  const auto b = preparar(dm, QStringLiteral("B"));
  const QImage deB = escaneada(conFotos(*b, PaginasHojasFotos(b), 0, {0, 1, 2, 3, 4, 5, 6}), false);
  const QString kTodoB = QStringLiteral("2001 2002 2003 2004 2005 2006 2007");
  const QString kNumero = TextoNumeroPrimerAlumnoIncorrecto();
  struct Caso {
    const char* que;
    std::optional<GrupoFotos> respuesta;
    const QImage* pagina;
    QString guardadas;  // record numbers, blank-separated
    QString aviso;      // part of the one message shown; empty: none
  };
  const Caso casos[] = {
      {"37 de 40: cuatro cajas", grupo("A", "37"), &segundaDeA, "1037 1038 1039 1040", {}},
      {"0: desde el primero", grupo("B", "0"), &deB, kTodoB, {}},
      {"negativo: desde el primero", grupo("B", "-3"), &deB, kTodoB, {}},
      {"con blancos", grupo("B", " 1 "), &deB, kTodoB, {}},
      {"más allá del grupo", grupo("A", "41"), &segundaDeA, {}, "con el número 41"},
      {"no es un número", grupo("B", "1a"), &deB, {}, kNumero},
      {"vacío", grupo("B", ""), &deB, {}, kNumero},
      {"decimal", grupo("B", "1.5"), &deB, {}, kNumero},
      {"sin grupo",
       grupo("", "1"),
       &deB,
       {},
       "Es necesario llenar los campos Nivel, Curso y Grupo."},
      {"cancelar", std::nullopt, &deB, {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    fotosVacias();
    sink->messages.clear();
    LecturaDeFotos estado(p.Raiz);
    estado.respuesta = c.respuesta;
    const ResultadoFotos r = ReadPhotoSheet(estado, dm, *c.pagina, SharedSettings{});
    EXPECT_EQ(estado.dialogos, 1);
    EXPECT_EQ(r.Leida, !c.guardadas.isEmpty());
    EXPECT_EQ(expedientesConFoto().join(' '), c.guardadas);
    if (c.aviso.isEmpty()) {
      EXPECT_TRUE(messages().isEmpty());
    } else {
      ASSERT_EQ(messages().size(), 1);
      EXPECT_TRUE(messages()[0].contains(c.aviso)) << messages()[0].toStdString();
    }
  }
  fotosVacias();
  LecturaDeFotos estado(p.Raiz);
  estado.respuesta = grupo("A", "37");
  ReadPhotoSheet(estado, dm, segundaDeA, SharedSettings{});
  comprobarFotos({"1037", "1038", "1039", "1040"}, 37, false);
}

TEST_F(HojasFotos, LosDialogos) {
  create(QStringLiteral("NIVCUR"));
  row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "1"}});
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  TDM dm(&p.Bases);
  const auto items = [](QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  };

  // The group of a page: the group of the page before is offered, and a first pupil that is not
  // a number keeps the dialog open.
  dm.Seleccion = SheetSelection{"D", "ESO", "1", "B", {}, {}};
  TFormGrupoFot grupoFot(dm, p.Bases, nullptr);
  EXPECT_EQ(grupoFot.windowTitle(), QStringLiteral("Grupo de las fotos"));
  EXPECT_EQ(grupoFot.EditPrimerAlumno->text(), QStringLiteral("1"));
  EXPECT_EQ(grupoFot.CBGrupo->currentText(), QStringLiteral("B"));
  EXPECT_EQ(items(grupoFot.CBGrupo), (QStringList{"A", "B"}));
  grupoFot.EditPrimerAlumno->setText(QStringLiteral("treinta y siete"));
  sink->messages.clear();
  grupoFot.BOK->click();
  EXPECT_NE(grupoFot.result(), QDialog::Accepted);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], TextoNumeroPrimerAlumnoIncorrecto());
  grupoFot.CBGrupo->setEditText(QStringLiteral("A "));
  grupoFot.EditPrimerAlumno->setText(QStringLiteral("37"));
  grupoFot.BOK->click();
  EXPECT_EQ(grupoFot.result(), QDialog::Accepted);
  EXPECT_EQ(grupoFot.Eleccion.Grupo, QStringLiteral("A"));
  EXPECT_EQ(grupoFot.Eleccion.Turno, QStringLiteral("D"));
  EXPECT_EQ(grupoFot.Eleccion.PrimerAlumno, QStringLiteral("37"));

  // The printing dialog: the sheets of the group chosen; a course without subjects prints
  // nothing.
  SharedSettings ajustes;
  TFormHojasFotos hojas(dm, p.Bases, ajustes, nullptr);
  EXPECT_EQ(hojas.windowTitle(), QStringLiteral("Imprimir hojas de fotos para scanner"));
  EXPECT_EQ(items(hojas.CBNiveles), QStringList{"ESO"});
  hojas.EditTurno->setText(QStringLiteral("D"));
  hojas.CBNiveles->setEditText(QStringLiteral("ESO"));
  hojas.CBCurso->setEditText(QStringLiteral("1"));
  hojas.CBGrupo->setEditText(QStringLiteral("A"));
  dm.Seleccion.EvaluacionAnterior = QStringLiteral("1");  // left by an earlier sheet
  const auto d = hojas.PrepararHojas();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Alumnos.size(), 40u);
  EXPECT_EQ(d->Plan.Hojas.size(), 2u);
  EXPECT_TRUE(dm.Seleccion.EvaluacionAnterior.isEmpty());
  hojas.CBCurso->setEditText(QStringLiteral("2"));
  sink->messages.clear();
  EXPECT_FALSE(hojas.PrepararHojas());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("El curso no existe."));
}

// The verbs as Tav32 starts them: the printing dialog, and the reading of the page images left in
// c:\TTEMP with the pass, the group and first pupil answered in the dialog of each page.
TEST_F(HojasFotos, Lumio32pImprimeYLeeLasHojasDeFotos) {
  row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
  bool visto = false;
  lectortest::alAbrirse([&](QWidget* w) {
    auto* f = qobject_cast<TFormHojasFotos*>(w);
    ASSERT_NE(f, nullptr);
    visto = true;
    f->BCancelar->click();
  });
  EXPECT_EQ(EjecutarLumio32p(argumentos({QStringLiteral("FotosImprimir")})), kSalidaCorrecta);
  EXPECT_TRUE(visto);

  // Page 1: group B, answered; page 2: the second sheet of group A, whose dialog is cancelled.
  TDM dm(&p.Bases);
  const auto a = preparar(dm, QStringLiteral("A"));
  const auto b = preparar(dm, QStringLiteral("B"));
  const auto pagina = [&](int n) {
    return p.Raiz.hostPath(QStringLiteral("C:\\TTEMP\\hoja%1.bmp").arg(n),
                           tav::core::InstallRoot::Parents::Create);
  };
  ASSERT_TRUE(escaneada(conFotos(*b, PaginasHojasFotos(b), 0, {0, 1, 2, 3, 4, 5, 6}), false)
                  .save(pagina(1), "BMP"));
  ASSERT_TRUE(
      escaneada(conFotos(*a, PaginasHojasFotos(a), 1, {0, 1, 2, 3}), false).save(pagina(2), "BMP"));
  int dialogos = 0;
  std::function<void(QWidget*)> responder = [&](QWidget* w) {
    auto* f = qobject_cast<TFormGrupoFot*>(w);
    ASSERT_NE(f, nullptr);
    if (++dialogos == 2) {
      f->CBGrupo->setEditText(QStringLiteral("A"));
      f->EditPrimerAlumno->setText(QStringLiteral("37"));
      f->BCancelar->click();
      return;
    }
    f->EditTurno->setText(QStringLiteral("D"));
    f->CBNiveles->setEditText(QStringLiteral("ESO"));
    f->CBCurso->setEditText(QStringLiteral("1"));
    f->CBGrupo->setEditText(QStringLiteral("B"));
    f->BOK->click();
    lectortest::alAbrirse(responder);
  };
  lectortest::alAbrirse(responder);
  const QString pase =
      tav::common::EmitirTestigoLumio(p.PathTerminal, QStringLiteral("FotosLeer"), "SUPERVISOR");
  sink->messages.clear();
  EXPECT_EQ(EjecutarLumio32p(argumentos({QStringLiteral("FotosLeer"), pase})), kSalidaCorrecta);
  EXPECT_EQ(dialogos, 2);
  EXPECT_EQ(expedientesConFoto().join(' '), QStringLiteral("2001 2002 2003 2004 2005 2006 2007"));
  EXPECT_EQ(ini(QStringLiteral("Eval")), QStringLiteral("1"));
  ASSERT_EQ(messages().size(), 1);  // the photographs folder confirmed, nothing else
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Las fotos se grabarán en el directorio:")));
}
