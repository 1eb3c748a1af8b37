#pragma once
// The report designer's grid: a table of rows and columns drawn with its lines, a text in each
// cell, colours for its first row, first column and first cell, a brush, a pen, a font and the
// first row or column joined into one cell. Users drop it on a band of any model; the report
// card's grade grid is one of these with a kind and a header pass of its own.
//
// Its properties are stored in the template under the names the designer has always used, and
// sizes of columns and rows are screen pixels (96 per inch), as users set them; the grid
// converts them to millimetres when it is laid out.
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Page.h"
#include "Report.h"

namespace tav::report {

// Alignments as stored: 0 none, 1 left/top, 2 centre, 3 right/bottom.
struct GridCell {
  QString text;   // up to 255 characters
  FontSpec font;  // its own font, used unless useGridFont
  bool useGridFont = true;
  QColor background;  // invalid: the grid's brush
  int alignHoriz = 0, alignVert = 0;
};

class DesignGrid : public ElementPlugin {
 public:
  static constexpr const char* kType = "TQRDesignGrid";
  static constexpr int kTextLength = 255;

  DesignGrid();  // frame on all four sides

  // What the designer sets on a grid it drops on a band: three rows of three columns sharing the
  // element's box, cells written from their top-left corner, a silver first row.
  void insertionValues();

  int Columns = 0, Rows = 0;
  QStringList ColumnSizes, RowSizes;  // pixels, one entry per column or row from the first
  bool FirstRowJoined = false, FirstColumnJoined = false, DrawFirstRowLine = false;
  QColor FirstRowColor, FirstColumnColor, FirstCellColor;
  bool Transparent = false;
  QColor BrushColor = Qt::white;
  int BrushStyle = 0;  // 0 solid, 1 clear, then the hatches
  QColor PenColor = Qt::black;
  int PenMode = 0, PenStyle = 0, PenWidth = 1;  // style 0 solid, 1 dash, 2 dot, 5 invisible
  FrameLines Frame;
  FontSpec Font;
  int CellHorizAlignment = 1, CellVertAlignment = 1;
  // Cells, row by row: cell (c, r) is Cells[r * Columns + c]; resized with Columns and Rows.
  std::vector<GridCell> Cells;

  // Grows the grid when (column, row) lies beyond it, so that a cell is never written outside.
  GridCell& cell(int column, int row);
  const GridCell* cell(int column, int row) const;  // null outside the grid
  // Sets Columns and Rows and keeps the cells that stay inside.
  void resize(int columns, int rows);
  // The columns the text of cell (column, 0) is written across when the first row is joined:
  // from its own column up to the next cell of the row with a text, or to the row's end. A
  // joined row is one cell, so a title alone in it is laid over the whole row.
  int joinedSpan(int column) const;

  // The stored forms of a font ("Arial;10;bu") and of a list of texts (a JSON array), for the
  // properties of grids built on this one. An unreadable font gives `fallback`.
  static QString fontText(const FontSpec& font);
  static FontSpec fontFromText(const QString& text, const FontSpec& fallback);
  static QString listText(const QStringList& list);
  static QStringList listFromText(const QString& text);

  // ElementPlugin.
  QString typeName() const override { return QString::fromLatin1(kType); }
  QMap<QString, QString> properties() const override;
  void setProperties(const QMap<QString, QString>& p) override;
  // As tall as its rows when they are given and taller than the box.
  double heightMm(const PluginContext& ctx, const QRectF& box) const override;
  // A grid of cells: rows and columns of their stored sizes, the room left shared by those
  // without one. Nothing at all with no column or no row.
  void layout(const PluginContext& ctx, const QRectF& box,
              std::vector<Primitive>& out) const override;
  // As printed, fitted to the element's box (its columns and rows in their proportions), so that
  // the grid is exactly the element the designer moves and sizes.
  void layoutDesign(const PluginContext& ctx, const QRectF& box,
                    std::vector<Primitive>& out) const override;

 protected:
  // Where the grid's lines fell, for whoever draws over it.
  struct Drawn {
    std::vector<double> widths, heights;     // mm
    std::shared_ptr<const PaintItem> hatch;  // the brush's hatch; null for a plain brush
  };
  // What a grid built on this one may work out for itself before drawing: its columns and rows
  // (mm) and, cell by cell in Cells' order, the font and lines each text is written in (no lines:
  // nothing written). Given, it stands for the stored sizes and for `fitToBox`.
  struct Fitted {
    std::vector<double> widths, heights;
    std::vector<FontSpec> fonts;
    std::vector<QStringList> lines;
  };
  // Draws backgrounds, then texts, then lines. `fitToBox`: the columns and rows spread over the
  // whole box. `firstRowJoined` stands for FirstRowJoined; `skipText` leaves a cell's text out.
  Drawn draw(const PluginContext& ctx, const QRectF& box, std::vector<Primitive>& out,
             bool fitToBox, bool firstRowJoined,
             const std::function<bool(int column, int row)>& skipText = {},
             const Fitted* fitted = nullptr) const;
  // Fills `rect` with the background of cell (c, r): its own colour, else that of its place
  // (first cell, first row, first column), else the grid's brush (in its hatch). Also for a cell
  // the grid does not have.
  void fillAs(std::vector<Primitive>& out, const QRectF& rect, int c, int r,
              const Drawn& drawn) const;
  // A line from `from` to `to` (axis-parallel) in the grid's pen; nothing for the invisible pen.
  void penLine(std::vector<Primitive>& out, QPointF from, QPointF to) const;
};

// Millimetres of a size in screen pixels (96 per inch).
double pixelsToMm(double pixels);
// Sizes in millimetres from a list of pixels: the entries given, and the room `total` leaves
// shared equally by the entries missing.
std::vector<double> sizesMm(const QStringList& pixels, int count, double total);

// The elements every report knows without a program's factory (the designer's grid): null for
// another name. Readers and copies of templates try the program's factory first.
std::shared_ptr<ElementPlugin> builtInPlugin(const QString& typeName);
// The program's factory, then the built-in elements.
std::shared_ptr<ElementPlugin> makePlugin(const PluginFactory& plugins, const QString& typeName);

}  // namespace tav::report
