#pragma once
// The definition of a banded report: page set-up, bands and their elements. A report
// is built in code or read from a template file (TemplateXml.h) and turned into pages
// by layoutReport() (Layout.h).

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Geometry.h"
#include "Page.h"

namespace tav::report {

class DataSource;
class TextMeasure;
class ExprContext;

enum class ElementKind {
  Label,
  Field,
  Expression,
  Memo,
  Image,
  Line,
  Rectangle,
  Ellipse,  // a circle or an oval filling its box
  CheckMark,
  BarChart,
  Plugin
};

struct FrameLines {
  bool top = false, bottom = false, left = false, right = false;
  double width = 0.2;  // mm
  QColor color = Qt::black;
  bool any() const { return top || bottom || left || right; }
  static FrameLines all(bool on = true) { return {on, on, on, on}; }
};
// Text keeps this distance (mm) from a frame line beside it.
inline constexpr double kFrameInset = 0.5;

// What a program-defined element gets when it is laid out.
struct PluginContext {
  const TextMeasure& measure;
  std::function<QVariant(const QString& expression)> evaluate;  // in the row being printed
  int recordNumber = 0;
};

// An element of the program's own (the report-card grade grid, for instance). It is
// asked for its height when its band stretches and then lays itself out as
// primitives, which may include a CustomItem that paints itself.
class ElementPlugin {
 public:
  virtual ~ElementPlugin() = default;
  virtual QString typeName() const = 0;  // its name in template files
  virtual QMap<QString, QString> properties() const { return {}; }
  virtual void setProperties(const QMap<QString, QString>&) {}
  virtual double heightMm(const PluginContext&, const QRectF& box) const { return box.height(); }
  virtual void layout(const PluginContext& ctx, const QRectF& box,
                      std::vector<Primitive>& out) const = 0;
  // How it looks in a report designer, where there is no row to print: as printed, unless the
  // element has something to say about itself there (its kind, say).
  virtual void layoutDesign(const PluginContext& ctx, const QRectF& box,
                            std::vector<Primitive>& out) const {
    layout(ctx, box, out);
  }
};

// Makes a plug-in element from its type name when a template is read; null for an
// unknown name.
using PluginFactory = std::function<std::shared_ptr<ElementPlugin>(const QString& typeName)>;

struct Element {
  ElementKind kind = ElementKind::Label;
  QString name;
  QRectF rect;  // mm inside the band: x from the left margin, y from the band top
  // Label: the caption. Field: the field name (optionally "Source.FIELD").
  // Expression, CheckMark: the expression. Memo: a field name or an expression.
  // Image: a field or expression giving the picture's bytes (a binary or general field)
  // or the name of a picture file; empty for a picture of its own (imageData, imageFile).
  QString text;
  QString format;  // display format of numbers and dates (Format.h)
  FontSpec font;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  QColor color = Qt::black;
  QColor background;  // invalid: transparent
  FrameLines frame;
  bool wordWrap = false;  // memos always wrap
  bool stretch = false;   // grows with its wrapped text (and the band with it)
  bool clip = false;      // cut text that runs past the box (otherwise it runs on)
  // Line: from the top-left to the bottom-right of rect (a zero width or height
  // makes it vertical or horizontal). Rectangle, Ellipse: outline width, drawn in `color`.
  // Both in mm; 0 draws no outline.
  double penWidth = 0.2;
  QColor fill;  // Rectangle and Ellipse fill; invalid: none
  // Image: imageData wins; then the field in `text`; imageFile is shown when neither
  // gives a picture (a stand-in for a pupil without a photograph).
  QString imageFile;
  QByteArray imageData;
  bool keepAspect = true;
  // Bar chart: one bar per row of chartSource (label and value expressions), or the
  // fixed values when no source is named.
  QString chartSource;
  QString chartLabel;
  QString chartValue;
  QList<QPair<QString, double>> chartValues;
  QColor barColor = QColor(70, 110, 170);
  // A chart of several series (a pupil's grades beside the group's averages): when any series is
  // given it is drawn instead of the bars above. Each bar has its place on the category axis, so
  // that a gap can be left; bars of the same place stand side by side, one per series.
  struct ChartBar {
    QString label;
    double position = 0;
    double value = 0;
  };
  struct ChartSeries {
    QString title;
    QColor color;  // invalid: the series' automatic colour
    std::vector<ChartBar> bars;
  };
  std::vector<ChartSeries> chartSeries;
  QString chartTitle;
  bool chartHorizontal = false;  // bars grow to the right, places run top-down
  bool chart3D = false;
  double chartMin = 0, chartMax = 0;  // value axis; both 0: from the values
  // Plugin.
  std::shared_ptr<ElementPlugin> plugin;

  static Element label(const QString& text, const QRectF& rect);
  static Element field(const QString& field, const QRectF& rect);
  static Element expression(const QString& expr, const QRectF& rect);
  static Element memo(const QString& fieldOrExpr, const QRectF& rect);
  static Element line(const QRectF& rect, double width = 0.2);
  static Element rectangle(const QRectF& rect, double width = 0.2);
  static Element ellipse(const QRectF& rect, double width = 0.2);
  static Element checkMark(const QString& expr, const QRectF& rect);
  static Element image(const QByteArray& data, const QRectF& rect);
  static Element imageFromFile(const QString& file, const QRectF& rect);
  static Element imageFromField(const QString& fieldOrExpr, const QRectF& rect);
  static Element barChart(const QRectF& rect);
  static Element custom(std::shared_ptr<ElementPlugin> plugin, const QRectF& rect);

