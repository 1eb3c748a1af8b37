/*
 * Holds the report being designed and carries out the edits on it: inserting, moving, aligning,
 * copying and changing bands. An edit clones the model first, changes model_ in place and hands
 * the old copy to push(), which stores both states as one undo step and refreshes the canvas.
 * Elements are addressed by band and index, so the selection is checked or rebuilt when elements
 * or bands are removed or reordered. A loaded report instead goes through setReport(), which
 * starts a new undo history. Signals tell listeners of changes to the model, selection, zoom and
 * modified state.
 */
#include "ReportDesigner.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

#include "DesignModel.h"
#include "ElementDialog.h"
#include "GridDialog.h"
#include "ReportCanvas.h"
#include "report/DesignGrid.h"
#include "report/Renderer.h"
#include "report/TemplateXml.h"
#include "report/TextMeasure.h"

namespace tav::design {

using report::Band;
using report::Element;
using report::ElementKind;

namespace {
// Marks clipboard data as copied elements. paste() looks for this type and ignores plain text,
// even though copy() puts the same XML there as text too.
const char* const kClipboardType = "application/x-tav-report-elements";
}  // namespace

// Reads the shape back from what setShape() stores. Two parallel lines are an empty label with
// just those sides framed, so a label framed on all four sides counts as a rectangle. A line is
// horizontal when its height is exactly 0, otherwise vertical.
Shape shapeOf(const Element& e) {
  if (e.kind == ElementKind::Ellipse) return Shape::Circle;
  if (e.kind == ElementKind::Line)
    return e.rect.height() == 0 ? Shape::HorizontalLine : Shape::VerticalLine;
  if (e.kind == ElementKind::Label && e.text.isEmpty()) {
    if (e.frame.left && e.frame.right && !e.frame.top) return Shape::LinesLeftRight;
    if (e.frame.top && e.frame.bottom && !e.frame.left) return Shape::LinesTopBottom;
  }
  return Shape::Rectangle;
}

// The frame is cleared first, because the shapes made of two lines are told apart by its sides,
// and a side left from an earlier shape would change what shapeOf() finds.
void setShape(Element& e, Shape shape) {
  e.frame = {};
  switch (shape) {
    case Shape::HorizontalLine:
      e.kind = ElementKind::Line;
      e.rect.setHeight(0);
      break;
    case Shape::VerticalLine:
      e.kind = ElementKind::Line;
      e.rect.setWidth(0);
      break;
    case Shape::Rectangle:
      e.kind = ElementKind::Rectangle;
      break;
    case Shape::Circle:
      e.kind = ElementKind::Ellipse;
      break;
    case Shape::LinesLeftRight:
    case Shape::LinesTopBottom:
      e.kind = ElementKind::Label;
      e.text.clear();
      // These lines are drawn as a frame, so the pen's width is carried over to it.
      e.frame.width = e.penWidth;
      if (shape == Shape::LinesLeftRight)
        e.frame.left = e.frame.right = true;
      else
        e.frame.top = e.frame.bottom = true;
      break;
  }
  // A shape that was a line has one side of 0. Turned into another shape it gets 25 pixels of
  // width, 6.61 mm, or 10 of height, 2.65 mm, so that it can be seen and grabbed.
  if (e.rect.width() == 0 && shape != Shape::VerticalLine)
    e.rect.setWidth(ReportDesigner::millimetres(25));
  if (e.rect.height() == 0 && shape != Shape::HorizontalLine)
    e.rect.setHeight(ReportDesigner::millimetres(10));
}

QStringList shapeCaptions() {
  return {QStringLiteral("Círculo"),
          QStringLiteral("línea horizontal"),
          QStringLiteral("Rectángulo"),
          QStringLiteral("líneas a la derecha y a la izquierda"),
          QStringLiteral("líneas arriba y abajo"),
          QStringLiteral("línea vertical")};
}

// One change of the model, kept as the whole model before and after it: every kind of change
// undoes the same way, and nothing of a step can be forgotten.
class SnapshotCommand : public QUndoCommand {
 public:
  SnapshotCommand(ReportDesigner* d, report::Report before, report::Report after,
                  const QString& text)
      : QUndoCommand(text), d_(d), before_(std::move(before)), after_(std::move(after)) {}
  // restore() puts a clone in the model, so later edits do not touch the snapshot and the step can
  // be undone and redone again.
  void undo() override { d_->restore(before_); }
  // QUndoStack::push() calls redo() at once, when the model already has the change. That first
  // call is skipped; the later ones restore the state after the change.
  void redo() override {
    if (first_) {
      first_ = false;  // already applied when it was pushed
      return;
    }
    d_->restore(after_);
  }

