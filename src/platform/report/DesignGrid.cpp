/*
 * Stores, measures and draws a grid of text cells as a report element. properties() and
 * setProperties() turn its state into named texts and back. For output, layout() and
 * layoutDesign() both go through draw(), which finds the cell edges in millimetres and adds
 * backgrounds, texts and lines in that order. Cells is one row-major list whose length has to
 * match Columns × Rows, so a change of size goes through resize(). builtInPlugin() and
 * makePlugin() create the element from its type name.
 */
#include "DesignGrid.h"

#include <QBrush>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "TextMeasure.h"

namespace tav::report {

namespace {

constexpr double kPixelsPerInch = 96.0;
// Room left between a cell's lines and its text.
constexpr double kTextMarginX = kFrameInset;
constexpr double kTextMarginY = 0.3;

// ---- stored forms of the property values ----

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
bool boolFromText(const QString& s, bool fallback) {
  if (s == QLatin1String("true")) return true;
  if (s == QLatin1String("false")) return false;
  return fallback;
}

int intFromText(const QString& s, int fallback) {
  bool ok = false;
  const int v = s.trimmed().toInt(&ok);
  return ok ? v : fallback;
}

// An invalid colour (not set) is stored as an empty text.
QString colorText(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); }
// A text QColor cannot read gives an invalid colour, which counts as not set.
QColor colorFromText(const QString& s) { return s.isEmpty() ? QColor() : QColor(s); }

}  // namespace

// "Arial;10;bu": family, points, then b, i and u for bold, italic and underline. The family is
// whatever comes before the last two separators, so a family with ";" in it survives.
QString DesignGrid::fontText(const FontSpec& f) {
  QString style;
  if (f.bold) style += QLatin1Char('b');
  if (f.italic) style += QLatin1Char('i');
  if (f.underline) style += QLatin1Char('u');
  return f.family + QLatin1Char(';') + QString::number(f.size) + QLatin1Char(';') + style;
}
FontSpec DesignGrid::fontFromText(const QString& s, const FontSpec& fallback) {
  const qsizetype b = s.lastIndexOf(QLatin1Char(';'));
  // With "A;B;10;bu", b is 6 and a is 3: the family is "A;B", the size 10 and the style "bu". The
  // test b > 0 is needed because a start of -1 makes lastIndexOf search from the end again.
  const qsizetype a = b > 0 ? s.lastIndexOf(QLatin1Char(';'), b - 1) : -1;
  if (a < 0) return fallback;
  FontSpec f;
  f.family = s.left(a);
  bool ok = false;
  f.size = s.mid(a + 1, b - a - 1).toDouble(&ok);
  if (!ok) return fallback;
  const QString style = s.mid(b + 1);
  f.bold = style.contains(QLatin1Char('b'));
  f.italic = style.contains(QLatin1Char('i'));
  f.underline = style.contains(QLatin1Char('u'));
  return f;
}

// Lists of texts as a JSON array: any text, separators and line feeds included, comes back.
QString DesignGrid::listText(const QStringList& l) {
  return QString::fromUtf8(
      QJsonDocument(QJsonArray::fromStringList(l)).toJson(QJsonDocument::Compact));
}
QStringList DesignGrid::listFromText(const QString& s) {
  QStringList l;
  for (const QJsonValue& v : QJsonDocument::fromJson(s.toUtf8()).array()) l << v.toString();
  return l;
}

namespace {

QString frameText(const FrameLines& f) {
  QStringList sides;
  if (f.top) sides << QStringLiteral("top");
  if (f.bottom) sides << QStringLiteral("bottom");
  if (f.left) sides << QStringLiteral("left");
  if (f.right) sides << QStringLiteral("right");
  return sides.join(QLatin1Char(' '));
}
FrameLines frameFromText(const QString& s) {
  const QStringList sides = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  FrameLines f;
  f.top = sides.contains(QLatin1String("top"));
  f.bottom = sides.contains(QLatin1String("bottom"));
  f.left = sides.contains(QLatin1String("left"));
  f.right = sides.contains(QLatin1String("right"));
  return f;
}

bool defaultCell(const GridCell& c) {
  // Compares with a fresh GridCell, which is what resize() puts where nothing was kept. A new
  // member of GridCell has to be added here and in both cell functions below, or cells that differ
  // only in it are not stored.
  const GridCell empty;
  return c.text.isEmpty() && c.useGridFont && c.font == empty.font && !c.background.isValid() &&
         c.alignHoriz == 0 && c.alignVert == 0;
}

// Only the cells that hold something are stored; the keys are those models have always had.
QString cellsText(const DesignGrid& g) {
  QJsonArray cells;
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Columns; ++c) {
      const GridCell* cell = g.cell(c, r);
      if (!cell || defaultCell(*cell)) continue;
      QJsonObject o;
      o[QStringLiteral("c")] = c;
      o[QStringLiteral("r")] = r;
      o[QStringLiteral("texto")] = cell->text;
      o[QStringLiteral("fuente")] = DesignGrid::fontText(cell->font);
      o[QStringLiteral("usaFuenteRejilla")] = cell->useGridFont;
      o[QStringLiteral("fondo")] = colorText(cell->background);
      o[QStringLiteral("alignHoriz")] = cell->alignHoriz;
      o[QStringLiteral("alignVert")] = cell->alignVert;
      cells.append(o);
    }
  return QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact));
}

