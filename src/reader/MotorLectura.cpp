#include "MotorLectura.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tav::reader {

namespace {

// How sure a checked read must be: a segment or a hole counts as black above kLleno and as
// white below kVacio; between the two it is a smudge, and the cell is unreadable.
constexpr double kLleno = 0.6;
constexpr double kVacio = 0.2;

// A mark cell whose fill lies this many points under the least fill is neither marked nor
// empty for a checked read.
constexpr int kMargenDuda = 15;

// Two edge candidates into one edge (see LocateDigitCell); false when neither was found.
bool combinar(int a, int b, int& v) {
  if (a == -1 && b == -1) return false;
  if (a > 0 && b > 0)
    v = (a + b) / 2;
  else if (a > 0)
    v = a;
  else if (b > 0)
    v = b;
  return true;
}

}  // namespace

MotorLectura::MotorLectura(const AjustesMotor& ajustes) : ajustes_(ajustes) {}

const std::array<DigitPattern, 10>& MotorLectura::InitDigitPatterns() {
  static const std::array<DigitPattern, 10> tabla{{
      {"010101000101010", '0'},
      {"000001000001000", '1'},
      {"010001010100010", '2'},
      {"010001010001010", '3'},
      {"000100010001000", '4'},
      {"010100010001010", '5'},
      {"000100010101010", '6'},
      {"010001000001000", '7'},
      {"010101010101010", '8'},
      {"010101010001000", '9'},
  }};
  return tabla;
}

int MotorLectura::RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }

void MotorLectura::setPage(const QImage& page) {
  // Only pure black is dark. A one-bit or indexed page is read through its colour table, any
  // other kind as 32-bit colour, so that a test is one memory read whatever the scanner gave.
  indiceOscuro_.fill(false);
  switch (page.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
      page_ = page;
      formato_ = page.format() == QImage::Format_Mono      ? Formato::Indexado1Msb
                 : page.format() == QImage::Format_MonoLSB ? Formato::Indexado1Lsb
                                                           : Formato::Indexado8;
      const QList<QRgb> colores = page.colorTable();
      for (int i = 0; i < colores.size() && i < 256; ++i)
        indiceOscuro_[size_t(i)] = (colores[i] & 0xFFFFFF) == 0;
      break;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      page_ = page;
      formato_ = Formato::Rgb32;
      break;
    default:
      page_ = page.convertToFormat(QImage::Format_RGB32);
      formato_ = Formato::Rgb32;
      break;
  }
  anchoImagen_ = page_.width();
  wp_ = page_.width();
  hp_ = page_.height();
  bytesPorFila_ = (wp_ + 7) / 8;
  sondas_.clear();
}

bool MotorLectura::IsWhitePixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= anchoImagen_ || y >= hp_) return true;
  const uchar* fila = page_.constScanLine(y);
  switch (formato_) {
    case Formato::Indexado1Msb:
      return !indiceOscuro_[(fila[x >> 3] >> (7 - (x & 7))) & 1];
    case Formato::Indexado1Lsb:
      return !indiceOscuro_[(fila[x >> 3] >> (x & 7)) & 1];
    case Formato::Indexado8:
      return !indiceOscuro_[fila[x]];
    case Formato::Rgb32:
      break;
  }
  return (reinterpret_cast<const QRgb*>(fila)[x] & 0xFFFFFF) != 0;
}

int MotorLectura::FindMarkTop(int y0, int y1, int x0, int x1) const {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (dark(x, y) && dark(x, y + 1) && dark(x, y + 2)) return y - 1;
  return -1;
}

int MotorLectura::FindMarkBottom(int y0, int y1, int x0, int x1) const {
  for (int y = y0; y <= y1; ++y) {
    bool blancas = true;
    for (int x = x0; x <= x1 && blancas; ++x)
      blancas = !dark(x, y) && !dark(x, y + 1) && !dark(x, y + 2);
    if (blancas) return y;
  }
  return -1;
}

