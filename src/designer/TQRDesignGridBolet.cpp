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
constexpr double kMargenTextoY = 0.3;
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
  if (LongNombreAsig < kSueloNombreAsig) LongNombreAsig = 150;
  if (LongTextoNotas < kSueloTextoNotas) LongTextoNotas = 90;
  if (LongAbrevNotas < kSueloAbrevNotas) LongAbrevNotas = 30;
  if (LongTextoObs < kSueloTextoObs) LongTextoObs = 350;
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

namespace {

// A text as it is written: its font and its lines.
struct TextoAjustado {
  FontSpec fuente;
  QStringList lineas;
};

// Where everything of a grid goes: its columns and rows in millimetres, each cell's text and
// each evaluation title over the first row of a grades grid. A text wider than the room it has
// wraps, and its row grows to hold its lines.
struct Trazado {
  std::vector<double> ancho, alto;
  std::vector<TextoAjustado> celdas;   // Celdas' order; lines empty: nothing written
  std::vector<TextoAjustado> titulos;  // by column, row 0
  std::vector<double> inicioTitulo, anchoTitulo;  // from the grid's left edge
};

Trazado trazar(const TQRDesignGridBolet& g, const report::PluginContext& ctx, const QRectF& box,
               bool enLaCaja) {
  Trazado t;
  t.ancho = report::sizesMm(g.ColumnSizes, g.Columns, box.width());
  t.alto = report::sizesMm(g.RowSizes, g.Rows, box.height());
  if (enLaCaja) {
    // Its columns and rows in their proportions over the whole box, so that the grid is
    // exactly the element the designer moves and sizes.
    auto repartir = [](std::vector<double>& medidas, double total) {
      double suma = 0;
      for (double m : medidas) suma += m;
      if (suma <= 0) return;
      for (double& m : medidas) m *= total / suma;
    };
    repartir(t.ancho, box.width());
    repartir(t.alto, box.height());
  }
  const bool notas = g.Tag == kRejillaNotas;
  const bool filaUnida = g.FirstRowJoined || notas;
  // In the designer the texts are a sketch over the box: they are cut as the box cuts them. In
  // print a text keeps the grid's font, whose size the report card chose for the whole grid: a
  // cell never shrinks a text of its own, which would leave a column of mixed sizes; the text
  // wraps at its spaces instead (a word wider than the cell by its letters). A grade is never
  // broken inside a word: "SU" written as "S" over "U" reads as two grades, or as none. A grade
  // word wider than its cell (a grid too narrow even for the abbreviations, which the report
  // card tells the user) stays whole on its line and the cell clips it at its edge: what shows
  // is the grade's own beginning, in its place, with nothing added. An ellipsis would take the
  // room of a letter in a cell that does not hold two, and a text run on past the edge would
  // stand under the next evaluation's grade.
  using LongWords = report::TextMeasure::LongWords;
  auto ajustar = [&](const FontSpec& fuente, const QString& texto, double cabe,
                     LongWords palabras = LongWords::Cut) {
    if (enLaCaja || ctx.measure.widthMm(fuente, texto) <= cabe + 1e-6)
      return TextoAjustado{fuente, {texto}};
    return TextoAjustado{fuente, ctx.measure.wrap(fuente, texto, qMax(cabe, 0.5), palabras)};
  };
  t.celdas.resize(size_t(g.Rows) * size_t(g.Columns));
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Columns; ++c) {
      const CeldaRejilla* celda = g.cell(c, r);
      // The titles of a grades grid are written by the header pass.
      if (!celda || celda->text.isEmpty() || (notas && r == 0 && c > 0)) continue;
      // A joined first row is one cell: its text has the room up to the next text of the row.
      double sitio = t.ancho[size_t(c)];
      if (r == 0 && filaUnida)
        for (int i = c + 1; i < c + g.joinedSpan(c); ++i) sitio += t.ancho[size_t(i)];
      // The grade columns of a grades grid: their headings and grades.
      const bool nota = notas && r > 0 && c > 0;
      TextoAjustado a =
          ajustar(celda->useGridFont ? g.Font : celda->font, celda->text, sitio - 2 * kMargenTextoX,
                  nota ? LongWords::KeepWhole : LongWords::Cut);
      const double alto = a.lineas.size() * ctx.measure.lineHeightMm(a.fuente) + 2 * kMargenTextoY;
      if (a.lineas.size() > 1) t.alto[size_t(r)] = qMax(t.alto[size_t(r)], alto);
      t.celdas[size_t(r) * size_t(g.Columns) + size_t(c)] = std::move(a);
    }
  if (!notas) return t;

