/*
 * Lays out the sheet frame as millimetre rectangles in report bands, and turns identity texts into
 * digit groups and back. A glyph has two stages: CreateSegmentGlyph appends seven consecutive
 * elements and keeps the index of the first, and DrawSegmentDigit later moves those same elements
 * through that index. The index also serves a copy of the band, provided nothing is inserted or
 * removed ahead of the glyph. MotorLectura looks for squares, digits and cells where this code
 * puts them, so a change of geometry or digit shape has to be made on both sides.
 */
#include "MarcoHoja.h"

#include <algorithm>
#include <cmath>

#include "AjustesLumio.h"
#include "core/CodePage.h"

namespace tav::reader {

report::PageSetup PaginaDeHojas(const SharedSettings& ajustes) {
  report::PageSetup p;
  p.orientation = report::Orientation::Portrait;
  p.margins = report::Margins{ajustes.MargenIzquierdo, ajustes.MargenSuperior,
                              ajustes.MargenDerecho, ajustes.MargenInferior};
  return p;
}

using report::Band;
using report::Element;

double SnapToEvenPixels(double mm, double pixelesPorMm) {
  // At 4 pixels per mm, 2.3 mm is 9.2 pixels, cut to 9, raised to 10 and returned as 2.5 mm. A
  // length under one pixel becomes 0.
  int pixeles = int(mm * pixelesPorMm);
  if (pixeles % 2 != 0) ++pixeles;
  return pixeles / pixelesPorMm;
}

// Only W and H come from the settings; the gap and the stroke sizes keep their defaults.
// AjustesDeLectura calls this too, so printer and reader work from the same snapped cell.
MedidasMarco MedidasMarco::desde(double anchoMarco, double altoMarco) {
  MedidasMarco m;
  m.W = SnapToEvenPixels(anchoMarco);
  m.H = SnapToEvenPixels(altoMarco);
  return m;
}

Element& CreateSheetLabel(Band& band, const QString& caption, double left, double top,
                          double width, double height) {
  Element e = Element::label(caption, QRectF(left, top, width, height));
  e.wordWrap = false;
  e.stretch = false;
  e.background = QColor();
  return band.add(e);
}

Element& CreateSheetText(Band& band, const QString& caption, double left, double top,
                         double width, double height, double puntos) {
  Element& e = CreateSheetLabel(band, caption, left, top, width, height);
  e.font.family = QStringLiteral("Arial");
  e.font.size = puntos;
  return e;
}

Element& CreateSheetShape(Band& band, ShapeKind kind, int penPixels, double left, double top,
                          double width, double height) {
  // Pixels of the printer: an outlined box is a hairline on paper, not a stroke of the screen's
  // size, so that an empty mark cell stays nearly white to the engine.
  const double pen = penPixels * 25.4 / report::kPrinterDpi;
  // A line runs through the middle of its box: top 10 and height 4 put a horizontal one at 12.
  switch (kind) {
    case ShapeKind::HorizontalLine:
      return band.add(Element::line(QRectF(left, top + height / 2, width, 0), pen));
    case ShapeKind::VerticalLine:
      return band.add(Element::line(QRectF(left + width / 2, top, 0, height), pen));
    case ShapeKind::Rectangle:
      break;
  }
  return band.add(Element::rectangle(QRectF(left, top, width, height), pen));
}

void PlaceSheetShape(Element& shape, double left, double top, double width, double height) {
  shape.rect = QRectF(left, top, width, height);
}

namespace {

// Offsets from DigitGlyph::primero, in painting order: the masks must come after the block and the
// dots after the masks. A piece added here needs kPiezas raised as well.
enum Pieza { Bloque, Mascara1, Mascara2, PuntoSI, PuntoII, PuntoSD, PuntoID };
// Side of a corner dot in millimetres. celdaEnBlanco wants a tenth of each corner area dark, so
// smaller dots can make an empty place unreadable.
constexpr double kPunto = 0.5;

// The dots lie inside the cell and are painted last, so they show even where a mask covers the
// corner: a 1 keeps its two left dots. This gives the reader's edge searches the full cell
// whatever the digit.
void ponerPuntos(Band& band, int primero, double x, double y, double wg, double hg) {
  PlaceSheetShape(band.elements[size_t(primero + PuntoSI)], x, y, kPunto, kPunto);
  PlaceSheetShape(band.elements[size_t(primero + PuntoII)], x, y + hg - kPunto, kPunto, kPunto);
  PlaceSheetShape(band.elements[size_t(primero + PuntoSD)], x + wg - kPunto, y, kPunto, kPunto);
  PlaceSheetShape(band.elements[size_t(primero + PuntoID)], x + wg - kPunto, y + hg - kPunto,
                  kPunto, kPunto);
}

}  // namespace

DigitGlyph CreateSegmentGlyph(Band& band, double x, double y, double wg, double hg) {
  DigitGlyph g{int(band.elements.size())};
  for (int i = 0; i < DigitGlyph::kPiezas; ++i) {
    // Every piece starts at full cell size, so the white masks hide the whole block until a digit
    // is drawn.
    Element& e = CreateSheetShape(band, ShapeKind::Rectangle, 1, x, y, wg, hg);
    const bool mascara = i == Mascara1 || i == Mascara2;
    e.fill = mascara ? QColor(Qt::white) : QColor(Qt::black);
    // The outline takes the fill's colour, so that a mask has no dark border that could pass for a
    // stroke.
    e.color = e.fill;
  }
  ponerPuntos(band, g.primero, x, y, wg, hg);
  return g;
}

void DrawSegmentDigit(Band& band, const DigitGlyph& glyph, QChar caracter, double x, double y,
                      double wg, double hg, double s, double t) {
  Element& bloque = band.elements[size_t(glyph.primero + Bloque)];
  const QRectF actual = bloque.rect;
  // Since −1 means "keep", a real position of −1 mm cannot be asked for.
  if (x == -1) x = actual.left();
  if (y == -1) y = actual.top();
  if (wg == -1) wg = actual.width();
  if (hg == -1) hg = actual.height();
  if (s == -1) s = 2 / kPixelesPorMm;
  if (t == -1) t = 1 / kPixelesPorMm;
  PlaceSheetShape(bloque, x, y, wg, hg);

  // The two masks of each digit: what they leave black are its segments, s thick, the middle
  // bar centred on y + h. Masks reaching t beyond the block take its edge away there.
  const double h = hg / 2;
  // Example with x = y = 0, wg 2, hg 5, s 0.5 and t 0.25: for a 2, arribaIzq whitens x −0.25 to
  // 1.5 and y 0.5 to 2.25, and abajoDer x 0.5 to 2.25 and y 2.75 to 4.5. Black remain the three
  // bars, the upper right stroke and the lower left one.
  const QRectF hueco(x + s, y + s, wg - 2 * s, hg - 2 * s);
  const QRectF izquierdaEntera(x - t, y - t, wg - s + t, hg + 2 * t);
  const QRectF arribaIzq(x - t, y + s, wg - s + t, h - 1.5 * s);
  const QRectF arribaDer(x + s, y + s, wg - s + t, h - 1.5 * s);
  const QRectF arribaAbierta(x + s, y - t, wg - s + t, h - s / 2 + t);
  const QRectF arribaHueco(x + s, y + s, wg - 2 * s, h - 1.5 * s);
  const QRectF abajoIzq(x - t, y + h + s / 2, wg - s + t, h - 1.5 * s);
  const QRectF abajoDer(x + s, y + h + s / 2, wg - s + t, h - 1.5 * s);
  const QRectF abajoAbiertaIzq(x - t, y + h + s / 2, wg - s + t, h - s / 2 + t);
  const QRectF abajoHueco(x + s, y + h + s / 2, wg - 2 * s, h - 1.5 * s);
  std::optional<std::pair<QRectF, QRectF>> mascaras;
  switch (caracter.unicode()) {
    // Where one rectangle is enough, both masks get it; a second mask left at its old place could
    // hide a segment.
    case '0': mascaras = {hueco, hueco}; break;
    case '1': mascaras = {izquierdaEntera, izquierdaEntera}; break;
    case '2': mascaras = {arribaIzq, abajoDer}; break;
    case '3': mascaras = {arribaIzq, abajoIzq}; break;
    case '4': mascaras = {arribaAbierta, abajoAbiertaIzq}; break;
    case '5': mascaras = {arribaDer, abajoIzq}; break;
    // The 6 has no top bar and the 9 no bottom bar, as InitDigitPatterns expects; shapes and
    // patterns must change together.
    case '6': mascaras = {arribaAbierta, abajoHueco}; break;
    case '7': {
      const QRectF r(x - t, y + s, wg - s + t, hg - s + t);
      mascaras = {r, r};
      break;
    }
    case '8': mascaras = {arribaHueco, abajoHueco}; break;
    case '9': mascaras = {arribaHueco, abajoAbiertaIzq}; break;
    default: break;
  }
  if (mascaras) {
    band.elements[size_t(glyph.primero + Mascara1)].rect = mascaras->first;
    band.elements[size_t(glyph.primero + Mascara2)].rect = mascaras->second;
  }
  ponerPuntos(band, glyph.primero, x, y, wg, hg);
}

void MarcoHoja::filaDeCuadros(Band& band, double top) const {
  // Odd columns stay white, so neighbouring squares are two columns apart and the engine finds
  // column c at c * p_ / 2. An ultima_ of 40 gives 21 squares.
  for (int c = 0; c <= ultima_; c += 2) {
    Element& e = CreateSheetShape(band, ShapeKind::Rectangle, 6, m_.columna(c), top, m_.W, m_.H);
    e.fill = Qt::black;
  }
}

void MarcoHoja::cuadrosLaterales(Band& band, double top) const {
  // LockNextMarkRow finds each later row by these two squares alone.
  for (int c : {0, ultima_}) {
    Element& e = CreateSheetShape(band, ShapeKind::Rectangle, 6, m_.columna(c), top, m_.W, m_.H);
    e.fill = Qt::black;
  }
}

std::vector<DigitGlyph> MarcoHoja::digitos(Band& band, double top, int count) const {
  std::vector<DigitGlyph> glyphs;
  for (int k = 1; k <= count; ++k)
    glyphs.push_back(CreateSegmentGlyph(band, m_.columna(2 * k), top, m_.W, m_.H));
  return glyphs;
}

void MarcoHoja::escribir(Band& band, const std::vector<DigitGlyph>& glyphs, double top,
                         const QString& texto) const {
  // Stops at the shorter of the two: "12345" in three glyphs shows 123, while "12" leaves the
  // third glyph as it was.
  for (size_t k = 0; k < glyphs.size() && k < size_t(texto.size()); ++k)
    DrawSegmentDigit(band, glyphs[k], texto[qsizetype(k)], m_.columna(2 * int(k + 1)), top,
                     m_.W, m_.H, m_.p2, m_.p1);
}

void MarcoHoja::casilla(Band& band, int c, double top, const QString& clave) const {
  const double x = m_.columna(c);
  CreateSheetShape(band, ShapeKind::Rectangle, 1, x, top, m_.W, m_.H / 2);
  CreateSheetShape(band, ShapeKind::Rectangle, 1, x, top + m_.H / 2, m_.W, m_.H / 2);
  if (clave.isEmpty()) return;
  // The key has to stay in the upper half, because MeasureCellFill counts the dark pixels below
  // the middle and would take print there for a pen mark.
  Element& e = CreateSheetLabel(band, clave, x, top, m_.W, m_.H / 2);
  e.font.size = 5;
  e.align = report::HAlign::Center;
  e.valign = report::VAlign::Top;
}

QString DigitosDeTexto(const QString& texto, int caracteres) {
  const QByteArray bytes = core::encode(core::CodePage::Cp1252, texto);
  QString out;
  // The result has exactly 3 * caracteres digits: longer texts are cut and shorter ones padded
  // with 000. "1A" in three characters gives "049065000".
  for (int i = 0; i < caracteres; ++i) {
    const int code = i < bytes.size() ? int(static_cast<unsigned char>(bytes[i])) : 0;
    out += QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
  }
  return out;
}

std::optional<QString> TextoDeDigitos(const std::vector<int>& digitos) {
  QByteArray bytes;
  // One or two digits left over after the last full group are ignored.
  for (size_t i = 0; i + 2 < digitos.size(); i += 3) {
    int code = 0;
    for (size_t j = i; j < i + 3; ++j) {
      if (digitos[j] < 0 || digitos[j] > 9) return std::nullopt;
      code = code * 10 + digitos[j];
    }
    if (code > 255) return std::nullopt;
    // Groups after the 000 are not looked at, so an unreadable digit there does no harm.
    if (code == 0) break;
    bytes += char(code);
  }
  QString texto = core::decode(core::CodePage::Cp1252, bytes);
  while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
  return texto;
}

// General observations win when both flags are set, and k must not be 0 when either is. With
// observations, a k of 4 gives 12 columns, a k of 3 gives 17 cut to 15, and a k above 51 gives 0.
int ColumnasPorHoja(int pedidas, int cmax, int k, bool observacionesGenerales,
                    bool comentariosGenerales) {
  int c;
  if (observacionesGenerales)
    c = 51 / k;
  else if (comentariosGenerales)
    c = 42 / k;
  else
    c = pedidas >= 1 && pedidas <= cmax ? pedidas : cmax;
  return std::clamp(c, 0, kMaxColumnasHoja);
}

}  // namespace tav::reader
