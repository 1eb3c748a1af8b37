/*
 * Lays a report out as pages, walking the main source row by row and handing pages to a sink, in
 * memory or in a file. Engine::run first plans the bands, which checks their expressions and gives
 * each aggregate a Slot, then prints while accumulate feeds the slots. Scope is -1 for main rows
 * or the index of a sub-detail; group 0 is the outermost. Texts whose totals are not yet known
 * stay in waiting_ until close fills them, and those in deferred_ are rewritten in the sink once
 * the page count is known.
 */
#include "Layout.h"

#include <algorithm>

#include "Format.h"
#include "LayoutEngine.h"
#include "PageFile.h"

namespace tav::report {

namespace engine {

namespace {

// Orders values for MAX, MIN and key tests. Dates need their own branch: as dd/mm/yyyy text,
// 02/01/2024 would come after 01/02/2024.
int compareForExtreme(const QVariant& a, const QVariant& b) {
  if (isNumber(a) && isNumber(b))
    return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
  if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
    return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
  return QString::compare(formatValue(a), formatValue(b));
}

// Two nulls are the same key, so rows without a value form one group; a null never equals a real
// value.
bool sameKey(const QVariant& a, const QVariant& b) {
  const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
  if (na || nb) return na == nb;
  return compareForExtreme(a, b) == 0;
}

class DocumentSink : public PageSink {
 public:
  explicit DocumentSink(Document& doc) : doc_(doc) {}
  void add(Page&& page) override { doc_.pages.push_back(std::move(page)); }
  void setLines(int page, int item, const QStringList& lines) override {
    // The item must hold a TextItem, or std::get throws; the page and item indexes are not
    // checked.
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

}  // namespace

void Slot::add(const QVariant& v) {
  const AggregateKind kind = expr->aggregateKind(index);
  // Nulls leave the slot as it was, so they neither count nor weigh on an average.
  if (!v.isValid() || v.isNull()) return;
  if (kind == AggregateKind::Max || kind == AggregateKind::Min) {
    const int c = extreme.isValid() ? compareForExtreme(v, extreme) : 0;
    if (!extreme.isValid() || (kind == AggregateKind::Max ? c > 0 : c < 0)) extreme = v;
    return;
  }
  ++count;
  if (v.typeId() == QMetaType::QString) {
    bool ok = false;
    // Text with a decimal comma is read as a number, "12,5" as 12.5; text that is no number adds 0
    // but is still counted.
    const double d =
        v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    sum += ok ? d : 0;
  } else {
    sum += v.toDouble();
  }
}

QVariant Slot::value() const {
  switch (expr->aggregateKind(index)) {
    case AggregateKind::Sum:
      return sum;
    case AggregateKind::Count:
      return double(count);
    case AggregateKind::Avg:
      // With no values the average is null, which prints as nothing, and there is no division by
      // zero.
      return count ? QVariant(sum / double(count)) : QVariant();
    case AggregateKind::Max:
    case AggregateKind::Min:
      return extreme;
  }
  return {};
}

DataSource* Engine::source(const QString& name, bool required) const {
  // A walk over the entries, since names match without regard to case; an entry holding a null
  // pointer passes for missing.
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
      // Inside a sub-detail an unqualified name may belong to its own source or to the main one.
      if (scope >= 0) candidates.push_back(source(r_.subDetails[scope].source, false));
      if (main_) candidates.push_back(main_);
    }
    // With no source to ask, any unqualified name is accepted.
    bool known = candidates.empty();
    for (DataSource* s : candidates) {
      if (!s) continue;
      const QStringList names = s->fieldNames();
      // A source that lists no field names cannot refute one, so the name passes.
      if (names.isEmpty() || names.contains(ref.name, Qt::CaseInsensitive)) known = true;
    }
    // A name no field answers may be a named variable offered while the report runs.
    if (!known && ref.source.isEmpty()) known = namedVariable(ref.name).isValid();
    if (!known) throw ReportError(QStringLiteral("Campo desconocido: %1").arg(ref.name));
  }
}

// Parses a text once and keeps it by shared_ptr, so the returned reference stays good when cache_
// grows. Throws ReportError on invalid text.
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
  // Keyed by the band's address, which planned() looks up again, so the report's bands must not
  // move during a run.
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
      // An expression's aggregates take consecutive slots: with 5 slots already there, one with
      // two aggregates gets aggBase 5 and owns slots 5 and 6. Their expr pointers are set later,
      // in run().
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

// Sources and totals are passed as pointers and stay live, while the run values are copied as they
// stand now: a later change of record_ does not reach a context already made.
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
  // def is the band as planned, used the one to print. The plan serves only while the element at
  // the same index has the same text; otherwise aggBase stays -1 and the text is compiled on its
  // own.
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

// Takes the list accumulate(-1) gave back; both walk slots_ in the same order with the same test,
// which is what pairs each value with its slot.
void Engine::countOnPage(const QVariantList& values) {
  qsizetype k = 0;
  for (Slot& s : slots_)
    if (s.perPage && s.scope < 0 && k < values.size()) s.add(values[k++]);
}

// Clears just the slots of this one level; run() calls it for each level that reopens.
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
    // Copies the totals in index order, so this must happen before the slots are reset for the
    // next group.
    for (int a = 0; a < it->count; ++a) it->ctx->aggregates.append(c.aggregate(a));
    it = waiting_.erase(it);
  }
}