  Element& withFont(const FontSpec& f) {
    font = f;
    return *this;
  }
  Element& withAlign(HAlign a) {
    align = a;
    return *this;
  }
  Element& withFrame(const FrameLines& f) {
    frame = f;
    return *this;
  }
  Element& withFormat(const QString& f) {
    format = f;
    return *this;
  }
  Element& named(const QString& n) {
    name = n;
    return *this;
  }
};

enum class BandKind {
  Title,
  PageHeader,
  ColumnHeader,
  GroupHeader,
  Detail,
  GroupFooter,
  SubDetailHeader,
  SubDetail,
  SubDetailFooter,
  Summary,
  PageFooter
};

struct Band;

// What a band's before-print hook sees and may change.
struct BandEvent {
  Band& band;          // a copy for this printing: elements may be changed
  DataSource* source;  // the row being printed (null for bands without rows)
  int recordNumber;    // detail rows printed so far
  int recordCount;     // rows of the detail source, -1 when not known
  int pageNumber;
  bool print = true;  // false: this band is left out this time
  bool stop = false;  // true: the report ends here
};

enum class ColumnOrder { AcrossThenDown, DownThenAcross };

// A detail band printed in side-by-side columns (labels, photo sheets). Rows fill a line of
// columns before the next line starts (across then down), or a column down to the foot of
// the page before the next column starts (down then across). A width of 0 shares the body's
// width out evenly after the spacing. Elements are placed from their column's left edge.
//
// A sheet of labels is a grid: `rows` labels down each column of a page (0: as many as fit),
// `rowSpacing` between two of them, the band's height being the label's. `skip` leaves that many
// places empty at the start of the first page, counted in the fill order, so that printing
// starts on a chosen label of a part-used sheet; it is set by the program for one printing, never
// stored in a template.
struct Columns {
  int count = 1;
  double width = 0;    // mm
  double spacing = 0;  // mm between two columns
  ColumnOrder order = ColumnOrder::AcrossThenDown;
  int rows = 0;
  double rowSpacing = 0;  // mm
  int skip = 0;
  bool operator==(const Columns&) const = default;
  bool labels() const { return count > 1 || rows > 0 || skip > 0; }
};

// A band that does not fit in what is left of the page moves to the next one, unless it
// stretches with a wrapped text (a memo): then it is split, the text's lines that fit and
// the band's other elements stay on this page and the rest of the text continues at the top
// of the next, as often as it takes. Bands in columns are never split.
struct Band {
  BandKind kind = BandKind::Detail;
  double height = 0;             // mm
  bool stretch = false;          // grows to fit stretching elements
  bool printOnFirstPage = true;  // page header and page footer
  bool printOnLastPage = true;   // page footer
  bool everyPage = false;        // column header: also on a page without detail rows
  Columns columns;               // detail bands only
  // An expression: when it is true for a row, the band keeps its place (in columns, its label)
  // but prints nothing: the blank labels a program adds before the first one it means to use.
  QString blankWhen;
  std::vector<Element> elements;
  std::function<void(BandEvent&)> beforePrint;

  Band() = default;
  Band(BandKind k, double h) : kind(k), height(h) {}
  Element& add(const Element& e) {
    elements.push_back(e);
    return elements.back();
  }
};

struct Group {
  QString name;
  QString expression;         // the group breaks when its value changes
  bool newPage = false;       // each group after the first starts a page
  bool keepTogether = false;  // a group that fits on a page is not split
  std::optional<Band> header, footer;
};

// Rows of a second source printed under each row of the detail. Before each master
// row the detail source is positioned by `reposition`; without it, and with link
// fields, only the rows whose detail fields equal the master's fields print.
struct SubDetail {
  QString name;
  QString source;
  QStringList masterFields, detailFields;
  std::function<void(DataSource& master, DataSource& detail)> reposition;
  std::optional<Band> header, band, footer;
};

// A dataset that a template names, kept for the runner that opens it.
struct DatasetDef {
  QString name;
  QString database;
  QString table;
  QString tag;
  QString filter;
  QString master;  // name of the master dataset, if linked
  QStringList masterFields, detailFields;
  bool operator==(const DatasetDef&) const = default;
};

// Totals (SUM, COUNT, AVG, MAX, MIN) count the rows that the band they are in speaks for,
// wherever the band is printed:
//   title, summary           every row of the report
//   page header and footer   the rows laid on that page (a row a hook leaves out is on none)
//   group header and footer  the rows of that group
//   detail                   the rows so far (a running total)
//   sub-detail bands         the sub-detail rows of the master row
// A title, page header or group header is printed before its rows: its texts with totals
// are filled in once the rows are known, so they keep the height of their box.
struct Report {
  QString name;
  PageSetup page;
  FontSpec font;   // default of new elements built from templates
  QString source;  // data source of the detail band
  std::optional<Band> title, pageHeader, columnHeader, detail, summary, pageFooter;
  std::vector<Group> groups;  // outermost first
  std::vector<SubDetail> subDetails;
  bool printIfEmpty = true;  // without rows: title, headers and summary only
  std::vector<DatasetDef> datasets;
  // Called for each dataset before it is opened; may change the database name.
  std::function<void(DatasetDef&)> beforeOpenDataset;

  // The datasets as they are to be opened, after beforeOpenDataset.
  std::vector<DatasetDef> datasetsToOpen() const;
};

}  // namespace tav::report