 private:
  ReportDesigner* d_;
  report::Report before_, after_;
  bool first_ = true;
};

// Starts with a report of one detail band 30 mm high, so there is somewhere to insert elements.
// The canvas is laid out last because it reads the model, zoom and options.
ReportDesigner::ReportDesigner(QWidget* parent)
    : QScrollArea(parent),
      undo_(new QUndoStack(this)),
      measure_(std::make_unique<report::TextMeasure>()) {
  canvas_ = new Canvas(this);
  setWidget(canvas_);
  setBackgroundRole(QPalette::Dark);
  model_.detail = Band(report::BandKind::Detail, 30);
  connect(undo_, &QUndoStack::cleanChanged, this,
          [this](bool clean) { emit modifiedChanged(!clean); });
  canvas_->relayout();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::setPluginFactory(report::PluginFactory factory) {
  factory_ = std::move(factory);
}

// Converts at 96 dpi, independent of the zoom.
int ReportDesigner::pixels(double mm) { return int(std::lround(mm * 96.0 / 25.4)); }
// Rounds to hundredths of a millimetre, the precision kept for positions: 8 pixels are 2.1167 mm
// and become 2.12, which pixels() turns back into 8.
double ReportDesigner::millimetres(double px) {
  return std::round(px * 25.4 / 96.0 * 100.0) / 100.0;
}

// Replaces the whole report. The old undo steps are dropped, as they hold snapshots of the earlier
// report and would bring it back. The selection is emptied before listeners hear of the new model,
// so they find no reference into the old one.
void ReportDesigner::setReport(report::Report report) {
  model_ = std::move(report);
  selection_.clear();
  selectedBand_ = -1;
  undo_->clear();
  undo_->setClean();
  modelReplaced();
  emit selectionChanged();
  emitInfo();
}

// The report is read completely before anything is replaced; when reading fails, the present one
// stays with its undo steps.
bool ReportDesigner::load(const QString& fileName, QString* error) {
  auto r = report::readTemplate(fileName, error, factory_);
  if (!r) return false;
  setReport(std::move(*r));
  return true;
}

// The clean mark is set after a successful write. Undoing past it shows the report as modified,
// and redoing back to it as unmodified again.
bool ReportDesigner::save(const QString& fileName, QString* error) {
  if (!report::writeTemplate(model_, fileName, error)) return false;
  undo_->setClean();
  return true;
}

// Keeps the bands and empties them. As it goes through setReport(), the undo history is cleared
// and the report then counts as unmodified.
void ReportDesigner::removeAllElements() {
  for (BandSlot& slot : reportBands(model_)) slot.band->elements.clear();
  setReport(std::move(model_));
}

int ReportDesigner::bandCount() const {
  return int(reportBands(const_cast<report::Report&>(model_)).size());
}

QString ReportDesigner::bandName(int band) const {
  auto bands = reportBands(const_cast<report::Report&>(model_));
  return band >= 0 && band < int(bands.size()) ? bands[size_t(band)].name : QString();
}

const Band* ReportDesigner::band(int band) const {
  return const_cast<ReportDesigner*>(this)->mutableBand(band);
}

// The list of bands is temporary, but the pointer leads into model_ itself. It must not be kept
// across a change of bands or a replaced model. Null for a number out of range.
Band* ReportDesigner::mutableBand(int band) {
  auto bands = reportBands(model_);
  return band >= 0 && band < int(bands.size()) ? bands[size_t(band)].band : nullptr;
}

int ReportDesigner::bandIndex(report::BandKind kind) const {
  for (int b = 0; b < bandCount(); ++b)
    if (band(b)->kind == kind) return b;
  return -1;
}

// Null when the band or the index does not exist, which is how stale references are recognised.
// The pointer is lost when elements are added to or removed from that band.
const Element* ReportDesigner::element(ElementRef ref) const {
  const Band* b = band(ref.band);
  if (!b || ref.index < 0 || ref.index >= int(b->elements.size())) return nullptr;
  return &b->elements[size_t(ref.index)];
}

// Second half of each edit: the caller has cloned the model, changed model_, and passes the old
// copy here. The state after the change is cloned now, so nothing that belongs to the same step
// may be changed later.
void ReportDesigner::push(report::Report before, const QString& text) {
  undo_->push(new SnapshotCommand(this, std::move(before), cloneReport(model_, factory_), text));
  modelReplaced();
}

// References are band and index, so after an undo a kept one may point at a different element than
// before.
void ReportDesigner::restore(const report::Report& model) {
  model_ = cloneReport(model, factory_);
  keepValidSelection();  // first: whoever hears of the new model finds a selection of it
  modelReplaced();
}

// Drops references to elements that no longer exist, and the band if its number is now too high.
// The selection signal is sent when something was dropped, but the info is sent in any case, since
// the same element may have moved.
void ReportDesigner::keepValidSelection() {
  QList<ElementRef> kept;
  for (const ElementRef& r : selection_)
    if (element(r)) kept.append(r);
  bool changed = kept != selection_;
  selection_ = kept;
  if (selectedBand_ >= bandCount()) {
    selectedBand_ = -1;
    changed = true;
  }
  if (changed) emit selectionChanged();
  emitInfo();
}

// The canvas goes first, so that listeners asking for positions get those of the new model.
void ReportDesigner::modelReplaced() {
  canvas_->relayout();
  emit modelChanged();
}

double ReportDesigner::snapMm(double mm, Qt::Orientation axis) const {
  const double px = mm * 96.0 / 25.4;
  if (!options_.snapToGrid) return millimetres(px);
  const int grid = axis == Qt::Horizontal ? options_.gridX : options_.gridY;
  return millimetres(std::round(px / grid) * grid);
}

QString ReportDesigner::uniqueName(const Element& e) const {
  QString base;
  switch (e.kind) {
    case ElementKind::Label:
      base = QStringLiteral("Texto");
      break;
    case ElementKind::Field:
      base = QStringLiteral("Campo");
      break;
    case ElementKind::Expression:
      base = QStringLiteral("Expresion");
      break;
    case ElementKind::Memo:
      base = QStringLiteral("Memo");
      break;
    case ElementKind::Image:
      base = QStringLiteral("Imagen");
      break;
    case ElementKind::Line:
    case ElementKind::Rectangle:
    case ElementKind::Ellipse:
      base = QStringLiteral("Forma");
      break;
    case ElementKind::CheckMark:
      base = QStringLiteral("Casilla");
      break;
    case ElementKind::BarChart:
      base = QStringLiteral("Grafico");
      break;
    case ElementKind::Plugin:
      // The designer's grid by the name the user knows it by; a program's element by its type.
      if (isDesignGrid(e))
        base = QStringLiteral("Rejilla");
      else
        base = e.plugin ? e.plugin->typeName() : QStringLiteral("Elemento");
      break;
  }
  // Names are compared without regard to case over all bands: with "Texto1" and "TEXTO2" taken,
  // the next label is "Texto3". The lowest free number is used, so gaps left by deleted elements
  // are filled.
  QSet<QString> used;
  for (const BandSlot& s : reportBands(const_cast<report::Report&>(model_)))
    for (const Element& x : s.band->elements) used.insert(x.name.toUpper());
  for (int n = 1;; ++n)
    if (!used.contains((base + QString::number(n)).toUpper())) return base + QString::number(n);
}

// Appends the element, which puts it in front of the others of its band. A name already set is
// kept as given, without a check for duplicates. The step is pushed before the element is
// selected, and elementInserted comes last, when model and selection agree. Returns an invalid
// reference when there is no such band.
ElementRef ReportDesigner::insertElement(int band, Element element, const QString& text) {
  if (!mutableBand(band)) return {};
  if (element.name.isEmpty()) element.name = uniqueName(element);
  report::Report before = cloneReport(model_, factory_);
  Band* b = mutableBand(band);
  b->elements.push_back(std::move(element));
  const ElementRef ref{band, int(b->elements.size()) - 1};
  push(std::move(before), text.isEmpty() ? QStringLiteral("Insertar elemento") : text);
  setSelection({ref});
  emit elementInserted(ref);
  return ref;
}

// Applies one change to several elements as a single undo step. References that do not exist are
// skipped. The change must not add or remove elements, since the remaining references are indexes.
void ReportDesigner::changeElements(const QList<ElementRef>& refs,
                                    const std::function<void(Element&)>& change,
                                    const QString& text) {
  if (refs.isEmpty()) return;
  report::Report before = cloneReport(model_, factory_);
  for (const ElementRef& r : refs)
    if (element(r)) change(mutableBand(r.band)->elements[size_t(r.index)]);
  push(std::move(before), text);
  emitInfo();
}

// For changes beyond single elements, such as band heights or kinds. The function gets the live
// model, not a copy, so what it does stays done and is recorded as one step.
void ReportDesigner::changeReport(const std::function<void(report::Report&)>& change,
                                  const QString& text) {
  report::Report before = cloneReport(model_, factory_);
  change(model_);
  push(std::move(before), text);
  keepValidSelection();  // the change may have removed what was selected
}

void ReportDesigner::setElementRect(ElementRef ref, const QRectF& rectMm) {
  changeElements(
      {ref}, [&](Element& e) { e.rect = rectMm; }, QStringLiteral("Cambiar tamaño"));
}

// The distance is applied to each element as it is, without snapping; positions are then rounded
// to hundredths so that repeated moves gather no stray decimals. A move of nothing leaves no undo
// step.
void ReportDesigner::moveSelection(double dxMm, double dyMm) {
  if (selection_.isEmpty() || (dxMm == 0 && dyMm == 0)) return;
  changeElements(
      selection_,
      [&](Element& e) {
        e.rect.translate(dxMm, dyMm);
        e.rect.moveTo(std::round(e.rect.x() * 100) / 100, std::round(e.rect.y() * 100) / 100);
      },
      QStringLiteral("Mover"));
}

void ReportDesigner::deleteSelection() {
  if (selection_.isEmpty()) return;
  report::Report before = cloneReport(model_, factory_);
  QList<ElementRef> doomed = selection_;
  // From the highest index down, so that erasing one does not shift those still to go: of elements
  // 1 and 3, 3 goes first and 1 is still in its place.
  std::sort(doomed.begin(), doomed.end(), std::greater<>());
  for (const ElementRef& r : doomed) {
    auto& els = mutableBand(r.band)->elements;
    els.erase(els.begin() + r.index);
  }
  // Emptied before push(), whose signal would otherwise reach listeners while the selection names
  // deleted elements.
  selection_.clear();
  push(std::move(before), QStringLiteral("Borrar"));
  emit selectionChanged();
  emitInfo();
}

// Wraps the selected elements in a small report with just a title band and writes it as template
// XML, so that paste() can use the ordinary template reader. Elements of different bands end up in
// one band, each with its position within its own.
void ReportDesigner::copy() {
  if (selection_.isEmpty()) return;
  report::Report clip;
  clip.font = model_.font;
  clip.title = Band(report::BandKind::Title, 0);
  for (const ElementRef& r : selection_) {
    clip.title->elements.push_back(*element(r));
    // The band grows to the lowest edge among the copied elements.
    clip.title->height = std::max(clip.title->height, element(r)->rect.bottom());
  }
  const QByteArray xml = report::templateXml(clip);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kClipboardType), xml);
  mime->setText(QString::fromUtf8(xml));
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QApplication::clipboard()->setMimeData(mime);
}

