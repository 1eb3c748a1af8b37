#include "Layout.h"

#include "DataSource.h"
#include "Expression.h"
#include "Format.h"
#include "TextMeasure.h"

#include <QFile>
#include <QHash>

#include <cmath>

namespace tav::report {

namespace {

// Text keeps this distance from a frame line beside it.
constexpr double kFrameInset = 0.5;

int compareForExtreme(const QVariant& a, const QVariant& b) {
    if (isNumber(a) && isNumber(b))
        return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    return QString::compare(formatValue(a), formatValue(b));
}

bool sameKey(const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || a.isNull(), nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb;
    return compareForExtreme(a, b) == 0;
}

// One running total of an aggregate found in an element.
struct Slot {
    const Expression* expr = nullptr;
    int index = 0;
    int scope = -1;        // -1 rows of the detail; i: rows of sub-detail i
    int resetGroup = -1;   // reset when this group level starts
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
        if (!v.isValid() || v.isNull())
            return;
        if (kind == AggregateKind::Max || kind == AggregateKind::Min) {
            const int c = extreme.isValid() ? compareForExtreme(v, extreme) : 0;
            if (!extreme.isValid() || (kind == AggregateKind::Max ? c > 0 : c < 0))
                extreme = v;
            return;
        }
        ++count;
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            sum += ok ? d : 0;
        } else {
            sum += v.toDouble();
        }
    }
    QVariant value() const {
        switch (expr->aggregateKind(index)) {
        case AggregateKind::Sum: return sum;
        case AggregateKind::Count: return double(count);
        case AggregateKind::Avg: return count ? QVariant(sum / double(count)) : QVariant();
        case AggregateKind::Max:
        case AggregateKind::Min: return extreme;
        }
        return {};
    }
};

struct ElementPlan {
    QString text;          // the text the expression was made from
    Expression expr;
    int aggBase = -1;
};

struct BandPlan {
    std::vector<ElementPlan> elements;
};

// Row values and totals as an expression sees them.
class RowContext : public ExprContext {
public:
    const DataSources* sources = nullptr;
    QString primaryName;
    DataSource* primary = nullptr;     // the band's own row (may be a snapshot)
    DataSource* fallback = nullptr;    // the master row of a sub-detail
    const std::vector<Slot>* totals = nullptr;
    int aggBase = -1;
    int record = 0;
    QDate date;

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
            if (v.isValid())
                return v;
        }
        if (fallback)
            return fallback->value(name);
        return {};
    }
    QVariant aggregate(int index) const override {
        if (aggBase < 0 || !totals)
            return {};
        return (*totals)[aggBase + index].value();
    }
    int pageNumber() const override { return 0; }
    int pageCount() const override { return 0; }
    int recordNumber() const override { return record; }
    QDate today() const override { return date; }
};

// The values an expression with PAGENUMBER or PAGECOUNT needs, kept until the page
// count is known.
class FrozenContext : public ExprContext {
public:
    QHash<QString, QVariant> fields;
    QVariantList aggregates;
    int record = 0;
    QDate date;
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
    int recordNumber() const override { return record; }
    QDate today() const override { return date; }
};

struct Deferred {
    int item = 0;          // index in BandOut::items, then in the page
    int page = 0;
    Expression expr;
    std::shared_ptr<FrozenContext> ctx;
    QString format;
    bool wrap = false;
};

struct BandOut {
    double height = 0;
    std::vector<Primitive> items;
    std::vector<Deferred> deferred;
    bool breakBefore = false;   // a group that starts on a new page
    bool detailFollows = true;  // a page started for it carries the column header
};

void offsetPrimitive(Primitive& p, const QPointF& d) {
    std::visit([&](auto& item) {
        using T = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<T, LineItem>) {
            item.from += d;
            item.to += d;
        } else {
            item.rect.translate(d);
        }
    }, p);
}

class Engine {
public:
    Engine(const Report& r, const DataSources& s, const LayoutOptions& o) : r_(r), sources_(s), opt_(o) {
        doc_.setup = r.page;
        body_ = r.page.body();
    }

