#pragma once
// The report card's grade grid: the program's own element of a designed model. The user drops it
// on a band in one of four kinds (its Tag); when a report card runs, the report-card content
// (ContenidoBoletin.h) sizes it and writes its cells for the pupil being printed. Everything here
// is stored in the model file under the element's type name, property by property, so that a
// model keeps what the user set in the property dialog.
//
// Sizes of columns and rows, and the five size properties, are screen pixels (96 per inch), as
// users have always set them; the element converts them to millimetres when it is laid out.
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "report/Page.h"
#include "report/Report.h"

class QWidget;

namespace tav::designer {

// The kinds, by Tag.
enum TipoRejilla { kRejillaNotas = 1, kRejillaObservaciones = 2, kRejillaObsGenerales = 3,
                   kRejillaComGenerales = 4 };

// Alignments as stored: 0 none, 1 left/top, 2 centre, 3 right/bottom.
struct CeldaRejilla {
  QString Texto;                // up to 255 characters
  report::FontSpec Fuente;      // its own font, used unless UsaFuenteRejilla
  bool UsaFuenteRejilla = true;
  QColor Fondo;                 // invalid: the grid's brush
  int AlignHoriz = 0, AlignVert = 0;
};

class TQRDesignGridBolet : public report::ElementPlugin {
 public:
  static constexpr const char* kTipo = "TQRDesignGridBolet";
  // The element code the designer inserts it under.
  static constexpr int kCodigoElemento = 110;

  TQRDesignGridBolet();  // frame on all four sides, fonts and lists made

  // Stored properties of its own.
  report::FontSpec FuenteTexto, FuenteTitulos;
  QStringList Titulos, PosTitulos;
  int LongNombreAsig = 0, LongTextoNotas = 0, LongAbrevNotas = 0, LongTextoObs = 0, AltoLinea = 0;
  int DespLeft = 0, DespTop = 0;
  int AlignVertTitulos = 0, AlignVertTextos = 0, AlignHorizTitulos = 0, AlignHorizTextos = 0;
  int Tag = 0;

  // Stored properties of the grid it is.
  int Columns = 0, Rows = 0;
  QStringList ColumnSizes, RowSizes;  // pixels, one entry per column or row from the first
  bool FirstRowJoined = false, FirstColumnJoined = false, DrawFirstRowLine = false;
  QColor FirstRowColor, FirstColumnColor, FirstCellColor;
  bool Transparent = false;
  QColor BrushColor = Qt::white;
  int BrushStyle = 0;  // 0 solid, 1 clear, then the hatches
  QColor PenColor = Qt::black;
  int PenMode = 0, PenStyle = 0, PenWidth = 1;  // style 0 solid, 1 dash, 2 dot, 5 invisible
  report::FrameLines Frame;
  report::FontSpec Font;
  int CellHorizAlignment = 1, CellVertAlignment = 1;
  // Cells, row by row: cell (c, r) is Celdas[r * Columns + c]; resized with Columns and Rows.
  std::vector<CeldaRejilla> Celdas;
  // The element's size in pixels as DimensionarRejilla leaves it (not stored: the model keeps the
  // element's rectangle). The caller puts tamanoMm() into the report element's rectangle.
  int Width = 400, Height = 200;
  QSizeF tamanoMm() const;

  // What the designer sets when it drops a new grid on a band: left and top cell alignment, a
  // silver first row, 400 × 200 pixels.
  void valoresDeInsercion();

  // Grows the grid when (columna, fila) lies beyond it, so that a cell is never written outside.
  CeldaRejilla& celda(int columna, int fila);
  const CeldaRejilla* celda(int columna, int fila) const;  // null outside the grid
  // Sets Columns and Rows and keeps the cells that stay inside.
  void redimensionar(int columnas, int filas);
  // The size properties below their floors replaced (AltoLinea only when `alto`).
  void sustituirTamanos(bool alto);
  // The word painted in the designer for the kind; empty for an unknown Tag.
  QString palabraTipo() const;

  // ElementPlugin.
  QString typeName() const override { return QString::fromLatin1(kTipo); }
  QMap<QString, QString> properties() const override;
  void setProperties(const QMap<QString, QString>& p) override;
  double heightMm(const report::PluginContext& ctx, const QRectF& box) const override;
  // Prints as a grid of cells; a grades grid (Tag 1) joins its first row and writes the
  // evaluation titles over it, each one whole across the columns that follow. Nothing at all
  // with no column or no row.
  void layout(const report::PluginContext& ctx, const QRectF& box,
              std::vector<report::Primitive>& out) const override;
  // As printed, fitted to the element's box (its columns and rows in their proportions), with
  // the kind's word over it.
  void layoutDesign(const report::PluginContext& ctx, const QRectF& box,
                    std::vector<report::Primitive>& out) const override;

 private:
  // `enLaCaja`: the columns and rows spread over the whole box instead of their own sizes.
  void dibujar(const report::PluginContext& ctx, const QRectF& box,
               std::vector<report::Primitive>& out, bool enLaCaja) const;

 public:
};

// Millimetres of a size in screen pixels (96 per inch).
double pixelesAMm(double pixeles);

// Makes the program's own elements when a model is read (null for any other name).
std::shared_ptr<report::ElementPlugin> FabricaElementos(const QString& tipo);

// The property dialog "Rejillas de notas": true when the user confirmed with "Aceptar".
bool ShowGridBoletProperties(QWidget* parent, TQRDesignGridBolet& rejilla);

// Writes one cell with the fonts, colours and alignments of its place (title rows, first column)
// and of its style: 1 emphasis, 2 a subject inside an area ("  -" before the text), 0 plain.
// A row beyond the last is added.
void PonerCelda(TQRDesignGridBolet& rejilla, int columna, int estilo, const QString& texto,
                int fila);

// Sizes the grid to `filas` × `columnas` and rebuilds its row and column sizes from its fonts and
// size properties. `columnasNota`: the grade columns ticked (a grades grid's last evaluation has
// that many wide columns); `conPendientes`: the pupil has pending subjects (the subject
// observations grid grows by one title row). Returns the characters per line of the grid (at
// least 1).
int DimensionarRejilla(TQRDesignGridBolet& rejilla, int filas, int columnas, int columnasNota = 0,
                       bool conPendientes = false);

// The width in screen pixels a cell needs to show `texto` whole in `fuente` (bold or not), with
// the room the cell keeps round its text.
int AnchoCelda(const report::FontSpec& fuente, const QString& texto);

// Characters per line of a grid's text column: LongTextoObs × 1000 ÷ (points of FuenteTexto × 625),
// at least 1; a font of no size counts as 10 points.
int CaracteresPorLinea(const TQRDesignGridBolet& rejilla);

}  // namespace tav::designer