void cellsFromText(DesignGrid& g, const QString& s) {
  for (const QJsonValue& v : QJsonDocument::fromJson(s.toUtf8()).array()) {
    const QJsonObject o = v.toObject();
    const int c = o.value(QStringLiteral("c")).toInt(-1),
              r = o.value(QStringLiteral("r")).toInt(-1);
    // A cell outside the stored Columns × Rows belongs to no grid the model describes.
    if (c < 0 || r < 0 || c >= g.Columns || r >= g.Rows) continue;
    // This cell() grows the grid for a position outside it, so the test above also keeps stored
    // entries from changing the size.
    GridCell& cell = g.cell(c, r);
    cell.text = o.value(QStringLiteral("texto")).toString().left(DesignGrid::kTextLength);
    cell.font = DesignGrid::fontFromText(o.value(QStringLiteral("fuente")).toString(), FontSpec());
    cell.useGridFont = o.value(QStringLiteral("usaFuenteRejilla")).toBool(true);
    cell.background = colorFromText(o.value(QStringLiteral("fondo")).toString());
    cell.alignHoriz = o.value(QStringLiteral("alignHoriz")).toInt();
    cell.alignVert = o.value(QStringLiteral("alignVert")).toInt();
  }
}

// ---- measures ----

HAlign horizontal(int a) { return a == 2 ? HAlign::Center : a == 3 ? HAlign::Right : HAlign::Left; }
VAlign vertical(int a) { return a == 2 ? VAlign::Center : a == 3 ? VAlign::Bottom : VAlign::Top; }

// A background in one of the hatches of the brush styles (2 horizontal, 3 vertical, 4 and 5 the
// diagonals, 6 cross, 7 diagonal cross), which the plain primitives cannot say.
class Hatch : public PaintItem {
 public:
  Hatch(QColor color, Qt::BrushStyle style) : color_(color), style_(style) {}
  void paint(QPainter& p, const DeviceMap& map, const QRectF& rectMm) const override {
    p.fillRect(map.rect(rectMm), QBrush(color_, style_));
  }

 private:
  QColor color_;
  Qt::BrushStyle style_;
};

// SolidPattern also stands for styles 0 and 1 and unknown numbers; draw() takes it as a sign that
// no Hatch is needed.
Qt::BrushStyle hatchOf(int style) {
  switch (style) {
    case 2:
      return Qt::HorPattern;
    case 3:
      return Qt::VerPattern;
    case 4:
      return Qt::FDiagPattern;
    case 5:
      return Qt::BDiagPattern;
    case 6:
      return Qt::CrossPattern;
    case 7:
      return Qt::DiagCrossPattern;
    default:
      return Qt::SolidPattern;
  }
}