    Document run();

private:
    // ---- preparation ----
    DataSource* source(const QString& name, bool required) const;
    void plan(const std::optional<Band>& band, int scope, int resetGroup);
    void checkFields(const Expression& e, int scope) const;
    const Expression& compiled(const QString& text);

    // ---- bands ----
    std::optional<BandOut> build(const Band& def, RowContext& ctx, DataSource* eventSource);
    void addElement(const Element& e, const ElementPlan* ep, RowContext& ctx, double bandHeight, bool bandStretches,
                    BandOut& out, double* neededHeight);
    void addText(const Element& e, const QString& text, double height, BandOut& out);
    void addFrame(const Element& e, double height, BandOut& out);
    void addChart(const Element& e, RowContext& ctx, BandOut& out);
    QImage image(const Element& e);

    RowContext context(DataSource* primary, const QString& name, DataSource* fallback = nullptr);
    const Expression* planned(const Band& def, const Band& used, int i, int* aggBase);

    // ---- pages ----
    void submit(BandOut out);
    void place(BandOut& out);
    void placeAt(BandOut& out, double y);
    void startPage(bool columnHeader);
    void finishPage(bool last);
    void flushKept();
    void printBand(const std::optional<Band>& band, RowContext ctx, DataSource* eventSource, bool detailFollows = true,
                   bool breakBefore = false);

    // ---- rows ----
    void accumulate(int scope, RowContext& ctx);
    void resetGroupsFrom(int level);
    void printSubDetails(DataSource* master);

    const Report& r_;
    const DataSources& sources_;
    LayoutOptions opt_;
    TextMeasure measure_;
    Document doc_;
    QRectF body_;

    QHash<const Band*, BandPlan> plans_;
    std::vector<Slot> slots_;
    QHash<QString, std::shared_ptr<Expression>> cache_;
    QHash<QString, QImage> images_;
    std::vector<Expression> groupExprs_;

    DataSource* main_ = nullptr;
    int recordCount_ = -1;
    int record_ = 0;          // detail rows placed so far
    bool stopped_ = false;
    bool pageOpen_ = false;
    double y_ = 0;
    double contentTop_ = 0;
    double bottom_ = 0;
    std::vector<Deferred> deferred_;
    int keepDepth_ = -1;      // group level being kept together, -1 none
    std::vector<BandOut> kept_;
};

