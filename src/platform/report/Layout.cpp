#include "Layout.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "DataSource.h"
#include "Expression.h"
#include "Format.h"
#include "PageFile.h"
#include "Picture.h"
#include "Variables.h"
#include "SeriesChart.h"
#include "TemplateRunner.h"
#include "TextMeasure.h"

namespace tav::report {

namespace {

int compareForExtreme(const QVariant& a, const QVariant& b) {
  if (isNumber(a) && isNumber(b))
    return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
  if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
    return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
  return QString::compare(formatValue(a), formatValue(b));
}

bool sameKey(const QVariant& a, const QVariant& b) {
  const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
  if (na || nb) return na == nb;
  return compareForExtreme(a, b) == 0;
}

// One running total of an aggregate found in an element.
struct Slot {
  const Expression* expr = nullptr;
  int index = 0;
  int scope = -1;        // -1 rows of the detail; i: rows of sub-detail i
  int resetGroup = -1;   // reset when this group level starts
  bool perPage = false;  // counts the rows laid on the page, reset as each page starts
  double sum = 0;
  qint64 count = 0;
  QVariant extreme;

  void reset() {
    sum = 0;
    count = 0;
    extreme = QVariant();
  }
  void add(const QVariant& v) {
    const AggregateKind kind = expr->aggregateKind(index);
    if (!v.isValid() || v.isNull()) return;
    if (kind == AggregateKind::Max || kind == AggregateKind::Min) {
      const int c = extreme.isValid() ? compareForExtreme(v, extreme) : 0;
      if (!extreme.isValid() || (kind == AggregateKind::Max ? c > 0 : c < 0)) extreme = v;
      return;
    }
    ++count;
    if (v.typeId() == QMetaType::QString) {
      bool ok = false;
      const double d =
          v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
      sum += ok ? d : 0;
    } else {
      sum += v.toDouble();
    }
  }
  QVariant value() const {
    switch (expr->aggregateKind(index)) {
      case AggregateKind::Sum:
        return sum;
      case AggregateKind::Count:
        return double(count);
      case AggregateKind::Avg:
        return count ? QVariant(sum / double(count)) : QVariant();
      case AggregateKind::Max:
      case AggregateKind::Min:
        return extreme;
    }
    return {};
  }
};

struct ElementPlan {
  QString text;  // the text the expression was made from
  Expression expr;
  int aggBase = -1;
};

struct BandPlan {
  std::vector<ElementPlan> elements;
};

// What the system values of an expression give at a point of the run.
struct RunValues {
  int record = 0;   // RECORDNUMBER
  int printed = 0;  // DETAILCOUNT
  QDate date;
  QTime time;
  QString title;
};

// Row values and totals as an expression sees them.
class RowContext : public ExprContext {
 public:
  const DataSources* sources = nullptr;
  QString primaryName;
  DataSource* primary = nullptr;   // the band's own row (may be a snapshot)
  DataSource* fallback = nullptr;  // the master row of a sub-detail
  const std::vector<Slot>* totals = nullptr;
  int aggBase = -1;
  RunValues run;

  QVariant field(const QString& source, const QString& name) const override {
    if (!source.isEmpty()) {
      if (primary && source.compare(primaryName, Qt::CaseInsensitive) == 0)
        return primary->value(name);
      for (auto it = sources->constBegin(); it != sources->constEnd(); ++it)
        if (it.key().compare(source, Qt::CaseInsensitive) == 0)
          return it.value() && !it.value()->eof() ? it.value()->value(name) : QVariant();
      return {};
    }
    if (primary) {
      QVariant v = primary->value(name);
      if (v.isValid()) return v;
    }
    if (fallback) {
      QVariant v = fallback->value(name);
      if (v.isValid()) return v;
    }
    // Not a field of the row: a named variable someone offers every report.
    return namedVariable(name);
  }
  QVariant aggregate(int index) const override {
    if (aggBase < 0 || !totals) return {};
    return (*totals)[aggBase + index].value();
  }
  int pageNumber() const override { return 0; }
  int pageCount() const override { return 0; }
  int recordNumber() const override { return run.record; }
  int detailCount() const override { return run.printed; }
  QDate today() const override { return run.date; }
  QTime time() const override { return run.time; }
  QString reportTitle() const override { return run.title; }
};

// The values an expression with PAGENUMBER or PAGECOUNT needs, kept until the page
// count is known.
class FrozenContext : public ExprContext {
 public:
  QHash<QString, QVariant> fields;
  QVariantList aggregates;
  RunValues run;
  int page = 0;
  int pages = 0;