// The pen's dash pattern in pixels (on, off, ...) for the styles 1 dash, 2 dot, 3 dash-dot and
// 4 dash-dot-dot; empty for a solid line.
std::vector<double> dashesOf(int style) {
  // Entries alternate drawn and blank, beginning with drawn. Each list has an even length, so the
  // alternation holds when line() starts the pattern again.
  switch (style) {
    case 1:
      return {18, 6};
    case 2:
      return {3, 3};
    case 3:
      return {9, 6, 3, 6};
    case 4:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

struct Pen {
  double width;  // mm
  QColor color;
  std::vector<double> dashes;  // mm
};

// An axis-parallel line drawn with the pen: in one piece, or in the dashes of its style.
void line(std::vector<Primitive>& out, const Pen& pen, QPointF from, QPointF to) {
  if (pen.dashes.empty()) {
    out.emplace_back(LineItem{from, to, pen.width, pen.color});
    return;
  }
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  if (length <= 0) return;
  const QPointF step = d / length;
  double at = 0;
  // Even entries are drawn and odd ones only advance. With dashes of 4.76 and 1.59 mm, a 10 mm
  // line gets a piece from 0 to 4.76 and one from 6.35 to 10, cut at the end. The entries must be
  // above zero for the loop to finish.
  for (size_t i = 0; at < length; i = (i + 1) % pen.dashes.size()) {
    const double piece = std::min(pen.dashes[i], length - at);
    if (i % 2 == 0)
      out.emplace_back(
          LineItem{from + step * at, from + step * (at + piece), pen.width, pen.color});
    at += piece;
  }
}

// The grid's pen in millimetres. Style 5 draws nothing; the pen mode is not followed: lines are
// always drawn as they are.
Pen penOf(const DesignGrid& g) {
  // A width under 1 counts as 1 pixel, and the dashes grow with the width: style 1 at width 2
  // gives 36 on and 12 off, about 9.53 and 3.18 mm. Style 5 gets no dashes here and would look
  // solid, so callers test for it first.
  Pen pen{pixelsToMm(std::max(1, g.PenWidth)), g.PenColor, dashesOf(g.PenStyle)};
  for (double& d : pen.dashes) d = pixelsToMm(d * std::max(1, g.PenWidth));
  return pen;
}

// The background colour of a cell; invalid: nothing is filled.
QColor backgroundOf(const DesignGrid& g, int c, int r) {
  // The most specific setting wins: the cell's own colour, then first cell, first row, first
  // column and last the brush. Cell (0, 0) without a FirstCellColor takes the row's colour, if
  // set, even when the column has one.
  if (const GridCell* cell = g.cell(c, r); cell && cell->background.isValid())
    return cell->background;
  if (c == 0 && r == 0 && g.FirstCellColor.isValid()) return g.FirstCellColor;
  if (r == 0 && g.FirstRowColor.isValid()) return g.FirstRowColor;
  if (c == 0 && g.FirstColumnColor.isValid()) return g.FirstColumnColor;
  if (g.Transparent || g.BrushStyle == 1) return {};
  return g.BrushColor;
}

// Whether the background of the cell is the grid's brush (and so takes the brush's hatch).
bool withBrush(const DesignGrid& g, int c, int r) {
  // These tests have to stay in step with backgroundOf(): a case missing here would hatch a cell
  // that has a plain colour of its own.
  if (const GridCell* cell = g.cell(c, r); cell && cell->background.isValid()) return false;
  return !((c == 0 && r == 0 && g.FirstCellColor.isValid()) ||
           (r == 0 && g.FirstRowColor.isValid()) || (c == 0 && g.FirstColumnColor.isValid()));
}

}  // namespace

double pixelsToMm(double pixels) { return pixels * 25.4 / kPixelsPerInch; }

// Sizes in millimetres from a list of pixels: the entries given, and the room the element has
// left shared equally by the entries missing.
std::vector<double> sizesMm(const QStringList& pixels, int count, double total) {
  // -1 marks an entry still missing. Given sizes are raised to at least 0 below, so the mark
  // cannot be confused with one.
  std::vector<double> mm(size_t(std::max(0, count)), -1);
  double given = 0;
  int missing = 0;
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    const int px = i < pixels.size() ? pixels[i].trimmed().toInt(&ok) : 0;
    if (ok) {
      mm[size_t(i)] = pixelsToMm(std::max(0, px));
      given += mm[size_t(i)];
    } else {
      ++missing;
    }
  }
  // For "96" and two missing entries in 100 mm, 25.4 mm are given and each of the others gets
  // 37.3. When the given sizes already use up the total, the missing ones get 0.
  const double rest = missing > 0 ? std::max(0.0, total - given) / missing : 0;
  for (double& m : mm)
    if (m < 0) m = rest;
  return mm;
}

DesignGrid::DesignGrid() { Frame = FrameLines::all(); }

void DesignGrid::insertionValues() {
  resize(3, 3);
  CellHorizAlignment = 1;
  CellVertAlignment = 1;
  FirstRowColor = QColor(0xC0, 0xC0, 0xC0);  // silver
}

