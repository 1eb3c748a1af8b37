#include "TQRDesignGridBolet.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "report/TextMeasure.h"

namespace tav::designer {

using report::FontSpec;

namespace {

constexpr double kPixelesPorPulgada = 96.0;
constexpr int kLargoTextoCelda = 255;
// Room left between a cell's lines and its text.
constexpr double kMargenTextoX = report::kFrameInset;
constexpr double kMargenTextoY = 0.3;
// The header pass of a grades grid keeps these distances (in tenths of a millimetre, the unit
// the grid has always printed in) from the first row's edges.
constexpr double kMargenCabeceraX = 0.5;
constexpr double kMargenCabeceraY = 0.3;

// ---- stored forms of the property values ----

QString textoBool(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
bool boolDeTexto(const QString& s, bool porDefecto) {
  if (s == QLatin1String("true")) return true;
  if (s == QLatin1String("false")) return false;
  return porDefecto;
}

int enteroDeTexto(const QString& s, int porDefecto) {
  bool ok = false;
  const int v = s.trimmed().toInt(&ok);
  return ok ? v : porDefecto;
}

// An invalid colour (not set) is stored as an empty text.
QString textoColor(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); }
QColor colorDeTexto(const QString& s) { return s.isEmpty() ? QColor() : QColor(s); }

// "Arial;10;bu": family, points, then b, i and u for bold, italic and underline. The family is
// whatever comes before the last two separators, so a family with ";" in it survives.
QString textoFuente(const FontSpec& f) {
  QString estilo;
  if (f.bold) estilo += QLatin1Char('b');
  if (f.italic) estilo += QLatin1Char('i');
  if (f.underline) estilo += QLatin1Char('u');
  return f.family + QLatin1Char(';') + QString::number(f.size) + QLatin1Char(';') + estilo;
}
FontSpec fuenteDeTexto(const QString& s, const FontSpec& porDefecto) {
  const qsizetype b = s.lastIndexOf(QLatin1Char(';'));
  const qsizetype a = b > 0 ? s.lastIndexOf(QLatin1Char(';'), b - 1) : -1;
  if (a < 0) return porDefecto;
  FontSpec f;
  f.family = s.left(a);
  bool ok = false;
  f.size = s.mid(a + 1, b - a - 1).toDouble(&ok);
  if (!ok) return porDefecto;
  const QString estilo = s.mid(b + 1);
  f.bold = estilo.contains(QLatin1Char('b'));
  f.italic = estilo.contains(QLatin1Char('i'));
  f.underline = estilo.contains(QLatin1Char('u'));
  return f;
}

// Lists of texts as a JSON array: any text, separators and line feeds included, comes back.
QString textoLista(const QStringList& l) {
  return QString::fromUtf8(
      QJsonDocument(QJsonArray::fromStringList(l)).toJson(QJsonDocument::Compact));
}
QStringList listaDeTexto(const QString& s) {
  QStringList l;
  for (const QJsonValue& v : QJsonDocument::fromJson(s.toUtf8()).array()) l << v.toString();
  return l;
}

QString textoMarco(const report::FrameLines& f) {
  QStringList lados;
  if (f.top) lados << QStringLiteral("top");
  if (f.bottom) lados << QStringLiteral("bottom");
  if (f.left) lados << QStringLiteral("left");
  if (f.right) lados << QStringLiteral("right");
  return lados.join(QLatin1Char(' '));
}
report::FrameLines marcoDeTexto(const QString& s) {
  const QStringList lados = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  report::FrameLines f;
  f.top = lados.contains(QLatin1String("top"));
  f.bottom = lados.contains(QLatin1String("bottom"));
  f.left = lados.contains(QLatin1String("left"));
  f.right = lados.contains(QLatin1String("right"));
  return f;
}

bool celdaPorDefecto(const CeldaRejilla& c) {
  const CeldaRejilla vacia;
  return c.Texto.isEmpty() && c.UsaFuenteRejilla && c.Fuente == vacia.Fuente &&
         !c.Fondo.isValid() && c.AlignHoriz == 0 && c.AlignVert == 0;
}

// Only the cells that hold something are stored.
QString textoCeldas(const TQRDesignGridBolet& g) {
  QJsonArray celdas;
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Columns; ++c) {
      const CeldaRejilla* celda = g.celda(c, r);
      if (!celda || celdaPorDefecto(*celda)) continue;
      QJsonObject o;
      o[QStringLiteral("c")] = c;
      o[QStringLiteral("r")] = r;
      o[QStringLiteral("texto")] = celda->Texto;
      o[QStringLiteral("fuente")] = textoFuente(celda->Fuente);
      o[QStringLiteral("usaFuenteRejilla")] = celda->UsaFuenteRejilla;
      o[QStringLiteral("fondo")] = textoColor(celda->Fondo);
      o[QStringLiteral("alignHoriz")] = celda->AlignHoriz;
      o[QStringLiteral("alignVert")] = celda->AlignVert;
      celdas.append(o);
    }
  return QString::fromUtf8(QJsonDocument(celdas).toJson(QJsonDocument::Compact));
}

void celdasDeTexto(TQRDesignGridBolet& g, const QString& s) {
  for (const QJsonValue& v : QJsonDocument::fromJson(s.toUtf8()).array()) {
    const QJsonObject o = v.toObject();
    const int c = o.value(QStringLiteral("c")).toInt(-1),
              r = o.value(QStringLiteral("r")).toInt(-1);
    // A cell outside the stored Columns × Rows belongs to no grid the model describes.
    if (c < 0 || r < 0 || c >= g.Columns || r >= g.Rows) continue;
    CeldaRejilla& celda = g.celda(c, r);
    celda.Texto = o.value(QStringLiteral("texto")).toString().left(kLargoTextoCelda);
    celda.Fuente = fuenteDeTexto(o.value(QStringLiteral("fuente")).toString(), FontSpec());
    celda.UsaFuenteRejilla = o.value(QStringLiteral("usaFuenteRejilla")).toBool(true);
    celda.Fondo = colorDeTexto(o.value(QStringLiteral("fondo")).toString());
    celda.AlignHoriz = o.value(QStringLiteral("alignHoriz")).toInt();
    celda.AlignVert = o.value(QStringLiteral("alignVert")).toInt();
  }
}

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

// Sizes in millimetres from a list of pixels: the entries given, and the room the element has
// left shared equally by the entries missing.
std::vector<double> medidasMm(const QStringList& pixeles, int cuantas, double total) {
  std::vector<double> mm(size_t(qMax(0, cuantas)), -1);
  double dadas = 0;
  int faltan = 0;
  for (int i = 0; i < cuantas; ++i) {
    bool ok = false;
    const int px = i < pixeles.size() ? pixeles[i].trimmed().toInt(&ok) : 0;
    if (ok) {
      mm[size_t(i)] = pixelesAMm(qMax(0, px));
      dadas += mm[size_t(i)];
    } else {
      ++faltan;
    }
  }
  const double resto = faltan > 0 ? qMax(0.0, total - dadas) / faltan : 0;
  for (double& m : mm)
    if (m < 0) m = resto;
  return mm;
}

report::HAlign alineacionHoriz(int a) {
  return a == 2 ? report::HAlign::Center : a == 3 ? report::HAlign::Right : report::HAlign::Left;
}
report::VAlign alineacionVert(int a) {
  return a == 2 ? report::VAlign::Center : a == 3 ? report::VAlign::Bottom : report::VAlign::Top;
}

// A background in one of the hatches of the brush styles (2 horizontal, 3 vertical, 4 and 5 the
// diagonals, 6 cross, 7 diagonal cross), which the plain primitives cannot say.
class Trama : public report::PaintItem {
 public:
  Trama(QColor color, Qt::BrushStyle estilo) : color_(color), estilo_(estilo) {}
  void paint(QPainter& p, const report::DeviceMap& map, const QRectF& rectMm) const override {
    p.fillRect(map.rect(rectMm), QBrush(color_, estilo_));
  }