  static QString key(const QString& source, const QString& name) {
    return source.toLower() + QLatin1Char('|') + name.toLower();
  }
  QVariant field(const QString& source, const QString& name) const override {
    return fields.value(key(source, name));
  }
  QVariant aggregate(int index) const override { return aggregates.value(index); }
  int pageNumber() const override { return page; }
  int pageCount() const override { return pages; }
  int recordNumber() const override { return run.record; }
  int detailCount() const override { return run.printed; }
  QDate today() const override { return run.date; }
  QTime time() const override { return run.time; }
  QString reportTitle() const override { return run.title; }
};

// When the totals of a band printed before its rows are complete: at the close of group
// level n (n >= 0), of the page, or of the report.
constexpr int kNoLookAhead = -1;
constexpr int kClosesWithPage = -2;
constexpr int kClosesWithReport = -3;
constexpr int kCloseAll = -4;

struct Deferred {
  int item = 0;  // index in BandOut::items, then in the page
  int page = 0;
  Expression expr;
  std::shared_ptr<FrozenContext> ctx;
  QString format;
  bool wrap = false;
  FontSpec font;
  double width = 0;  // of the text, for wrapping
};

// The totals a deferred text waits for, taken when their rows have all been counted.
struct Waiting {
  std::shared_ptr<FrozenContext> ctx;
  int aggBase = 0;
  int count = 0;
  int closes = kNoLookAhead;
};

// A wrapped text that may continue on the next page.
struct Flow {
  size_t at = 0, count = 0;  // its primitives in BandOut::items
  Element element;           // as laid out (a before-print hook may have changed it)
  QStringList lines;
  int from = 0;    // first line not drawn yet
  double top = 0;  // in the band
  double lineHeight = 0;
};

struct BandOut {
  double height = 0;
  double fixedBottom = 0;  // lowest edge of what cannot be split
  std::vector<Primitive> items;
  std::vector<Flow> flows;
  std::vector<Deferred> deferred;
  QVariantList pageValues;  // this row's share of the page totals
  Columns columns;
  bool breakBefore = false;   // a group that starts on a new page
  bool detailFollows = true;  // a page started for it carries the column header
};

// Where finished pages go.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void add(Page&& page) = 0;
  virtual void setLines(int page, int item, const QStringList& lines) = 0;
};

class DocumentSink : public PageSink {
 public:
  explicit DocumentSink(Document& doc) : doc_(doc) {}
  void add(Page&& page) override { doc_.pages.push_back(std::move(page)); }
  void setLines(int page, int item, const QStringList& lines) override {
    std::get<TextItem>(doc_.pages[size_t(page)].items[size_t(item)]).lines = lines;
  }

 private:
  Document& doc_;
};

class FileSink : public PageSink {
 public:
  explicit FileSink(PageFile& file) : file_(file) {}
  void add(Page&& page) override { file_.append(page); }
  void setLines(int page, int item, const QStringList& lines) override {
    file_.setLines(page, item, lines);
  }

 private:
  PageFile& file_;
};

void offsetPrimitive(Primitive& p, const QPointF& d) {
  std::visit(
      [&](auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, LineItem>) {
          item.from += d;
          item.to += d;
        } else {
          item.rect.translate(d);
        }
      },
      p);
}

bool usesExpression(const Element& e) {
  switch (e.kind) {
    case ElementKind::Field:
    case ElementKind::Expression:
    case ElementKind::Memo:
    case ElementKind::CheckMark:
      return true;
    case ElementKind::Image:
      return !e.text.trimmed().isEmpty();
    default:
      return false;
  }
}

class Engine {
 public:
  Engine(const Report& r, const DataSources& s, const LayoutOptions& o, PageSink& sink)
      : r_(r), sources_(s), opt_(o), sink_(sink), body_(r.page.body()) {}

  void run();

 private:
  // ---- preparation ----
  DataSource* source(const QString& name, bool required) const;
  void plan(const std::optional<Band>& band, int scope, int resetGroup, bool perPage = false);
  void checkFields(const Expression& e, int scope) const;
  const Expression& compiled(const QString& text);

  // ---- bands ----
  std::optional<BandOut> build(const Band& def, RowContext& ctx, DataSource* eventSource,
                               int closes = kNoLookAhead);
  void addElement(const Element& e, const ElementPlan* ep, RowContext& ctx, const Band& band,
                  int closes, BandOut& out, double* neededHeight);
  size_t textPrimitives(const Element& e, QStringList lines, double top, double height,
                        std::vector<Primitive>& out);
  void addFrame(const Element& e, double top, double height, std::vector<Primitive>& out);
  void addChart(const Element& e, RowContext& ctx, BandOut& out);
  QImage picture(const Element& e, const ElementPlan* ep, RowContext& ctx);
  QImage fileImage(const QString& file);

  RowContext context(DataSource* primary, const QString& name, DataSource* fallback = nullptr);
  const Expression* planned(const Band& def, const Band& used, int i, int* aggBase);

  // ---- pages ----
  void submit(BandOut out);
  void place(BandOut& out);
  void placeInColumns(BandOut& out);
  void placeInColumn(BandOut& out);
  void placeAt(BandOut& out, double x, double y);
  bool canSplit(const BandOut& out, double cut) const;
  double smallestCut(const BandOut& out) const;
  BandOut split(BandOut& out, double cut);
  bool pageHasContent() const { return y_ > contentTop_ + 1e-9; }
  void newPage(bool columnHeader);
  void startPage(bool columnHeader);
  void finishPage(bool last);
  void flushKept();
  void printBand(const std::optional<Band>& band, RowContext ctx, DataSource* eventSource,
                 bool detailFollows = true, bool breakBefore = false, int closes = kNoLookAhead,
                 QVariantList pageValues = {});

  // ---- rows ----
  QVariantList accumulate(int scope, RowContext& ctx);
  void countOnPage(const QVariantList& values);
  void resetGroupsFrom(int level);
  void close(int closes);
  void printSubDetails(DataSource* master);

  const Report& r_;
  const DataSources& sources_;
  LayoutOptions opt_;
  PageSink& sink_;
  TextMeasure measure_;
  QRectF body_;

  QHash<const Band*, BandPlan> plans_;
  std::vector<Slot> slots_;
  QHash<QString, std::shared_ptr<Expression>> cache_;
  QHash<QString, QImage> images_;         // by file name
  QHash<QByteArray, QImage> dataImages_;  // by the bytes of a template's own picture
  std::vector<Expression> groupExprs_;

  DataSource* main_ = nullptr;
  int recordCount_ = -1;
  int record_ = 0;   // detail rows placed so far
  int printed_ = 0;  // detail bands printed so far
  bool stopped_ = false;

