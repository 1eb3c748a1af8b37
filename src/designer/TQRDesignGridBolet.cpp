#include "TQRDesignGridBolet.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>

#include "report/TextMeasure.h"

namespace tav::designer {

using report::FontSpec;

namespace {

constexpr double kPixelesPorPulgada = 96.0;
// Room the designer's grid leaves between a cell's lines and its text.
constexpr double kMargenTextoX = report::kFrameInset;
// The header pass of a grades grid keeps these distances (in tenths of a millimetre, the unit
// the grid has always printed in) from the first row's edges.
constexpr double kMargenCabeceraX = 0.5;
constexpr double kMargenCabeceraY = 0.3;

// ---- measures ----

// The height of "O" in screen pixels, as the grid sizes its rows: the font's height (ascent and
// descent, what a text of one line takes) measured at a fine resolution and brought to 96 per
// inch, rounded up. A font without a size counts as ten points.
int altoLetraO(const FontSpec& f) {
  constexpr double kRef = 720.0;
  QFont font = f.toFont();
  font.setPixelSize(qMax(1, qRound((f.size > 0 ? f.size : 10) * kRef / 72.0)));
  return qCeil(QFontMetricsF(font).height() * kPixelesPorPulgada / kRef);
}

}  // namespace

// ---- the element ----

QSizeF TQRDesignGridBolet::tamanoMm() const {
  return {report::pixelsToMm(Width), report::pixelsToMm(Height)};
}

void TQRDesignGridBolet::valoresDeInsercion() {
  Width = 400;
  Height = 200;
  CellHorizAlignment = 1;
  CellVertAlignment = 1;
  FirstRowColor = QColor(0xC0, 0xC0, 0xC0);  // silver
}

void TQRDesignGridBolet::sustituirTamanos(bool alto) {
  if (LongNombreAsig < 10) LongNombreAsig = 150;
  if (LongTextoNotas < 10) LongTextoNotas = 90;
  if (LongAbrevNotas < 5) LongAbrevNotas = 30;
  if (LongTextoObs < 10) LongTextoObs = 350;
  if (alto && AltoLinea < 5) AltoLinea = 10;
}

QString TQRDesignGridBolet::palabraTipo() const {
  switch (Tag) {
    case kRejillaNotas:
      return QStringLiteral("Notas");
    case kRejillaObservaciones:
      return QStringLiteral("Observaciones");
    case kRejillaObsGenerales:
      return QStringLiteral("Observaciones Generales");
    case kRejillaComGenerales:
      return QStringLiteral("Comentarios Generales");
    default:
      return {};
  }
}

QMap<QString, QString> TQRDesignGridBolet::properties() const {
  QMap<QString, QString> p = DesignGrid::properties();
  auto entero = [&](const char* nombre, int v) {
    p.insert(QLatin1String(nombre), QString::number(v));
  };
  p.insert(QStringLiteral("FuenteTexto"), fontText(FuenteTexto));
  p.insert(QStringLiteral("FuenteTitulos"), fontText(FuenteTitulos));
  p.insert(QStringLiteral("Titulos"), listText(Titulos));
  p.insert(QStringLiteral("PosTitulos"), listText(PosTitulos));
  entero("LongNombreAsig", LongNombreAsig);
  entero("LongTextoNotas", LongTextoNotas);
  entero("LongAbrevNotas", LongAbrevNotas);
  entero("LongTextoObs", LongTextoObs);
  entero("AltoLinea", AltoLinea);
  entero("DespLeft", DespLeft);
  entero("DespTop", DespTop);
  entero("AlignVertTitulos", AlignVertTitulos);
  entero("AlignVertTextos", AlignVertTextos);
  entero("AlignHorizTitulos", AlignHorizTitulos);
  entero("AlignHorizTextos", AlignHorizTextos);
  entero("Tag", Tag);
  return p;
}

void TQRDesignGridBolet::setProperties(const QMap<QString, QString>& p) {
  // A property missing or unreadable keeps the value the element has.
  auto entero = [&](const char* nombre, int& v) {
    bool ok = false;
    const int leido = p.value(QLatin1String(nombre)).trimmed().toInt(&ok);
    if (ok) v = leido;
  };
  auto fuente = [&](const char* nombre, report::FontSpec& v) {
    if (p.contains(QLatin1String(nombre))) v = fontFromText(p.value(QLatin1String(nombre)), v);
  };
  auto lista = [&](const char* nombre, QStringList& v) {
    if (p.contains(QLatin1String(nombre))) v = listFromText(p.value(QLatin1String(nombre)));
  };
  fuente("FuenteTexto", FuenteTexto);
  fuente("FuenteTitulos", FuenteTitulos);
  lista("Titulos", Titulos);
  lista("PosTitulos", PosTitulos);
  entero("LongNombreAsig", LongNombreAsig);
  entero("LongTextoNotas", LongTextoNotas);
  entero("LongAbrevNotas", LongAbrevNotas);
  entero("LongTextoObs", LongTextoObs);
  entero("AltoLinea", AltoLinea);
  entero("DespLeft", DespLeft);
  entero("DespTop", DespTop);
  entero("AlignVertTitulos", AlignVertTitulos);
  entero("AlignVertTextos", AlignVertTextos);
  entero("AlignHorizTitulos", AlignHorizTitulos);
  entero("AlignHorizTextos", AlignHorizTextos);
  entero("Tag", Tag);
  DesignGrid::setProperties(p);
}

void TQRDesignGridBolet::layout(const report::PluginContext& ctx, const QRectF& box,
                                std::vector<report::Primitive>& out) const {
  dibujar(ctx, box, out, false);
}

void TQRDesignGridBolet::dibujar(const report::PluginContext& ctx, const QRectF& box,
                                 std::vector<report::Primitive>& out, bool enLaCaja) const {
  if (Columns <= 0 || Rows <= 0) return;
  const bool notas = Tag == kRejillaNotas;
  // A grades grid always has its first row joined, and its titles are written whole by the
  // header pass below, over a background that covers whatever the cells would show there.
  const Drawn hecho = draw(ctx, box, out, enLaCaja, FirstRowJoined || notas,
                           [notas](int c, int r) { return notas && r == 0 && c > 0; });
  if (!notas) return;
  const std::vector<double>& ancho = hecho.widths;
  const std::vector<double>& alto = hecho.heights;
  // The evaluation titles over the first row: its background once, then each title from its
  // column on, not cut, so that a long one runs on over the columns that follow.
  // The grid has always counted its pen's width here as that many tenths of a millimetre.
  const double P = qMax(1, PenWidth) * 0.1;
  const double L = box.left(), T = box.top(), W = box.width();
  fillAs(out,
         QRectF(QPointF(L + ancho[0] + 2 * P + kMargenCabeceraX, T + P + kMargenCabeceraY),
                QPointF(L + W - P - kMargenCabeceraX, T + alto[0])),
         1, 0, hecho);
  double X = ancho[0] + P + kMargenCabeceraX;
  for (int i = 1; i < Columns; ++i) {
    const CeldaRejilla* celda = cell(i, 0);
    if (celda && !celda->text.isEmpty()) {
      report::TextItem t;
      t.font = celda->useGridFont ? Font : celda->font;
      t.lines = QStringList{celda->text};
      t.lineHeight = ctx.measure.lineHeightMm(t.font);
      // Its own width: the text is never cut by the column it starts in.
      t.rect = QRectF(L + X, T + P + kMargenCabeceraY,
                      ctx.measure.widthMm(t.font, celda->text) + 0.1, t.lineHeight);
      out.emplace_back(t);
    }
    X += ancho[size_t(i)];
  }
}

void TQRDesignGridBolet::layoutDesign(const report::PluginContext& ctx, const QRectF& box,
                                      std::vector<report::Primitive>& out) const {
  dibujar(ctx, box, out, true);
  const QString palabra = palabraTipo();
  if (palabra.isEmpty()) return;
  report::TextItem t;
  t.font = FuenteTitulos;
  t.lines = QStringList{palabra};
  t.lineHeight = ctx.measure.lineHeightMm(FuenteTitulos);
  t.rect = QRectF(box.topLeft(),
                  QSizeF(ctx.measure.widthMm(FuenteTitulos, palabra) + 0.1, t.lineHeight));
  out.emplace_back(t);
}

std::shared_ptr<report::ElementPlugin> FabricaElementos(const QString& tipo) {
  if (tipo == QLatin1String(TQRDesignGridBolet::kTipo))
    return std::make_shared<TQRDesignGridBolet>();
  return nullptr;
}

// ---- the grid operations of the report card ----

void PonerCelda(TQRDesignGridBolet& g, int c, int estilo, const QString& texto, int r) {
  if (r >= g.Rows) g.resize(g.Columns, qMax(g.Rows + 1, r + 1));
  CeldaRejilla& celda = g.cell(c, r);
  celda.useGridFont = false;
  const bool notas = g.Tag == kRejillaNotas;
  const bool titulo = notas ? r <= 1 : r == 0;
  celda.font = titulo ? g.FuenteTitulos : g.FuenteTexto;
  if (c == 0 && (r == 0 || (notas && r == 1)))
    celda.background = g.FirstCellColor;
  else if (c == 0)
    celda.background = g.FirstColumnColor;
  else if (titulo)
    celda.background = g.FirstRowColor;
  if (notas && r == 0 && c > 0)
    celda.alignHoriz = 1;
  else
    celda.alignHoriz = titulo ? g.AlignHorizTitulos : g.AlignHorizTextos;
  celda.alignVert = titulo ? g.AlignVertTitulos : g.AlignVertTextos;
  if (estilo == 1) {
    if (!celda.font.bold)
      celda.font.bold = true;
    else if (celda.font.underline)
      celda.font.italic = true;
    else
      celda.font.underline = true;
  }
  const QString t = estilo == 2 ? QStringLiteral("  -") + texto : texto;
  celda.text = t.left(report::DesignGrid::kTextLength);
}

int AnchoCelda(const FontSpec& fuente, const QString& texto) {
  // Measured at a fine resolution, as the rows are, and in bold: a subject of an area is.
  constexpr double kRef = 720.0;
  QFont font = fuente.toFont();
  font.setBold(true);
  font.setPixelSize(qMax(1, qRound((fuente.size > 0 ? fuente.size : 10) * kRef / 72.0)));
  const double ancho = QFontMetricsF(font).horizontalAdvance(texto) * kPixelesPorPulgada / kRef;
  return qCeil(ancho + 2 * (kMargenTextoX + kMargenCabeceraX) * kPixelesPorPulgada / 25.4) + 1;
}

int CaracteresPorLinea(const TQRDesignGridBolet& g) {
  // A font without a size is taken as ten points, and a line holds at least one character:
  // the general comments are cut into lines of this many characters.
  int puntos = qRound(g.FuenteTexto.size);
  if (puntos <= 0) puntos = 10;
  return qMax(1, int(qint64(g.LongTextoObs) * 1000 / (qint64(puntos) * 625)));
}

int DimensionarRejilla(TQRDesignGridBolet& g, int filas, int columnas, int columnasNota,
                       bool conPendientes) {
  g.resize(columnas, filas);
  const int altoTitulo = qMax(altoLetraO(g.FuenteTitulos) + 4, g.AltoLinea);
  QList<int> altos{altoTitulo, altoTitulo};
  g.sustituirTamanos(false);
  const int caracteres = CaracteresPorLinea(g);
  const int altoTexto = qMax(altoLetraO(g.FuenteTexto) + 4, g.AltoLinea);
  for (int i = 0; i < filas - 2; ++i) altos << altoTexto;

  QList<int> anchos;
  switch (g.Tag) {
    case kRejillaNotas: {
      anchos << g.LongNombreAsig;
      const int resto = qMax(0, columnas - 1);
      const int anchas = qBound(0, columnasNota, resto);
      for (int i = 0; i < resto - anchas; ++i) anchos << g.LongAbrevNotas;
      for (int i = 0; i < anchas; ++i) anchos << g.LongTextoNotas;
      break;
    }
    case kRejillaObservaciones:
      anchos << g.LongNombreAsig << g.LongTextoObs;
      break;
    default:
      anchos << g.LongTextoObs;
      break;
  }
  g.RowSizes.clear();
  for (int a : altos) g.RowSizes << QString::number(a);
  g.ColumnSizes.clear();
  for (int a : anchos) g.ColumnSizes << QString::number(a);

  g.Width = 0;
  for (int i = 0; i < qMin(columnas, int(anchos.size())); ++i) g.Width += anchos[i];
  g.Height = 4;
  for (int i = 0; i < qMin(filas, int(altos.size())); ++i) g.Height += altos[i];
  if (g.Tag == kRejillaObservaciones && conPendientes) g.Height += altos[1];
  return caracteres;
}

}  // namespace tav::designer
