/*
 * Builds grade sheets for tests of the reader: prints them through the report engine, draws marks
 * and scanning defects on the image, and reads it back. A Hoja holds the intended values; informe
 * and paginas turn it into a page, escanear marks and spoils that page, and leer returns what the
 * engine read. Printing and marking share one page setup and one set of measures, which is what
 * puts a mark on its cell. Random values come from one generator passed along, so the order of
 * draws decides the result. Other functions mark pages laid out elsewhere, such as absence sheets.
 */
#include "HojaPrueba.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "reader/HojasFaltas.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/Renderer.h"

using namespace tav::reader;
using namespace tav::report;

namespace hojaprueba {

namespace {

constexpr int kFilasCabecera = 4;  // rows 0 to 3 of the page header

// One character for each promo cell, in cell order: promo = 3 marks the cell printed with D.
const QString kClavesPromo = QStringLiteral("123DGLNS");

// Uses the same setup and measures as informe. If the two differed, marks would fall beside their
// printed cells.
struct Geometria {
  PageSetup pagina = paginaPrueba();
  MedidasMarco m = medidasPrueba();
  // The box of cell column c on pupil row j, in page millimetres.
  QRectF celda(int c, int j) const {
    return QRectF(pagina.margins.left + m.columna(c),
                  pagina.margins.top + (kFilasCabecera + j) * m.paso(), m.W, m.H);
  }
};

}  // namespace

PageSetup paginaPrueba() {
  PageSetup p;
  p.margins = Margins{10, 15, 10, 10};
  return p;
}

MedidasMarco medidasPrueba() { return MedidasMarco::desde(2, 5); }

// The frame and labels are placed now; the digits are written by the beforePrint callbacks,
// because the record number changes with each pupil row.
Report informe(const Hoja& hoja) {
  const MedidasMarco m = medidasPrueba();
  const MarcoHoja marco(m, kUltimaColumna);
  Report r;
  r.name = QStringLiteral("Hoja de prueba");
  r.page = paginaPrueba();
  r.source = QStringLiteral("Alumnos");

  Band cabecera(BandKind::PageHeader, kFilasCabecera * m.paso());
  marco.filaDeCuadros(cabecera, 0);
  std::vector<std::vector<DigitGlyph>> lineas;
  for (int fila = 1; fila < kFilasCabecera; ++fila) {
    marco.cuadrosLaterales(cabecera, m.filaCabecera(fila));
    lineas.push_back(marco.digitos(cabecera, m.filaCabecera(fila), 24));
  }
  CreateSheetLabel(cabecera, QStringLiteral("NOTAS PARA SCANNER"), 1, m.H, 45, m.H);
  CreateSheetLabel(cabecera,
                   QStringLiteral("NIV: %1  CUR: %2  GRU: %3")
                       .arg(hoja.cabecera.nivel, hoja.cabecera.curso, hoja.cabecera.grupo),
                   1, 2 * m.paso(), 45, m.H);
  const CabeceraNotas datos = hoja.cabecera;
  // The callback lives on in the returned report, so it captures copies. References to these
  // locals would dangle by the time layoutReport runs.
  cabecera.beforePrint = [marco, lineas, datos](BandEvent& ev) {
    const MedidasMarco& m = marco.medidas();
    marco.escribir(ev.band, lineas[0], m.filaCabecera(1), datos.digitosLinea1());
    marco.escribir(ev.band, lineas[1], m.filaCabecera(2), datos.digitosLinea2());
    // The class after its subject codes' place, which are zeros: "000000" on an older sheet.
    marco.escribir(ev.band, lineas[2], m.filaCabecera(3),
                   datos.digitosInicioLinea3().leftJustified(24, QLatin1Char('0')));
  };
  r.pageHeader = cabecera;

  Band detalle(BandKind::Detail, m.paso());
  marco.cuadrosLaterales(detalle, 0);
  const std::vector<DigitGlyph> expediente = marco.digitos(detalle, 0, 6);
  CreateSheetLabel(detalle, QStringLiteral("Alumno"), 5, 0, 43, m.H);
  for (int i = 0; i < 6; ++i) {
    marco.casilla(detalle, kColUnica + i, 0, QString::number(i));
    marco.casilla(detalle, kColDoble + i, 0, QString::number(i));
  }
  for (int i = 0; i < 8; ++i) marco.casilla(detalle, kColPromo + i, 0, kClavesPromo.mid(i, 1));
  detalle.beforePrint = [marco, expediente](BandEvent& ev) {
    const int exp = ev.source->value(QStringLiteral("EXPED")).toInt();
    // Zeros fill all six digit places: 1234 is written as 001234.
    marco.escribir(ev.band, expediente, 0, QStringLiteral("%1").arg(exp, 6, 10, QLatin1Char('0')));
  };
  r.detail = detalle;
  return r;
}

// The key "Alumnos" must match the source name set in informe. Rows keep their order, so detail
// row j shows hoja.filas[j], which marking by row number relies on.
Document paginas(const Hoja& hoja) {
  MemoryDataSource alumnos({QStringLiteral("EXPED")});
  for (const Fila& f : hoja.filas) alumnos.addRow({f.expediente});
  return layoutReport(informe(hoja), {{QStringLiteral("Alumnos"), &alumnos}});
}

// Page 0 alone is rendered; pupils that the layout sends to a later page are not in the image.
QImage renderizar(const Hoja& hoja, int dpi) { return renderPageImage(paginas(hoja), 0, dpi); }

Hoja hojaAleatoria(QRandomGenerator& azar, int filas) {
  static const QStringList niveles{QStringLiteral("ESO"), QStringLiteral("BACH"),
                                   QStringLiteral("EPÑ"), QStringLiteral("CFGM")};
  static const QStringList cursos{QStringLiteral("1º"), QStringLiteral("2º"), QStringLiteral("3"),
                                  QStringLiteral("4ª")};
  Hoja h;
  h.cabecera.nivel = niveles[azar.bounded(niveles.size())];
  h.cabecera.curso = cursos[azar.bounded(cursos.size())];
  h.cabecera.total = 1 + azar.bounded(9);
  // Drawn from the total just chosen, so the sheet number lies between 1 and that total.
  h.cabecera.hoja = 1 + azar.bounded(h.cabecera.total);
  h.cabecera.nota1 = azar.bounded(2), h.cabecera.nota2 = azar.bounded(2);
  h.cabecera.nota3 = azar.bounded(2), h.cabecera.observacion = azar.bounded(2);
  h.cabecera.columnas = azar.bounded(16);
  h.cabecera.turno = azar.bounded(2) ? QStringLiteral("D") : QStringLiteral("N");
  h.cabecera.grupo = QString(QChar('A' + azar.bounded(4)));
  for (int j = 0; j < filas; ++j) {
    Fila f;
    f.expediente = azar.bounded(1000000);
    // Gives -1 to 5, where -1 means no mark; promo works the same way, from -1 to 7.
    f.unica = azar.bounded(7) - 1;
    const int marcas = azar.bounded(3);
    if (marcas >= 1) f.doble.push_back(azar.bounded(6));
    if (marcas == 2) {
      // Picks a different second cell without retrying: five values are drawn from, and those at
      // or above the first cell move up by one. With doble[0] = 2, draws 0 to 4 become 0, 1, 3, 4,
      // 5. The pair is not sorted.
      int otra = azar.bounded(5);
      if (otra >= f.doble[0]) ++otra;
      f.doble.push_back(otra);
    }
    f.promo = azar.bounded(9) - 1;
    h.filas.push_back(f);
  }
  return h;
}

namespace {

// A pen mark filling most of the lower half of a cell.
void marcarCelda(QPainter& p, const Geometria& g, int c, int j, QRandomGenerator& azar) {
  const QRectF caja = g.celda(c, j);
  const QRectF abajo(caja.left(), caja.top() + caja.height() / 2, caja.width(), caja.height() / 2);
  // Each side is inset by 8 to 14 percent, so the mark covers 72 to 84 percent of the half cell in
  // each direction. The painter must already be scaled to millimetres.
  const double dx = abajo.width() * (0.08 + 0.06 * azar.generateDouble());
  const double dy = abajo.height() * (0.08 + 0.06 * azar.generateDouble());
  p.fillRect(abajo.adjusted(dx, dy, -dx, -dy), Qt::black);
}

}  // namespace

// A light pencil stroke: seen by the scanner as a scatter of dark dots along it.
void lapiz(QImage& img, const QPainterPath& trazo, double anchoPx, QRandomGenerator& azar) {
  // The stroke goes on a separate mask first, so that the page can be darkened pixel by pixel. The
  // path and width are in pixels, and img must have a 32-bit format, because its rows are written
  // as QRgb.
  QImage mascara(img.size(), QImage::Format_Grayscale8);
  mascara.fill(0);
  {
    QPainter p(&mascara);
    p.setPen(QPen(Qt::white, anchoPx, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(trazo);
  }
  for (int y = 0; y < img.height(); ++y) {
    const uchar* m = mascara.constScanLine(y);
    QRgb* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (m[x] > 128 && azar.bounded(100) < 30) fila[x] = qRgb(40, 40, 40);
  }
}

QImage unBit(const QImage& original) {
  const QImage color = original.convertToFormat(QImage::Format_RGB32);
  QImage mono(color.size(), QImage::Format_Mono);
  // Index 1 is white, so the loop below sets bits for light pixels and leaves dark ones at 0.
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mono.setDotsPerMeterX(color.dotsPerMeterX());
  mono.setDotsPerMeterY(color.dotsPerMeterY());
  for (int y = 0; y < color.height(); ++y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(color.constScanLine(y));
    uchar* dst = mono.scanLine(y);
    // A new QImage has uninitialised pixels, so the whole row, padding included, is cleared before
    // bits are set.
    std::fill(dst, dst + mono.bytesPerLine(), 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 goes to byte 1 with mask 0x20.
    for (int x = 0; x < color.width(); ++x)
      if (qGray(src[x]) >= 128) dst[x >> 3] |= uchar(0x80 >> (x & 7));
  }
  return mono;
}

QRect celdaPx(int c, int j, int dpi) {
  const QRectF mm = Geometria().celda(c, j);
  const auto px = [dpi](double v) { return qRound(v * dpi / 25.4); };
  // A QRect made from two points includes both, hence the minus one: a right edge at 25.4 mm and
  // 300 dpi is 300, and the last pixel inside is 299.
  return QRect(QPoint(px(mm.left()), px(mm.top())), QPoint(px(mm.right()) - 1, px(mm.bottom()) - 1));
}

// One generator seeded from d.semilla serves all the steps, so equal arguments give an equal
// image, and turning on one defect can change the random values of later ones. Rows with a
// crossed-out cell are appended to tachadas, which may be null and is not cleared.
QImage escanear(const Hoja& hoja, int dpi, const Distorsion& d, std::vector<int>* tachadas) {
  QRandomGenerator azar(d.semilla);
  const Geometria g;
  const double escala = dpi / 25.4;
  QImage img = renderizar(hoja, dpi);
  {
    // This painter ends with its block, before lapiz writes the pixels of img directly.
    QPainter p(&img);
    p.scale(escala, escala);
    for (int j = 0; j < int(hoja.filas.size()); ++j) {
      const Fila& f = hoja.filas[size_t(j)];
      if (f.unica >= 0) marcarCelda(p, g, kColUnica + f.unica, j, azar);
      for (int c : f.doble) marcarCelda(p, g, kColDoble + c, j, azar);
      if (f.promo >= 0) marcarCelda(p, g, kColPromo + f.promo, j, azar);
    }
    std::vector<int> conMarca;
    for (int j = 0; j < int(hoja.filas.size()); ++j)
      if (hoja.filas[size_t(j)].unica >= 0) conMarca.push_back(j);
    if (d.marcaTachada && !conMarca.empty()) {
      // A teacher's change of mind: another cell of the single choice marked and crossed out
      // beside the one meant. (A lone mark crossed out reads as a mark: nothing on the page
      // tells a cross over a mark from a mark.)
      const int j = conMarca[size_t(azar.bounded(int(conMarca.size())))];
      const int marcada = hoja.filas[size_t(j)].unica;
      // An offset of 1 to 5 modulo 6 cannot come back to the marked cell: marcada = 4 and a draw
      // of 3 give 8 % 6 = 2.
      const int otra = (marcada + 1 + azar.bounded(5)) % 6;
      marcarCelda(p, g, kColUnica + otra, j, azar);
      const QRectF caja = g.celda(kColUnica + otra, j).adjusted(-0.6, -0.6, 0.6, 0.6);
      p.setPen(QPen(Qt::black, 0.4));
      p.drawLine(caja.topLeft(), caja.bottomRight());
      p.drawLine(caja.topRight(), caja.bottomLeft());
      if (tachadas) tachadas->push_back(j);
    }
    if (d.pliegue) {
      // A crease: a dark line across the whole page, a little slanted, 0.25 mm wide.
      const double y = 40 + azar.bounded(220);
      p.setPen(QPen(QColor(30, 30, 30), 0.25));
      p.drawLine(QPointF(0, y), QPointF(210, y + azar.bounded(7) - 3));
    }
  }
  if (d.lapizSuave) {
    for (int n = 0; n < 3; ++n) {
      // bounded needs a positive limit, so a sheet without pupils uses the place of row 0.
      const int j = azar.bounded(std::max(1, int(hoja.filas.size())));
      const QRectF desde = g.celda(kColUnica + azar.bounded(6), j);
      QPainterPath trazo(QPointF(desde.left(), desde.bottom() - 0.6) * escala);
      trazo.cubicTo(QPointF(desde.left() + 6, desde.top()) * escala,
                    QPointF(desde.left() + 14, desde.bottom()) * escala,
                    QPointF(desde.left() + 26, desde.center().y()) * escala);
      lapiz(img, trazo, 0.5 * escala, azar);
    }
    // and one over the record number of a row
    const int j = azar.bounded(std::max(1, int(hoja.filas.size())));
    const QRectF g1 = g.celda(2, j), g6 = g.celda(12, j);
    QPainterPath trazo(QPointF(g1.left(), g1.center().y()) * escala);
    trazo.lineTo(QPointF(g6.right(), g6.top() + 1) * escala);
    lapiz(img, trazo, 0.5 * escala, azar);
  }
  return escanearPagina(img, d, azar);
}

QImage rellenarHoja(const Document& doc, int pagina, int dpi, const MedidasMarco& m,
                    const std::vector<QPoint>& celdas, QRandomGenerator& azar) {
  QImage img = renderPageImage(doc, pagina, dpi);
  marcarCeldas(img, doc.setup.margins, dpi, m, celdas, azar);
  return img;
}

// Rows count from the top margin, header included, unlike Geometria::celda, which counts from the
// first pupil: on the grade sheet, pupil 0 is row 4 here.
void marcarCeldas(QImage& img, const Margins& mg, int dpi, const MedidasMarco& m,
                  const std::vector<QPoint>& celdas, QRandomGenerator& azar) {
  QPainter p(&img);
  p.scale(dpi / 25.4, dpi / 25.4);
  for (const QPoint& c : celdas) {
    const QRectF abajo(mg.left + m.columna(c.x()), mg.top + c.y() * m.paso() + m.H / 2, m.W,
                       m.H / 2);
    const double dx = abajo.width() * (0.08 + 0.06 * azar.generateDouble());
    const double dy = abajo.height() * (0.08 + 0.06 * azar.generateDouble());
    p.fillRect(abajo.adjusted(dx, dy, -dx, -dy), Qt::black);
  }
}

// Returns cells in the coordinates that marcarCeldas takes. A negative choice, or month 0, leaves
// its group blank.
std::vector<QPoint> celdasFaltas(const RellenoFaltas& r, tav::reader::ModeloFaltas modelo) {
  namespace col = tav::reader::columnas_faltas;
  // September gives (9 + 3) % 12 = 0, January 4 and August 11. The choices of a group lie two
  // columns apart, hence the factor 2.
  std::vector<QPoint> celdas;
  // The month cells run from September.
  if (r.mes > 0) celdas.push_back({col::kMes + 2 * ((r.mes + 3) % 12), 1});
  if (r.tipo >= 0) celdas.push_back({col::kTipo + 2 * r.tipo, 1});
  if (r.quincena >= 0) celdas.push_back({col::kQuincena + 2 * r.quincena, 1});
  if (r.asignatura >= 0) celdas.push_back({col::kAsignatura + 2 * r.asignatura, 3});
  const bool mensual = modelo == tav::reader::ModeloFaltas::Mensual;
  // Each string is one pupil row, and a '1' at position p marks a cell. The monthly model maps p +
  // 1 through ColumnaDiaMensual; otherwise the columns run on from kDias.
  for (size_t j = 0; j < r.marcas.size(); ++j)
    for (int p = 0; p < r.marcas[j].size(); ++p)
      if (r.marcas[j][p] == QLatin1Char('1'))
        celdas.push_back({mensual ? tav::reader::ColumnaDiaMensual(p + 1) : col::kDias + p,
                          tav::reader::kFilasCabeceraFaltas + int(j)});
  return celdas;
}

// Has no random variation, so the caller controls the covered width exactly through fraccion, a
// share of the cell width.
void marcaTenue(QImage& img, const Document& doc, int dpi, const MedidasMarco& m, QPoint celda,
                double fraccion) {
  QPainter p(&img);
  p.scale(dpi / 25.4, dpi / 25.4);
  const Margins& mg = doc.setup.margins;
  p.fillRect(QRectF(mg.left + m.columna(celda.x()) + 0.2,
                    mg.top + celda.y() * m.paso() + m.H / 2 + 0.3, m.W * fraccion, m.H / 2 - 0.6),
             Qt::black);
}

// The order matters: rotation smooths edges into greys, which the one-bit conversion then settles,
// and specks come last so that each stays a single pixel.
QImage escanearPagina(QImage img, const Distorsion& d, QRandomGenerator& azar) {
  if (d.giro != 0) {
    QImage girada(img.size(), QImage::Format_RGB32);
    girada.fill(Qt::white);
    QPainter p(&girada);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Moving the origin to the centre and back turns the page about its middle; areas left
    // uncovered stay white.
    p.translate(img.width() / 2.0, img.height() / 2.0);
    p.rotate(d.giro);
    p.translate(-img.width() / 2.0, -img.height() / 2.0);
    p.drawImage(0, 0, img);
    p.end();
    img = girada;
  }
  QImage mono = unBit(img);
  if (d.motas > 0) {
    const qint64 total = qint64(mono.width()) * mono.height();
    // motas is a fraction of the pixels: 0.001 of a 1000 by 2000 image is 2000 flips. A pixel hit
    // twice returns to its first colour.
    const qint64 cuantas = qint64(double(total) * d.motas);
    for (qint64 i = 0; i < cuantas; ++i) {
      const int x = azar.bounded(mono.width()), y = azar.bounded(mono.height());
      mono.scanLine(y)[x >> 3] ^= uchar(0x80 >> (x & 7));
    }
  }
  return mono;
}

// The size is kept, so a shift cuts the page on one side and leaves a white strip on the other.
QImage escanearEnColor(const QImage& pagina, QPoint desplazamiento, int ruido, bool gris,
                       QRandomGenerator& azar) {
  QImage img(pagina.size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.drawImage(desplazamiento, pagina);
  }
  // Adds noise between -ruido and +ruido: with ruido = 8, a value of 250 and a draw of 16 give
  // 258, clamped to 255. ruido = 0 leaves the value unchanged.
  const auto canal = [&](int v) {
    return std::clamp(v + azar.bounded(2 * ruido + 1) - ruido, 0, 255);
  };
  for (int y = 0; y < img.height(); ++y) {
    auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      fila[x] = qRgb(canal(qRed(fila[x])), canal(qGreen(fila[x])), canal(qBlue(fila[x])));
  }
  return gris ? img.convertToFormat(QImage::Format_Grayscale8) : img;
}

Lectura leer(MotorLectura& motor, const QImage& pagina, int filas) {
  Lectura l;
  motor.setPage(pagina);
  l.resultadoCabecera = LeerCabeceraNotas(motor, l.cabecera);
  // Sized before any early exit, so the result has filas entries even when the header fails or the
  // rows run out.
  l.filas.resize(size_t(filas));
  // One mark row is locked and passed over here; the first pupil is read after the next lock.
  if (l.resultadoCabecera != 0 || !motor.LockNextMarkRow()) return l;
  for (int j = 0; j < filas; ++j) {
    if (!motor.LockNextMarkRow()) break;
    FilaLeida& f = l.filas[size_t(j)];
    motor.OutlineRowMark();
    f.expediente = 0;
    for (int k = 1; k <= 6 && f.expediente != kExpedienteIlegible; ++k) {
      const int d = motor.ReadDigitChecked(k);
      // Digits 0, 0, 1, 2, 3, 4 build 1234. One illegible digit makes the whole number illegible
      // and ends the loop, since adding digits to that marker value would turn it into a false
      // number.
      f.expediente = d == MotorLectura::kIlegible ? kExpedienteIlegible : f.expediente * 10 + d;
    }
    f.unica = motor.ReadMarkChecked(kColUnica, 6, false);
    f.doble = motor.ReadMarkChecked(kColDoble, 6, true);
    f.promo = motor.ReadMarkChecked(kColPromo, 8, false);
  }
  return l;
}

}  // namespace hojaprueba