  Page page_;           // the page being filled
  int pageNumber_ = 0;  // pages started
  bool pageOpen_ = false;
  double y_ = 0;  // below everything on the page so far
  double contentTop_ = 0;
  double bottom_ = 0;
  std::vector<Deferred> deferred_;
  std::vector<Waiting> waiting_;
  int keepDepth_ = -1;  // group level being kept together, -1 none
  std::vector<BandOut> kept_;

  // Bands in columns placed since the last band across the page.
  struct ColumnRun {
    bool active = false;
    int column = 0;
    double top = 0;        // where the run began on this page
    double y = 0;          // across: top of the row being filled; down: foot of the column
    double rowHeight = 0;  // across: tallest band of the row
    int filled = 0;        // across: lines begun on this page; down: bands in this column
  } run_;
  bool skipped_ = false;  // the empty places asked for at the start have been left
};

DataSource* Engine::source(const QString& name, bool required) const {
  for (auto it = sources_.constBegin(); it != sources_.constEnd(); ++it)
    if (it.key().compare(name, Qt::CaseInsensitive) == 0 && it.value()) return it.value();
  if (required) throw ReportError(QStringLiteral("Origen de datos desconocido: %1").arg(name));
  return nullptr;
}

void Engine::checkFields(const Expression& e, int scope) const {
  for (const FieldRef& ref : e.fieldRefs()) {
    std::vector<DataSource*> candidates;
    if (!ref.source.isEmpty()) {
      candidates.push_back(source(ref.source, true));
    } else {
      if (scope >= 0) candidates.push_back(source(r_.subDetails[scope].source, false));
      if (main_) candidates.push_back(main_);
    }
    bool known = candidates.empty();
    for (DataSource* s : candidates) {
      if (!s) continue;
      const QStringList names = s->fieldNames();
      if (names.isEmpty() || names.contains(ref.name, Qt::CaseInsensitive)) known = true;
    }
    // A name no field answers may be a named variable offered while the report runs.
    if (!known && ref.source.isEmpty()) known = namedVariable(ref.name).isValid();
    if (!known) throw ReportError(QStringLiteral("Campo desconocido: %1").arg(ref.name));
  }
}

const Expression& Engine::compiled(const QString& text) {
  auto it = cache_.constFind(text);
  if (it != cache_.constEnd()) return **it;
  QString error;
  auto e = std::make_shared<Expression>(Expression::parse(text, &error));
  if (!e->isValid()) throw ReportError(error);
  cache_.insert(text, e);
  return *e;
}

void Engine::plan(const std::optional<Band>& band, int scope, int resetGroup, bool perPage) {
  if (!band) return;
  BandPlan& bp = plans_[&*band];
  bp.elements.resize(band->elements.size());
  for (size_t i = 0; i < band->elements.size(); ++i) {
    const Element& e = band->elements[i];
    if (!usesExpression(e)) continue;
    ElementPlan& ep = bp.elements[i];
    ep.text = e.text;
    if (e.kind == ElementKind::Field) {
      ep.expr = Expression::fieldReference(e.text.trimmed());
    } else {
      QString error;
      ep.expr = Expression::parse(e.text, &error);
      if (!ep.expr.isValid()) throw ReportError(error);
    }
    checkFields(ep.expr, scope);
    if (ep.expr.aggregateCount() > 0) {
      ep.aggBase = int(slots_.size());
      for (int a = 0; a < ep.expr.aggregateCount(); ++a) {
        Slot s;
        s.index = a;
        s.scope = scope;
        s.resetGroup = resetGroup;
        s.perPage = perPage;
        slots_.push_back(s);
      }
    }
  }
}

RowContext Engine::context(DataSource* primary, const QString& name, DataSource* fallback) {
  RowContext c;
  c.sources = &sources_;
  c.primary = primary;
  c.primaryName = name;
  c.fallback = fallback;
  c.totals = &slots_;
  c.run = {record_, printed_, opt_.today, opt_.time, r_.name};
  return c;
}

const Expression* Engine::planned(const Band& def, const Band& used, int i, int* aggBase) {
  *aggBase = -1;
  auto it = plans_.constFind(&def);
  const Element& e = used.elements[size_t(i)];
  if (it != plans_.constEnd() && size_t(i) < it->elements.size() &&
      it->elements[size_t(i)].text == e.text && it->elements[size_t(i)].expr.isValid()) {
    *aggBase = it->elements[size_t(i)].aggBase;
    return &it->elements[size_t(i)].expr;
  }
  // An element added or changed by a before-print hook.
  if (e.kind == ElementKind::Field) return &compiled(e.text.trimmed());
  return &compiled(e.text);
}

// ---- building one band ----

std::optional<BandOut> Engine::build(const Band& def, RowContext& ctx, DataSource* eventSource,
                                     int closes) {
  std::optional<Band> copy;
  if (def.beforePrint) {
    copy = def;
    BandEvent ev{*copy, eventSource, record_, recordCount_, pageNumber_};
    def.beforePrint(ev);
    if (ev.stop) stopped_ = true;
    if (!ev.print || ev.stop) return std::nullopt;
  }
  const Band& band = copy ? *copy : def;
  BandOut out;
  if (band.kind == BandKind::Detail && band.columns.labels()) out.columns = band.columns;
  if (!band.blankWhen.trimmed().isEmpty() && compiled(band.blankWhen).evaluate(ctx).toBool()) {
    out.height = band.height;
    return out;
  }
  if (band.kind == BandKind::Detail) ctx.run.printed = ++printed_;
  double height = band.height;
  for (size_t i = 0; i < band.elements.size(); ++i) {
    const Element& e = band.elements[i];
    const Expression* expr = nullptr;
    int aggBase = -1;
    if (usesExpression(e)) expr = planned(def, band, int(i), &aggBase);
    ElementPlan ep;
    if (expr) {
      ep.expr = *expr;
      ep.aggBase = aggBase;
    }
    const size_t flows = out.flows.size();
    double needed = 0;
    addElement(e, expr ? &ep : nullptr, ctx, band, closes, out, &needed);
    if (band.stretch) height = qMax(height, needed);
    if (out.flows.size() == flows) out.fixedBottom = qMax(out.fixedBottom, needed);
  }
  out.height = height;
  return out;
}