int MotorLectura::FindMarkLeft(int x0, int x1, int y0, int y1) const {
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y)
      if (dark(x, y) && dark(x + 1, y) && dark(x + 2, y)) return x;
  return -1;
}

int MotorLectura::FindMarkRight(int x0, int x1, int y0, int y1) const {
  for (int x = x0; x >= x1; --x)
    for (int y = y0; y <= y1; ++y)
      if (dark(x, y) && dark(x - 1, y) && dark(x - 2, y)) return x;
  return -1;
}

int MotorLectura::FindMarkEnd(int x0, int x1, int y0, int y1) const {
  for (int x = x0; x <= x1; ++x) {
    bool oscura = false;
    for (int y = y0; y <= y1 && !oscura; ++y) oscura = dark(x, y);
    if (oscura) continue;
    if (x == x0 || dark(x, y1 + 1) || dark(x, y1 + 2)) return -1;
    return x;
  }
  return -1;
}

void MotorLectura::DrawProbeRect(int l, int t, int r, int b, int n) {
  sondas_.push_back({QRect(QPoint(l, t), QPoint(r, b)), n});
}

QImage MotorLectura::DrawProbes(const QImage& page, const std::vector<Sonda>& sondas) {
  QImage vista = page.convertToFormat(QImage::Format_RGB32);
  QPainter p(&vista);
  p.setPen(QPen(QColor(255, 0, 0), 1, Qt::SolidLine));
  p.setBrush(Qt::NoBrush);
  QFont fuente(QStringLiteral("Arial"));
  fuente.setPointSize(7);
  p.setFont(fuente);
  for (const Sonda& s : sondas) {
    p.drawRect(s.rect);
    if (s.numero > 0)
      p.drawText(s.rect.topLeft() + QPoint(1, 1 + p.fontMetrics().ascent()),
                 QString::number(s.numero));
  }
  return vista;
}

std::pair<int, int> MotorLectura::RowLinesAt(int x) const {
  const auto enRecta = [x](int x0, int y0, int x1, int y1) {
    if (x1 == x0) return double(y0);
    return y0 + double(x - x0) * (y1 - y0) / double(x1 - x0);
  };
  return {int(enRecta(f_.LTx, f_.LTy, f_.RTx, f_.RTy)),
          int(enRecta(f_.LBx, f_.LBy, f_.RBx, f_.RBy))};
}