DataSource* Engine::source(const QString& name, bool required) const {
    for (auto it = sources_.constBegin(); it != sources_.constEnd(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0 && it.value())
            return it.value();
    if (required)
        throw ReportError(QStringLiteral("Origen de datos desconocido: %1").arg(name));
    return nullptr;
}

void Engine::checkFields(const Expression& e, int scope) const {
    for (const FieldRef& ref : e.fieldRefs()) {
        std::vector<DataSource*> candidates;
        if (!ref.source.isEmpty()) {
            candidates.push_back(source(ref.source, true));
        } else {
            if (scope >= 0)
                candidates.push_back(source(r_.subDetails[scope].source, false));
            if (main_)
                candidates.push_back(main_);
        }
        bool known = candidates.empty();
        for (DataSource* s : candidates) {
            if (!s)
                continue;
            const QStringList names = s->fieldNames();
            if (names.isEmpty() || names.contains(ref.name, Qt::CaseInsensitive))
                known = true;
        }
        if (!known)
            throw ReportError(QStringLiteral("Campo desconocido: %1").arg(ref.name));
    }
}

const Expression& Engine::compiled(const QString& text) {
    auto it = cache_.constFind(text);
    if (it != cache_.constEnd())
        return **it;
    QString error;
    auto e = std::make_shared<Expression>(Expression::parse(text, &error));
    if (!e->isValid())
        throw ReportError(error);
    cache_.insert(text, e);
    return *e;
}

bool usesExpression(ElementKind k) {
    return k == ElementKind::Field || k == ElementKind::Expression || k == ElementKind::Memo ||
           k == ElementKind::CheckMark;
}

void Engine::plan(const std::optional<Band>& band, int scope, int resetGroup) {
    if (!band)
        return;
    BandPlan& bp = plans_[&*band];
    bp.elements.resize(band->elements.size());
    for (size_t i = 0; i < band->elements.size(); ++i) {
        const Element& e = band->elements[i];
        if (!usesExpression(e.kind))
            continue;
        ElementPlan& ep = bp.elements[i];
        ep.text = e.text;
        if (e.kind == ElementKind::Field) {
            ep.expr = Expression::fieldReference(e.text.trimmed());
        } else {
            QString error;
            ep.expr = Expression::parse(e.text, &error);
            if (!ep.expr.isValid())
                throw ReportError(error);
        }
        checkFields(ep.expr, scope);
        if (ep.expr.aggregateCount() > 0) {
            ep.aggBase = int(slots_.size());
            for (int a = 0; a < ep.expr.aggregateCount(); ++a) {
                Slot s;
                s.index = a;
                s.scope = scope;
                s.resetGroup = resetGroup;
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
    c.record = record_;
    c.date = opt_.today;
    return c;
}

const Expression* Engine::planned(const Band& def, const Band& used, int i, int* aggBase) {
    *aggBase = -1;
    auto it = plans_.constFind(&def);
    const Element& e = used.elements[size_t(i)];
    if (it != plans_.constEnd() && size_t(i) < it->elements.size() && it->elements[size_t(i)].text == e.text &&
        it->elements[size_t(i)].expr.isValid()) {
        *aggBase = it->elements[size_t(i)].aggBase;
        return &it->elements[size_t(i)].expr;
    }
    // An element added or changed by a before-print hook.
    if (e.kind == ElementKind::Field)
        return &compiled(e.text.trimmed());
    return &compiled(e.text);
}

// ---- building one band ----

std::optional<BandOut> Engine::build(const Band& def, RowContext& ctx, DataSource* eventSource) {
    std::optional<Band> copy;
    if (def.beforePrint) {
        copy = def;
        BandEvent ev{*copy, eventSource, record_, recordCount_, int(doc_.pages.size())};
        def.beforePrint(ev);
        if (ev.stop)
            stopped_ = true;
        if (!ev.print || ev.stop)
            return std::nullopt;
    }
    const Band& band = copy ? *copy : def;
    BandOut out;
    double height = band.height;
    for (size_t i = 0; i < band.elements.size(); ++i) {
        const Element& e = band.elements[i];
        const Expression* expr = nullptr;
        int aggBase = -1;
        if (usesExpression(e.kind))
            expr = planned(def, band, int(i), &aggBase);
        ElementPlan ep;
        if (expr) {
            ep.expr = *expr;
            ep.aggBase = aggBase;
        }
        double needed = 0;
        addElement(e, expr ? &ep : nullptr, ctx, band.height, band.stretch, out, &needed);
        if (band.stretch)
            height = qMax(height, needed);
    }
    out.height = height;
    return out;
}

void Engine::addText(const Element& e, const QString& text, double height, BandOut& out) {
    TextItem t;
    const double left = e.frame.left ? kFrameInset : 0;
    const double right = e.frame.right ? kFrameInset : 0;
    t.rect = QRectF(e.rect.x() + left, e.rect.y(), qMax(0.0, e.rect.width() - left - right), height);
    t.font = e.font;
    t.align = e.align;
    t.valign = e.valign;
    t.color = e.color;
    t.clip = e.clip;
    t.lineHeight = measure_.lineHeightMm(e.font);
    if (e.wordWrap || e.kind == ElementKind::Memo)
        t.lines = measure_.wrap(e.font, text, t.rect.width());
    else if (!text.isEmpty())
        t.lines = text.split(QLatin1Char('\n'));
    // A box that does not grow shows the lines that fit in it.
    if (t.lines.size() > 1) {
        const int fit = qMax(1, int(std::floor(height / t.lineHeight + 1e-6)));
        if (t.lines.size() > fit)
            t.lines = t.lines.mid(0, fit);
    }
    out.items.emplace_back(std::move(t));
}

void Engine::addFrame(const Element& e, double height, BandOut& out) {
    const FrameLines& f = e.frame;
    if (!f.any())
        return;
    const QRectF r(e.rect.x(), e.rect.y(), e.rect.width(), height);
    auto line = [&](QPointF a, QPointF b) { out.items.emplace_back(LineItem{a, b, f.width, f.color}); };
    if (f.top) line(r.topLeft(), r.topRight());
    if (f.bottom) line(r.bottomLeft(), r.bottomRight());
    if (f.left) line(r.topLeft(), r.bottomLeft());
    if (f.right) line(r.topRight(), r.bottomRight());
}

QImage Engine::image(const Element& e) {
    if (!e.imageData.isEmpty()) {
        QImage img;
        img.loadFromData(e.imageData);
        return img;
    }
    if (e.imageFile.isEmpty())
        return {};
    auto it = images_.constFind(e.imageFile);
    if (it != images_.constEnd())
        return *it;
    QImage img(e.imageFile);
    images_.insert(e.imageFile, img);
    return img;
}

void Engine::addChart(const Element& e, RowContext& ctx, BandOut& out) {
    QList<QPair<QString, double>> values = e.chartValues;
    if (!e.chartSource.isEmpty()) {
        values.clear();
        DataSource* s = source(e.chartSource, true);
        RowContext c = context(s, e.chartSource, ctx.primary);
        const Expression* label = e.chartLabel.isEmpty() ? nullptr : &compiled(e.chartLabel);
        const Expression& value = compiled(e.chartValue);
        for (bool ok = s->first(); ok && !s->eof(); ok = s->next())
            values.append({label ? formatValue(label->evaluate(c)) : QString(), value.evaluate(c).toDouble()});
    }
    const QRectF r = e.rect;
    const double labelH = measure_.lineHeightMm(e.font);
    const QRectF plot(r.left(), r.top() + labelH, r.width(), qMax(0.0, r.height() - 2 * labelH));
    double top = 0;
    for (const auto& v : values)
        top = qMax(top, v.second);
    out.items.emplace_back(LineItem{plot.bottomLeft(), plot.bottomRight(), 0.2, e.color});
    if (values.isEmpty() || top <= 0)
        return;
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

void Engine::addElement(const Element& e, const ElementPlan* ep, RowContext& ctx, double bandHeight,
                        bool bandStretches, BandOut& out, double* neededHeight) {
    *neededHeight = e.rect.bottom();
    const double room = bandStretches ? 1e9 : qMax(0.0, bandHeight - e.rect.y());
    if (e.background.isValid()) {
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
        QString text;
        const bool deferred = ep && ep->expr.usesPageValues();
        if (e.kind == ElementKind::Label) {
            text = e.text;
        } else if (!deferred) {
            ctx.aggBase = ep->aggBase;
            text = formatValue(ep->expr.evaluate(ctx), e.format);
        }
        double height = e.rect.height();
        if (e.stretch && !deferred) {
            const bool wraps = e.wordWrap || e.kind == ElementKind::Memo;
            const double inset = (e.frame.left ? kFrameInset : 0) + (e.frame.right ? kFrameInset : 0);
            const int lines = wraps ? int(measure_.wrap(e.font, text, e.rect.width() - inset).size())
                                    : int(text.count(QLatin1Char('\n')) + (text.isEmpty() ? 0 : 1));
            height = qMax(height, lines * measure_.lineHeightMm(e.font));
        }
        height = qMin(height, qMax(room, e.rect.height()));
        *neededHeight = e.rect.y() + height;
        if (deferred) {
            Deferred d;
            d.item = int(out.items.size());
            auto frozen = std::make_shared<FrozenContext>();
            for (const FieldRef& ref : ep->expr.fieldRefs())
                frozen->fields.insert(FrozenContext::key(ref.source, ref.name), ctx.field(ref.source, ref.name));
            ctx.aggBase = ep->aggBase;
            for (int a = 0; a < ep->expr.aggregateCount(); ++a)
                frozen->aggregates.append(ctx.aggregate(a));
            frozen->record = ctx.record;
            frozen->date = ctx.date;
            d.ctx = frozen;
            d.format = e.format;
            d.wrap = e.wordWrap || e.kind == ElementKind::Memo;
            d.expr = ep->expr;
            out.deferred.push_back(d);
        }
        addText(e, text, height, out);
        addFrame(e, height, out);
        return;
    }
    case ElementKind::Image: {
        ImageItem img;
        img.rect = e.rect;
        img.image = image(e);
        img.keepAspect = e.keepAspect;
        if (!img.image.isNull())
            out.items.emplace_back(img);
        break;
    }
    case ElementKind::Line:
        out.items.emplace_back(LineItem{e.rect.topLeft(), e.rect.bottomRight(), e.penWidth, e.color});
        return;
    case ElementKind::Rectangle: {
        RectItem rect;
        rect.rect = e.rect;
        rect.penWidth = e.penWidth;
        rect.penColor = e.color;
        rect.fill = e.fill;
        out.items.emplace_back(rect);
        break;
    }
    case ElementKind::CheckMark: {
        ctx.aggBase = ep->aggBase;
        out.items.emplace_back(CheckItem{e.rect, isTrue(ep->expr.evaluate(ctx)), !e.frame.any(), e.color});
        break;
    }
    case ElementKind::BarChart:
        addChart(e, ctx, out);
        break;
    case ElementKind::Plugin: {
        if (!e.plugin)
            break;
        PluginContext pc{measure_, [&](const QString& text) {
                             RowContext c = ctx;
                             c.aggBase = -1;
                             return compiled(text).evaluate(c);
                         }, ctx.record};
        QRectF box = e.rect;
        if (bandStretches)
            box.setHeight(qMax(box.height(), e.plugin->heightMm(pc, box)));
        *neededHeight = box.bottom();
        e.plugin->layout(pc, box, out.items);
        addFrame(e, box.height(), out);
        return;
    }
    }
    addFrame(e, e.rect.height(), out);
}

// ---- pages ----

void Engine::submit(BandOut out) {
    if (keepDepth_ >= 0)
        kept_.push_back(std::move(out));
    else
        place(out);
}

void Engine::placeAt(BandOut& out, double y) {
    Page& page = doc_.pages.back();
    const int base = int(page.items.size());
    const QPointF d(body_.left(), y);
    for (Primitive& p : out.items) {
        offsetPrimitive(p, d);
        page.items.push_back(std::move(p));
    }
    for (Deferred& def : out.deferred) {
        def.item += base;
        def.page = int(doc_.pages.size()) - 1;
        deferred_.push_back(std::move(def));
    }
}

void Engine::place(BandOut& out) {
    if (!pageOpen_)
        startPage(out.detailFollows);
    const bool pageHasContent = y_ > contentTop_ + 1e-9;
    if (pageHasContent && (out.breakBefore || y_ + out.height > bottom_ + 1e-9)) {
        finishPage(false);
        startPage(out.detailFollows);
    }
    placeAt(out, y_);
    y_ += out.height;
}

void Engine::startPage(bool columnHeader) {
    doc_.pages.emplace_back();
    pageOpen_ = true;
    y_ = body_.top();
    bottom_ = body_.bottom() - (r_.pageFooter ? r_.pageFooter->height : 0.0);
    const int n = int(doc_.pages.size());
    auto fixed = [&](const Band& band) {
        RowContext ctx = context(main_, r_.source);
        if (auto o = build(band, ctx, main_)) {
            placeAt(*o, y_);
            y_ += o->height;
        }
    };
    if (r_.pageHeader && (n > 1 || r_.pageHeader->printOnFirstPage))
        fixed(*r_.pageHeader);
    if (columnHeader && r_.columnHeader)
        fixed(*r_.columnHeader);
    contentTop_ = y_;
}

void Engine::finishPage(bool last) {
    if (!pageOpen_)
        return;
    const int n = int(doc_.pages.size());
    if (r_.pageFooter && (n > 1 || r_.pageFooter->printOnFirstPage) && (!last || r_.pageFooter->printOnLastPage)) {
        RowContext ctx = context(main_, r_.source);
        if (auto o = build(*r_.pageFooter, ctx, main_))
            placeAt(*o, body_.bottom() - r_.pageFooter->height);
    }
    pageOpen_ = false;
}

void Engine::flushKept() {
    std::vector<BandOut> bands = std::move(kept_);
    kept_.clear();
    keepDepth_ = -1;
    if (bands.empty())
        return;
    double total = 0;
    for (const BandOut& b : bands)
        total += b.height;
    const bool fitsOnAPage = total <= bottom_ - contentTop_ + 1e-9;
    if (pageOpen_ && y_ + total > bottom_ + 1e-9 && fitsOnAPage)
        bands.front().breakBefore = true;
    for (BandOut& b : bands)
        place(b);
}

void Engine::printBand(const std::optional<Band>& band, RowContext ctx, DataSource* eventSource, bool detailFollows,
                       bool breakBefore) {
    if (stopped_)
        return;
    if (!band) {
        if (breakBefore) {
            BandOut empty;
            empty.breakBefore = true;
            submit(std::move(empty));
        }
        return;
    }
    std::optional<BandOut> o = build(*band, ctx, eventSource);
    if (!o) {
        if (breakBefore && !stopped_) {
            BandOut empty;
            empty.breakBefore = true;
            submit(std::move(empty));
        }
        return;
    }
    o->detailFollows = detailFollows;
    o->breakBefore = breakBefore;
    submit(std::move(*o));
}

// ---- rows ----

void Engine::accumulate(int scope, RowContext& ctx) {
    ctx.aggBase = -1;
    for (Slot& s : slots_)
        if (s.scope == scope)
            s.add(s.expr->aggregateArgument(s.index, ctx));
}

void Engine::resetGroupsFrom(int level) {
    for (Slot& s : slots_)
        if (s.scope < 0 && s.resetGroup == level)
            s.reset();
}

void Engine::printSubDetails(DataSource* master) {
    for (size_t i = 0; i < r_.subDetails.size() && !stopped_; ++i) {
        const SubDetail& sub = r_.subDetails[i];
        DataSource* d = source(sub.source, true);
        if (sub.reposition && master)
            sub.reposition(*master, *d);
        for (Slot& s : slots_)
            if (s.scope == int(i))
                s.reset();
        auto matches = [&] {
            if (sub.reposition || !master || sub.masterFields.isEmpty())
                return true;
            for (int k = 0; k < sub.masterFields.size() && k < sub.detailFields.size(); ++k)
                if (!sameKey(master->value(sub.masterFields[k]), d->value(sub.detailFields[k])))
                    return false;
            return true;
        };
        bool any = false;
        RowSnapshot last;
        for (bool ok = d->first(); ok && !d->eof() && !stopped_; ok = d->next()) {
            if (!matches())
                continue;
            RowContext sc = context(d, sub.source, master);
            if (!any)
                printBand(sub.header, sc, d);
            any = true;
            accumulate(int(i), sc);
            printBand(sub.band, sc, d);
            if (sub.footer)
                last = RowSnapshot::capture(*d);
        }
        if (any && sub.footer) {
            RowContext fc = context(&last, sub.source, master);
            printBand(sub.footer, fc, &last);
        }
    }
}

Document Engine::run() {
    main_ = r_.source.isEmpty() ? nullptr : source(r_.source, true);
    for (const SubDetail& sub : r_.subDetails)
        source(sub.source, true);
    for (const auto* b : {&r_.title, &r_.pageHeader, &r_.columnHeader, &r_.detail, &r_.summary, &r_.pageFooter})
        plan(*b, -1, -1);
    for (size_t g = 0; g < r_.groups.size(); ++g) {
        plan(r_.groups[g].header, -1, int(g));
        plan(r_.groups[g].footer, -1, int(g));
        QString error;
        Expression e = Expression::parse(r_.groups[g].expression, &error);
        if (!e.isValid())
            throw ReportError(error);
        checkFields(e, -1);
        groupExprs_.push_back(e);
    }
    for (size_t i = 0; i < r_.subDetails.size(); ++i)
        for (const auto* b : {&r_.subDetails[i].header, &r_.subDetails[i].band, &r_.subDetails[i].footer})
            plan(*b, int(i), -1);
    for (const BandPlan& bp : std::as_const(plans_))
        for (const ElementPlan& ep : bp.elements)
            for (int a = 0; ep.aggBase >= 0 && a < ep.expr.aggregateCount(); ++a)
                slots_[size_t(ep.aggBase + a)].expr = &ep.expr;

    recordCount_ = main_ ? main_->count() : -1;
    const bool hasRows = main_ ? main_->first() : true;
    if (!hasRows && !r_.printIfEmpty)
        return std::move(doc_);

    startPage(false);
    printBand(r_.title, context(main_, r_.source), main_);
    if (!stopped_ && r_.columnHeader) {
        RowContext ctx = context(main_, r_.source);
        if (auto o = build(*r_.columnHeader, ctx, main_))
            place(*o);
        contentTop_ = y_;
    }

    const int groups = int(r_.groups.size());
    QVariantList prevKeys;
    RowSnapshot prev;
    bool first = true;
    auto closeGroups = [&](int level, bool atEnd) {
        for (int g = groups - 1; g >= level && !stopped_; --g) {
            printBand(r_.groups[size_t(g)].footer, context(&prev, r_.source), &prev, !atEnd);
            if (keepDepth_ == g)
                flushKept();
        }
    };
    while (hasRows && !stopped_ && (!main_ || !main_->eof())) {
        RowContext ctx = context(main_, r_.source);
        QVariantList keys;
        for (const Expression& e : groupExprs_)
            keys.append(e.evaluate(ctx));
        int level = first ? 0 : groups;
        for (int g = 0; !first && g < groups; ++g) {
            if (!sameKey(keys[g], prevKeys[g])) {
                level = g;
                break;
            }
        }
        if (!first && level < groups)
            closeGroups(level, false);
        for (int g = level; g < groups && !stopped_; ++g) {
            resetGroupsFrom(g);
            const Group& grp = r_.groups[size_t(g)];
            if (grp.keepTogether && keepDepth_ < 0)
                keepDepth_ = g;
            printBand(grp.header, ctx, main_, true, grp.newPage && !first && g == level);
        }
        accumulate(-1, ctx);
        RowContext dc = context(main_, r_.source);
        dc.record = record_ + 1;
        printBand(r_.detail, dc, main_);
        ++record_;
        printSubDetails(main_);
        if (!main_)
            break;
        prev = RowSnapshot::capture(*main_);
        prevKeys = keys;
        first = false;
        main_->next();
    }
    if (!first)
        closeGroups(0, true);
    if (keepDepth_ >= 0)
        flushKept();
    printBand(r_.summary, context(first ? main_ : &prev, r_.source), nullptr, false);
    finishPage(true);

    const int total = int(doc_.pages.size());
    for (Deferred& d : deferred_) {
        d.ctx->page = d.page + 1;
        d.ctx->pages = total;
        const QString text = formatValue(d.expr.evaluate(*d.ctx), d.format);
        auto& t = std::get<TextItem>(doc_.pages[size_t(d.page)].items[size_t(d.item)]);
        t.lines = d.wrap ? measure_.wrap(t.font, text, t.rect.width())
                         : (text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
    }
    return std::move(doc_);
}

}  // namespace

Document layoutReport(const Report& report, const DataSources& sources, const LayoutOptions& options) {
    Engine engine(report, sources, options);
    return engine.run();
}

}  // namespace tav::report