// The primitives of a text element: its background, its lines and its frame, in a box of
// the given height at `top` of the band. Gives the index of the text item.
size_t Engine::textPrimitives(const Element& e, QStringList lines, double top, double height,
                              std::vector<Primitive>& out) {
  if (e.background.isValid()) {
    RectItem bg;
    bg.rect = QRectF(e.rect.x(), top, e.rect.width(), height);
    bg.penWidth = 0;
    bg.fill = e.background;
    out.emplace_back(bg);
  }
  TextItem t;
  const double left = e.frame.left ? kFrameInset : 0;
  const double right = e.frame.right ? kFrameInset : 0;
  t.rect = QRectF(e.rect.x() + left, top, qMax(0.0, e.rect.width() - left - right), height);
  t.font = e.font;
  t.align = e.align;
  t.valign = e.valign;
  t.color = e.color;
  t.clip = e.clip;
  t.lineHeight = measure_.lineHeightMm(e.font);
  // A box that does not grow shows the lines that fit in it.
  if (lines.size() > 1) {
    const int fit = qMax(1, int(std::floor(height / t.lineHeight + 1e-6)));
    if (lines.size() > fit) lines.resize(fit);
  }
  t.lines = std::move(lines);
  const size_t at = out.size();
  out.emplace_back(std::move(t));
  addFrame(e, top, height, out);
  return at;
}

void Engine::addFrame(const Element& e, double top, double height, std::vector<Primitive>& out) {
  const FrameLines& f = e.frame;
  if (!f.any()) return;
  const QRectF r(e.rect.x(), top, e.rect.width(), height);
  auto line = [&](QPointF a, QPointF b) { out.emplace_back(LineItem{a, b, f.width, f.color}); };
  if (f.top) line(r.topLeft(), r.topRight());
  if (f.bottom) line(r.bottomLeft(), r.bottomRight());
  if (f.left) line(r.topLeft(), r.bottomLeft());
  if (f.right) line(r.topRight(), r.bottomRight());
}

QImage Engine::fileImage(const QString& file) {
  if (file.isEmpty()) return {};
  auto it = images_.constFind(file);
  if (it != images_.constEnd()) return *it;
  QString path = file;
  if (opt_.mapPath) {
    try {
      path = opt_.mapPath(file);
    } catch (const std::exception&) {
      path.clear();  // a path the installation refuses: no picture
    }
  }
  const QImage img = loadImageFile(path);
  images_.insert(file, img);
  return img;
}

QImage Engine::picture(const Element& e, const ElementPlan* ep, RowContext& ctx) {
  if (!e.imageData.isEmpty()) {
    auto it = dataImages_.constFind(e.imageData);
    if (it != dataImages_.constEnd()) return *it;
    return dataImages_[e.imageData] = readPicture(e.imageData);
  }
  if (ep) {
    ctx.aggBase = ep->aggBase;
    const QVariant v = ep->expr.evaluate(ctx);
    const QImage img = v.typeId() == QMetaType::QByteArray ? readPicture(v.toByteArray())
                                                           : fileImage(v.toString().trimmed());
    if (!img.isNull()) return img;
  }
  return fileImage(e.imageFile);
}

void Engine::addChart(const Element& e, RowContext& ctx, BandOut& out) {
  if (!e.chartSeries.empty()) {
    layoutSeriesChart(e, measure_, out.items);
    return;
  }
  QList<QPair<QString, double>> values = e.chartValues;
  if (!e.chartSource.isEmpty()) {
    values.clear();
    DataSource* s = source(e.chartSource, true);
    RowContext c = context(s, e.chartSource, ctx.primary);
    const Expression* label = e.chartLabel.isEmpty() ? nullptr : &compiled(e.chartLabel);
    const Expression& value = compiled(e.chartValue);
    for (bool ok = s->first(); ok && !s->eof(); ok = s->next())
      values.append(
          {label ? formatValue(label->evaluate(c)) : QString(), value.evaluate(c).toDouble()});
  }
  const QRectF r = e.rect;
  const double labelH = measure_.lineHeightMm(e.font);
  const QRectF plot(r.left(), r.top() + labelH, r.width(), qMax(0.0, r.height() - 2 * labelH));
  double top = 0;
  for (const auto& v : values) top = qMax(top, v.second);
  out.items.emplace_back(LineItem{plot.bottomLeft(), plot.bottomRight(), 0.2, e.color});
  if (values.isEmpty() || top <= 0) return;
  const double slot = plot.width() / double(values.size());
  const double barW = slot * 0.6;
  for (int i = 0; i < values.size(); ++i) {
    const double h = plot.height() * qMax(0.0, values[i].second) / top;
    const double x = plot.left() + i * slot + (slot - barW) / 2;
    RectItem bar;
    bar.rect = QRectF(x, plot.bottom() - h, barW, h);
    bar.penWidth = 0;
    bar.fill = e.barColor;
    out.items.emplace_back(bar);
    TextItem value;
    value.rect = QRectF(plot.left() + i * slot, plot.bottom() - h - labelH, slot, labelH);
    value.lines = QStringList{formatValue(values[i].second, e.format)};
    value.lineHeight = labelH;
    value.font = e.font;
    value.align = HAlign::Center;
    value.color = e.color;
    out.items.emplace_back(value);
    TextItem label = value;
    label.rect = QRectF(plot.left() + i * slot, plot.bottom(), slot, labelH);
    label.lines = QStringList{values[i].first};
    label.clip = true;
    out.items.emplace_back(label);
  }
}