int MotorLectura::LocateSheetFrame() {
  mL_ = ajustes_.margenIzquierdo;
  mR_ = ajustes_.margenDerecho;
  mT_ = ajustes_.margenSuperior;
  mB_ = ajustes_.margenInferior;
  const int XL = int(mL_), YT = int(mT_), YB = int(hp_ - mB_);
  int XR = int(wp_ - mR_);
  DrawProbeRect(XL, YT, XR, YB);

  // A dark band along the right edge (the scanner's lid) starts before anything else: the page
  // is taken to end there.
  const int h = FindMarkLeft(XL, XR, YT, 400);
  if (h > 2 * wp_ / 3) {
    wp_ = h;
    XR = int(wp_ - mR_);
  }
  RowFrame& f = f_;
  if ((f.LTy = FindMarkTop(YT, 400, XL, XR)) == -1) return 0;
  if ((f.LTx = FindMarkLeft(XL, XR, f.LTy, f.LTy + 15)) == -1) return 0;
  if ((f.RTx = FindMarkRight(XR, f.LTx, f.LTy, f.LTy + 15)) == -1) return 0;
  if ((f.LTy = FindMarkTop(YT, 400, f.LTx, f.LTx + 30)) == -1) return 0;
  if ((f.RTy = FindMarkTop(YT, 400, f.RTx - 30, f.RTx)) == -1) return 0;
  if ((f.LBy = FindMarkBottom(f.LTy + 1, YB, f.LTx, f.LTx + 30)) == -1) return 0;
  if ((f.RBy = FindMarkBottom(f.RTy + 1, YB, f.RTx - 30, f.RTx)) == -1) return 0;
  if ((f.LBx = FindMarkLeft(f.LTx - 15, XR, f.LBy - 15, f.LBy)) == -1) return 0;
  if ((f.RBx = FindMarkRight(XR, XL, f.RBy - 15, f.RBy)) == -1) return 0;

  // The first square.
  int L = (f.LTx + f.LBx) / 2 + 1;
  const int e0 = FindMarkEnd(L + 1, f.RTx, f.LTy, f.LBy);
  if (e0 == -1) return 0;
  int R = e0 - 1;
  int T = FindMarkTop(f.LTy, f.LBy, L, R);
  if (T == -1) return 0;
  T += 1;
  int B = FindMarkBottom(T + 1, f.LBy, L, R);
  if (B == -1) return 0;
  B -= 1;
  l_ = L, t_ = T, r_ = R, b_ = B;
  DrawProbeRect(L, T, R, B);

  // Along the row, square by square, following the row's slope.
  long sumaW = 0, sumaH = 0;
  int n = 0;
  std::vector<int> izquierdas{L}, anchos{R - L};
  auto [t, b] = RowLinesAt(R + 5);
  L = FindMarkLeft(R + 2, XR, t, b);
  while (L != -1) {
    const int e = FindMarkEnd(L, XR, t, b);
    if (e == -1) return 0;
    R = e - 1;
    T = t + 1;
    B = b - 1;
    std::tie(t, b) = RowLinesAt(R + 5);
    sumaW += R - L;
    sumaH += B - T;
    ++n;
    izquierdas.push_back(L);
    anchos.push_back(R - L);
    l_ = L, t_ = T, r_ = R, b_ = B;
    DrawProbeRect(L, T, R, B);
    L = FindMarkLeft(R + 2, XR, t, b);
  }
  // A row with no square after the first is no frame.
  if (n == 0) return 0;
  sw_ = RoundHalfUp(double(sumaW) / n);
  sh_ = RoundHalfUp(double(sumaH) / n);
  n_ = n + 1;
  p_ = double((f.RTx - 1) - (f.LTx + 1) - sw_) / (n_ - 1);

  // The squares of a printed frame are alike and evenly spaced; a stroke or a fold taken for a
  // square would shift every column read after it, so such a row is no frame either.
  for (size_t i = 0; i < izquierdas.size(); ++i) {
    if (std::abs(anchos[i] - sw_) > std::max(2, sw_ / 3)) return 0;
    const double esperada = izquierdas[0] + double(i) * p_;
    if (std::abs(izquierdas[i] - esperada) > std::max(2.0, p_ / 6)) return 0;
  }
  return 1;
}

bool MotorLectura::filaPlausible() const {
  // A row is as high as the header squares (plus the white row each side), within a third.
  const int esperada = sh_ + 2, tolerancia = std::max(3, sh_ / 3);
  return std::abs((f_.LBy - f_.LTy) - esperada) <= tolerancia &&
         std::abs((f_.RBy - f_.RTy) - esperada) <= tolerancia;
}

