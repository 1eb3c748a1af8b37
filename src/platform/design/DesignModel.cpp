/*
 * Supplies the designer's view of a report: its bands in print order, copies with plugins of their
 * own, and the primitives that draw a band without data. designLook() goes through a band's
 * elements; plugins draw themselves, while the others are turned by designCopy() into something
 * that needs no row and are laid out by the report engine in a one-element report. An element that
 * fails is drawn as a red box, and the rest of the band still appears.
 */
#include "DesignModel.h"

#include "report/DataSource.h"
#include "report/DesignGrid.h"
#include "report/Layout.h"
#include "report/TextMeasure.h"

namespace tav::design {

using report::Band;
using report::BandKind;
using report::Element;
using report::ElementKind;

QString bandKindName(BandKind kind) {
  switch (kind) {
    case BandKind::Title:
      return QStringLiteral("Título");
    case BandKind::PageHeader:
      return QStringLiteral("Encabezado de página");
    case BandKind::ColumnHeader:
      return QStringLiteral("Encabezado de columna");
    case BandKind::GroupHeader:
      return QStringLiteral("Encabezado de grupo");
    case BandKind::Detail:
      return QStringLiteral("Detalle");
    case BandKind::GroupFooter:
      return QStringLiteral("Pie de grupo");
    case BandKind::SubDetailHeader:
      return QStringLiteral("Encabezado de subdetalle");
    case BandKind::SubDetail:
      return QStringLiteral("Banda subdetalle");
    case BandKind::SubDetailFooter:
      return QStringLiteral("Pie de subdetalle");
    case BandKind::Summary:
      return QStringLiteral("Sumatoria");
    case BandKind::PageFooter:
      return QStringLiteral("Pie de página");
  }
  // Reached only by a value outside the enum. Without a default label, compilers can warn when a
  // new kind has no name here.
  return {};
}

// The slots point into the report itself, so they hold only while it lives and its groups and
// subDetails are not resized. Optional bands that are not set are left out.
std::vector<BandSlot> reportBands(report::Report& r) {
  std::vector<BandSlot> out;
  auto add = [&](std::optional<Band>& b, const QString& suffix = {}) {
    if (b) out.push_back({bandKindName(b->kind) + suffix, &*b});
  };
  add(r.title);
  add(r.pageHeader);
  add(r.columnHeader);
  for (auto& g : r.groups) add(g.header, g.name.isEmpty() ? QString() : QLatin1Char(' ') + g.name);
  add(r.detail);
  for (auto& s : r.subDetails) {
    const QString suffix = s.name.isEmpty() ? QString() : QLatin1Char(' ') + s.name;
    add(s.header, suffix);
    add(s.band, suffix);
    add(s.footer, suffix);
  }
  // Footers close the groups from the inside out: groups A and B give header A, header B, detail,
  // footer B, footer A.
  for (auto g = r.groups.rbegin(); g != r.groups.rend(); ++g)
    add(g->footer, g->name.isEmpty() ? QString() : QLatin1Char(' ') + g->name);
  add(r.summary);
  add(r.pageFooter);
  return out;
}

// Asks the factory for a new plugin of the same type name and carries the state over through its
// properties. Null when the factory makes none.
std::shared_ptr<report::ElementPlugin> clonePlugin(const report::ElementPlugin& plugin,
                                                   const report::PluginFactory& plugins) {
  auto copy = report::makePlugin(plugins, plugin.typeName());
  if (copy) copy->setProperties(plugin.properties());
  return copy;
}

report::Report cloneReport(const report::Report& source, const report::PluginFactory& plugins) {
  // Copying the report copies only the shared pointers, so both reports would use the same plugin
  // objects, and an edit in one would show in the other. The loop replaces each with its own
  // clone; where none can be made, the shared one stays.
  report::Report copy = source;
  for (BandSlot& slot : reportBands(copy))
    for (Element& e : slot.band->elements)
      if (e.plugin)
        if (auto p = clonePlugin(*e.plugin, plugins)) e.plugin = std::move(p);
  return copy;
}

bool isDesignGrid(const Element& e) {
  return e.kind == ElementKind::Plugin && e.plugin &&
         e.plugin->typeName() == QLatin1String(report::DesignGrid::kType);
}

void offsetPrimitive(report::Primitive& p, const QPointF& d) {
  std::visit(
      [&](auto& item) {
        using T = std::decay_t<decltype(item)>;
        // A line has two end points and no rect; any other primitive type must have a rect, or
        // this does not compile.
        if constexpr (std::is_same_v<T, report::LineItem>) {
          item.from += d;
          item.to += d;
        } else {
          item.rect.translate(d);
        }
      },
      p);
}

// systemValueIndex() returns positions in this list and compares against upper-case text without
// "()", so expressions must be written that way here.
const QList<SystemValue>& systemValues() {
  // "Nº Detalle" numbers the rows of the data; "Contador Detalle" counts the rows printed, so
  // that rows left out (a pupil of a group the user may not see) leave no gap. The page count
  // comes last: models can show "page n of m" with it.
  static const QList<SystemValue> v = {
      {QStringLiteral("Fecha"), QStringLiteral("DATE")},
      {QStringLiteral("Hora"), QStringLiteral("TIME")},
      {QStringLiteral("Fecha/Hora"), QStringLiteral("DATETIME")},
      {QStringLiteral("Contador Detalle"), QStringLiteral("DETAILCOUNT")},
      {QStringLiteral("Nº Detalle"), QStringLiteral("RECORDNUMBER")},
      {QStringLiteral("Nº Página"), QStringLiteral("PAGENUMBER")},
      {QStringLiteral("Título"), QStringLiteral("REPORTTITLE")},
      {QStringLiteral("Nº de páginas"), QStringLiteral("PAGECOUNT")}};
  return v;
}

// Only the whole text counts: " pageNumber() " becomes "PAGENUMBER" and gives 5, while
// "PAGENUMBER()+1" gives -1.
int systemValueIndex(const Element& e) {
  if (e.kind != ElementKind::Expression) return -1;
  QString text = e.text.trimmed().toUpper();
  if (text.endsWith(QLatin1String("()"))) text.chop(2);
  for (int i = 0; i < systemValues().size(); ++i)
    if (systemValues()[i].expression == text) return i;
  return -1;
}

QString designText(const Element& e) {
  switch (e.kind) {
    case ElementKind::Field:
    case ElementKind::Image:
      return QLatin1Char('[') + e.text + QLatin1Char(']');
    case ElementKind::Expression: {
      // The user chose "Hora" from a list: the designer says so, not the engine's word for it.
      const int value = systemValueIndex(e);
      return value < 0 ? e.text
                       : QLatin1Char('[') + systemValues()[value].caption + QLatin1Char(']');
    }
    default:
      return e.text;
  }
}

namespace {

// The element as the engine is to lay it out in the designer, where no row is read.
Element designCopy(const Element& e) {
  Element d = e;
  d.stretch = false;
  switch (e.kind) {
    case ElementKind::Field:
    case ElementKind::Expression:
    case ElementKind::Memo:
      d.kind = ElementKind::Label;
      d.text = designText(e);
      d.format.clear();
      // What stands in for the data (a field's name, an expression's formula) is usually longer
      // than what prints: cut at the box, it does not run over the elements beside it.
      d.clip = true;
      // A memo's placeholder always wraps; the other kinds keep their own setting.
      if (e.kind == ElementKind::Memo) d.wordWrap = true;
      break;
    case ElementKind::CheckMark:
      d.kind = ElementKind::Label;
      d.text = QStringLiteral("[X] ") + e.text;
      d.frame = report::FrameLines::all();
      break;
    case ElementKind::Image:
      // The picture itself is laid out when its data is embedded, or when only a file is named.
      // Otherwise a framed label stands in: "[FOTO]" for an image with the text FOTO, "Imagen"
      // when nothing is set.
      if (e.imageData.isEmpty() && (!e.text.isEmpty() || e.imageFile.isEmpty())) {
        d.kind = ElementKind::Label;
        d.text = e.text.isEmpty() ? QStringLiteral("Imagen") : designText(e);
        d.frame = report::FrameLines::all();
        d.align = report::HAlign::Center;
        d.valign = report::VAlign::Center;
        d.clip = true;
      }
      break;
    case ElementKind::BarChart:
      d.chartSource.clear();
      // Sample bars are used only when the chart has neither series nor values of its own.
      if (d.chartSeries.empty() && d.chartValues.isEmpty())
        d.chartValues = {
            {QStringLiteral("A"), 4}, {QStringLiteral("B"), 7}, {QStringLiteral("C"), 5}};
      break;
    default:
      break;
  }
  return d;
}

// Lays the element out alone in the title band of a throwaway report. With zero margins the page
// coordinates equal those of the band, so the result needs no shifting.
std::vector<report::Primitive> layoutOne(const Element& e, const report::FontSpec& font) {
  report::Report mini;
  mini.font = font;
  mini.page.paper = report::PaperSize::Custom;
  mini.page.margins = {0, 0, 0, 0};
  // Band and page are made larger than the element so that it fits: a bottom of 20 and a right
  // edge of 50 give a band 21 high on a page 60 by 31. The minimums keep the sizes positive for an
  // empty or negative rect.
  const double bottom = std::max(1.0, e.rect.bottom() + 1);
  mini.page.customWidth = std::max(10.0, e.rect.right() + 10);
  mini.page.customHeight = bottom + 10;
  mini.title = Band(BandKind::Title, bottom);
  mini.title->add(e);
  report::Document doc = report::layoutReport(mini, {});
  if (doc.pages.empty()) return {};
  return std::move(doc.pages.front().items);
}

void refused(const Element& e, std::vector<report::Primitive>& out) {
  report::RectItem box;
  box.rect = e.rect;
  box.penColor = Qt::red;
  out.push_back(box);
  report::TextItem text;
  text.rect = e.rect;
  text.lines = {designText(e)};
  text.font = e.font;
  text.color = Qt::red;
  text.clip = true;
  out.push_back(text);
}

}  // namespace

std::vector<report::Primitive> designLook(const Band& band, const report::FontSpec& font,
                                          const report::TextMeasure& measure) {
  std::vector<report::Primitive> out;
  for (const Element& e : band.elements) {
    // The try is inside the loop, so an exception costs one element and not the band. What a
    // plugin added to out before throwing stays there, under the red box.
    try {
      if (e.kind == ElementKind::Plugin) {
        if (!e.plugin) {
          refused(e, out);
          continue;
        }
        // The lookup gives an invalid QVariant for every name, since there is no data in the
        // designer.
        report::PluginContext ctx{measure, [](const QString&) { return QVariant(); }, 0};
        e.plugin->layoutDesign(ctx, e.rect, out);
        continue;
      }
      for (auto& p : layoutOne(designCopy(e), font)) out.push_back(std::move(p));
    } catch (const std::exception&) {
      refused(e, out);
    }
  }
  return out;
}

}  // namespace tav::design