void Engine::addElement(const Element& e, const ElementPlan* ep, RowContext& ctx, const Band& band,
                        int closes, BandOut& out, double* neededHeight) {
  *neededHeight = e.rect.bottom();
  const double room = band.stretch ? 1e9 : qMax(0.0, band.height - e.rect.y());
  const bool text = e.kind == ElementKind::Label || e.kind == ElementKind::Field ||
                    e.kind == ElementKind::Expression || e.kind == ElementKind::Memo;
  if (e.background.isValid() && !text) {
    RectItem bg;
    bg.rect = e.rect;
    bg.penWidth = 0;
    bg.fill = e.background;
    out.items.emplace_back(bg);
  }
  switch (e.kind) {
    case ElementKind::Label:
    case ElementKind::Field:
    case ElementKind::Expression:
    case ElementKind::Memo: {
      // Texts with totals in a band printed before its rows wait for the rows, as texts
      // with the page number wait for the page count.
      const bool lookAhead = closes != kNoLookAhead && ep && ep->expr.aggregateCount() > 0;
      const bool deferred = ep && (ep->expr.usesPageValues() || lookAhead);
      QString value;
      if (e.kind == ElementKind::Label) {
        value = e.text;
      } else if (!deferred) {
        ctx.aggBase = ep->aggBase;
        value = formatValue(ep->expr.evaluate(ctx), e.format);
      }
      const bool wraps = e.wordWrap || e.kind == ElementKind::Memo;
      const double inset = (e.frame.left ? kFrameInset : 0) + (e.frame.right ? kFrameInset : 0);
      const double width = qMax(0.0, e.rect.width() - inset);
      QStringList lines;
      // A wrapped text breaks between words: one that does not fit, or a box that does not grow
      // and is too short, prints the text smaller rather than cut.
      std::optional<Element> fitted;
      if (wraps && !deferred) {
        TextMeasure::Fitted f =
            measure_.fit(e.font, value, width, e.stretch ? 0 : e.rect.height());
        lines = std::move(f.lines);
        if (!(f.font == e.font)) {
          fitted = e;
          fitted->font = f.font;
        }
      } else if (wraps) {
        lines = measure_.wrap(e.font, value, width);
      } else if (!value.isEmpty()) {
        lines = value.split(QLatin1Char('\n'));
      }
      const Element& el = fitted ? *fitted : e;
      const double lineHeight = measure_.lineHeightMm(el.font);
      double height = el.rect.height();
      if (el.stretch && !deferred) height = qMax(height, lines.size() * lineHeight);
      height = qMin(height, qMax(room, el.rect.height()));
      *neededHeight = el.rect.y() + height;
      const size_t at = out.items.size();
      const size_t textAt = textPrimitives(el, lines, el.rect.y(), height, out.items);
      if (deferred) {
        Deferred d;
        d.item = int(textAt);
        auto frozen = std::make_shared<FrozenContext>();
        for (const FieldRef& ref : ep->expr.fieldRefs())
          frozen->fields.insert(FrozenContext::key(ref.source, ref.name),
                                ctx.field(ref.source, ref.name));
        if (lookAhead) {
          waiting_.push_back({frozen, ep->aggBase, ep->expr.aggregateCount(), closes});
        } else {
          ctx.aggBase = ep->aggBase;
          for (int a = 0; a < ep->expr.aggregateCount(); ++a)
            frozen->aggregates.append(ctx.aggregate(a));
        }
        frozen->run = ctx.run;
        d.ctx = frozen;
        d.format = el.format;
        d.wrap = wraps;
        d.font = el.font;
        d.width = width;
        d.expr = ep->expr;
        out.deferred.push_back(d);
      } else if (wraps && el.stretch && band.stretch) {
        out.flows.push_back({at, out.items.size() - at, el, lines, 0, el.rect.y(), lineHeight});
      }
      return;
    }
    case ElementKind::Image: {
      ImageItem img;
      img.rect = e.rect;
      img.image = picture(e, ep, ctx);
      img.keepAspect = e.keepAspect;
      if (!img.image.isNull()) out.items.emplace_back(img);
      break;
    }
    case ElementKind::Line:
      out.items.emplace_back(LineItem{e.rect.topLeft(), e.rect.bottomRight(), e.penWidth, e.color});
      return;
    case ElementKind::Rectangle:
    case ElementKind::Ellipse: {
      RectItem rect;
      rect.rect = e.rect;
      rect.penWidth = e.penWidth;
      rect.penColor = e.color;
      rect.fill = e.fill;
      rect.ellipse = e.kind == ElementKind::Ellipse;
      out.items.emplace_back(rect);
      break;
    }
    case ElementKind::CheckMark: {
      ctx.aggBase = ep->aggBase;
      out.items.emplace_back(
          CheckItem{e.rect, isTrue(ep->expr.evaluate(ctx)), !e.frame.any(), e.color});
      break;
    }
    case ElementKind::BarChart:
      addChart(e, ctx, out);
      break;
    case ElementKind::Plugin: {
      if (!e.plugin) break;
      PluginContext pc{measure_,
                       [&](const QString& expr) {
                         RowContext c = ctx;
                         c.aggBase = -1;
                         return compiled(expr).evaluate(c);
                       },
                       ctx.run.record};
      QRectF box = e.rect;
      if (band.stretch) box.setHeight(qMax(box.height(), e.plugin->heightMm(pc, box)));
      *neededHeight = box.bottom();
      e.plugin->layout(pc, box, out.items);
      addFrame(e, box.top(), box.height(), out.items);
      return;
    }
  }
  addFrame(e, e.rect.top(), e.rect.height(), out.items);
}

