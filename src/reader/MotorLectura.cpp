#include "MotorLectura.h"

#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "AjustesLumio.h"
#include "MarcoHoja.h"

namespace tav::reader {

namespace {

// How sure a checked read must be: a segment or a hole counts as black above kLleno and as
// white below kVacio; between the two it is a smudge, and the cell is unreadable.
constexpr double kLleno = 0.6;
constexpr double kVacio = 0.2;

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

AjustesMotor AjustesDeLectura(const SharedSettings& ajustes, const QImage& pagina) {
  const double dpi = pagina.dotsPerMeterX() > 0 ? pagina.dotsPerMeterX() * 0.0254
                                                : double(ajustes.ResolucionScanner);
  const auto margen = [dpi](int escaner, double impresoMm) {
    return std::min(double(escaner), impresoMm / 2 * dpi / 25.4);
  };
  AjustesMotor a;
  // The frame starts kInicioRejilla inside the left page margin.
  a.margenIzquierdo = margen(ajustes.MargenIzquierdoScan, ajustes.MargenIzquierdo + kInicioRejilla);
  a.margenDerecho = margen(ajustes.MargenDerechoScan, ajustes.MargenDerecho);
  a.margenSuperior = margen(ajustes.MargenSuperiorScan, ajustes.MargenSuperior);
  a.margenInferior = margen(ajustes.MargenInferiorScan, ajustes.MargenInferior);
  a.rellenoMinimo = ajustes.RellenoMinimo;
  const MedidasMarco m = MedidasMarco::desde(ajustes.AnchoMarco, ajustes.AltoMarco);
  a.anchoCelda = m.W;
  a.trazo = m.p2;
  return a;
}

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
  // Only pure black is dark. The page becomes one byte per pixel, 1 for dark, read once whatever
  // the scanner gave (one bit through its colour table, indexed, or colour).
  anchoImagen_ = page.width();
  hp_ = page.height();
  wp_ = anchoImagen_;
  bytesPorFila_ = (wp_ + 7) / 8;
  sondas_.clear();
  giro_ = 0;
  oscuro_.assign(size_t(anchoImagen_) * size_t(hp_), 0);
  std::array<uchar, 256> indiceOscuro{};
  const QList<QRgb> colores = page.colorTable();
  for (int i = 0; i < colores.size() && i < 256; ++i)
    indiceOscuro[size_t(i)] = (colores[i] & 0xFFFFFF) == 0 ? 1 : 0;
  QImage color;
  const bool indexada = page.format() == QImage::Format_Mono ||
                        page.format() == QImage::Format_MonoLSB ||
                        page.format() == QImage::Format_Indexed8;
  if (!indexada)
    color = page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32
                ? page
                : page.convertToFormat(QImage::Format_RGB32);
  // A one-bit page is unpacked eight pixels at a time, through a table of the 256 bytes.
  std::array<std::array<uchar, 8>, 256> tabla{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i) tabla[size_t(b)][size_t(i)] = indiceOscuro[(b >> (7 - i)) & 1];
  for (int y = 0; y < hp_; ++y) {
    uchar* d = &oscuro_[size_t(y) * size_t(anchoImagen_)];
    if (!indexada) {
      const QRgb* fila = reinterpret_cast<const QRgb*>(color.constScanLine(y));
      for (int x = 0; x < anchoImagen_; ++x) d[x] = (fila[x] & 0xFFFFFF) == 0 ? 1 : 0;
      continue;
    }
    const uchar* fila = page.constScanLine(y);
    switch (page.format()) {
      case QImage::Format_Mono: {
        const int enteros = anchoImagen_ / 8;
        for (int i = 0; i < enteros; ++i) std::memcpy(d + 8 * i, tabla[fila[i]].data(), 8);
        for (int x = 8 * enteros; x < anchoImagen_; ++x)
          d[x] = indiceOscuro[(fila[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      }
      case QImage::Format_MonoLSB:
        for (int x = 0; x < anchoImagen_; ++x) d[x] = indiceOscuro[(fila[x >> 3] >> (x & 7)) & 1];
        break;
      default:
        for (int x = 0; x < anchoImagen_; ++x) d[x] = indiceOscuro[fila[x]];
        break;
    }
  }
  limpiarMotas();
}

void MotorLectura::limpiarMotas() {
  // Scanner speckle: a dark pixel with fewer than two dark neighbours is dust, a white pixel
  // inside dark on its four sides a hole in the toner. Printed strokes are at least two pixels
  // wide or, the hairlines, unbroken lines, so neither is touched.
  const int w = anchoImagen_, h = hp_;
  if (w < 3 || h < 3) return;
  std::vector<uchar> fuente = oscuro_;
  for (int y = 1; y < h - 1; ++y) {
    const uchar* a = &fuente[size_t(y - 1) * size_t(w)];
    const uchar* c = a + w;
    const uchar* b = c + w;
    uchar* d = &oscuro_[size_t(y) * size_t(w)];
    for (int x = 1; x < w - 1; ++x) {
      if (c[x]) {
        const int vecinos =
            a[x - 1] + a[x] + a[x + 1] + c[x - 1] + c[x + 1] + b[x - 1] + b[x] + b[x + 1];
        if (vecinos < 2) d[x] = 0;
      } else if (a[x] && b[x] && c[x - 1] && c[x + 1]) {
        d[x] = 1;
      }
    }
  }
}

QImage MotorLectura::paginaLeida() const {
  QImage mono(anchoImagen_, hp_, QImage::Format_Mono);
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < hp_; ++y) {
    uchar* d = mono.scanLine(y);
    std::fill(d, d + mono.bytesPerLine(), 0);
    const uchar* o = &oscuro_[size_t(y) * size_t(anchoImagen_)];
    for (int x = 0; x < anchoImagen_; ++x)
      if (o[x]) d[x >> 3] |= uchar(0x80 >> (x & 7));
  }
  return mono;
}

bool MotorLectura::IsWhitePixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= anchoImagen_ || y >= hp_) return true;
  return oscuro_[size_t(y) * size_t(anchoImagen_) + size_t(x)] == 0;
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

namespace {

// A timing square found from a dark pixel inside it: its extent along the row and the column
// through its middle.
struct Cuadro {
  int xa = 0, xb = 0, ya = 0, yb = 0;
  double cx() const { return (xa + xb) / 2.0; }
  double cy() const { return (ya + yb) / 2.0; }
  int ancho() const { return xb - xa + 1; }
  int alto() const { return yb - ya + 1; }
};

}  // namespace

void MotorLectura::enderezar() {
  // The squares of the header row, from the topmost dark run on: a page fed askew shows them on
  // a slanted line. Beyond a tenth of a degree the page is turned back by that angle, so that
  // the searches in bands of 15 to 30 pixels find the row's two ends on the same band; below it
  // the row lines through the side squares follow the slant.
  const int XL = int(mL_), XR = int(wp_ - mR_), YT = int(mT_);
  const auto medir = [this](int x, int y, Cuadro& q) {
    q.xa = q.xb = x;
    while (q.xa > 0 && dark(q.xa - 1, y)) --q.xa;
    while (q.xb < anchoImagen_ - 1 && dark(q.xb + 1, y)) ++q.xb;
    const int xm = (q.xa + q.xb) / 2;
    q.ya = q.yb = y;
    while (q.ya > 0 && dark(xm, q.ya - 1)) --q.ya;
    while (q.yb < hp_ - 1 && dark(xm, q.yb + 1)) ++q.yb;
    const int ym = (q.ya + q.yb) / 2;
    q.xa = q.xb = xm;
    while (q.xa > 0 && dark(q.xa - 1, ym)) --q.xa;
    while (q.xb < anchoImagen_ - 1 && dark(q.xb + 1, ym)) ++q.xb;
    // taller than wide, as the cells of every sheet are
    return q.ancho() >= 3 && q.alto() >= q.ancho() && q.alto() <= 5 * q.ancho();
  };
  Cuadro primero;
  bool hallado = false;
  for (int y = YT; y <= 400 && !hallado; ++y)
    for (int x = XL; x <= XR && !hallado; ++x)
      if (dark(x, y) && dark(x, y + 1) && dark(x, y + 2)) hallado = medir(x, y + 2, primero);
  if (!hallado) return;
  const auto parecido = [&primero](const Cuadro& q) {
    return std::abs(q.ancho() - primero.ancho()) <= std::max(2, primero.ancho() * 2 / 5) &&
           std::abs(q.alto() - primero.alto()) <= std::max(2, primero.alto() / 3);
  };
  const auto siguiente = [&](const Cuadro& q, int paso, Cuadro& out) {
    const int y = int(q.cy());
    const int desde = paso > 0 ? q.xb + 2 : q.xa - 2;
    for (int i = 0; i <= 3 * q.ancho(); ++i) {
      const int x = desde + paso * i;
      if (x < XL || x > XR) return false;
      if (dark(x, y)) return medir(x, y, out) && parecido(out);
    }
    return false;
  };
  Cuadro izquierdo = primero, derecho = primero, q;
  int cuadros = 1;
  while (siguiente(derecho, 1, q)) derecho = q, ++cuadros;
  while (siguiente(izquierdo, -1, q)) izquierdo = q, ++cuadros;
  if (cuadros < 3 || derecho.cx() - izquierdo.cx() < 10) return;
  const double angulo = std::atan2(derecho.cy() - izquierdo.cy(), derecho.cx() - izquierdo.cx());
  if (std::abs(angulo) * 180 / M_PI < 0.1) return;
  // Each pixel of the straight page takes the pixel of the askew one that turns onto it.
  const double c = std::cos(angulo), s = std::sin(angulo);
  const double cx = anchoImagen_ / 2.0, cy = hp_ / 2.0;
  std::vector<uchar> recto(oscuro_.size(), 0);
  for (int y = 0; y < hp_; ++y) {
    uchar* d = &recto[size_t(y) * size_t(anchoImagen_)];
    // in fixed point (16 bits of fraction), rounded by the half added at the start
    constexpr double kUno = 65536;
    long sx = std::lround((cx - c * cx - s * (y - cy) + 0.5) * kUno);
    long sy = std::lround((cy - s * cx + c * (y - cy) + 0.5) * kUno);
    const long dx = std::lround(c * kUno), dy = std::lround(s * kUno);
    for (int x = 0; x < anchoImagen_; ++x, sx += dx, sy += dy) {
      if (sx < 0 || sy < 0) continue;
      const long ix = sx >> 16, iy = sy >> 16;
      if (ix < anchoImagen_ && iy < hp_) d[x] = oscuro_[size_t(iy) * size_t(anchoImagen_) + size_t(ix)];
    }
  }
  oscuro_.swap(recto);
  giro_ = angulo * 180 / M_PI;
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
  if (giro_ == 0) enderezar();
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

double MotorLectura::mejorLinea(bool vertical, double desde, double hasta, double a,
                               double b) const {
  // The darkest of the lines (columns when vertical) between desde and hasta, each from a to b:
  // a stroke is there when one line runs dark along it, wherever its edges fell on the grid.
  double mejor = 0;
  for (int i = int(std::ceil(desde)); i <= int(std::floor(hasta)); ++i)
    mejor = std::max(mejor, vertical ? fraccionOscura(i, a, i, b) : fraccionOscura(a, i, b, i));
  return mejor;
}

int MotorLectura::comprobarGlifo(int valor) const {
  // The glyph as found: its first and last dark columns and rows, in pixel indexes.
  const double x0 = l_, x1 = r_, y0 = t_ + 1, y1 = b_ - 1;
  const double w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (w < 4 || h < 8 || sw_ <= 0) return kIlegible;
  // A glyph is one cell: an edge found on a stray stroke beside it makes the box too big.
  if (std::abs(w - (sw_ + 1)) > std::max(2, sw_ / 6) ||
      std::abs(h - (sh_ + 1)) > std::max(2, sh_ / 8))
    return kIlegible;
  const double s = w * ajustes_.trazo / ajustes_.anchoCelda;
  // Each stroke is looked for in a band one pixel wider than it on each side, away from the
  // corners where two strokes and the corner dots meet.
  const double medio = y0 + h / 2 - 0.5;
  const double xi0 = x0 + s + 1, xi1 = x1 - s - 1;
  const double yArriba0 = y0 + s + 1, yArriba1 = y0 + h / 2 - s / 2 - 1.5;
  const double yAbajo0 = y0 + h / 2 + s / 2 + 1, yAbajo1 = y1 - s - 1;
  const double fr[7] = {
      mejorLinea(false, y0 - 1, y0 + s, xi0, xi1),                     // top
      mejorLinea(true, x0 - 1, x0 + s, yArriba0, yArriba1),            // upper left
      mejorLinea(true, x1 - s, x1 + 1, yArriba0, yArriba1),            // upper right
      mejorLinea(false, medio - s / 2 - 1, medio + s / 2 + 1, xi0, xi1),  // middle
      mejorLinea(true, x0 - 1, x0 + s, yAbajo0, yAbajo1),              // lower left
      mejorLinea(true, x1 - s, x1 + 1, yAbajo0, yAbajo1),              // lower right
      mejorLinea(false, y1 - s, y1 + 1, xi0, xi1),                     // bottom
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

bool MotorLectura::celdaEnBlanco(int k) const {
  // Where the row's frame puts glyph k: a glyph never drawn has its four corner dots there and
  // nothing else. Dots of two or three pixels at a low resolution can be too small for the edge
  // searches, so an empty place is recognised by this instead.
  if (sw_ <= 0) return false;
  const int xa = RoundHalfUp(2 * k * p_ / 2) + (f_.LTx + f_.LBx) / 2, xb = xa + sw_;
  const auto [T, B] = RowLinesAt(xa + sw_ / 2);
  const int ya = T + 1, yb = B - 1;
  if (yb - ya < 8) return false;
  const int cw = std::max(2, RoundHalfUp(0.35 * (sw_ + 1))) + 1;
  const int ch = std::max(2, RoundHalfUp(0.2 * (yb - ya + 1))) + 1;
  const int X0 = xa - 1, X1 = xb + 1, Y0 = ya - 1, Y1 = yb + 1;
  const auto oscuros = [this](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += dark(x, y) ? 1 : 0;
    return n;
  };
  const int esquinas[4][2] = {{X0, Y0}, {X1 - cw + 1, Y0}, {X0, Y1 - ch + 1}, {X1 - cw + 1, Y1 - ch + 1}};
  int enEsquinas = 0;
  for (const auto& e : esquinas) {
    const int n = oscuros(e[0], e[1], e[0] + cw - 1, e[1] + ch - 1);
    if (n * 10 < cw * ch) return false;  // a dot missing: not the empty glyph, or not its place
    enEsquinas += n;
  }
  const int resto = oscuros(X0, Y0, X1, Y1) - enEsquinas;
  const int area = (X1 - X0 + 1) * (Y1 - Y0 + 1) - 4 * cw * ch;
  return area > 0 && resto * 100 < 3 * area;
}

int MotorLectura::ReadDigitChecked(int k) {
  const int valor = ReadDigitCell(k);
  const int leido = valor >= 0 && valor <= 9 ? comprobarGlifo(valor) : kIlegible;
  if (leido != kIlegible) return leido;
  return celdaEnBlanco(k) ? 0 : kIlegible;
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
    else if (x >= minimo - MotorLectura::kMargenDuda)
      return kMarcaDudosa;
  }
  if (marcadas.empty()) return -1;
  if (marcadas.size() > (doble ? 2u : 1u)) return kMarcaDudosa;
  return marcadas.size() == 1 ? marcadas[0] : marcadas[0] + marcadas[1];
}

}  // namespace tav::reader