void Engine::printSubDetails(DataSource* master) {
  for (size_t i = 0; i < r_.subDetails.size() && !stopped_; ++i) {
    const SubDetail& sub = r_.subDetails[i];
    DataSource* d = source(sub.source, true);
    // A reposition callback takes over the choice of rows: matches() then accepts each one.
    if (sub.reposition && master) sub.reposition(*master, *d);
    // Sub-detail totals start afresh for each master row.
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
      // The header waits for the first matching row, so a master row without details prints
      // neither header nor footer.
      if (!any) printBand(sub.header, sc, d);
      any = true;
      accumulate(int(i), sc);
      printBand(sub.band, sc, d);
      // The footer is printed after the loop has moved the source on, so the last matching row is
      // kept for it.
      if (sub.footer) last = RowSnapshot::capture(*d);
    }
    if (any && sub.footer) {
      RowContext fc = context(&last, sub.source, master);
      printBand(sub.footer, fc, &last);
    }
  }
}

// Plans everything before the first page is started, so an invalid expression or an unknown field
// throws before anything is printed.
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
  // Done once all bands are planned, because plans_ and slots_ may move their contents while they
  // grow and earlier pointers would dangle.
  for (const BandPlan& bp : std::as_const(plans_))
    for (const ElementPlan& ep : bp.elements)
      for (int a = 0; ep.aggBase >= 0 && a < ep.expr.aggregateCount(); ++a)
        slots_[size_t(ep.aggBase + a)].expr = &ep.expr;

  recordCount_ = main_ ? main_->count() : -1;
  const bool hasRows = main_ ? main_->first() : true;
  // Leaves before startPage, so an empty source gives a result without pages.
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
  // Closes from the innermost group out to level. Footers read prev because main_ already stands
  // on the row that opened the next group, and close(g) follows each footer while that group's
  // totals are still there.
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
    // The outermost level to open: 0 for the first row, groups when no key changed. If the keys go
    // from (1, 5) to (2, 5) it is 0, and the inner group reopens too although its own key is the
    // same.
    int level = first ? 0 : groups;
    for (int g = 0; !first && g < groups; ++g) {
      if (!sameKey(keys[g], prevKeys[g])) {
        level = g;
        break;
      }
    }
    if (!first && level < groups) closeGroups(level, false);
    for (int g = level; g < groups && !stopped_; ++g) {
      // Must come before accumulate below, or the values of the row that opens the group would be
      // wiped.
      resetGroupsFrom(g);
      const Group& grp = r_.groups[size_t(g)];
      // Only the outermost group kept together is tracked; one nested in it leaves keepDepth_
      // alone.
      if (grp.keepTogether && keepDepth_ < 0) keepDepth_ = g;
      // Only the outermost group that changed can ask for a new page, and not on the first row.
      printBand(grp.header, ctx, main_, true, grp.newPage && !first && g == level, g);
    }
    // Comes before the detail band is printed, so a running total in it includes this row.
    QVariantList pageValues = accumulate(-1, ctx);
    RowContext dc = context(main_, r_.source);
    // record_ goes up only after the band is printed; the first row must already read 1.
    dc.run.record = record_ + 1;
    printBand(r_.detail, dc, main_, true, false, kNoLookAhead, std::move(pageValues));
    ++record_;
    printSubDetails(main_);
    if (opt_.progress) opt_.progress(record_, std::max(recordCount_, 0));
    // Without a main source the detail band is printed a single time.
    if (!main_) break;
    // Captured before next() moves the source: group footers and the summary need this row.
    prev = RowSnapshot::capture(*main_);
    prevKeys = keys;
    first = false;
    main_->next();
  }
  if (!first) closeGroups(0, true);
  if (keepDepth_ >= 0) flushKept();
  // Takes its fields from the last row printed, or from main_ when there was none.
  printBand(r_.summary, context(first ? main_ : &prev, r_.source), nullptr, false);
  finishPage(true);
  close(kCloseAll);  // the title's totals, and those of a report stopped by a hook

  // The page count is known only now, so texts that depend on it are evaluated again here. d.page
  // counts from 0 and the printed number from 1.
  const int total = pageNumber_;
  for (Deferred& d : deferred_) {
    d.ctx->page = d.page + 1;
    d.ctx->pages = total;
    const QString text = formatValue(d.expr.evaluate(*d.ctx), d.format);
    // An empty text gives no lines at all, where split would give one empty line.
    sink_.setLines(d.page, d.item,
                   d.wrap ? measure_.wrap(d.font, text, d.width)
                          : (text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'))));
  }
}

}  // namespace engine

// A ReportError thrown during the run passes to the caller, and no partial document is returned.
Document layoutReport(const Report& report, const DataSources& sources,
                      const LayoutOptions& options) {
  Document doc;
  doc.setup = report.page;
  engine::DocumentSink sink(doc);
  engine::Engine(report, sources, options, sink).run();
  return doc;
}

// The same run with pages appended to a file; the sink only refers to file, which is therefore
// declared first.
PageFile layoutToFile(const Report& report, const DataSources& sources,
                      const LayoutOptions& options) {
  PageFile file(report.page);
  engine::FileSink sink(file);
  engine::Engine(report, sources, options, sink).run();
  return file;
}

}  // namespace tav::report