// ---- pages ----

void Engine::submit(BandOut out) {
  if (keepDepth_ >= 0)
    kept_.push_back(std::move(out));
  else
    place(out);
}

void Engine::placeAt(BandOut& out, double x, double y) {
  const int base = int(page_.items.size());
  const QPointF d(body_.left() + x, y);
  for (Primitive& p : out.items) {
    offsetPrimitive(p, d);
    page_.items.push_back(std::move(p));
  }
  for (Deferred& def : out.deferred) {
    def.item += base;
    def.page = pageNumber_ - 1;
    deferred_.push_back(std::move(def));
  }
  countOnPage(out.pageValues);
}

// A band is cut only where nothing but its flowing texts is cut through, and where at least
// a line of one of them stays above the cut.
bool Engine::canSplit(const BandOut& out, double cut) const {
  if (cut < out.fixedBottom - 1e-9) return false;
  for (const Flow& f : out.flows)
    if (f.from < f.lines.size() && f.top + f.lineHeight <= cut + 1e-6) return true;
  return false;
}

double Engine::smallestCut(const BandOut& out) const {
  double line = 1e9;
  for (const Flow& f : out.flows)
    if (f.from < f.lines.size()) line = qMin(line, f.top + f.lineHeight);
  return qMax(out.fixedBottom, line);
}

// Cuts the band at `cut` (from its top): `out` keeps what lies above, with the lines of its
// flowing texts that fit; the rest of those texts is returned as a band of its own.
BandOut Engine::split(BandOut& out, double cut) {
  BandOut rest;
  rest.detailFollows = out.detailFollows;
  for (Flow& f : out.flows) {
    const int left = int(f.lines.size()) - f.from;
    const int fit =
        f.top >= cut ? 0 : qBound(0, int(std::floor((cut - f.top) / f.lineHeight + 1e-6)), left);
    // The text's primitives are replaced one for one, so that the places of the band's
    // other items (which deferred texts point at) stay as they are. A text that starts
    // below the cut leaves empty items behind.
    std::vector<Primitive> part;
    if (fit > 0) textPrimitives(f.element, f.lines.mid(f.from, fit), f.top, cut - f.top, part);
    part.resize(f.count, TextItem{});
    std::move(part.begin(), part.end(), out.items.begin() + qsizetype(f.at));
    if (fit == left) continue;
    Flow g = f;
    g.from = f.from + fit;
    g.top = qMax(0.0, f.top - cut);
    const int n = int(f.lines.size()) - g.from;
    // No more lines than a page holds are copied: a longer rest is cut again, and copying
    // it all each time would make a long memo cost the square of its length.
    const int shown = qMin(n, int(body_.height() / f.lineHeight) + 1);
    g.at = rest.items.size();
    textPrimitives(g.element, f.lines.mid(g.from, shown), g.top, n * f.lineHeight, rest.items);
    g.count = rest.items.size() - g.at;
    rest.height = qMax(rest.height, g.top + n * f.lineHeight);
    rest.flows.push_back(std::move(g));
  }
  out.flows.clear();
  out.height = cut;
  return rest;
}

void Engine::place(BandOut& out) {
  if (out.columns.labels()) {
    placeInColumns(out);
    return;
  }
  run_.active = false;
  if (!pageOpen_) startPage(out.detailFollows);
  if (out.breakBefore && pageHasContent()) newPage(out.detailFollows);
  while (out.height > bottom_ - y_ + 1e-9) {
    if (out.flows.empty()) {
      // Moves to a new page; a band taller than a page runs over its foot.
      if (pageHasContent()) newPage(out.detailFollows);
      break;
    }
    double cut = bottom_ - y_;
    if (!canSplit(out, cut)) {
      if (pageHasContent()) {
        newPage(out.detailFollows);
        continue;
      }
      cut = smallestCut(out);  // a page too short for even that: it runs over the foot
    }
    BandOut rest = split(out, cut);
    placeAt(out, 0, y_);
    y_ += out.height;
    if (rest.flows.empty()) return;
    newPage(rest.detailFollows);
    out = std::move(rest);
  }
  placeAt(out, 0, y_);
  y_ += out.height;
}

void Engine::placeInColumns(BandOut& out) {
  if (!skipped_) {
    skipped_ = true;
    for (int i = 0; i < out.columns.skip; ++i) {
      BandOut empty;
      empty.height = out.height;
      empty.columns = out.columns;
      empty.detailFollows = out.detailFollows;
      empty.breakBefore = i == 0 && out.breakBefore;
      placeInColumn(empty);
    }
    if (out.columns.skip > 0) out.breakBefore = false;
  }
  placeInColumn(out);
}