void ReportDesigner::cut() {
  copy();
  deleteSelection();
}

// Does nothing when the clipboard holds other data or the XML cannot be read. All pasted elements
// go into one band as a single undo step, and become the selection.
void ReportDesigner::paste() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime || !mime->hasFormat(QString::fromLatin1(kClipboardType))) return;
  QString error;
  auto clip =
      report::readTemplateXml(mime->data(QString::fromLatin1(kClipboardType)), &error, factory_);
  if (!clip || !clip->title) return;
  // The band of the first selected element comes first, then the selected band, then the detail
  // band; without a detail band the first band is used.
  int target = !selection_.isEmpty() ? selection_.front().band
               : selectedBand_ >= 0  ? selectedBand_
                                     : bandIndex(report::BandKind::Detail);
  if (target < 0) target = 0;
  if (!mutableBand(target)) return;
  report::Report before = cloneReport(model_, factory_);
  QList<ElementRef> pasted;
  for (Element e : clip->title->elements) {
    // Shifted by one grid step, so that a copy does not lie exactly over its original.
    e.rect.translate(millimetres(options_.gridX), millimetres(options_.gridY));
    // Each copy is added to the model before the next is named, so that two pasted labels cannot
    // get the same name.
    e.name = uniqueName(e);
    mutableBand(target)->elements.push_back(e);
    pasted.append({target, int(mutableBand(target)->elements.size()) - 1});
  }
  push(std::move(before), QStringLiteral("Pegar"));
  setSelection(pasted);
}

