// Placing bands on pages: across the page or in columns, split at a page's foot where they may
// be, groups kept together, and the totals that wait for the page count filled in.
#include <cmath>

#include "LayoutEngine.h"

namespace tav::report::engine {

namespace {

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

}  // namespace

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

}  // namespace tav::report::engine