void Engine::placeInColumn(BandOut& out) {
  const Columns& c = out.columns;
  if (!pageOpen_) startPage(out.detailFollows);
  if (out.breakBefore && pageHasContent()) newPage(out.detailFollows);
  auto restart = [&] { run_ = {true, 0, y_, y_, 0, 0}; };
  if (!run_.active) restart();
  auto fits = [&] { return run_.y + out.height <= bottom_ + 1e-9; };
  const bool across = c.order == ColumnOrder::AcrossThenDown;
  bool pageFull = false;
  if (across) {
    if (run_.column == c.count) {
      run_.y += run_.rowHeight + c.rowSpacing;
      run_.column = 0;
      run_.rowHeight = 0;
      pageFull = c.rows > 0 && run_.filled >= c.rows;
    }
  } else {
    const bool columnFull =
        (c.rows > 0 && run_.filled >= c.rows) || (!fits() && run_.y > run_.top + 1e-9);
    if (columnFull && run_.column + 1 < c.count) {
      ++run_.column;
      run_.y = run_.top;
      run_.filled = 0;
    } else if (columnFull) {
      pageFull = true;
    }
  }
  if ((pageFull || !fits()) && pageHasContent()) {
    newPage(out.detailFollows);
    restart();
  }
  const double width =
      c.width > 0 ? c.width : (body_.width() - c.spacing * (c.count - 1)) / c.count;
  placeAt(out, run_.column * (width + c.spacing), run_.y);
  if (across) {
    if (run_.column == 0) ++run_.filled;
    run_.rowHeight = qMax(run_.rowHeight, out.height);
    ++run_.column;
    y_ = qMax(y_, run_.y + run_.rowHeight);
  } else {
    ++run_.filled;
    run_.y += out.height + c.rowSpacing;
    y_ = qMax(y_, run_.y - c.rowSpacing);
  }
}

void Engine::newPage(bool columnHeader) {
  finishPage(false);
  startPage(columnHeader);
}

void Engine::startPage(bool columnHeader) {
  page_ = Page();
  ++pageNumber_;
  pageOpen_ = true;
  run_.active = false;
  for (Slot& s : slots_)
    if (s.perPage) s.reset();
  y_ = body_.top();
  bottom_ = body_.bottom() - (r_.pageFooter ? r_.pageFooter->height : 0.0);
  auto fixed = [&](const Band& band, int closes) {
    RowContext ctx = context(main_, r_.source);
    if (auto o = build(band, ctx, main_, closes)) {
      placeAt(*o, 0, y_);
      y_ += o->height;
    }
  };
  if (r_.pageHeader && (pageNumber_ > 1 || r_.pageHeader->printOnFirstPage))
    fixed(*r_.pageHeader, kClosesWithPage);
  // The first page's column header comes after the title.
  if (r_.columnHeader && (columnHeader || (r_.columnHeader->everyPage && pageNumber_ > 1)))
    fixed(*r_.columnHeader, kNoLookAhead);
  contentTop_ = y_;
}

void Engine::finishPage(bool last) {
  if (!pageOpen_) return;
  close(kClosesWithPage);
  if (r_.pageFooter && (pageNumber_ > 1 || r_.pageFooter->printOnFirstPage) &&
      (!last || r_.pageFooter->printOnLastPage)) {
    RowContext ctx = context(main_, r_.source);
    if (auto o = build(*r_.pageFooter, ctx, main_))
      placeAt(*o, 0, body_.bottom() - r_.pageFooter->height);
  }
  sink_.add(std::move(page_));
  page_ = Page();
  pageOpen_ = false;
}

void Engine::flushKept() {
  std::vector<BandOut> bands = std::move(kept_);
  kept_.clear();
  keepDepth_ = -1;
  if (bands.empty()) return;
  double total = 0;
  for (const BandOut& b : bands) total += b.height;
  const bool fitsOnAPage = total <= bottom_ - contentTop_ + 1e-9;
  if (pageOpen_ && y_ + total > bottom_ + 1e-9 && fitsOnAPage) bands.front().breakBefore = true;
  for (BandOut& b : bands) place(b);
}

void Engine::printBand(const std::optional<Band>& band, RowContext ctx, DataSource* eventSource,
                       bool detailFollows, bool breakBefore, int closes, QVariantList pageValues) {
  if (stopped_) return;
  std::optional<BandOut> o;
  if (band) o = build(*band, ctx, eventSource, closes);
  if (!o) {
    // Nothing to print, but the page break still has to happen. A row left out is on
    // no page: its share of the page totals goes with it.
    if (stopped_ || !breakBefore) return;
    o.emplace();
  }
  o->detailFollows = detailFollows;
  o->breakBefore = breakBefore;
  o->pageValues = std::move(pageValues);
  submit(std::move(*o));
}

// ---- rows ----

// Adds the row to the totals of `scope`, except the page totals: the row's share of those
// is given back, to be counted on the page where the row lands.
QVariantList Engine::accumulate(int scope, RowContext& ctx) {
  ctx.aggBase = -1;
  QVariantList page;
  for (Slot& s : slots_) {
    if (s.scope != scope) continue;
    const QVariant v = s.expr->aggregateArgument(s.index, ctx);
    if (s.perPage)
      page.append(v);
    else
      s.add(v);
  }
  return page;
}

void Engine::countOnPage(const QVariantList& values) {
  qsizetype k = 0;
  for (Slot& s : slots_)
    if (s.perPage && s.scope < 0 && k < values.size()) s.add(values[k++]);
}

void Engine::resetGroupsFrom(int level) {
  for (Slot& s : slots_)
    if (s.scope < 0 && s.resetGroup == level) s.reset();
}

// Gives the texts waiting for the totals of a group, a page or the report their values.
void Engine::close(int closes) {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (closes != kCloseAll && it->closes != closes) {
      ++it;
      continue;
    }
    RowContext c = context(nullptr, {});
    c.aggBase = it->aggBase;
    for (int a = 0; a < it->count; ++a) it->ctx->aggregates.append(c.aggregate(a));
    it = waiting_.erase(it);
  }
}

