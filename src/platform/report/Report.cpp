/*
 * Builds report elements, prepares the list of datasets to open and collects a page's text. Every
 * element factory goes through make(), which sets kind, text and box and leaves the other fields
 * at their defaults; the factory then fills in what its kind needs, and callers can refine the
 * result with the chained setters.
 */
#include "Report.h"

namespace tav::report {

namespace {
Element make(ElementKind kind, const QString& text, const QRectF& rect) {
  Element e;
  e.kind = kind;
  e.text = text;
  e.rect = rect;
  return e;
}
}  // namespace

Element Element::label(const QString& text, const QRectF& rect) {
  return make(ElementKind::Label, text, rect);
}
Element Element::field(const QString& field, const QRectF& rect) {
  return make(ElementKind::Field, field, rect);
}
Element Element::expression(const QString& expr, const QRectF& rect) {
  return make(ElementKind::Expression, expr, rect);
}

Element Element::memo(const QString& fieldOrExpr, const QRectF& rect) {
  Element e = make(ElementKind::Memo, fieldOrExpr, rect);
  e.wordWrap = true;
  e.stretch = true;
  return e;
}

Element Element::line(const QRectF& rect, double width) {
  Element e = make(ElementKind::Line, {}, rect);
  e.penWidth = width;
  return e;
}

Element Element::rectangle(const QRectF& rect, double width) {
  Element e = make(ElementKind::Rectangle, {}, rect);
  e.penWidth = width;
  return e;
}

Element Element::ellipse(const QRectF& rect, double width) {
  Element e = make(ElementKind::Ellipse, {}, rect);
  e.penWidth = width;
  return e;
}

Element Element::checkMark(const QString& expr, const QRectF& rect) {
  return make(ElementKind::CheckMark, expr, rect);
}

Element Element::image(const QByteArray& data, const QRectF& rect) {
  Element e = make(ElementKind::Image, {}, rect);
  e.imageData = data;
  return e;
}

Element Element::imageFromFile(const QString& file, const QRectF& rect) {
  Element e = make(ElementKind::Image, {}, rect);
  e.imageFile = file;
  return e;
}

// The source goes into `text`, leaving imageData and imageFile empty; a caller can still set
// imageFile as the fallback picture.
Element Element::imageFromField(const QString& fieldOrExpr, const QRectF& rect) {
  return make(ElementKind::Image, fieldOrExpr, rect);
}

Element Element::barChart(const QRectF& rect) { return make(ElementKind::BarChart, {}, rect); }

// Copies of the element share this one plug-in object, so a change to its properties shows in all
// of them.
Element Element::custom(std::shared_ptr<ElementPlugin> plugin, const QRectF& rect) {
  Element e = make(ElementKind::Plugin, {}, rect);
  e.plugin = std::move(plugin);
  return e;
}

std::vector<DatasetDef> Report::datasetsToOpen() const {
  // The hook works on copies, so the report keeps its stored names and each call starts from them
  // again.
  std::vector<DatasetDef> out = datasets;
  if (beforeOpenDataset)
    for (DatasetDef& d : out) beforeOpenDataset(d);
  return out;
}

// One string for each laid-out line, in drawing order: a text wrapped into three lines gives
// three. Items of other kinds add nothing.
QStringList Page::texts() const {
  QStringList out;
  for (const Primitive& p : items)
    if (const auto* t = std::get_if<TextItem>(&p)) out += t->lines;
  return out;
}

}  // namespace tav::report