// Grows the grid when the position is outside it, so the reference returned is good only until the
// next change of size. The const form below looks without growing.
GridCell& DesignGrid::cell(int column, int row) {
  if (column < 0 || row < 0) throw std::out_of_range("celda fuera de la rejilla");
  if (column >= Columns || row >= Rows)
    resize(std::max(Columns, column + 1), std::max(Rows, row + 1));
  // Columns is read after the resize, as the row length may have changed: with 3 columns, column 1
  // of row 2 is entry 7.
  return Cells[size_t(row) * size_t(Columns) + size_t(column)];
}

const GridCell* DesignGrid::cell(int column, int row) const {
  if (column < 0 || row < 0 || column >= Columns || row >= Rows) return nullptr;
  const size_t i = size_t(row) * size_t(Columns) + size_t(column);
  return i < Cells.size() ? &Cells[i] : nullptr;
}

void DesignGrid::resize(int columns, int rows) {
  columns = std::max(0, columns);
  rows = std::max(0, rows);
  std::vector<GridCell> cells(size_t(columns) * size_t(rows));
  // Copied by position, not by index: going from 3 to 4 columns, the first cell of row 1 moves
  // from entry 3 to 4. Cells outside the new size are dropped. as_const picks the cell() that only
  // looks.
  for (int r = 0; r < std::min(rows, Rows); ++r)
    for (int c = 0; c < std::min(columns, Columns); ++c)
      if (const GridCell* old = std::as_const(*this).cell(c, r))
        cells[size_t(r) * size_t(columns) + size_t(c)] = *old;
  Cells = std::move(cells);
  // Set only after the copy, because cell() needs the old row length while it runs.
  Columns = columns;
  Rows = rows;
}

int DesignGrid::joinedSpan(int column) const {
  // Runs on over the empty cells to the right in the first row. With the texts "A", "" and "C",
  // column 0 spans 2 and column 2 spans 1; the result is at least 1.
  int end = column + 1;
  while (end < Columns) {
    const GridCell* next = cell(end, 0);
    if (next && !next->text.isEmpty()) break;
    ++end;
  }
  return end - column;
}

// The names written here are the ones setProperties() looks for, so a property added to one has to
// be added to the other under the same name.
QMap<QString, QString> DesignGrid::properties() const {
  QMap<QString, QString> p;
  auto integer = [&](const char* name, int v) {
    p.insert(QLatin1String(name), QString::number(v));
  };
  auto flag = [&](const char* name, bool v) { p.insert(QLatin1String(name), boolText(v)); };
  auto color = [&](const char* name, const QColor& v) {
    p.insert(QLatin1String(name), colorText(v));
  };
  integer("Columns", Columns);
  integer("Rows", Rows);
  p.insert(QStringLiteral("ColumnSizes"), listText(ColumnSizes));
  p.insert(QStringLiteral("RowSizes"), listText(RowSizes));
  flag("FirstRowJoined", FirstRowJoined);
  flag("FirstColumnJoined", FirstColumnJoined);
  flag("DrawFirstRowLine", DrawFirstRowLine);
  color("FirstRowColor", FirstRowColor);
  color("FirstColumnColor", FirstColumnColor);
  color("FirstCellColor", FirstCellColor);
  flag("Transparent", Transparent);
  color("BrushColor", BrushColor);
  integer("BrushStyle", BrushStyle);
  color("PenColor", PenColor);
  integer("PenMode", PenMode);
  integer("PenStyle", PenStyle);
  integer("PenWidth", PenWidth);
  p.insert(QStringLiteral("Frame"), frameText(Frame));
  p.insert(QStringLiteral("Font"), fontText(Font));
  integer("CellHorizAlignment", CellHorizAlignment);
  integer("CellVertAlignment", CellVertAlignment);
  p.insert(QStringLiteral("Celdas"), cellsText(*this));
  return p;
}

