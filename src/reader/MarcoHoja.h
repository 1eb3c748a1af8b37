#pragma once
// The printed frame of the mark sheets: timing squares, seven-segment digits and mark cells,
// laid into report bands so that a sheet previews, prints and goes to PDF like every report.
//
// Every sheet that is read back (grades, monthly and fortnightly absences) shares this frame,
// and the recognition engine (MotorLectura.h) relies on it: column c of the grid has its left
// edge 50 + c·W mm from the left margin, row r of the page header its top at r·(H + G), each
// pupil row is a detail band of height H + G. Lengths are millimetres inside the band.
#include <QChar>
#include <QString>
#include <optional>
#include <vector>

#include "report/Report.h"

namespace tav::reader {

struct SharedSettings;

// The page every sheet is printed on: A4 upright with the school's page margins. The reader
// looks for the printed frame that far from the paper's edge (AjustesDeLectura).
report::PageSetup PaginaDeHojas(const SharedSettings& ajustes);

// The surface the sheets are laid out on: the report engine's screen resolution. The cell sizes
// are snapped to whole pixels of it, and the glyph strokes are one and two of its pixels, so that
// the segments keep their proportions at any printer's resolution.
inline constexpr double kPixelesPorMm = report::kScreenDpi / 25.4;

// The gap below every printed row.
inline constexpr double kHuecoFila = 1.5;

// The left edge of column 0 (the first timing square), from the left margin.
inline constexpr double kInicioRejilla = 50;

// A length snapped to an even number of pixels at `pixelesPorMm`: truncated to whole pixels,
// raised by one when odd, and taken back to millimetres. An even cell keeps the middle bar of a
// digit on a whole pixel.
double SnapToEvenPixels(double mm, double pixelesPorMm = kPixelesPorMm);

// The cell geometry of one sheet, from `AnchoMarco` and `AltoMarco`.
struct MedidasMarco {
  double W = 2;           // cell width (snapped)
  double H = 5;           // cell height (snapped)
  double G = kHuecoFila;  // gap below a row
  double p1 = 1 / kPixelesPorMm;  // one pixel of the surface: the glyph's overhang
  double p2 = 2 / kPixelesPorMm;  // two pixels: the glyph's stroke

  static MedidasMarco desde(double anchoMarco, double altoMarco);
  double paso() const { return H + G; }                               // row pitch
  double columna(int c) const { return kInicioRejilla + c * W; }      // left edge of column c
  double filaCabecera(int r) const { return r * paso(); }             // top of header row r
};

// The shapes a sheet is made of.
enum class ShapeKind { Rectangle, HorizontalLine, VerticalLine };

// A fixed-size transparent label: no automatic size, no stretching, no word wrap.
report::Element& CreateSheetLabel(report::Band& band, const QString& caption, double left,
                                  double top, double width, double height);

// A sheet label in Arial of `puntos` points: the texts people read on a sheet.
report::Element& CreateSheetText(report::Band& band, const QString& caption, double left,
                                 double top, double width, double height, double puntos = 6);

// A shape of `kind` whose outline is `penPixels` printer pixels wide (never thinner than one
// pixel of any output), drawn inside its box. The caller gives the fill: a black-filled rectangle with pen 6 is a timing square,
// pen 1 without fill an outlined box.
report::Element& CreateSheetShape(report::Band& band, ShapeKind kind, int penPixels, double left,
                                  double top, double width, double height);

// Moves and sizes an element while the report is being generated (in a band's before-print
// hook, on the band's copy for that printing).
void PlaceSheetShape(report::Element& shape, double left, double top, double width,
                     double height);

// One printed digit: seven rectangles of a band, in drawing order: the black block, two white
// masks and four black corner dots (top-left, bottom-left, top-right, bottom-right). A glyph
// that is never drawn prints the four dots only, which reads as 0.
struct DigitGlyph {
  int primero = -1;  // index of the block among the band's elements; the others follow it
  static constexpr int kPiezas = 7;
};

DigitGlyph CreateSegmentGlyph(report::Band& band, double x, double y, double wg, double hg);

// Sets the glyph of `band` (the band's copy for the row or page being generated) to the digit
// `caracter` at (x, y) and wg × hg, stroke s and overhang t. A position or size of −1 keeps the
// block's; s = −1 is two pixels of the surface and t = −1 one. A character that is not a digit
// leaves the masks where they were.
void DrawSegmentDigit(report::Band& band, const DigitGlyph& glyph, QChar caracter, double x = -1,
                      double y = -1, double wg = -1, double hg = -1, double s = -1,
                      double t = -1);

// The frame of one sheet laid into report bands: what the sheet builders place, in the places
// the engine looks for them.
class MarcoHoja {
 public:
  explicit MarcoHoja(const MedidasMarco& medidas, int ultimaColumna)
      : m_(medidas), ultima_(ultimaColumna) {}

  const MedidasMarco& medidas() const { return m_; }
  int ultimaColumna() const { return ultima_; }  // 2M, even

  // Row 0 of the page header: a timing square in every even column 0, 2, ..., 2M.
  void filaDeCuadros(report::Band& band, double top) const;
  // The side squares of every later row: columns 0 and 2M.
  void cuadrosLaterales(report::Band& band, double top) const;
  // Glyphs at digit positions 1..count of a row (the k-th in column 2k), blank until drawn.
  std::vector<DigitGlyph> digitos(report::Band& band, double top, int count) const;
  // Draws `texto` (digits; anything else stays blank) into glyphs made by digitos().
  void escribir(report::Band& band, const std::vector<DigitGlyph>& glyphs, double top,
                const QString& texto) const;
  // A mark cell in column c: an upper half box with the key printed in it, and a lower half box
  // for the pen mark, the half the engine measures.
  void casilla(report::Band& band, int c, double top, const QString& clave) const;

 private:
  MedidasMarco m_;
  int ultima_;
};

// Identity digits of the grades sheet shared by its printer and its reader.
//
// Texts go as the Windows-1252 code of each character in three digits. The code is the byte's
// unsigned value, so a course such as "1º" (º is 186) prints as "049186" and reads back; ASCII
// texts give the same digits as ever, so sheets already printed still read.
QString DigitosDeTexto(const QString& texto, int caracteres);
// The text of digit groups read back: a group of 000 ends it. Empty optional when a group is
// not a character code (above 255, or a digit that could not be read: pass −1 or 16 for it).
std::optional<QString> TextoDeDigitos(const std::vector<int>& digitos);

// The most subject columns one grades sheet carries: the reader keeps that many, so the
// printer never plans more and the reader refuses a sheet that announces more.
inline constexpr int kMaxColumnasHoja = 15;

// The subject columns of one sheet: with general observations ⌊51 / K⌋, with general comments
// ⌊42 / K⌋, else the requested count when it lies in 1..Cmax, else Cmax; never above
// kMaxColumnasHoja.
int ColumnasPorHoja(int pedidas, int cmax, int k, bool observacionesGenerales,
                    bool comentariosGenerales);

}  // namespace tav::reader