int MotorLectura::LockNextMarkRow() {
  const int XR = int(wp_ - mR_), YB = int(hp_ - mB_);
  RowFrame& f = f_;
  if ((f.LTy = FindMarkTop(f.LBy + 2, YB, f.LBx, f.LBx + 20)) == -1) return 0;
  if ((f.LBy = FindMarkBottom(f.LTy + 1, YB, f.LBx, f.LBx + 20)) == -1) return 0;
  if ((f.LTx = FindMarkLeft(f.LTx - 10, XR, f.LTy, f.LTy + 15)) == -1) return 0;
  if ((f.LBx = FindMarkLeft(f.LBx - 10, XR, f.LBy - 15, f.LBy)) == -1) return 0;
  if ((f.RTy = FindMarkTop(f.RBy + 2, YB, f.RBx - 20, f.RBx)) == -1) return 0;
  if ((f.RBy = FindMarkBottom(f.RTy + 1, YB, f.RBx - 20, f.RBx)) == -1) return 0;
  if ((f.RTx = FindMarkRight(f.RTx + 10, 5, f.RTy, f.RTy + 15)) == -1) return 0;
  if ((f.RBx = FindMarkRight(f.RBx + 10, 5, f.RBy - 15, f.RBy)) == -1) return 0;
  p_ = double((f.RTx - 1) - (f.LTx + 1) - sw_) / (n_ - 1);
  // A stroke between two rows taken for a row would have every cell read off its place.
  return filaPlausible() ? 1 : 0;
}

int MotorLectura::OutlineRowMark() {
  l_ = (f_.LTx + f_.LBx) / 2 - 1;
  t_ = f_.LTy;
  r_ = f_.LTx + sw_ + 1;
  b_ = f_.LBy;
  DrawProbeRect(l_, t_, r_, b_);
  return 1;
}

int MotorLectura::LocateDigitCell(int c, int span) {
  const double d = (p_ - sw_) / 2;
  int L = RoundHalfUp(c * p_ / 2) + (f_.LTx + f_.LBx) / 2 + 1;
  int R = int(L + span * p_ / 2);
  const auto [T0, B0] = RowLinesAt(R + sw_ / 2);
  int T = T0, B = B0;
  const int m = (T0 + B0) / 2;
  bool bien = combinar(FindMarkLeft(int(L - d), int(L + d), T0, m),
                       FindMarkLeft(int(L - d), int(L + d), m, B0), L);
  bien = combinar(FindMarkTop(T - 5, T + 5, L, L + sw_ / 2),
                  FindMarkTop(T - 5, T + 5, L + sw_ / 2, R), T) && bien;
  bien = combinar(FindMarkRight(int(R + d), int(R - d), T0, m),
                  FindMarkRight(int(R + d), int(R - d), m, B0), R) && bien;
  const int v = FindMarkBottom(B - 5, B + 5, L, R);
  if (v != -1)
    B = v;
  else
    bien = false;
  l_ = L, t_ = T, r_ = R, b_ = B;
  DrawProbeRect(L, T, R, B);
  return bien ? 1 : 0;
}

int MotorLectura::LocateMarkCells(int c, int n) {
  l_ = RoundHalfUp(c * p_ / 2) + (f_.LTx + f_.LBx) / 2 + 1;
  r_ = int(l_ + n * p_ / 2);
  t_ = (f_.LTy + f_.RTy) / 2;
  b_ = (f_.LBy + f_.RBy) / 2;
  DrawProbeRect(l_, t_, r_, b_);
  return 1;
}

char MotorLectura::ProbeHorizontalSegment(int x0, int x1, int y0, int y1) const {
  const auto columnaBlanca = [&](int x) {
    for (int y = y0; y < y1; ++y)
      if (dark(x, y)) return false;
    return true;
  };
  for (int x = x0; x < x1; ++x)
    if (columnaBlanca(x) && columnaBlanca(x + 1)) return '0';
  return '1';
}

char MotorLectura::ProbeVerticalSegment(int x0, int x1, int y0, int y1) const {
  const auto filaBlanca = [&](int y) {
    for (int x = x0; x < x1; ++x)
      if (dark(x, y)) return false;
    return true;
  };
  for (int y = y0; y < y1; ++y)
    if (filaBlanca(y) && filaBlanca(y + 1)) return '0';
  return '1';
}