// Moves the selected elements to the end of their band, where they are painted last, and keeps
// their order among themselves. With A, B, C, D and B and D selected, the result is A, C, B, D.
void ReportDesigner::bringToFront() {
  if (selection_.isEmpty()) return;
  report::Report before = cloneReport(model_, factory_);
  QList<ElementRef> sel = selection_, moved;
  std::sort(sel.begin(), sel.end());
  std::map<int, std::vector<Element>> lifted;
  // Going backwards keeps the indexes still to come correct; putting each element at the start of
  // its list restores the original order.
  for (auto r = sel.rbegin(); r != sel.rend(); ++r) {
    auto& els = mutableBand(r->band)->elements;
    lifted[r->band].insert(lifted[r->band].begin(), els[size_t(r->index)]);
    els.erase(els.begin() + r->index);
  }
  for (auto& [b, els] : lifted)
    for (auto& e : els) {
      mutableBand(b)->elements.push_back(std::move(e));
      moved.append({b, int(mutableBand(b)->elements.size()) - 1});
    }
  push(std::move(before), QStringLiteral("Poner al frente"));
  setSelection(moved);
}

// The counterpart of bringToFront(): the selected elements go to the start of their band in their
// own order, so A, B, C, D with B and D selected becomes B, D, A, C.
void ReportDesigner::sendToBack() {
  if (selection_.isEmpty()) return;
  report::Report before = cloneReport(model_, factory_);
  QList<ElementRef> sel = selection_, moved;
  std::sort(sel.begin(), sel.end());
  std::map<int, std::vector<Element>> lowered;
  for (auto r = sel.rbegin(); r != sel.rend(); ++r) {
    auto& els = mutableBand(r->band)->elements;
    lowered[r->band].insert(lowered[r->band].begin(), els[size_t(r->index)]);
    els.erase(els.begin() + r->index);
  }
  for (auto& [b, els] : lowered) {
    auto& target = mutableBand(b)->elements;
    target.insert(target.begin(), els.begin(), els.end());
    // After the insertion they occupy the first indexes of the band, so the new references are
    // simply counted from 0.
    for (int i = 0; i < int(els.size()); ++i) moved.append({b, i});
  }
  push(std::move(before), QStringLiteral("Mandar al fondo"));
  setSelection(moved);
}

// Centring in a band works for one element, aligning needs a second one to follow the first, and
// spacing needs at least one between the two outer ones.
bool ReportDesigner::canAlign(Alignment how) const {
  switch (how) {
    case Alignment::CentreInBandHorizontally:
    case Alignment::CentreInBandVertically:
      return !selection_.isEmpty();
    case Alignment::SpaceEquallyHorizontally:
    case Alignment::SpaceEquallyVertically:
      return selection_.size() >= 3;
    default:
      return selection_.size() >= 2;
  }
}

