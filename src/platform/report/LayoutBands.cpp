// Building one band: its elements laid out as primitives for the row in hand, with the texts
// that wait for totals still to come.
#include <cmath>
#include <exception>

#include "Format.h"
#include "LayoutEngine.h"
#include "Picture.h"
#include "SeriesChart.h"
#include "TemplateRunner.h"

namespace tav::report::engine {

// The before-print hook runs first, then the blank test, then each element adds its primitives at
// band coordinates; placeAt moves them to the page later. An empty result means the hook refused
// the band, which differs from a blank band that still takes up its height.
std::optional<BandOut> Engine::build(const Band& def, RowContext& ctx, DataSource* eventSource,
                                     int closes) {
  std::optional<Band> copy;
  if (def.beforePrint) {
    // The hook edits a copy, so its changes last for this one printing and the report's definition
    // stays as it was for the next row.
    copy = def;
    BandEvent ev{*copy, eventSource, record_, recordCount_, pageNumber_};
    def.beforePrint(ev);
    if (ev.stop) stopped_ = true;
    if (!ev.print || ev.stop) return std::nullopt;
  }
  const Band& band = copy ? *copy : def;
  BandOut out;
  if (band.kind == BandKind::Detail && band.columns.labels()) out.columns = band.columns;
  // A blanked band returns before the detail counter below, so it keeps its space on the page
  // without raising DETAILCOUNT.
  if (!band.blankWhen.trimmed().isEmpty() && compiled(band.blankWhen).evaluate(ctx).toBool()) {
    out.height = band.height;
    return out;
  }
  // Counted before the elements are evaluated, so that a DETAILCOUNT in this band includes the
  // band itself.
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
    // An element that added no flow cannot be cut, so its bottom edge pushes down fixedBottom,
    // above which canSplit refuses a cut.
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
  // Only a side that has a frame line gives up width to the inset.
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
    // With a height of 10 and lines of 4, two lines fit. The small addition keeps a box of exactly
    // 12 from losing its third line to rounding, and one line stays however low the box is.
    const int fit = qMax(1, int(std::floor(height / t.lineHeight + 1e-6)));
    if (lines.size() > fit) lines.resize(fit);
  }
  t.lines = std::move(lines);
  // Taken after the background and before the frame, since a deferred text needs the place of the
  // text item itself to receive its lines later.
  const size_t at = out.size();
  out.emplace_back(std::move(t));
  addFrame(e, top, height, out);
  return at;
}

// The top and height are passed in because a box that has grown no longer matches the element's
// own rectangle.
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

// Results are kept under the stored name, not the mapped path, so mapPath is asked once per name.
// A null image is kept as well, and a picture that failed is not tried again for each row.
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

// The template's own bytes win, then the expression's result, then the fixed file name, which also
// serves when the expression gives no usable picture.
QImage Engine::picture(const Element& e, const ElementPlan* ep, RowContext& ctx) {
  if (!e.imageData.isEmpty()) {
    auto it = dataImages_.constFind(e.imageData);
    if (it != dataImages_.constEnd()) return *it;
    return dataImages_[e.imageData] = readPicture(e.imageData);
  }
  if (ep) {
    // The context is shared by the band's elements, and aggregate() adds its index to aggBase, so
    // this must be set before each evaluation or another element's totals would be read.
    ctx.aggBase = ep->aggBase;
    const QVariant v = ep->expr.evaluate(ctx);
    // A byte array is taken as the picture itself; any other value is read as a file name.
    const QImage img = v.typeId() == QMetaType::QByteArray ? readPicture(v.toByteArray())
                                                           : fileImage(v.toString().trimmed());
    if (!img.isNull()) return img;
  }
  return fileImage(e.imageFile);
}