  // Each title from its column up to the next title, the last one up to the grid's right edge.
  // The grid has always counted its pen's width here as that many tenths of a millimetre.
  const double P = qMax(1, g.PenWidth) * 0.1;
  double derecha = 0;
  for (double a : t.ancho) derecha += a;
  derecha -= P + kMargenCabeceraX;
  t.titulos.resize(size_t(g.Columns));
  t.inicioTitulo.assign(size_t(g.Columns), 0);
  t.anchoTitulo.assign(size_t(g.Columns), 0);
  double X = t.ancho[0] + P + kMargenCabeceraX;
  int anterior = -1;
  for (int i = 1; i < g.Columns; ++i) {
    const CeldaRejilla* celda = g.cell(i, 0);
    if (celda && !celda->text.isEmpty()) {
      if (anterior > 0) t.anchoTitulo[size_t(anterior)] = X - t.inicioTitulo[size_t(anterior)];
      t.inicioTitulo[size_t(i)] = X;
      anterior = i;
    }
    X += t.ancho[size_t(i)];
  }
  if (anterior > 0) t.anchoTitulo[size_t(anterior)] = derecha - t.inicioTitulo[size_t(anterior)];
  for (int i = 1; i < g.Columns; ++i) {
    const CeldaRejilla* celda = g.cell(i, 0);
    if (!celda || celda->text.isEmpty()) continue;
    TextoAjustado a = ajustar(celda->useGridFont ? g.Font : celda->font, celda->text,
                              t.anchoTitulo[size_t(i)]);
    const double alto =
        P + kMargenCabeceraY + a.lineas.size() * ctx.measure.lineHeightMm(a.fuente) + kMargenTextoY;
    if (a.lineas.size() > 1) t.alto[0] = qMax(t.alto[0], alto);
    t.titulos[size_t(i)] = std::move(a);
  }
  return t;
}

}  // namespace

double TQRDesignGridBolet::heightMm(const report::PluginContext& ctx, const QRectF& box) const {
  if (Columns <= 0 || Rows <= 0) return box.height();
  double alto = 0;
  for (double h : trazar(*this, ctx, box, false).alto) alto += h;
  return qMax(alto, box.height());
}

void TQRDesignGridBolet::layout(const report::PluginContext& ctx, const QRectF& box,
                                std::vector<report::Primitive>& out) const {
  dibujar(ctx, box, out, false);
}

void TQRDesignGridBolet::dibujar(const report::PluginContext& ctx, const QRectF& box,
                                 std::vector<report::Primitive>& out, bool enLaCaja) const {
  if (Columns <= 0 || Rows <= 0) return;
  const bool notas = Tag == kRejillaNotas;
  // A grades grid always has its first row joined: the evaluation titles run over it, written
  // whole by the header pass below over a background that covers whatever the cells would show.
  const Trazado trazado = trazar(*this, ctx, box, enLaCaja);
  Fitted ajuste{trazado.ancho, trazado.alto, {}, {}};
  for (const TextoAjustado& t : trazado.celdas) {
    ajuste.fonts.push_back(t.fuente);
    ajuste.lines.push_back(t.lineas);
  }
  const Drawn hecho = draw(ctx, box, out, enLaCaja, FirstRowJoined || notas, {}, &ajuste);
  if (!notas) return;
  const std::vector<double>& ancho = hecho.widths;
  const std::vector<double>& alto = hecho.heights;
  // The evaluation titles over the first row: its background once, then each title from its
  // column on, not cut: it runs on over the columns of its evaluation and, when even they are
  // too narrow, wraps (its row grown for it) rather than run past the next title or the grid.
  const double P = qMax(1, PenWidth) * 0.1;
  const double L = box.left(), T = box.top(), W = box.width();
  fillAs(out,
         QRectF(QPointF(L + ancho[0] + 2 * P + kMargenCabeceraX, T + P + kMargenCabeceraY),
                QPointF(L + W - P - kMargenCabeceraX, T + alto[0])),
         1, 0, hecho);
  for (int i = 1; i < Columns; ++i) {
    const TextoAjustado& titulo = trazado.titulos[size_t(i)];
    if (titulo.lineas.isEmpty()) continue;
    report::TextItem t;
    t.font = titulo.fuente;
    t.lines = titulo.lineas;
    t.lineHeight = ctx.measure.lineHeightMm(t.font);
    double anchoTexto = 0;
    for (const QString& l : t.lines) anchoTexto = qMax(anchoTexto, ctx.measure.widthMm(t.font, l));
    // Its own width, within the room it has: the text is never cut by the column it starts in.
    t.rect = QRectF(L + trazado.inicioTitulo[size_t(i)], T + P + kMargenCabeceraY,
                    enLaCaja ? anchoTexto + 0.1
                             : qMax(qMin(anchoTexto + 0.1, trazado.anchoTitulo[size_t(i)]),
                                    anchoTexto),
                    t.lines.size() * t.lineHeight);
    out.emplace_back(t);
  }
  // The joined row still tells the evaluations apart: a line where each one's columns begin.
  double x = L;
  for (int i = 0; i < Columns; ++i) {
    if (i > 0 && PosTitulos.contains(QString::number(i))) penLine(out, {x, T}, {x, T + alto[0]});
    x += ancho[size_t(i)];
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