// The first selected element is the reference for sides and centres, so the order of selection
// matters. Positions are relative to each element's band: aligning tops across bands gives equal
// distances from their own band's top.
void ReportDesigner::align(Alignment how) {
  if (!canAlign(how)) return;
  const QRectF ref = element(selection_.front())->rect;
  // The spacing commands spread the elements, in their order along the axis, between the first
  // and the last of them.
  std::map<ElementRef, QRectF> spread;
  if (how == Alignment::SpaceEquallyHorizontally || how == Alignment::SpaceEquallyVertically) {
    const bool h = how == Alignment::SpaceEquallyHorizontally;
    QList<ElementRef> order = selection_;
    // Sorted by left or top edge, so the order in which the elements were selected plays no part
    // in spacing.
    std::sort(order.begin(), order.end(), [&](ElementRef a, ElementRef b) {
      return h ? element(a)->rect.x() < element(b)->rect.x()
               : element(a)->rect.y() < element(b)->rect.y();
    });
    const QRectF first = element(order.front())->rect, last = element(order.back())->rect;
    double total = 0;
    for (const ElementRef& r : order)
      total += h ? element(r)->rect.width() : element(r)->rect.height();
    const double span = h ? last.right() - first.left() : last.bottom() - first.top();
    // Three elements 10 mm wide over a span of 50 mm leave 20, so each gap is 10 and they start at
    // 0, 20 and 40. Elements that do not fit give a negative gap and overlap evenly. canAlign()
    // has made sure that there are at least three, so the divisor is not 0.
    const double gap = (span - total) / (order.size() - 1);
    double at = h ? first.left() : first.top();
    // The running position stays unrounded and each element is rounded by itself, so rounding
    // errors do not add up along the row.
    for (const ElementRef& r : order) {
      QRectF rr = element(r)->rect;
      if (h)
        rr.moveLeft(std::round(at * 100) / 100), at += rr.width() + gap;
      else
        rr.moveTop(std::round(at * 100) / 100), at += rr.height() + gap;
      spread[r] = rr;
    }
  }
  const double bodyWidth = model_.page.body().width();
  QList<ElementRef> refs = selection_;
  report::Report before = cloneReport(model_, factory_);
  for (const ElementRef& r : refs) {
    Element& e = mutableBand(r.band)->elements[size_t(r.index)];
    const Band& b = *mutableBand(r.band);
    // In a band printed in several columns, the middle is that of one column, not of the page.
    const double width = b.columns.count > 1 && b.columns.width > 0 ? b.columns.width : bodyWidth;
    auto round2 = [](double v) { return std::round(v * 100) / 100; };
    switch (how) {
      case Alignment::Left:
        e.rect.moveLeft(ref.left());
        break;
      case Alignment::Right:
        e.rect.moveRight(ref.right());
        break;
      case Alignment::Top:
        e.rect.moveTop(ref.top());
        break;
      case Alignment::Bottom:
        e.rect.moveBottom(ref.bottom());
        break;
      case Alignment::CentresHorizontally:
        e.rect.moveLeft(round2(ref.center().x() - e.rect.width() / 2));
        break;
      case Alignment::CentresVertically:
        e.rect.moveTop(round2(ref.center().y() - e.rect.height() / 2));
        break;
      case Alignment::CentreInBandHorizontally:
        e.rect.moveLeft(round2((width - e.rect.width()) / 2));
        break;
      case Alignment::CentreInBandVertically:
        e.rect.moveTop(round2((b.height - e.rect.height()) / 2));
        break;
      case Alignment::SpaceEquallyHorizontally:
      case Alignment::SpaceEquallyVertically:
        e.rect = spread[r];
        break;
    }
  }
  push(std::move(before), QStringLiteral("Alinear"));
  emitInfo();
}

// The first selected element decides for all: if it has any frame line, of its own or of its grid,
// the frames go off, otherwise all four sides come on. A mixed selection thus ends up uniform.
void ReportDesigner::switchFrame() {
  if (selection_.isEmpty() || !element(selection_.front())) return;
  // Gives null for an element without a plug-in or with one of another type, and those use the
  // element's own frame.
  auto gridOf = [](const Element& e) {
    return dynamic_cast<const report::DesignGrid*>(e.plugin.get());
  };
  auto setSides = [](report::FrameLines& f, bool on) { f.top = f.bottom = f.left = f.right = on; };
  const Element& first = *element(selection_.front());
  const bool on = !(first.frame.any() || (gridOf(first) && gridOf(first)->Frame.any()));
  const QList<ElementRef> selected = selection_;
  changeElements(
      selected,
      [&](Element& e) {
        if (!gridOf(e)) {
          setSides(e.frame, on);
          return;
        }
        // A copy, so that the step undone keeps the grid as it was whatever the plug-in shares.
        auto copy = clonePlugin(*e.plugin, factory_);
        auto* grid = dynamic_cast<report::DesignGrid*>(copy.get());
        // When the clone is not a grid, the plug-in stays as it is and the element's own frame is
        // switched instead.
        if (!grid) {
          setSides(e.frame, on);
          return;
        }
        setSides(grid->Frame, on);
        e.plugin = std::move(copy);
        // A frame of the element around the grid would only double the grid's, or outlive it
        // when the grid's is switched off.
        setSides(e.frame, false);
      },
      QStringLiteral("Poner marco"));
}