void MotorLectura::DecodeSegments(int l, int t, int r, int b) {
  const int L = l + 1, T = t + 1, R = r - 1, B = b - 1;
  const int w = R - L, h = B - T;
  const int qw = RoundHalfUp(w / 4.0), hw = RoundHalfUp(w / 2.0);
  const int eh = RoundHalfUp(h / 8.0), qh = RoundHalfUp(h / 4.0);
  segmentos_.fill(QLatin1Char('0'), 15);
  const auto barra = [&](int pos, int yc) {
    const int y0 = yc - eh / 2;
    segmentos_[pos] = QLatin1Char(ProbeHorizontalSegment(L + qw, L + qw + hw, y0, y0 + eh));
  };
  barra(1, T);
  barra(7, T + h / 2);
  barra(13, B);
  const auto vertical = [&](int pos, int yv, int xc) {
    const int x0 = xc - qw / 2;
    segmentos_[pos] = QLatin1Char(ProbeVerticalSegment(x0, x0 + qw, yv, yv + qh));
  };
  vertical(3, T + eh, L);
  vertical(5, T + eh, R);
  vertical(9, T + h / 2 + eh, L);
  vertical(11, T + h / 2 + eh, R);
}

char MotorLectura::MatchDigitPattern() const {
  const QByteArray s = segmentos_.toLatin1();
  for (const DigitPattern& p : InitDigitPatterns())
    if (s == p.segmentos) return p.digito;
  if (s.count('0') == 15) return '0';
  return char(64);
}

int MotorLectura::ReadDigitCell(int k) {
  LocateDigitCell(2 * k, 1);
  DecodeSegments(l_, t_, r_, b_);
  return MatchDigitPattern() - '0';
}

double MotorLectura::fraccionOscura(double x0, double y0, double x1, double y1) const {
  // A range narrower than a pixel is the pixel it lies in.
  int xa = int(std::ceil(x0)), xb = int(std::floor(x1));
  int ya = int(std::ceil(y0)), yb = int(std::floor(y1));
  if (xb < xa) xa = xb = int(std::floor((x0 + x1) / 2 + 0.5));
  if (yb < ya) ya = yb = int(std::floor((y0 + y1) / 2 + 0.5));
  int oscuros = 0;
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) oscuros += dark(x, y) ? 1 : 0;
  return double(oscuros) / double((xb - xa + 1) * (yb - ya + 1));
}

int MotorLectura::ReadDigitChecked(int k) {
  const int valor = ReadDigitCell(k);
  if (valor < 0 || valor > 9) return kIlegible;
  // The glyph as found: its first and last dark columns and rows, in pixel indexes.
  const double x0 = l_, x1 = r_, y0 = t_ + 1, y1 = b_ - 1;
  const double w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (w < 4 || h < 8 || sw_ <= 0) return kIlegible;
  const double s = w * ajustes_.trazo / ajustes_.anchoCelda;
  // Each stroke is looked at along its middle line only (a scanned edge moves by a pixel), and
  // away from the corners where two strokes and the corner dots meet.
  const double g = std::max(0.0, s * 0.2);
  const double arriba = y0 + (s - 1) / 2, medio = y0 + h / 2 - 0.5, abajo = y1 - (s - 1) / 2;
  const double izquierda = x0 + (s - 1) / 2, derecha = x1 - (s - 1) / 2;
  const double xi0 = x0 + s + 1, xi1 = x1 - s - 1;
  const double yArriba0 = y0 + s + 1, yArriba1 = y0 + h / 2 - s / 2 - 1.5;
  const double yAbajo0 = y0 + h / 2 + s / 2 + 1, yAbajo1 = y1 - s - 1;
  const double fr[7] = {
      fraccionOscura(xi0, arriba - g, xi1, arriba + g),                // top
      fraccionOscura(izquierda - g, yArriba0, izquierda + g, yArriba1),  // upper left
      fraccionOscura(derecha - g, yArriba0, derecha + g, yArriba1),      // upper right
      fraccionOscura(xi0, medio - g, xi1, medio + g),                    // middle
      fraccionOscura(izquierda - g, yAbajo0, izquierda + g, yAbajo1),    // lower left
      fraccionOscura(derecha - g, yAbajo0, derecha + g, yAbajo1),        // lower right
      fraccionOscura(xi0, abajo - g, xi1, abajo + g),                    // bottom
  };
  static constexpr int kPosicion[7] = {1, 3, 5, 7, 9, 11, 13};
  // A glyph never drawn (corner dots only) is the printed 0 of an empty place.
  const bool enBlanco = !SegmentString().contains(QLatin1Char('1'));
  const char* patron = enBlanco ? "000000000000000" : InitDigitPatterns()[size_t(valor)].segmentos;
  for (int i = 0; i < 7; ++i) {
    const bool negro = patron[kPosicion[i]] == '1';
    if (negro ? fr[i] < kLleno : fr[i] > kVacio) return kIlegible;
  }
  // The two holes of the glyph are white in every digit.
  if (fraccionOscura(xi0 + 1, yArriba0 + 1, xi1 - 1, yArriba1 - 1) > kVacio ||
      fraccionOscura(xi0 + 1, yAbajo0 + 1, xi1 - 1, yAbajo1 - 1) > kVacio)
    return kIlegible;
  return valor;
}

