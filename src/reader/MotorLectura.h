#pragma once
// The page recognition engine: finds the printed frame of a mark sheet (MarcoHoja.h) in a
// scanned page and reads it row by row, seven-segment digits and marked cells.
//
// Coordinates are integer pixels of the page (x from the left, y from the top); every test is
// one pixel, and only pure black (colour value 0) is dark. The page readers drive it: one
// LocateSheetFrame per page, then LockNextMarkRow once per printed row, and the reads of the
// current row. Each rectangle the engine settles on is kept as a probe, so that the window can
// draw them in red over the page and the user sees what was read.
//
// Besides the reads of the printed format, the engine offers checked reads (ReadDigitChecked,
// ReadMarkChecked) that answer a value only when the cell leaves no doubt, and otherwise say
// the cell is unreadable: a smudge, a stray line or two marks where one is expected never turn
// into another value.
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

namespace tav::reader {

struct SharedSettings;

// What the engine reads of the settings: the search margins of the page image (pixels), the
// least fill of a marked cell (per cent), and the printed cell width and glyph stroke (mm).
struct AjustesMotor {
  double margenIzquierdo = 50, margenDerecho = 50, margenSuperior = 50, margenInferior = 50;
  int rellenoMinimo = 50;
  double anchoCelda = 2;     // W
  double trazo = 2 / (96 / 25.4);  // p2, the glyph's stroke
};

// The engine's settings for reading `pagina` with the school's settings: the cell of the sheets,
// the least fill, and the search margins of the image, each held short of the printed frame.
// The scanner's margins (pixels) keep its dark edges out, but a sheet printed with small page
// margins has its first and last rows a few millimetres from the paper's edge: a search margin
// reaching past half the distance from the paper's edge to the frame, at the page's own
// resolution, is taken down to that half, which still leaves room for a page laid a little off
// the glass's corner. The resolution is the one the page image carries (the scanner window writes
// it), the scanner's setting when it carries none.
AjustesMotor AjustesDeLectura(const SharedSettings& ajustes, const QImage& pagina);

// One digit of the pattern table: 15 segment characters of the 3 × 5 grid and the digit.
struct DigitPattern {
  const char* segmentos;
  char digito;
};

// The current row's side squares: left edges (x) of the left square and right edges of the
// right one, with the row above each square (y of the top) and the first white row below it.
struct RowFrame {
  int LTx = 0, LTy = 0, LBx = 0, LBy = 0, RTx = 0, RTy = 0, RBx = 0, RBy = 0;
};

// A rectangle the engine settled on, with the number written in it (0: none).
struct Sonda {
  QRect rect;
  int numero = 0;
};

class MotorLectura {
 public:
  static constexpr int kIlegible = 16;     // ReadDigitCell of a cell that matches no pattern
  static constexpr int kMarcaDudosa = -2;  // ReadMarkChecked of a row that leaves a doubt
  // A mark cell whose fill lies less than this many points under the least fill is neither
  // marked nor empty for a checked read.
  static constexpr int kMargenDuda = 8;

  explicit MotorLectura(const AjustesMotor& ajustes = {});

  void setAjustes(const AjustesMotor& ajustes) { ajustes_ = ajustes; }
  const AjustesMotor& ajustes() const { return ajustes_; }

  // The page to read (kept shared, not copied). Sets the page geometry and forgets the probes.
  void setPage(const QImage& page);

  int LocateSheetFrame();
  int LockNextMarkRow();
  int OutlineRowMark();
  int ReadDigitCell(int k);
  int ReadMarkChoice(int c, int n, bool doble);
  std::vector<int> MeasureCellFill(int c, int n);

  // The digit of position k when every segment is plainly there or plainly absent and the glyph's
  // holes are white; kIlegible otherwise.
  int ReadDigitChecked(int k);
  // The choice of ReadMarkChoice when it leaves no doubt: a single choice with one cell clearly
  // marked (or none clearly marked and none nearly), a double one with at most two. kMarcaDudosa
  // otherwise: two marks for one choice, three for a double one, a cell just under the threshold.
  int ReadMarkChecked(int c, int n, bool doble);

  // What the readers and the window look at.
  int bytesPorFila() const { return bytesPorFila_; }
  int Hp() const { return hp_; }
  int Wp() const { return wp_; }
  int Sw() const { return sw_; }
  int Sh() const { return sh_; }
  int N() const { return n_; }
  double P() const { return p_; }
  const RowFrame& rowFrame() const { return f_; }
  QRect probe() const { return QRect(QPoint(l_, t_), QPoint(r_, b_)); }
  const QString& SegmentString() const { return segmentos_; }
  const std::vector<Sonda>& sondas() const { return sondas_; }

  static const std::array<DigitPattern, 10>& InitDigitPatterns();
  static int RoundHalfUp(double v);

  // The page as the engine reads it (cleaned of speckle, and straightened when it was scanned
  // askew), on which the probes lie; and the angle it was turned by, in degrees.
  QImage paginaLeida() const;
  double giro() const { return giro_; }

  // The probes drawn over a picture of the page: red outlines, numbers in Arial 7.
  static QImage DrawProbes(const QImage& page, const std::vector<Sonda>& sondas);

 private:
  bool IsWhitePixel(int x, int y) const;
  bool dark(int x, int y) const { return !IsWhitePixel(x, y); }
  int FindMarkTop(int y0, int y1, int x0, int x1) const;
  int FindMarkBottom(int y0, int y1, int x0, int x1) const;
  int FindMarkLeft(int x0, int x1, int y0, int y1) const;
  int FindMarkRight(int x0, int x1, int y0, int y1) const;
  int FindMarkEnd(int x0, int x1, int y0, int y1) const;
  void DrawProbeRect(int l, int t, int r, int b, int n = 0);
  std::pair<int, int> RowLinesAt(int x) const;
  int LocateDigitCell(int c, int span);
  int LocateMarkCells(int c, int n);
  void DecodeSegments(int l, int t, int r, int b);
  char ProbeHorizontalSegment(int x0, int x1, int y0, int y1) const;
  char ProbeVerticalSegment(int x0, int x1, int y0, int y1) const;
  char MatchDigitPattern() const;
  double fraccionOscura(double x0, double y0, double x1, double y1) const;
  double mejorLinea(bool vertical, double desde, double hasta, double a, double b) const;
  int comprobarGlifo(int valor) const;
  bool celdaEnBlanco(int k) const;
  bool filaPlausible() const;
  void limpiarMotas();
  void enderezar();

  AjustesMotor ajustes_;
  std::vector<uchar> oscuro_;  // 1 for a dark pixel, row by row
  double giro_ = 0;
  int bytesPorFila_ = 0, hp_ = 0, wp_ = 0, anchoImagen_ = 0;
  int sh_ = 0, sw_ = 0, n_ = 0;
  double mL_ = 0, mR_ = 0, mT_ = 0, mB_ = 0;
  double p_ = 0;
  int l_ = 0, t_ = 0, r_ = 0, b_ = 0;
  RowFrame f_;
  QString segmentos_ = QString(15, QLatin1Char('0'));
  std::vector<Sonda> sondas_;
};

}  // namespace tav::reader