// Ready-made series go to layoutSeriesChart. Otherwise one bar is drawn per value, from the rows
// of the chart's source if it names one, or else from the values stored in the element.
void Engine::addChart(const Element& e, RowContext& ctx, BandOut& out) {
  if (!e.chartSeries.empty()) {
    layoutSeriesChart(e, measure_, out.items);
    return;
  }
  QList<QPair<QString, double>> values = e.chartValues;
  if (!e.chartSource.isEmpty()) {
    values.clear();
    DataSource* s = source(e.chartSource, true);
    // The band's own row is passed as the fallback, for names the chart's source does not have.
    RowContext c = context(s, e.chartSource, ctx.primary);
    const Expression* label = e.chartLabel.isEmpty() ? nullptr : &compiled(e.chartLabel);
    const Expression& value = compiled(e.chartValue);
    for (bool ok = s->first(); ok && !s->eof(); ok = s->next())
      values.append(
          {label ? formatValue(label->evaluate(c)) : QString(), value.evaluate(c).toDouble()});
  }
  const QRectF r = e.rect;
  const double labelH = measure_.lineHeightMm(e.font);
  // One line is kept above the plot for the figure over the tallest bar and one below for the
  // labels: a box 50 high with lines of 5 leaves a plot of 40.
  const QRectF plot(r.left(), r.top() + labelH, r.width(), qMax(0.0, r.height() - 2 * labelH));
  double top = 0;
  for (const auto& v : values) top = qMax(top, v.second);
  out.items.emplace_back(LineItem{plot.bottomLeft(), plot.bottomRight(), 0.2, e.color});
  // The base line is already drawn; with no value above zero there is no scale, and the division
  // by top below must not be reached.
  if (values.isEmpty() || top <= 0) return;
  const double slot = plot.width() / double(values.size());
  // Four values across 100 give slots of 25 and bars of 15, with 5 free on either side.
  const double barW = slot * 0.6;
  for (int i = 0; i < values.size(); ++i) {
    // A value of 30 under a top of 60 fills half the plot. A negative value gets a bar of no
    // height, though its figure is still printed.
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
  // How far an element may reach down: to the band's foot, or practically without limit when the
  // band grows.
  const double room = band.stretch ? 1e9 : qMax(0.0, band.height - e.rect.y());
  const bool text = e.kind == ElementKind::Label || e.kind == ElementKind::Field ||
                    e.kind == ElementKind::Expression || e.kind == ElementKind::Memo;
  // Text kinds get their background in textPrimitives instead, because the height of their box is
  // not known yet.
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
      // A deferred text is laid out empty here, and its expression is kept to be evaluated later.
      // Labels have no plan and so are never deferred.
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
        TextMeasure::Fitted f = measure_.fit(e.font, value, width, e.stretch ? 0 : e.rect.height());
        lines = std::move(f.lines);
        if (!(f.font == e.font)) {
          // The smaller font goes on a copy, which the flow also keeps, so that lines continued on
          // another page use the same size.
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
      // A deferred text cannot grow, as its lines are still unknown; it keeps the height of its
      // box.
      if (el.stretch && !deferred) height = qMax(height, lines.size() * lineHeight);
      // In a fixed band 10 high, a text at 4 that needs 12 is held to the 6 left. A box designed
      // taller than that room keeps its own height.
      height = qMin(height, qMax(room, el.rect.height()));
      *neededHeight = el.rect.y() + height;
      const size_t at = out.items.size();
      const size_t textAt = textPrimitives(el, lines, el.rect.y(), height, out.items);
      if (deferred) {
        Deferred d;
        d.item = int(textAt);
        auto frozen = std::make_shared<FrozenContext>();
        // The field values are copied now because the sources will have moved to other rows by the
        // time the text is evaluated.
        for (const FieldRef& ref : ep->expr.fieldRefs())
          frozen->fields.insert(FrozenContext::key(ref.source, ref.name),
                                ctx.field(ref.source, ref.name));
        if (lookAhead) {
          // The waiting entry and the deferred text share one frozen context, so totals stored
          // through the first are seen by the second.
          waiting_.push_back({frozen, ep->aggBase, ep->expr.aggregateCount(), closes});
        } else {
          ctx.aggBase = ep->aggBase;
          // These totals are already right for this point, and are copied before later rows or a
          // reset change them.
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
        // The range runs from the background to the last frame line, because split replaces all of
        // the text's primitives together. Both the element and the band must grow for a text to
        // continue on another page.
        out.flows.push_back({at, out.items.size() - at, el, lines, 0, el.rect.y(), lineHeight});
      }
      // Leaves without reaching the shared addFrame below, since textPrimitives has already drawn
      // the frame.
      return;
    }
    case ElementKind::Image: {
      ImageItem img;
      img.rect = e.rect;
      img.image = picture(e, ep, ctx);
      img.keepAspect = e.keepAspect;
      // A missing picture adds no item, but its frame is still drawn.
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
                         // A plugin's expressions have no totals planned for them; with -1 an
                         // aggregate gives an empty value instead of reading another element's
                         // slot.
                         c.aggBase = -1;
                         return compiled(expr).evaluate(c);
                       },
                       ctx.run.record};
      QRectF box = e.rect;
      // The plugin can make its box taller than designed but not shorter, and only in a band that
      // grows.
      if (band.stretch) box.setHeight(qMax(box.height(), e.plugin->heightMm(pc, box)));
      *neededHeight = box.bottom();
      e.plugin->layout(pc, box, out.items);
      // Drawn here around the grown box; the shared call below would use the designed height.
      addFrame(e, box.top(), box.height(), out.items);
      return;
    }
  }
  addFrame(e, e.rect.top(), e.rect.height(), out.items);
}

}  // namespace tav::report::engine