std::vector<int> MotorLectura::MeasureCellFill(int c, int n) {
  LocateMarkCells(c, n);
  std::vector<int> valores(size_t(std::max(n, 0)), 0);
  if (n <= 0) return valores;
  const double cw = p_ / 2;
  const int L = l_;
  // Each cell is measured between the row's own lines at its middle, so that a skewed page is
  // read in the lower half of every cell, not only in those near the middle of the row.
  for (int i = 0; i < n; ++i) {
    const int xs = int(L + i * cw), xe = int(L + (i + 1) * cw - 1);
    const auto [T, B] = RowLinesAt((xs + xe) / 2);
    const int ys = (B - T) / 2 + T + 1;
    const int area = ((r_ - l_) / n - 1) * ((B - T) / 2 - 1);
    if (area <= 0) continue;
    int oscuros = 0;
    for (int y = ys; y < B; ++y)
      for (int x = xs; x < xe; ++x) oscuros += dark(x, y) ? 1 : 0;
    valores[size_t(i)] = oscuros * 100 / area;
    if (valores[size_t(i)] > 0) DrawProbeRect(xs, ys, xe, B, valores[size_t(i)]);
  }
  return valores;
}

int MotorLectura::ReadMarkChoice(int c, int n, bool doble) {
  std::vector<int> v = MeasureCellFill(c, n);
  for (int& x : v)
    if (x < ajustes_.rellenoMinimo) x = 0;
  int i1 = -1;
  for (int i = 0; i < n; ++i)
    if (v[size_t(i)] > 0 && (i1 == -1 || v[size_t(i)] > v[size_t(i1)])) i1 = i;
  if (!doble || i1 == -1) return i1;
  int i2 = -1;
  for (int i = 0; i < n; ++i)
    if (i != i1 && v[size_t(i)] > 0 && (i2 == -1 || v[size_t(i)] > v[size_t(i2)])) i2 = i;
  return i2 == -1 ? i1 : i1 + i2;
}

int MotorLectura::ReadMarkChecked(int c, int n, bool doble) {
  const std::vector<int> v = MeasureCellFill(c, n);
  const int minimo = ajustes_.rellenoMinimo;
  std::vector<int> marcadas;
  for (int i = 0; i < n; ++i) {
    const int x = v[size_t(i)];
    if (x >= minimo)
      marcadas.push_back(i);
    else if (x >= minimo - kMargenDuda)
      return kMarcaDudosa;
  }
  if (marcadas.empty()) return -1;
  if (marcadas.size() > (doble ? 2u : 1u)) return kMarcaDudosa;
  return marcadas.size() == 1 ? marcadas[0] : marcadas[0] + marcadas[1];
}

}  // namespace tav::reader
