#pragma once
// The report card's grade grid: the program's own element of a designed model, a designer's grid
// (report/DesignGrid.h) with a kind and properties of its own. The user drops it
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

#include "report/DesignGrid.h"
#include "report/Page.h"
#include "report/Report.h"

class QWidget;

namespace tav::designer {

// The kinds, by Tag.
enum TipoRejilla { kRejillaNotas = 1, kRejillaObservaciones = 2, kRejillaObsGenerales = 3,
                   kRejillaComGenerales = 4 };

// A cell of the grid (the designer's grid cell: text, font, background, alignments).
using CeldaRejilla = report::GridCell;

class TQRDesignGridBolet : public report::DesignGrid {
 public:
  static constexpr const char* kTipo = "TQRDesignGridBolet";
  // The element code the designer inserts it under.
  static constexpr int kCodigoElemento = 110;

  TQRDesignGridBolet() = default;  // frame on all four sides, as the designer's grid

  // Stored properties of its own.
  report::FontSpec FuenteTexto, FuenteTitulos;
  QStringList Titulos, PosTitulos;
  int LongNombreAsig = 0, LongTextoNotas = 0, LongAbrevNotas = 0, LongTextoObs = 0, AltoLinea = 0;
  int DespLeft = 0, DespTop = 0;
  int AlignVertTitulos = 0, AlignVertTextos = 0, AlignHorizTitulos = 0, AlignHorizTextos = 0;
  int Tag = 0;

  // The element's size in pixels as DimensionarRejilla leaves it (not stored: the model keeps the
  // element's rectangle). The caller puts tamanoMm() into the report element's rectangle.
  int Width = 400, Height = 200;
  QSizeF tamanoMm() const;

  // What the designer sets when it drops a new grid on a band: left and top cell alignment, a
  // silver first row, 400 × 200 pixels (no rows or columns yet: its kind gives them).
  void valoresDeInsercion();

  // The size properties below their floors replaced (AltoLinea only when `alto`). A width below
  // its floor is one never set (an older model's 0): it takes the designer's own.
  void sustituirTamanos(bool alto);
  static constexpr int kSueloNombreAsig = 10, kSueloTextoNotas = 10, kSueloAbrevNotas = 5,
                       kSueloTextoObs = 10;
  // The word painted in the designer for the kind; empty for an unknown Tag.
  QString palabraTipo() const;

  // ElementPlugin.
  QString typeName() const override { return QString::fromLatin1(kTipo); }
  QMap<QString, QString> properties() const override;
  void setProperties(const QMap<QString, QString>& p) override;
  // As tall as its rows, grown for the texts that wrap, when taller than the box.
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
};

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