void DesignGrid::setProperties(const QMap<QString, QString>& p) {
  // A property missing or unreadable keeps the value the element has.
  auto integer = [&](const char* name, int& v) {
    if (p.contains(QLatin1String(name))) v = intFromText(p.value(QLatin1String(name)), v);
  };
  auto flag = [&](const char* name, bool& v) {
    if (p.contains(QLatin1String(name))) v = boolFromText(p.value(QLatin1String(name)), v);
  };
  auto color = [&](const char* name, QColor& v) {
    if (p.contains(QLatin1String(name))) v = colorFromText(p.value(QLatin1String(name)));
  };
  auto list = [&](const char* name, QStringList& v) {
    if (p.contains(QLatin1String(name))) v = listFromText(p.value(QLatin1String(name)));
  };
  // Read into locals, since resize() needs the old Columns to find the cells it keeps; writing the
  // member first would copy them from the wrong places.
  int columns = Columns, rows = Rows;
  integer("Columns", columns);
  integer("Rows", rows);
  resize(columns, rows);
  list("ColumnSizes", ColumnSizes);
  list("RowSizes", RowSizes);
  flag("FirstRowJoined", FirstRowJoined);
  flag("FirstColumnJoined", FirstColumnJoined);
  flag("DrawFirstRowLine", DrawFirstRowLine);
  color("FirstRowColor", FirstRowColor);
  color("FirstColumnColor", FirstColumnColor);
  color("FirstCellColor", FirstCellColor);
  flag("Transparent", Transparent);
  color("BrushColor", BrushColor);
  integer("BrushStyle", BrushStyle);
  color("PenColor", PenColor);
  integer("PenMode", PenMode);
  integer("PenStyle", PenStyle);
  integer("PenWidth", PenWidth);
  if (p.contains(QStringLiteral("Frame"))) Frame = frameFromText(p.value(QStringLiteral("Frame")));
  if (p.contains(QStringLiteral("Font")))
    Font = fontFromText(p.value(QStringLiteral("Font")), Font);
  integer("CellHorizAlignment", CellHorizAlignment);
  integer("CellVertAlignment", CellVertAlignment);
  // Comes after resize(), because entries outside the current size are skipped.
  if (p.contains(QStringLiteral("Celdas"))) cellsFromText(*this, p.value(QStringLiteral("Celdas")));
}

double DesignGrid::heightMm(const PluginContext&, const QRectF& box) const {
  if (Columns <= 0 || Rows <= 0) return box.height();
  double height = 0;
  // A total of 0 makes rows without a size count as 0, so only given heights can push the element
  // past its box: two rows of 96 pixels in a 40 mm box need 50.8 mm.
  for (double h : sizesMm(RowSizes, Rows, 0)) height += h;
  return std::max(height, box.height());
}

void DesignGrid::fillAs(std::vector<Primitive>& out, const QRectF& rect, int c, int r,
                        const Drawn& drawn) const {
  const QColor color = backgroundOf(*this, c, r);
  if (!color.isValid() || rect.width() <= 0 || rect.height() <= 0) return;
  // One painter for all the hatched cells of the grid, so that pages kept in a file hold one,
  // not one a cell.
  if (drawn.hatch && withBrush(*this, c, r))
    out.emplace_back(CustomItem{rect, drawn.hatch});
  else
    out.emplace_back(RectItem{rect, 0, color, color});
}

void DesignGrid::penLine(std::vector<Primitive>& out, QPointF from, QPointF to) const {
  if (PenStyle != 5) line(out, penOf(*this), from, to);
}

void DesignGrid::layout(const PluginContext& ctx, const QRectF& box,
                        std::vector<Primitive>& out) const {
  // Columns keep their given widths here, even if together they are wider or narrower than the
  // box.
  draw(ctx, box, out, false, FirstRowJoined);
}

void DesignGrid::layoutDesign(const PluginContext& ctx, const QRectF& box,
                              std::vector<Primitive>& out) const {
  // Scales the columns and rows to the box, so the design shows the whole grid inside the element.
  draw(ctx, box, out, true, FirstRowJoined);
}