void Engine::printSubDetails(DataSource* master) {
  for (size_t i = 0; i < r_.subDetails.size() && !stopped_; ++i) {
    const SubDetail& sub = r_.subDetails[i];
    DataSource* d = source(sub.source, true);
    if (sub.reposition && master) sub.reposition(*master, *d);
    for (Slot& s : slots_)
      if (s.scope == int(i)) s.reset();
    auto matches = [&] {
      if (sub.reposition || !master || sub.masterFields.isEmpty()) return true;
      for (int k = 0; k < sub.masterFields.size() && k < sub.detailFields.size(); ++k)
        if (!sameKey(master->value(sub.masterFields[k]), d->value(sub.detailFields[k])))
          return false;
      return true;
    };
    bool any = false;
    RowSnapshot last;
    for (bool ok = d->first(); ok && !d->eof() && !stopped_; ok = d->next()) {
      if (!matches()) continue;
      RowContext sc = context(d, sub.source, master);
      if (!any) printBand(sub.header, sc, d);
      any = true;
      accumulate(int(i), sc);
      printBand(sub.band, sc, d);
      if (sub.footer) last = RowSnapshot::capture(*d);
    }
    if (any && sub.footer) {
      RowContext fc = context(&last, sub.source, master);
      printBand(sub.footer, fc, &last);
    }
  }
}

void Engine::run() {
  main_ = r_.source.isEmpty() ? nullptr : source(r_.source, true);
  for (const SubDetail& sub : r_.subDetails) source(sub.source, true);
  for (const auto* b : {&r_.title, &r_.columnHeader, &r_.detail, &r_.summary}) plan(*b, -1, -1);
  plan(r_.pageHeader, -1, -1, true);
  plan(r_.pageFooter, -1, -1, true);
  for (size_t g = 0; g < r_.groups.size(); ++g) {
    plan(r_.groups[g].header, -1, int(g));
    plan(r_.groups[g].footer, -1, int(g));
    QString error;
    Expression e = Expression::parse(r_.groups[g].expression, &error);
    if (!e.isValid()) throw ReportError(error);
    checkFields(e, -1);
    groupExprs_.push_back(e);
  }
  for (size_t i = 0; i < r_.subDetails.size(); ++i)
    for (const auto* b :
         {&r_.subDetails[i].header, &r_.subDetails[i].band, &r_.subDetails[i].footer})
      plan(*b, int(i), -1);
  for (const BandPlan& bp : std::as_const(plans_))
    for (const ElementPlan& ep : bp.elements)
      for (int a = 0; ep.aggBase >= 0 && a < ep.expr.aggregateCount(); ++a)
        slots_[size_t(ep.aggBase + a)].expr = &ep.expr;

  recordCount_ = main_ ? main_->count() : -1;
  const bool hasRows = main_ ? main_->first() : true;
  if (!hasRows && !r_.printIfEmpty) return;

  startPage(false);
  printBand(r_.title, context(main_, r_.source), main_, true, false, kClosesWithReport);
  if (!stopped_ && r_.columnHeader) {
    RowContext ctx = context(main_, r_.source);
    if (auto o = build(*r_.columnHeader, ctx, main_)) place(*o);
    contentTop_ = y_;
  }

  const int groups = int(r_.groups.size());
  QVariantList prevKeys;
  RowSnapshot prev;
  bool first = true;
  auto closeGroups = [&](int level, bool atEnd) {
    for (int g = groups - 1; g >= level && !stopped_; --g) {
      printBand(r_.groups[size_t(g)].footer, context(&prev, r_.source), &prev, !atEnd);
      close(g);
      if (keepDepth_ == g) flushKept();
    }
  };
  while (hasRows && !stopped_ && (!main_ || !main_->eof())) {
    RowContext ctx = context(main_, r_.source);
    QVariantList keys;
    for (const Expression& e : groupExprs_) keys.append(e.evaluate(ctx));
    int level = first ? 0 : groups;
    for (int g = 0; !first && g < groups; ++g) {
      if (!sameKey(keys[g], prevKeys[g])) {
        level = g;
        break;
      }
    }
    if (!first && level < groups) closeGroups(level, false);
    for (int g = level; g < groups && !stopped_; ++g) {
      resetGroupsFrom(g);
      const Group& grp = r_.groups[size_t(g)];
      if (grp.keepTogether && keepDepth_ < 0) keepDepth_ = g;
      printBand(grp.header, ctx, main_, true, grp.newPage && !first && g == level, g);
    }
    QVariantList pageValues = accumulate(-1, ctx);
    RowContext dc = context(main_, r_.source);
    dc.run.record = record_ + 1;
    printBand(r_.detail, dc, main_, true, false, kNoLookAhead, std::move(pageValues));
    ++record_;
    printSubDetails(main_);
    if (opt_.progress) opt_.progress(record_, std::max(recordCount_, 0));
    if (!main_) break;
    prev = RowSnapshot::capture(*main_);
    prevKeys = keys;
    first = false;
    main_->next();
  }
  if (!first) closeGroups(0, true);
  if (keepDepth_ >= 0) flushKept();
  printBand(r_.summary, context(first ? main_ : &prev, r_.source), nullptr, false);
  finishPage(true);
  close(kCloseAll);  // the title's totals, and those of a report stopped by a hook

  const int total = pageNumber_;
  for (Deferred& d : deferred_) {
    d.ctx->page = d.page + 1;
    d.ctx->pages = total;
    const QString text = formatValue(d.expr.evaluate(*d.ctx), d.format);
    sink_.setLines(d.page, d.item,
                   d.wrap ? measure_.wrap(d.font, text, d.width)
                          : (text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'))));
  }
}

}  // namespace

Document layoutReport(const Report& report, const DataSources& sources,
                      const LayoutOptions& options) {
  Document doc;
  doc.setup = report.page;
  DocumentSink sink(doc);
  Engine(report, sources, options, sink).run();
  return doc;
}

PageFile layoutToFile(const Report& report, const DataSources& sources,
                      const LayoutOptions& options) {
  PageFile file(report.page);
  FileSink sink(file);
  Engine(report, sources, options, sink).run();
  return file;
}

}  // namespace tav::report