 private:
  QColor color_;
  Qt::BrushStyle estilo_;
};

Qt::BrushStyle tramaDeEstilo(int estilo) {
  switch (estilo) {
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
std::vector<double> patronPluma(int estilo) {
  switch (estilo) {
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

struct Pluma {
  double ancho;  // mm
  QColor color;
  std::vector<double> patron;  // mm
};

// An axis-parallel line drawn with the pen: in one piece, or in the dashes of its style.
void linea(std::vector<report::Primitive>& out, const Pluma& pluma, QPointF desde, QPointF hasta) {
  if (pluma.patron.empty()) {
    out.emplace_back(report::LineItem{desde, hasta, pluma.ancho, pluma.color});
    return;
  }
  const QPointF d = hasta - desde;
  const double largo = std::hypot(d.x(), d.y());
  if (largo <= 0) return;
  const QPointF paso = d / largo;
  double en = 0;
  for (size_t i = 0; en < largo; i = (i + 1) % pluma.patron.size()) {
    const double tramo = qMin(pluma.patron[i], largo - en);
    if (i % 2 == 0)
      out.emplace_back(report::LineItem{desde + paso * en, desde + paso * (en + tramo), pluma.ancho,
                                        pluma.color});
    en += tramo;
  }
}

}  // namespace

double pixelesAMm(double pixeles) { return pixeles * 25.4 / kPixelesPorPulgada; }

// ---- the element ----

TQRDesignGridBolet::TQRDesignGridBolet() { Frame = report::FrameLines::all(); }

QSizeF TQRDesignGridBolet::tamanoMm() const { return {pixelesAMm(Width), pixelesAMm(Height)}; }

void TQRDesignGridBolet::valoresDeInsercion() {
  Width = 400;
  Height = 200;
  CellHorizAlignment = 1;
  CellVertAlignment = 1;
  FirstRowColor = QColor(0xC0, 0xC0, 0xC0);  // silver
}

CeldaRejilla& TQRDesignGridBolet::celda(int columna, int fila) {
  if (columna < 0 || fila < 0) throw std::out_of_range("celda fuera de la rejilla");
  if (columna >= Columns || fila >= Rows)
    redimensionar(qMax(Columns, columna + 1), qMax(Rows, fila + 1));
  return Celdas[size_t(fila) * size_t(Columns) + size_t(columna)];
}

const CeldaRejilla* TQRDesignGridBolet::celda(int columna, int fila) const {
  if (columna < 0 || fila < 0 || columna >= Columns || fila >= Rows) return nullptr;
  const size_t i = size_t(fila) * size_t(Columns) + size_t(columna);
  return i < Celdas.size() ? &Celdas[i] : nullptr;
}

void TQRDesignGridBolet::redimensionar(int columnas, int filas) {
  columnas = qMax(0, columnas);
  filas = qMax(0, filas);
  std::vector<CeldaRejilla> nuevas(size_t(columnas) * size_t(filas));
  for (int r = 0; r < qMin(filas, Rows); ++r)
    for (int c = 0; c < qMin(columnas, Columns); ++c)
      if (const CeldaRejilla* vieja = std::as_const(*this).celda(c, r))
        nuevas[size_t(r) * size_t(columnas) + size_t(c)] = *vieja;
  Celdas = std::move(nuevas);
  Columns = columnas;
  Rows = filas;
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
  QMap<QString, QString> p;
  auto entero = [&](const char* nombre, int v) {
    p.insert(QLatin1String(nombre), QString::number(v));
  };
  auto logico = [&](const char* nombre, bool v) { p.insert(QLatin1String(nombre), textoBool(v)); };
  auto color = [&](const char* nombre, const QColor& v) {
    p.insert(QLatin1String(nombre), textoColor(v));
  };
  p.insert(QStringLiteral("FuenteTexto"), textoFuente(FuenteTexto));
  p.insert(QStringLiteral("FuenteTitulos"), textoFuente(FuenteTitulos));
  p.insert(QStringLiteral("Titulos"), textoLista(Titulos));
  p.insert(QStringLiteral("PosTitulos"), textoLista(PosTitulos));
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
  entero("Columns", Columns);
  entero("Rows", Rows);
  p.insert(QStringLiteral("ColumnSizes"), textoLista(ColumnSizes));
  p.insert(QStringLiteral("RowSizes"), textoLista(RowSizes));
  logico("FirstRowJoined", FirstRowJoined);
  logico("FirstColumnJoined", FirstColumnJoined);
  logico("DrawFirstRowLine", DrawFirstRowLine);
  color("FirstRowColor", FirstRowColor);
  color("FirstColumnColor", FirstColumnColor);
  color("FirstCellColor", FirstCellColor);
  logico("Transparent", Transparent);
  color("BrushColor", BrushColor);
  entero("BrushStyle", BrushStyle);
  color("PenColor", PenColor);
  entero("PenMode", PenMode);
  entero("PenStyle", PenStyle);
  entero("PenWidth", PenWidth);
  p.insert(QStringLiteral("Frame"), textoMarco(Frame));
  p.insert(QStringLiteral("Font"), textoFuente(Font));
  entero("CellHorizAlignment", CellHorizAlignment);
  entero("CellVertAlignment", CellVertAlignment);
  p.insert(QStringLiteral("Celdas"), textoCeldas(*this));
  return p;
}

void TQRDesignGridBolet::setProperties(const QMap<QString, QString>& p) {
  // A property missing or unreadable keeps the value the element has.
  auto entero = [&](const char* nombre, int& v) {
    if (p.contains(QLatin1String(nombre))) v = enteroDeTexto(p.value(QLatin1String(nombre)), v);
  };
  auto logico = [&](const char* nombre, bool& v) {
    if (p.contains(QLatin1String(nombre))) v = boolDeTexto(p.value(QLatin1String(nombre)), v);
  };
  auto color = [&](const char* nombre, QColor& v) {
    if (p.contains(QLatin1String(nombre))) v = colorDeTexto(p.value(QLatin1String(nombre)));
  };
  auto fuente = [&](const char* nombre, FontSpec& v) {
    if (p.contains(QLatin1String(nombre))) v = fuenteDeTexto(p.value(QLatin1String(nombre)), v);
  };
  auto lista = [&](const char* nombre, QStringList& v) {
    if (p.contains(QLatin1String(nombre))) v = listaDeTexto(p.value(QLatin1String(nombre)));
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
  int columnas = Columns, filas = Rows;
  entero("Columns", columnas);
  entero("Rows", filas);
  redimensionar(columnas, filas);
  lista("ColumnSizes", ColumnSizes);
  lista("RowSizes", RowSizes);
  logico("FirstRowJoined", FirstRowJoined);
  logico("FirstColumnJoined", FirstColumnJoined);
  logico("DrawFirstRowLine", DrawFirstRowLine);
  color("FirstRowColor", FirstRowColor);
  color("FirstColumnColor", FirstColumnColor);
  color("FirstCellColor", FirstCellColor);
  logico("Transparent", Transparent);
  color("BrushColor", BrushColor);
  entero("BrushStyle", BrushStyle);
  color("PenColor", PenColor);
  entero("PenMode", PenMode);
  entero("PenStyle", PenStyle);
  entero("PenWidth", PenWidth);
  if (p.contains(QStringLiteral("Frame"))) Frame = marcoDeTexto(p.value(QStringLiteral("Frame")));
  fuente("Font", Font);
  entero("CellHorizAlignment", CellHorizAlignment);
  entero("CellVertAlignment", CellVertAlignment);
  if (p.contains(QStringLiteral("Celdas"))) celdasDeTexto(*this, p.value(QStringLiteral("Celdas")));
}

double TQRDesignGridBolet::heightMm(const report::PluginContext&, const QRectF& box) const {
  if (Columns <= 0 || Rows <= 0) return box.height();
  double alto = 0;
  for (double h : medidasMm(RowSizes, Rows, 0)) alto += h;
  return qMax(alto, box.height());
}

namespace {

// The background of a cell: its own colour, else the colour of its place (first cell, first row,
// first column), else the grid's brush. Invalid: nothing is filled. Also for a cell the grid does
// not have (the header pass of a one-column grid asks for column 1).
QColor fondoDe(const TQRDesignGridBolet& g, int c, int r) {
  if (const CeldaRejilla* celda = g.celda(c, r); celda && celda->Fondo.isValid())
    return celda->Fondo;
  if (c == 0 && r == 0 && g.FirstCellColor.isValid()) return g.FirstCellColor;
  if (r == 0 && g.FirstRowColor.isValid()) return g.FirstRowColor;
  if (c == 0 && g.FirstColumnColor.isValid()) return g.FirstColumnColor;
  if (g.Transparent || g.BrushStyle == 1) return {};
  return g.BrushColor;
}

// Whether the background of the cell is the grid's brush (and so takes the brush's hatch).
bool conBrocha(const TQRDesignGridBolet& g, int c, int r) {
  if (const CeldaRejilla* celda = g.celda(c, r); celda && celda->Fondo.isValid()) return false;
  return !((c == 0 && r == 0 && g.FirstCellColor.isValid()) ||
           (r == 0 && g.FirstRowColor.isValid()) || (c == 0 && g.FirstColumnColor.isValid()));
}

// A cell's background: plain, or in the grid's hatch when `trama` is given (one painter for all
// the cells of the grid, so that pages kept in a file hold one, not one a cell).
void rellenar(std::vector<report::Primitive>& out, const QRectF& rect, const QColor& color,
              const std::shared_ptr<const report::PaintItem>& trama) {
  if (!color.isValid() || rect.width() <= 0 || rect.height() <= 0) return;
  if (!trama)
    out.emplace_back(report::RectItem{rect, 0, color, color});
  else
    out.emplace_back(report::CustomItem{rect, trama});
}

}  // namespace

void TQRDesignGridBolet::layout(const report::PluginContext& ctx, const QRectF& box,
                                std::vector<report::Primitive>& out) const {
  dibujar(ctx, box, out, false);
}

void TQRDesignGridBolet::dibujar(const report::PluginContext& ctx, const QRectF& box,
                                 std::vector<report::Primitive>& out, bool enLaCaja) const {
  if (Columns <= 0 || Rows <= 0) return;
  const bool notas = Tag == kRejillaNotas;
  // A grades grid always has its first row joined: the evaluation titles run over it.
  const bool filaUnida = FirstRowJoined || notas;
  std::vector<double> ancho = medidasMm(ColumnSizes, Columns, box.width());
  std::vector<double> alto = medidasMm(RowSizes, Rows, box.height());
  if (enLaCaja) {
    // Its columns and rows in their proportions over the whole box, so that the grid is
    // exactly the element the designer moves and sizes.
    auto repartir = [](std::vector<double>& medidas, double total) {
      double suma = 0;
      for (double m : medidas) suma += m;
      if (suma <= 0) return;
      for (double& m : medidas) m *= total / suma;
    };
    repartir(ancho, box.width());
    repartir(alto, box.height());
  }
  std::vector<double> x{box.left()}, y{box.top()};
  for (double a : ancho) x.push_back(x.back() + a);
  for (double a : alto) y.push_back(y.back() + a);
  auto rectCelda = [&](int c, int r) {
    return QRectF(QPointF(x[size_t(c)], y[size_t(r)]), QPointF(x[size_t(c) + 1], y[size_t(r) + 1]));
  };

  // The brush's hatch, for the cells whose background is the brush.
  std::shared_ptr<const report::PaintItem> trama;
  if (const Qt::BrushStyle estilo = tramaDeEstilo(BrushStyle); estilo != Qt::SolidPattern)
    trama = std::make_shared<Trama>(BrushColor, estilo);
  auto tramaDe = [&](int c, int r) { return conBrocha(*this, c, r) ? trama : nullptr; };

  // Backgrounds, then texts, then the lines over them.
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c)
      rellenar(out, rectCelda(c, r), fondoDe(*this, c, r), tramaDe(c, r));

  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      const CeldaRejilla* celda = this->celda(c, r);
      if (!celda || celda->Texto.isEmpty()) continue;
      // The titles of a grades grid are written whole by the header pass below, over a
      // background that covers whatever the cells would show here.
      if (notas && r == 0 && c > 0) continue;
      report::TextItem t;
      t.rect =
          rectCelda(c, r).adjusted(kMargenTextoX, kMargenTextoY, -kMargenTextoX, -kMargenTextoY);
      t.font = celda->UsaFuenteRejilla ? Font : celda->Fuente;
      t.lines = QStringList{celda->Texto};
      t.lineHeight = ctx.measure.lineHeightMm(t.font);
      t.align = alineacionHoriz(celda->AlignHoriz ? celda->AlignHoriz : CellHorizAlignment);
      t.valign = alineacionVert(celda->AlignVert ? celda->AlignVert : CellVertAlignment);
      t.clip = true;
      out.emplace_back(t);
    }

  // Pen style 5 draws nothing; the pen mode is not followed: lines are always drawn as they are.
  const double anchoPluma = pixelesAMm(qMax(1, PenWidth));
  if (PenStyle != 5) {
    Pluma pluma{anchoPluma, PenColor, patronPluma(PenStyle)};
    for (double& d : pluma.patron) d = pixelesAMm(d * qMax(1, PenWidth));
    const double izq = x.front(), der = x.back(), arr = y.front(), aba = y.back();
    if (Frame.top) linea(out, pluma, {izq, arr}, {der, arr});
    if (Frame.bottom) linea(out, pluma, {izq, aba}, {der, aba});
    if (Frame.left) linea(out, pluma, {izq, arr}, {izq, aba});
    if (Frame.right) linea(out, pluma, {der, arr}, {der, aba});
    // A joined first row has no column lines through it; a joined first column has no row lines
    // through it, except the one under the first row when that line is asked for.
    for (int c = 1; c < Columns; ++c)
      linea(out, pluma, {x[size_t(c)], filaUnida ? y[1] : arr}, {x[size_t(c)], aba});
    for (int r = 1; r < Rows; ++r) {
      const bool cruzaPrimera = !FirstColumnJoined || (r == 1 && DrawFirstRowLine);
      linea(out, pluma, {cruzaPrimera ? izq : x[1], y[size_t(r)]}, {der, y[size_t(r)]});
    }
  }

  if (!notas) return;
  // The evaluation titles over the first row: its background once, then each title from its
  // column on, not cut, so that a long one runs on over the columns that follow.
  // The grid has always counted its pen's width here as that many tenths of a millimetre.
  const double P = qMax(1, PenWidth) * 0.1;
  const double L = box.left(), T = box.top(), W = box.width();
  rellenar(out,
           QRectF(QPointF(L + ancho[0] + 2 * P + kMargenCabeceraX, T + P + kMargenCabeceraY),
                  QPointF(L + W - P - kMargenCabeceraX, T + alto[0])),
           fondoDe(*this, 1, 0), tramaDe(1, 0));
  double X = ancho[0] + P + kMargenCabeceraX;
  for (int i = 1; i < Columns; ++i) {
    const CeldaRejilla* celda = this->celda(i, 0);
    if (celda && !celda->Texto.isEmpty()) {
      report::TextItem t;
      t.font = celda->UsaFuenteRejilla ? Font : celda->Fuente;
      t.lines = QStringList{celda->Texto};
      t.lineHeight = ctx.measure.lineHeightMm(t.font);
      // Its own width: the text is never cut by the column it starts in.
      t.rect = QRectF(L + X, T + P + kMargenCabeceraY,
                      ctx.measure.widthMm(t.font, celda->Texto) + 0.1, t.lineHeight);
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
  if (r >= g.Rows) g.redimensionar(g.Columns, qMax(g.Rows + 1, r + 1));
  CeldaRejilla& celda = g.celda(c, r);
  celda.UsaFuenteRejilla = false;
  const bool notas = g.Tag == kRejillaNotas;
  const bool titulo = notas ? r <= 1 : r == 0;
  celda.Fuente = titulo ? g.FuenteTitulos : g.FuenteTexto;
  if (c == 0 && (r == 0 || (notas && r == 1)))
    celda.Fondo = g.FirstCellColor;
  else if (c == 0)
    celda.Fondo = g.FirstColumnColor;
  else if (titulo)
    celda.Fondo = g.FirstRowColor;
  if (notas && r == 0 && c > 0)
    celda.AlignHoriz = 1;
  else
    celda.AlignHoriz = titulo ? g.AlignHorizTitulos : g.AlignHorizTextos;
  celda.AlignVert = titulo ? g.AlignVertTitulos : g.AlignVertTextos;
  if (estilo == 1) {
    if (!celda.Fuente.bold)
      celda.Fuente.bold = true;
    else if (celda.Fuente.underline)
      celda.Fuente.italic = true;
    else
      celda.Fuente.underline = true;
  }
  const QString t = estilo == 2 ? QStringLiteral("  -") + texto : texto;
  celda.Texto = t.left(kLargoTextoCelda);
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
  g.redimensionar(columnas, filas);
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