// The dialog works on a copy, which replaces the element in one undo step if the user accepts;
// cancelling leaves the model untouched and gives false. A grid has its own dialog, where the list
// of fields is not needed.
bool ReportDesigner::editElementProperties(ElementRef ref, const QStringList& fields) {
  const Element* e = element(ref);
  if (!e) return false;
  Element edited = *e;
  if (isDesignGrid(*e)) {
    GridDialog dialog(edited, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.apply(edited);
    changeElements(
        {ref}, [&](Element& x) { x = edited; }, QStringLiteral("Propiedades"));
    return true;
  }
  ElementDialog dialog(edited, fields, this);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.apply(edited);
  changeElements(
      {ref}, [&](Element& x) { x = edited; }, QStringLiteral("Propiedades"));
  return true;
}

// A band and elements are not selected together: this empties the element selection, as
// setSelection() resets the band. A number that does not exist selects nothing.
void ReportDesigner::selectBand(int band) {
  selection_.clear();
  selectedBand_ = mutableBand(band) ? band : -1;
  canvas_->update();
  emit selectionChanged();
  emitInfo();
}

namespace {

using report::BandKind;

bool isGroupKind(BandKind k) { return k == BandKind::GroupHeader || k == BandKind::GroupFooter; }

// The place of the report that holds a band of its own kind; null for the kinds of groups and
// sub-details.
std::optional<Band>* reportSlot(report::Report& r, BandKind k) {
  switch (k) {
    case BandKind::Title:
      return &r.title;
    case BandKind::PageHeader:
      return &r.pageHeader;
    case BandKind::ColumnHeader:
      return &r.columnHeader;
    case BandKind::Detail:
      return &r.detail;
    case BandKind::Summary:
      return &r.summary;
    case BandKind::PageFooter:
      return &r.pageFooter;
    default:
      return nullptr;
  }
}

// Where a band of the report is held: a place of the report's own or of one of its groups.
struct BandPlace {
  std::optional<Band>* slot = nullptr;
  int group = -1;  // the group holding it, -1 for a band of the report's own
};

// Finds the place by the band's address, so the pointer must lead into this same report and not
// into a copy. The report's own bands are tried first, then each group's header and footer. The
// result has a null slot when the band is in neither.
BandPlace placeOf(report::Report& r, const Band* b) {
  for (BandKind k : {BandKind::Title, BandKind::PageHeader, BandKind::ColumnHeader,
                     BandKind::Detail, BandKind::Summary, BandKind::PageFooter})
    if (std::optional<Band>* slot = reportSlot(r, k); slot->has_value() && &**slot == b)
      return {slot, -1};
  for (int g = 0; g < int(r.groups.size()); ++g) {
    report::Group& group = r.groups[size_t(g)];
    for (std::optional<Band>* slot : {&group.header, &group.footer})
      if (slot->has_value() && &**slot == b) return {slot, g};
  }
  return {};
}

}  // namespace

// Empty for a band that belongs to no group.
QString ReportDesigner::groupExpression(int band) const {
  auto& r = const_cast<report::Report&>(model_);
  const BandPlace place = placeOf(r, this->band(band));
  return place.group >= 0 ? r.groups[size_t(place.group)].expression : QString();
}

// Moves a band with its elements to the place of another kind. It refuses, with false and no undo
// step, a band of a sub-detail, a group kind without an expression, a kind without a place in the
// report, and a place already taken. Asking for what the band already is gives true without a
// change.
bool ReportDesigner::setBandKind(int band, report::BandKind kind, const QString& groupExpression) {
  Band* b = mutableBand(band);
  if (!b) return false;
  const BandPlace from = placeOf(model_, b);
  if (!from.slot) return false;  // a band of a sub-detail
  const QString expression = groupExpression.trimmed();
  const bool toGroup = isGroupKind(kind);
  if (toGroup && expression.isEmpty()) return false;
  if (!toGroup && !reportSlot(model_, kind)) return false;
  if (b->kind == kind && (!toGroup || this->groupExpression(band) == expression)) return true;
  if (!toGroup && reportSlot(model_, kind)->has_value()) return false;

  // Kind and group number are noted before the change; inside it the source is looked up again
  // from them in the report passed in.
  const BandKind was = b->kind;
  const int fromGroup = from.group;
  changeReport(
      [&](report::Report& r) {
        std::optional<Band>& source =
            fromGroup < 0 ? *reportSlot(r, was)
                          : (was == BandKind::GroupHeader ? r.groups[size_t(fromGroup)].header
                                                          : r.groups[size_t(fromGroup)].footer);
        // The source is emptied before a target is sought, so that the clean-up at the end sees
        // the place as free.
        Band moved = std::move(*source);
        source.reset();
        moved.kind = kind;
        if (!toGroup) {
          *reportSlot(r, kind) = std::move(moved);
        } else {
          // The group of that expression with the place free, or a new innermost one.
          auto group = std::find_if(r.groups.begin(), r.groups.end(), [&](const report::Group& g) {
            // A header made into the footer of the same expression finds its own group here,
            // provided the footer is free, so the group stays and no second one is made.
            return g.expression.trimmed() == expression &&
                   !(kind == BandKind::GroupHeader ? g.header : g.footer).has_value();
          });
          if (group == r.groups.end()) {
            report::Group g;
            g.name = expression;
            g.expression = expression;
            r.groups.push_back(std::move(g));
            group = r.groups.end() - 1;
          }
          (kind == BandKind::GroupHeader ? group->header : group->footer) = std::move(moved);
        }
        // A group with no band left prints nothing: it goes.
        std::erase_if(r.groups, [](const report::Group& g) { return !g.header && !g.footer; });
      },
      QStringLiteral("Tipo de banda"));
  // The band keeps the selection under its new place.
  for (int i = 0; i < bandCount(); ++i)
    if (this->band(i)->kind == kind && (!toGroup || this->groupExpression(i) == expression))
      selectBand(i);
  return true;
}

// Drops references that do not exist and duplicates but keeps the order, because the first element
// is the reference for align() and switchFrame(), and its band is the target of paste().
void ReportDesigner::setSelection(const QList<ElementRef>& refs) {
  QList<ElementRef> valid;
  for (const ElementRef& r : refs)
    if (element(r) && !valid.contains(r)) valid.append(r);
  selection_ = valid;
  selectedBand_ = -1;
  canvas_->update();
  emit selectionChanged();
  emitInfo();
}

// Name and position are shown for a single element, in pixels at zoom 100. With none or several,
// an empty name and zeros clear the display.
void ReportDesigner::emitInfo() {
  if (selection_.size() != 1) {
    emit showInfo({}, 0, 0);
    return;
  }
  const Element* e = element(selection_.front());
  emit showInfo(e->name, pixels(e->rect.x()), pixels(e->rect.y()));
}

// Sets what the next press on the canvas inserts. Unless sticky is set, insertNew() goes back to
// Select after one element. The plug-in code matters for Tool::Plugin.
void ReportDesigner::arm(Tool tool, int pluginCode, bool sticky) {
  tool_ = tool;
  code_ = pluginCode;
  sticky_ = sticky;
  canvas_->setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
}

// Builds an element of the tool's usual size, given in pixels at zoom 100: a label of 65 pixels is
// 17.2 mm wide. Text, field and file are left empty for the caller or the user to fill.
Element ReportDesigner::newElement(Tool tool, int code, const QPointF& at) const {
  auto box = [&](double wPx, double hPx) {
    return QRectF(at, QSizeF(millimetres(wPx), millimetres(hPx)));
  };
  Element e;
  switch (tool) {
    case Tool::Select:
      break;
    case Tool::Label:
      e = Element::label({}, box(65, 17));
      break;
    case Tool::Memo:
    case Tool::RichText:
      e = Element::memo({}, box(150, 60));
      e.wordWrap = true;
      break;
    case Tool::Image:
      e = Element::imageFromFile({}, box(100, 100));
      break;
    case Tool::Shape:
      e = Element::rectangle(box(100, 40));
      break;
    case Tool::SystemValue:
      e = Element::expression(QStringLiteral("DATE"), box(80, 17));
      break;
    case Tool::Field:
      e = Element::field({}, box(100, 17));
      break;
    case Tool::FieldImage:
      e = Element::imageFromField({}, box(100, 100));
      break;
    case Tool::Expression:
      e = Element::expression({}, box(100, 17));
      break;
    case Tool::Chart:
      e = Element::barChart(box(300, 200));
      break;
    case Tool::CheckBox:
      e = Element::checkMark({}, box(17, 17));
      break;
    case Tool::Grid: {
      auto grid = std::make_shared<report::DesignGrid>();
      grid->insertionValues();
      e = Element::custom(grid, box(300, 90));
      break;
    }
    case Tool::Plugin: {
      auto plugin = maker_ ? maker_(code) : nullptr;
      // Without a maker, or when it gives nothing, a label with no plug-in is returned.
      // insertNew() sees the missing plug-in and inserts nothing.
      if (!plugin) return Element::label({}, {});
      e = Element::custom(plugin, box(300, 150));
      break;
    }
  }
  // Set after the switch, as each case replaces the whole element.
  e.font = model_.font;
  return e;
}

ElementRef ReportDesigner::insertArmed(int band, const QPointF& atMm) {
  return insertNew(band, atMm, {});
}

ElementRef ReportDesigner::insertDrawn(int band, const QRectF& rectMm) {
  return insertNew(band, rectMm.topLeft(), rectMm.bottomRight());
}

// Shared by a click, which gives no second corner, and a drawn rectangle. The element is built,
// named, passed to the preparer, sized and then inserted, so the preparer sees the name and its
// changes belong to the same undo step.
ElementRef ReportDesigner::insertNew(int band, const QPointF& atMm,
                                     const std::optional<QPointF>& toMm) {
  if (tool_ == Tool::Select || !mutableBand(band)) return {};
  // The corner is kept within the band's left and top edges before it is snapped.
  const QPointF at(snapMm(std::max(0.0, atMm.x()), Qt::Horizontal),
                   snapMm(std::max(0.0, atMm.y()), Qt::Vertical));
  Element e = newElement(tool_, code_, at);
  if (tool_ == Tool::Plugin && !e.plugin) return {};
  e.name = uniqueName(e);
  // A label starts with its own name as text, so that it is visible on the page.
  if (e.kind == ElementKind::Label) e.text = e.name;
  if (preparer_) preparer_(e);
  // What the user drew wins over any size the element was given.
  if (toMm) {
    // Snapping can put both corners on one grid point; the element is then still 5 pixels, 1.32
    // mm, on each side.
    const double min = millimetres(kMinPixels);
    e.rect = QRectF(at, QPointF(std::max(at.x() + min, snapMm(toMm->x(), Qt::Horizontal)),
                                std::max(at.y() + min, snapMm(toMm->y(), Qt::Vertical))));
  }
  // Done before the insertion, so listeners of its signals already find the tool put away.
  if (!sticky_) arm(Tool::Select);
  const ElementRef ref = insertElement(band, std::move(e));
  // Comes after elementInserted, and tells an element placed with a tool from one added by a
  // direct call of insertElement().
  emit elementDropped(ref);
  return ref;
}

// Limited to 1 to 300 per cent. An unchanged value, after limiting, causes neither a layout nor a
// signal.
void ReportDesigner::setZoom(int percent) {
  percent = std::clamp(percent, 1, 300);
  if (percent == zoom_) return;
  zoom_ = percent;
  canvas_->relayout();
  emit zoomChanged(zoom_);
}

// Doubles up to the limit: 100, 200, 300.
void ReportDesigner::zoomIn() { setZoom(std::min(zoom_ * 2, 300)); }

void ReportDesigner::zoomOut() {
  // A half of 10 or less is refused: 50 goes to 25 and then to 13, and stays there because the
  // next half is 7.
  const int half = int(std::lround(zoom_ / 2.0));
  if (half > 10) setZoom(half);
}

QList<ReportDesigner::RulerMark> ReportDesigner::rulerMarks(Qt::Orientation along) const {
  return canvas_->rulerMarks(along);
}

// Works out the marks of one ruler from the page's edge up to the given length in pixels. At zoom
// 100 a millimetre is 3.78 pixels, so every mark is drawn and each centimetre is numbered. At zoom
// 50 it is 1.89: the short marks go, and the numbers stand at 20, 40 and so on.
QList<ReportDesigner::RulerMark> ReportDesigner::rulerMarks(RulerUnit unit, Qt::Orientation along,
                                                            double pixelsPerMm, double length) {
  // The smallest division in millimetres, every how many divisions a middle and a long mark
  // stand, and how many divisions the numbers count as one.
  double division = 1;
  int middle = 5, whole = 10, perNumber = 1;
  switch (unit) {
    case RulerUnit::Millimetres:
      break;
    case RulerUnit::Inches:
      division = 25.4 / 8;
      middle = 4;
      whole = 8;
      perNumber = 8;
      break;
    case RulerUnit::Characters:
      // Ten characters to the inch across and six lines to the inch down.
      division = along == Qt::Horizontal ? 25.4 / 10 : 25.4 / 6;
      break;
  }
  constexpr double kNumberGap = 30, kMarkGap = 2;  // the least pixels between them
  const double step = division * pixelsPerMm;
  // A step of 0 would keep the loop over the marks from ending.
  if (step <= 0) return {};
  // Takes the first multiple that leaves 30 pixels between numbers. If none does, the widest, 50
  // long marks apart, is used.
  int numbered = whole;
  for (int times : {1, 2, 5, 10, 20, 50}) {
    numbered = whole * times;
    if (step * numbered >= kNumberGap) break;
  }
  QList<RulerMark> marks;
  for (int i = 0; i * step <= length; ++i) {
    RulerMark m;
    m.at = i * step;
    m.size = i % whole == 0    ? RulerMark::Size::Long
             : i % middle == 0 ? RulerMark::Size::Middle
                               : RulerMark::Size::Short;
    // Marks closer than 2 pixels are left out by size, short ones before middle ones; long ones
    // stay at every zoom.
    if ((m.size == RulerMark::Size::Short && step < kMarkGap) ||
        (m.size == RulerMark::Size::Middle && step * middle < kMarkGap))
      continue;
    // Zero gets no number. Inches divide by the 8 divisions in each, so division 16 is labelled 2;
    // the other units show the division itself.
    if (i > 0 && i % numbered == 0) m.label = QString::number(i / perNumber);
    marks.append(m);
  }
  return marks;
}

void ReportDesigner::setOptions(const DesignerOptions& options) {
  options_ = options.bounded();
  canvas_->relayout();  // the rulers shown or hidden move the page
}

bool ReportDesigner::isModified() const { return !undo_->isClean(); }

// Marking as unmodified makes the present undo position the clean one. Marking as modified removes
// the clean position altogether, so undoing does not make the report count as unmodified again.
void ReportDesigner::setModified(bool modified) {
  if (!modified)
    undo_->setClean();
  else if (undo_->isClean())
    undo_->resetClean();
}

QWidget* ReportDesigner::canvas() const { return canvas_; }
QRect ReportDesigner::elementRectOnCanvas(ElementRef ref) const {
  return canvas_->elementRect(ref);
}
QPoint ReportDesigner::canvasPoint(int band, const QPointF& mm) const {
  return canvas_->toCanvas(band, mm).toPoint();
}
QRect ReportDesigner::bandRectOnCanvas(int band) const { return canvas_->bandRect(band); }

}  // namespace tav::design