// With fitted, sizes, fonts and lines come from the caller: widths and heights need an entry for
// each column and row, and fonts one at the index of each cell that has lines. skipText leaves out
// a cell's text but not its background. The sizes and hatch used are returned.
DesignGrid::Drawn DesignGrid::draw(const PluginContext& ctx, const QRectF& box,
                                   std::vector<Primitive>& out, bool fitToBox, bool rowJoined,
                                   const std::function<bool(int, int)>& skipText,
                                   const Fitted* fitted) const {
  Drawn drawn;
  if (Columns <= 0 || Rows <= 0) return drawn;
  drawn.widths = fitted ? fitted->widths : sizesMm(ColumnSizes, Columns, box.width());
  drawn.heights = fitted ? fitted->heights : sizesMm(RowSizes, Rows, box.height());
  if (fitToBox && !fitted) {
    // Widths of 20 and 30 in a box of 100 become 40 and 60. A sum of 0 cannot be scaled and is
    // left as it is.
    auto spread = [](std::vector<double>& sizes, double total) {
      double sum = 0;
      for (double m : sizes) sum += m;
      if (sum <= 0) return;
      for (double& m : sizes) m *= total / sum;
    };
    spread(drawn.widths, box.width());
    spread(drawn.heights, box.height());
  }
  // Edges, one more than there are columns or rows, shared by neighbouring cells: widths 10 and 20
  // from 5 give 5, 15 and 35.
  std::vector<double> x{box.left()}, y{box.top()};
  for (double a : drawn.widths) x.push_back(x.back() + a);
  for (double a : drawn.heights) y.push_back(y.back() + a);
  auto cellRect = [&](int c, int r) {
    return QRectF(QPointF(x[size_t(c)], y[size_t(r)]), QPointF(x[size_t(c) + 1], y[size_t(r) + 1]));
  };

  if (const Qt::BrushStyle style = hatchOf(BrushStyle); style != Qt::SolidPattern)
    drawn.hatch = std::make_shared<Hatch>(BrushColor, style);

  // Backgrounds, then texts, then the lines over them.
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) fillAs(out, cellRect(c, r), c, r, drawn);

  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      const GridCell* cell = this->cell(c, r);
      if (!cell || cell->text.isEmpty() || (skipText && skipText(c, r))) continue;
      const size_t i = size_t(r) * size_t(Columns) + size_t(c);
      if (fitted && (i >= fitted->lines.size() || fitted->lines[i].isEmpty())) continue;
      TextItem t;
      QRectF room = cellRect(c, r);
      // In a joined first row the text may run over the empty cells to its right, up to the next
      // text. c + joinedSpan(c) is at most Columns, the last index of x.
      if (r == 0 && rowJoined) room.setRight(x[size_t(c + joinedSpan(c))]);
      t.rect = room.adjusted(kTextMarginX, kTextMarginY, -kTextMarginX, -kTextMarginY);
      t.font = fitted ? fitted->fonts[i] : cell->useGridFont ? Font : cell->font;
      // Without fitted the whole text goes in as a single unwrapped line, and clip cuts what does
      // not fit.
      t.lines = fitted ? fitted->lines[i] : QStringList{cell->text};
      t.lineHeight = ctx.measure.lineHeightMm(t.font);
      // 0 in the cell means that the grid's own alignment applies.
      t.align = horizontal(cell->alignHoriz ? cell->alignHoriz : CellHorizAlignment);
      t.valign = vertical(cell->alignVert ? cell->alignVert : CellVertAlignment);
      t.clip = true;
      out.emplace_back(t);
    }

  if (PenStyle != 5) {
    const Pen pen = penOf(*this);
    const double left = x.front(), right = x.back(), top = y.front(), bottom = y.back();
    if (Frame.top) line(out, pen, {left, top}, {right, top});
    if (Frame.bottom) line(out, pen, {left, bottom}, {right, bottom});
    if (Frame.left) line(out, pen, {left, top}, {left, bottom});
    if (Frame.right) line(out, pen, {right, top}, {right, bottom});
    // A joined first row has no column lines through it; a joined first column has no row lines
    // through it, except the one under the first row when that line is asked for.
    for (int c = 1; c < Columns; ++c)
      line(out, pen, {x[size_t(c)], rowJoined ? y[1] : top}, {x[size_t(c)], bottom});
    for (int r = 1; r < Rows; ++r) {
      // Row lines start at x[1] when the first column is joined. With DrawFirstRowLine also set,
      // the line at y[1] starts at the left edge and the rest still at x[1].
      const bool crossesFirst = !FirstColumnJoined || (r == 1 && DrawFirstRowLine);
      line(out, pen, {crossesFirst ? left : x[1], y[size_t(r)]}, {right, y[size_t(r)]});
    }
  }
  return drawn;
}

std::shared_ptr<ElementPlugin> builtInPlugin(const QString& typeName) {
  if (typeName == QLatin1String(DesignGrid::kType)) return std::make_shared<DesignGrid>();
  return nullptr;
}

// The given factory is asked first and so can replace a built-in type. When there is none or it
// answers null, the built-in one is used, and an unknown type gives null.
std::shared_ptr<ElementPlugin> makePlugin(const PluginFactory& plugins, const QString& typeName) {
  if (plugins)
    if (auto p = plugins(typeName)) return p;
  return builtInPlugin(typeName);
}

}  // namespace tav::report
