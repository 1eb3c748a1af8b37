/*
 * Turns report templates into a Report in memory and back into XML. Reading goes from
 * readTemplate() through readTemplateXml() to a Reader, which walks the XML once from top to
 * bottom, its nested methods consuming their element up to the end tag. Those methods share one
 * stream position and one error text: the first failure is kept, ends the loops and makes the
 * whole read return nothing. Writing goes from writeTemplate() to templateXml(), which builds the
 * bytes in memory before they are saved. Both directions look up the same name tables, so a tag or
 * band kind is spelled in one place.
 */
#include "TemplateXml.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

#include "DesignGrid.h"

namespace tav::report {

namespace {

// Largest measure a template may give, in millimetres or points.
constexpr double kMaxMeasure = 10000.0;
// Highest value readColumns() takes for "columns": 50 passes, 51 is refused.
constexpr int kMaxColumns = 50;
// Highest value readColumns() takes for "columnRows"; 0, the default, is also accepted.
constexpr int kMaxLabelRows = 200;
// Names of ColumnOrder's values, in its order.
const char* const kColumnOrders[] = {"acrossThenDown", "downThenAcross"};

struct KindName {
  ElementKind kind;
  const char* name;
};
// Serves both directions: readElement() looks up the tag name here and elementName() the kind. An
// ElementKind without a row can't be read, and elementName() gives an empty tag name for it.
const KindName kElementNames[] = {
    {ElementKind::Label, "label"},           {ElementKind::Field, "field"},
    {ElementKind::Expression, "expression"}, {ElementKind::Memo, "memo"},
    {ElementKind::Image, "image"},           {ElementKind::Line, "line"},
    {ElementKind::Rectangle, "rectangle"},   {ElementKind::Ellipse, "ellipse"},
    {ElementKind::CheckMark, "check"},       {ElementKind::BarChart, "chart"},
    {ElementKind::Plugin, "plugin"},
};

struct BandName {
  BandKind kind;
  const char* name;
};
// Values of a band's "kind" attribute, used by readBand() to find the kind and by bandName() to
// write it or quote it in an error. The match is exact, so "pageheader" is not "pageHeader".
const BandName kBandNames[] = {
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::ColumnHeader, "columnHeader"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::Detail, "detail"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::SubDetailHeader, "subDetailHeader"},
    {BandKind::SubDetail, "subDetail"},
    {BandKind::SubDetailFooter, "subDetailFooter"},
    {BandKind::Summary, "summary"},
    {BandKind::PageFooter, "pageFooter"},
};

QString bandName(BandKind k) {
  for (const BandName& b : kBandNames)
    if (b.kind == k) return QLatin1String(b.name);
  return {};
}

QString elementName(ElementKind k) {
  for (const KindName& e : kElementNames)
    if (e.kind == k) return QLatin1String(e.name);
  return {};
}

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString num(double v) { return QString::number(v, 'g', 10); }

// A value that is neither Center nor Right gives "left", the same fallback readElement() uses for
// text it does not know.
QString alignText(HAlign a) {
  return a == HAlign::Center  ? QStringLiteral("center")
         : a == HAlign::Right ? QStringLiteral("right")
                              : QStringLiteral("left");
}
QString valignText(VAlign a) {
  return a == VAlign::Center   ? QStringLiteral("center")
         : a == VAlign::Bottom ? QStringLiteral("bottom")
                               : QStringLiteral("top");
}

// ---- reading ----

class Reader {
 public:
  // The factory is held by reference, so it must outlive the Reader. readTemplateXml() keeps to
  // this by using the Reader only within its own call.
  Reader(const QByteArray& xml, const PluginFactory& plugins) : x_(xml), plugins_(plugins) {}

  // Runs the whole parse and gives either a complete Report or nothing; a Report half filled when
  // an error came up is never returned. Meant for one call per Reader, since the stream is
  // consumed. `error` may be null and is left untouched on success.
  std::optional<Report> read(QString* error) {
    Report r;
    if (!x_.readNextStartElement() || x_.name() != QLatin1String("report"))
      fail(QStringLiteral("no es una plantilla de informe"));
    else
      readReport(r);
    // readNextStartElement() returns false both at an end tag and on malformed XML, so the loops
    // below end quietly on a truncated file. This check tells the two apart. It is skipped when
    // fail() has spoken, because fail() also puts the stream in error and its own message is the
    // more precise one.
    if (error_.isEmpty() && x_.hasError())
      error_ = QStringLiteral("XML no válido en la línea %1: %2")
                   .arg(x_.lineNumber())
                   .arg(x_.errorString());
    if (!error_.isEmpty()) {
      if (error) *error = error_;
      return std::nullopt;
    }
    return r;
  }

 private:
  // Records a template error without unwinding: the caller carries on with a default value until
  // its loop tests error_. Later calls during that time don't replace the message, so the user
  // sees the first cause and its line. Raising the error on the stream as well stops further
  // parsing. The message is the last text put in, so a "%1" quoted from the template is not taken
  // for a placeholder.
  void fail(const QString& message) {
    if (error_.isEmpty())
      error_ =
          QStringLiteral("Plantilla no válida (línea %1): %2").arg(x_.lineNumber()).arg(message);
    x_.raiseError(message);
  }

  // Looks only at the start tag the stream is on, so attributes must be read before moving to a
  // child or reading the element's text. The default stands in for a missing attribute, not for an
  // empty one: family="" gives an empty family, while number(), flag() and color() treat empty
  // text as missing.
  QString attr(const char* name, const QString& def = {}) const {
    const auto a = x_.attributes();
    return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
  }

  double number(const char* name, double def) {
    const QString s = attr(name);
    if (s.isEmpty()) return def;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) {
      fail(QStringLiteral("el atributo %1 no es un número: «%2»").arg(QLatin1String(name), s));
      return def;
    }
    // Millimetres and points: anything past ten metres is a typo, and infinities or huge
    // values would overflow the page and font arithmetic downstream.
    if (!std::isfinite(v) || std::fabs(v) > kMaxMeasure) {
      fail(QStringLiteral("el atributo %1 está fuera de rango: «%2»").arg(QLatin1String(name), s));
      return def;
    }
    return v;
  }

  // Spaces around the text and its case don't matter, so " TRUE " and "1" are both true. Other
  // words, such as "yes", are an error rather than the default.
  bool flag(const char* name, bool def) {
    const QString s = attr(name).trimmed().toLower();
    if (s.isEmpty()) return def;
    if (s == QLatin1String("true") || s == QLatin1String("1")) return true;
    if (s == QLatin1String("false") || s == QLatin1String("0")) return false;
    fail(QStringLiteral("el atributo %1 no es true ni false: «%2»").arg(QLatin1String(name), s));
    return def;
  }

  // Takes what QColor::fromString() understands, such as "#ff0000" or "red". Passing QColor() as
  // the default lets a missing attribute come back as an invalid colour, which the writer tests
  // with isValid() to leave the attribute out.
  QColor color(const char* name, const QColor& def) {
    const QString s = attr(name);
    if (s.isEmpty()) return def;
    QColor c = QColor::fromString(s);
    if (!c.isValid()) fail(QStringLiteral("color no válido «%1»").arg(s));
    return c;
  }

  QStringList list(const char* name) const {
    const QString s = attr(name);
    // Splitting an empty string would give a list with one empty name, hence the test. Empty parts
    // in the middle are kept: "A;;B" gives three entries, the second one empty.
    return s.isEmpty() ? QStringList() : s.split(QLatin1Char(';'));
  }

  // Overlays the current tag's font attributes on `def`. With a default of Arial 10, a tag holding
  // only size="14" gives Arial 14. It serves the report's own <font> and, with that font as the
  // default, the elements.
  FontSpec font(const FontSpec& def) {
    FontSpec f = def;
    f.family = attr("family", def.family);
    f.size = number("size", def.size);
    f.bold = flag("bold", def.bold);
    f.italic = flag("italic", def.italic);
    f.underline = flag("underline", def.underline);
    return f;
  }

  // Takes the children in document order, and that order matters for <font>: elements copy r.font
  // while they are read, so a <font> placed after a band does not change that band's elements.
  // Datasets, groups and subdetails are kept in the order found.
  void readReport(Report& r) {
    r.name = attr("name");
    r.source = attr("source");
    r.printIfEmpty = flag("printIfEmpty", true);
    while (error_.isEmpty() && x_.readNextStartElement()) {
      const QStringView n = x_.name();
      if (n == QLatin1String("page")) {
        readPage(r.page);
      } else if (n == QLatin1String("font")) {
        r.font = font(r.font);
        // Moves on to the end tag of <font>. Without it the next readNextStartElement() would meet
        // that end tag, return false and end the loop, dropping the bands that follow.
        x_.skipCurrentElement();
      } else if (n == QLatin1String("dataset")) {
        DatasetDef d{attr("name"),   attr("database"), attr("table"),        attr("tag"),
                     attr("filter"), attr("master"),   list("masterFields"), list("detailFields")};
        r.datasets.push_back(d);
        x_.skipCurrentElement();
      } else if (n == QLatin1String("band")) {
        // The band is read whole before its kind is judged, so the stream is already past it when
        // its slot is chosen. A second band of the same kind replaces the first.
        Band b = readBand(r);
        std::optional<Band>* slot = nullptr;
        switch (b.kind) {
          case BandKind::Title:
            slot = &r.title;
            break;
          case BandKind::PageHeader:
            slot = &r.pageHeader;
            break;
          case BandKind::ColumnHeader:
            slot = &r.columnHeader;
            break;
          case BandKind::Detail:
            slot = &r.detail;
            break;
          case BandKind::Summary:
            slot = &r.summary;
            break;
          case BandKind::PageFooter:
            slot = &r.pageFooter;
            break;
          // Group and subdetail bands are valid kinds but belong inside <group> or <subdetail>.
          // Here they leave `slot` null and fail.
          default:
            fail(QStringLiteral("banda «%1» fuera de su grupo").arg(bandName(b.kind)));
        }
        if (slot) *slot = std::move(b);
      } else if (n == QLatin1String("group")) {
        readGroup(r);
      } else if (n == QLatin1String("subdetail")) {
        readSubDetail(r);
      } else {
        fail(QStringLiteral("elemento desconocido <%1>").arg(n.toString()));
      }
    }
  }

  // Measures that are missing keep the values PageSetup starts with. Width and height are read for
  // any paper, though templateXml() writes them only for Custom.
  void readPage(PageSetup& p) {
    const QString paper = attr("paper", QStringLiteral("A4"));
    if (!paperFromName(paper, &p.paper))
      fail(QStringLiteral("tamaño de papel desconocido «%1»").arg(paper));
    // Lower-cased before comparing, so "Landscape" is accepted.
    const QString o = attr("orientation", QStringLiteral("portrait")).toLower();
    if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
      fail(QStringLiteral("orientación desconocida «%1»").arg(o));
    p.orientation =
        o == QLatin1String("landscape") ? Orientation::Landscape : Orientation::Portrait;
    p.customWidth = number("width", p.customWidth);
    p.customHeight = number("height", p.customHeight);
    p.margins.left = number("left", p.margins.left);
    p.margins.top = number("top", p.margins.top);
    p.margins.right = number("right", p.margins.right);
    p.margins.bottom = number("bottom", p.margins.bottom);
    x_.skipCurrentElement();
  }

  // Called with the stream on <group>. The expression is required, and one made only of spaces
  // counts as missing. Header and footer are both optional and may come in either order, since
  // they are placed by kind; a repeated one replaces the earlier.
  void readGroup(Report& r) {
    Group g;
    g.name = attr("name");
    g.expression = attr("expression");
    g.newPage = flag("newPage", false);
    g.keepTogether = flag("keepTogether", false);
    if (g.expression.trimmed().isEmpty()) fail(QStringLiteral("grupo sin expresión"));
    while (error_.isEmpty() && x_.readNextStartElement()) {
      if (x_.name() != QLatin1String("band")) {
        fail(QStringLiteral("elemento desconocido <%1> en un grupo").arg(x_.name().toString()));
        break;
      }
      Band b = readBand(r);
      if (b.kind == BandKind::GroupHeader)
        g.header = std::move(b);
      else if (b.kind == BandKind::GroupFooter)
        g.footer = std::move(b);
      else
        fail(QStringLiteral("banda «%1» dentro de un grupo").arg(bandName(b.kind)));
    }
    r.groups.push_back(std::move(g));
  }

  // Same pattern as readGroup(), with three possible bands told apart by kind. None of them is
  // required here, nor are the source and the field lists, whose lengths are not compared.
  void readSubDetail(Report& r) {
    SubDetail s;
    s.name = attr("name");
    s.source = attr("source");
    s.masterFields = list("masterFields");
    s.detailFields = list("detailFields");
    while (error_.isEmpty() && x_.readNextStartElement()) {
      if (x_.name() != QLatin1String("band")) {
        fail(
            QStringLiteral("elemento desconocido <%1> en un subdetalle").arg(x_.name().toString()));
        break;
      }
      Band b = readBand(r);
      if (b.kind == BandKind::SubDetailHeader)
        s.header = std::move(b);
      else if (b.kind == BandKind::SubDetail)
        s.band = std::move(b);
      else if (b.kind == BandKind::SubDetailFooter)
        s.footer = std::move(b);
      else
        fail(QStringLiteral("banda «%1» dentro de un subdetalle").arg(bandName(b.kind)));
    }
    r.subDetails.push_back(std::move(s));
  }

  // Reads the band's attributes first and then its elements, as the first child moves the stream
  // off the <band> tag. `r` is needed only for the font its elements start from. An unknown kind
  // leaves b.kind at its initial value, which does no harm because the read has already failed.
  Band readBand(const Report& r) {
    Band b;
    const QString kind = attr("kind");
    bool known = false;
    for (const BandName& bn : kBandNames)
      if (kind == QLatin1String(bn.name)) {
        b.kind = bn.kind;
        known = true;
      }
    if (!known) fail(QStringLiteral("tipo de banda desconocido «%1»").arg(kind));
    b.height = number("height", 0);
    b.stretch = flag("stretch", false);
    b.printOnFirstPage = flag("printOnFirstPage", true);
    b.printOnLastPage = flag("printOnLastPage", true);
    b.blankWhen = attr("blankWhen");
    // Must come after b.kind is set, because which column settings are allowed depends on it, and
    // before the elements, because it reads attributes of <band>.
    readColumns(b);
    while (error_.isEmpty() && x_.readNextStartElement()) b.elements.push_back(readElement(r));
    return b;
  }

  // Only a detail band may have more than one column or any label rows. columns="3" on a detail
  // passes; on a title it fails, while columns="1" is accepted anywhere. Widths and spacings may
  // be 0 but not negative.
  void readColumns(Band& b) {
    const double count = number("columns", 1);
    // Counts are read as doubles, so a fraction shows up here: 2.5 differs from its floor, 2, and
    // is refused instead of being cut to 2.
    if (count != std::floor(count) || count < 1 || count > kMaxColumns)
      fail(QStringLiteral("número de columnas no válido «%1»").arg(attr("columns")));
    else if (count > 1 && b.kind != BandKind::Detail)
      fail(QStringLiteral("la banda «%1» no admite columnas").arg(bandName(b.kind)));
    // Runs even after a failed check. The cast stays in the range of int because number() returns
    // nothing beyond kMaxMeasure.
    b.columns.count = int(count);
    b.columns.width = number("columnWidth", 0);
    b.columns.spacing = number("columnSpacing", 0);
    const QString order = attr("columnOrder", QLatin1String(kColumnOrders[0]));
    if (order == QLatin1String(kColumnOrders[1]))
      b.columns.order = ColumnOrder::DownThenAcross;
    else if (order != QLatin1String(kColumnOrders[0]))
      fail(QStringLiteral("orden de columnas desconocido «%1»").arg(order));
    const double rows = number("columnRows", 0);
    if (rows != std::floor(rows) || rows < 0 || rows > kMaxLabelRows)
      fail(QStringLiteral("número de filas de etiquetas no válido «%1»").arg(attr("columnRows")));
    else if (rows > 0 && b.kind != BandKind::Detail)
      fail(QStringLiteral("la banda «%1» no admite columnas").arg(bandName(b.kind)));
    b.columns.rows = int(rows);
    b.columns.rowSpacing = number("rowSpacing", 0);
    if (b.columns.width < 0 || b.columns.spacing < 0 || b.columns.rowSpacing < 0)
      fail(QStringLiteral("ancho o separación de columnas negativos"));
  }

  // The tag name itself is the element's kind. Attributes are read without regard to that kind, so
  // a label may carry chart attributes without an error. The children follow, and last the
  // plug-in, which needs them.
  Element readElement(const Report& r) {
    Element e;
    bool known = false;
    for (const KindName& k : kElementNames)
      if (x_.name() == QLatin1String(k.name)) {
        e.kind = k.kind;
        known = true;
      }
    if (!known) {
      fail(QStringLiteral("elemento desconocido <%1>").arg(x_.name().toString()));
      return e;
    }
    e.name = attr("name");
    e.rect = QRectF(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
    e.text = attr("text");
    e.format = attr("format");
    // Elements start from the report's font as read so far and override only what their tag gives.
    e.font = font(r.font);
    // Text other than "center" or "right" counts as left, and valign likewise falls back to top;
    // neither raises an error.
    const QString a = attr("align", QStringLiteral("left"));
    e.align = a == QLatin1String("center")  ? HAlign::Center
              : a == QLatin1String("right") ? HAlign::Right
                                            : HAlign::Left;
    const QString va = attr("valign", QStringLiteral("top"));
    e.valign = va == QLatin1String("center")   ? VAlign::Center
               : va == QLatin1String("bottom") ? VAlign::Bottom
                                               : VAlign::Top;
    e.color = color("color", Qt::black);
    e.background = color("background", QColor());
    // Sides are separated by spaces, in any order: "left  top" sets two sides, the doubled space
    // being skipped. Words that name no side are ignored.
    const QStringList sides = attr("frame").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    e.frame.top = sides.contains(QLatin1String("top"));
    e.frame.bottom = sides.contains(QLatin1String("bottom"));
    e.frame.left = sides.contains(QLatin1String("left"));
    e.frame.right = sides.contains(QLatin1String("right"));
    e.frame.width = number("frameWidth", e.frame.width);
    e.frame.color = color("frameColor", Qt::black);
    // Memos wrap and stretch unless told otherwise; other kinds do so only when asked.
    const bool memo = e.kind == ElementKind::Memo;
    e.wordWrap = flag("wordWrap", memo);
    e.stretch = flag("stretch", memo);
    e.clip = flag("clip", false);
    e.penWidth = number("penWidth", e.penWidth);
    e.fill = color("fill", QColor());
    e.imageFile = attr("file");
    e.keepAspect = flag("keepAspect", true);
    e.chartSource = attr("source");
    e.chartLabel = attr("labelExpr");
    e.chartValue = attr("valueExpr");
    e.barColor = color("barColor", e.barColor);
    e.chartTitle = attr("chartTitle");
    e.chartHorizontal = flag("horizontal", false);
    e.chart3D = flag("threeD", false);
    e.chartMin = number("min", 0);
    e.chartMax = number("max", 0);
    QMap<QString, QString> props;
    // Read before the loop, since afterwards attr() would no longer see this element's tag.
    const QString type = attr("type");
    // Children may be mixed in any order. Values and series pile up as they come, while a second
    // <data> replaces the picture and a repeated property name replaces the earlier text.
    while (error_.isEmpty() && x_.readNextStartElement()) {
      const QStringView n = x_.name();
      if (n == QLatin1String("data")) {
        e.imageData = QByteArray::fromBase64(x_.readElementText().trimmed().toLatin1());
      } else if (n == QLatin1String("value")) {
        // The label has to be fetched before readElementText(), which moves the stream on to the
        // end tag, where there are no attributes. The same holds for a property's name below.
        const QString label = attr("label");
        const QString v = x_.readElementText().trimmed();
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) fail(QStringLiteral("valor de gráfico no numérico «%1»").arg(v));
        e.chartValues.append({label, d});
      } else if (n == QLatin1String("series")) {
        e.chartSeries.push_back(readSeries());
      } else if (n == QLatin1String("property")) {
        const QString name = attr("name");
        props.insert(name, x_.readElementText());
      } else {
        fail(QStringLiteral("elemento desconocido <%1>").arg(n.toString()));
      }
    }
    // Made only after the loop, so the plug-in gets its properties in one call with the complete
    // map. A type for which makePlugin() gives nothing makes the template invalid.
    if (e.kind == ElementKind::Plugin) {
      e.plugin = makePlugin(plugins_, type);
      if (!e.plugin)
        fail(QStringLiteral("elemento de programa desconocido «%1»").arg(type));
      else
        e.plugin->setProperties(props);
    }
    return e;
  }

  // A missing colour stays invalid, which stands for automatic, and writeElement() then leaves it
  // out. A series without bars is accepted. Bars keep their document order; `position` is stored
  // as given and not used to sort them.
  Element::ChartSeries readSeries() {
    Element::ChartSeries s;
    s.title = attr("title");
    s.color = color("color", QColor());
    while (error_.isEmpty() && x_.readNextStartElement()) {
      if (x_.name() != QLatin1String("bar")) {
        fail(QStringLiteral("elemento desconocido <%1>").arg(x_.name().toString()));
        break;
      }
      Element::ChartBar b;
      b.label = attr("label");
      b.position = number("position", 0);
      b.value = number("value", 0);
      s.bars.push_back(b);
      x_.skipCurrentElement();
    }
    return s;
  }

  QXmlStreamReader x_;
  const PluginFactory& plugins_;
  QString error_;
};

// ---- writing ----

void writeFont(QXmlStreamWriter& w, const FontSpec& f) {
  w.writeAttribute(QStringLiteral("family"), f.family);
  w.writeAttribute(QStringLiteral("size"), num(f.size));
  if (f.bold) w.writeAttribute(QStringLiteral("bold"), boolText(true));
  if (f.italic) w.writeAttribute(QStringLiteral("italic"), boolText(true));
  if (f.underline) w.writeAttribute(QStringLiteral("underline"), boolText(true));
}

// Attributes have to be written before the first child, since QXmlStreamWriter accepts them only
// right after a start tag. That is why the plug-in is handled twice: its type among the
// attributes, its properties at the end.
void writeElement(QXmlStreamWriter& w, const Element& e) {
  w.writeStartElement(elementName(e.kind));
  if (!e.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), e.name);
  w.writeAttribute(QStringLiteral("x"), num(e.rect.x()));
  w.writeAttribute(QStringLiteral("y"), num(e.rect.y()));
  w.writeAttribute(QStringLiteral("width"), num(e.rect.width()));
  w.writeAttribute(QStringLiteral("height"), num(e.rect.height()));
  if (!e.text.isEmpty()) w.writeAttribute(QStringLiteral("text"), e.text);
  if (!e.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), e.format);
  writeFont(w, e.font);
  if (e.align != HAlign::Left) w.writeAttribute(QStringLiteral("align"), alignText(e.align));
  if (e.valign != VAlign::Top) w.writeAttribute(QStringLiteral("valign"), valignText(e.valign));
  if (e.color != QColor(Qt::black)) w.writeAttribute(QStringLiteral("color"), e.color.name());
  if (e.background.isValid()) w.writeAttribute(QStringLiteral("background"), e.background.name());
  // Width and colour of the frame are written only when at least one side is drawn. A frame with
  // top and left gives frame="top left".
  if (e.frame.any()) {
    QStringList sides;
    if (e.frame.top) sides << QStringLiteral("top");
    if (e.frame.bottom) sides << QStringLiteral("bottom");
    if (e.frame.left) sides << QStringLiteral("left");
    if (e.frame.right) sides << QStringLiteral("right");
    w.writeAttribute(QStringLiteral("frame"), sides.join(QLatin1Char(' ')));
    w.writeAttribute(QStringLiteral("frameWidth"), num(e.frame.width));
    if (e.frame.color != QColor(Qt::black))
      w.writeAttribute(QStringLiteral("frameColor"), e.frame.color.name());
  }
  // Written whatever their value, because the reader's default depends on the kind: a memo with
  // wrapping turned off would come back wrapped if the attribute were left out.
  w.writeAttribute(QStringLiteral("wordWrap"), boolText(e.wordWrap));
  w.writeAttribute(QStringLiteral("stretch"), boolText(e.stretch));
  if (e.clip) w.writeAttribute(QStringLiteral("clip"), boolText(true));
  if (e.kind == ElementKind::Line || e.kind == ElementKind::Rectangle ||
      e.kind == ElementKind::Ellipse)
    w.writeAttribute(QStringLiteral("penWidth"), num(e.penWidth));
  if (e.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), e.fill.name());
  if (!e.imageFile.isEmpty()) w.writeAttribute(QStringLiteral("file"), e.imageFile);
  if (e.kind == ElementKind::Image && !e.keepAspect)
    w.writeAttribute(QStringLiteral("keepAspect"), boolText(false));
  if (e.kind == ElementKind::BarChart) {
    if (!e.chartSource.isEmpty()) w.writeAttribute(QStringLiteral("source"), e.chartSource);
    if (!e.chartLabel.isEmpty()) w.writeAttribute(QStringLiteral("labelExpr"), e.chartLabel);
    if (!e.chartValue.isEmpty()) w.writeAttribute(QStringLiteral("valueExpr"), e.chartValue);
    w.writeAttribute(QStringLiteral("barColor"), e.barColor.name());
    if (!e.chartTitle.isEmpty()) w.writeAttribute(QStringLiteral("chartTitle"), e.chartTitle);
    if (e.chartHorizontal) w.writeAttribute(QStringLiteral("horizontal"), boolText(true));
    if (e.chart3D) w.writeAttribute(QStringLiteral("threeD"), boolText(true));
    // Both 0 is what the reader assumes when neither is given. If one differs, both are written,
    // so a range from 0 to 10 shows as min="0" max="10".
    if (e.chartMin != 0 || e.chartMax != 0) {
      w.writeAttribute(QStringLiteral("min"), num(e.chartMin));
      w.writeAttribute(QStringLiteral("max"), num(e.chartMax));
    }
  }
  if (e.kind == ElementKind::Plugin && e.plugin)
    w.writeAttribute(QStringLiteral("type"), e.plugin->typeName());
  if (!e.imageData.isEmpty())
    w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(e.imageData.toBase64()));
  for (const auto& v : e.chartValues) {
    w.writeStartElement(QStringLiteral("value"));
    w.writeAttribute(QStringLiteral("label"), v.first);
    w.writeCharacters(num(v.second));
    w.writeEndElement();
  }
  for (const Element::ChartSeries& series : e.chartSeries) {
    w.writeStartElement(QStringLiteral("series"));
    w.writeAttribute(QStringLiteral("title"), series.title);
    if (series.color.isValid()) w.writeAttribute(QStringLiteral("color"), series.color.name());
    for (const Element::ChartBar& b : series.bars) {
      w.writeStartElement(QStringLiteral("bar"));
      w.writeAttribute(QStringLiteral("label"), b.label);
      w.writeAttribute(QStringLiteral("position"), num(b.position));
      w.writeAttribute(QStringLiteral("value"), num(b.value));
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  if (e.kind == ElementKind::Plugin && e.plugin) {
    const QMap<QString, QString> props = e.plugin->properties();
    for (auto it = props.constBegin(); it != props.constEnd(); ++it) {
      w.writeStartElement(QStringLiteral("property"));
      w.writeAttribute(QStringLiteral("name"), it.key());
      w.writeCharacters(it.value());
      w.writeEndElement();
    }
  }
  w.writeEndElement();
}

// Writes nothing for a missing band. The kind comes from the caller, who knows which slot the band
// sits in; b->kind is not consulted, so a Band made in code and put in r.title is saved as a
// title.
void writeBand(QXmlStreamWriter& w, const std::optional<Band>& b, BandKind kind) {
  if (!b) return;
  w.writeStartElement(QStringLiteral("band"));
  w.writeAttribute(QStringLiteral("kind"), bandName(kind));
  w.writeAttribute(QStringLiteral("height"), num(b->height));
  if (b->stretch) w.writeAttribute(QStringLiteral("stretch"), boolText(true));
  if (!b->printOnFirstPage) w.writeAttribute(QStringLiteral("printOnFirstPage"), boolText(false));
  if (!b->printOnLastPage) w.writeAttribute(QStringLiteral("printOnLastPage"), boolText(false));
  if (!b->blankWhen.isEmpty()) w.writeAttribute(QStringLiteral("blankWhen"), b->blankWhen);
  // Kept outside the test on the column count, as a single column may also have label rows: one
  // column with 8 rows gives columnRows="8" and no "columns" attribute.
  if (b->columns.rows > 0)
    w.writeAttribute(QStringLiteral("columnRows"), QString::number(b->columns.rows));
  if (b->columns.rowSpacing > 0)
    w.writeAttribute(QStringLiteral("rowSpacing"), num(b->columns.rowSpacing));
  if (b->columns.count > 1) {
    w.writeAttribute(QStringLiteral("columns"), QString::number(b->columns.count));
    if (b->columns.width > 0)
      w.writeAttribute(QStringLiteral("columnWidth"), num(b->columns.width));
    if (b->columns.spacing > 0)
      w.writeAttribute(QStringLiteral("columnSpacing"), num(b->columns.spacing));
    // The enum's value is the index into kColumnOrders, so the two must keep the same order or
    // templates would be saved with the fill direction swapped.
    w.writeAttribute(QStringLiteral("columnOrder"),
                     QLatin1String(kColumnOrders[int(b->columns.order)]));
  }
  for (const Element& e : b->elements) writeElement(w, e);
  w.writeEndElement();
}

}  // namespace

std::optional<Report> readTemplateXml(const QByteArray& xml, QString* error,
                                      const PluginFactory& plugins) {
  Reader reader(xml, plugins);
  return reader.read(error);
}

// The file is read into memory and parsed in one go. Either kind of failure, opening or parsing,
// gives nothing, with a message if `error` is not null.
std::optional<Report> readTemplate(const QString& fileName, QString* error,
                                   const PluginFactory& plugins) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("No se puede abrir la plantilla %1").arg(fileName);
    return std::nullopt;
  }
  std::optional<Report> report = readTemplateXml(f.readAll(), error, plugins);
  // The parser knows only line numbers, so the file's name is put in front here: "Plantilla
  // «notas.xml»: Plantilla no válida (línea 12): …".
  if (!report && error) *error = inTemplate(fileName, *error);
  return report;
}

// Shows the file name without its folder. Both texts go in through a single arg() call, so a "%2"
// inside the file name stays as it is instead of being replaced by the message.
QString inTemplate(const QString& fileName, const QString& message) {
  return QStringLiteral("Plantilla «%1»: %2").arg(QFileInfo(fileName).fileName(), message);
}

// Builds the document in memory and touches no file. Nothing is validated: the limits the Reader
// sets on measures and columns are not checked here.
QByteArray templateXml(const Report& r) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  w.writeStartElement(QStringLiteral("report"));
  if (!r.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), r.name);
  if (!r.source.isEmpty()) w.writeAttribute(QStringLiteral("source"), r.source);
  // Written only when false, as the reader takes a missing printIfEmpty for true.
  if (!r.printIfEmpty) w.writeAttribute(QStringLiteral("printIfEmpty"), boolText(false));
  w.writeStartElement(QStringLiteral("page"));
  w.writeAttribute(QStringLiteral("paper"), paperName(r.page.paper));
  w.writeAttribute(QStringLiteral("orientation"), r.page.orientation == Orientation::Landscape
                                                      ? QStringLiteral("landscape")
                                                      : QStringLiteral("portrait"));
  if (r.page.paper == PaperSize::Custom) {
    w.writeAttribute(QStringLiteral("width"), num(r.page.customWidth));
    w.writeAttribute(QStringLiteral("height"), num(r.page.customHeight));
  }
  w.writeAttribute(QStringLiteral("left"), num(r.page.margins.left));
  w.writeAttribute(QStringLiteral("top"), num(r.page.margins.top));
  w.writeAttribute(QStringLiteral("right"), num(r.page.margins.right));
  w.writeAttribute(QStringLiteral("bottom"), num(r.page.margins.bottom));
  w.writeEndElement();
  // Has to precede the bands, because the reader gives elements the font it knows at the moment it
  // meets them.
  w.writeStartElement(QStringLiteral("font"));
  writeFont(w, r.font);
  w.writeEndElement();
  for (const DatasetDef& d : r.datasets) {
    w.writeStartElement(QStringLiteral("dataset"));
    w.writeAttribute(QStringLiteral("name"), d.name);
    w.writeAttribute(QStringLiteral("database"), d.database);
    w.writeAttribute(QStringLiteral("table"), d.table);
    if (!d.tag.isEmpty()) w.writeAttribute(QStringLiteral("tag"), d.tag);
    if (!d.filter.isEmpty()) w.writeAttribute(QStringLiteral("filter"), d.filter);
    if (!d.master.isEmpty()) w.writeAttribute(QStringLiteral("master"), d.master);
    if (!d.masterFields.isEmpty())
      w.writeAttribute(QStringLiteral("masterFields"), d.masterFields.join(QLatin1Char(';')));
    if (!d.detailFields.isEmpty())
      w.writeAttribute(QStringLiteral("detailFields"), d.detailFields.join(QLatin1Char(';')));
    w.writeEndElement();
  }
  // Empty slots write nothing. The reader places these bands by kind, so their order is for people
  // reading the file, while the order of the groups and of the subdetails is itself data and is
  // kept.
  writeBand(w, r.title, BandKind::Title);
  writeBand(w, r.pageHeader, BandKind::PageHeader);
  writeBand(w, r.columnHeader, BandKind::ColumnHeader);
  for (const Group& g : r.groups) {
    w.writeStartElement(QStringLiteral("group"));
    if (!g.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), g.name);
    w.writeAttribute(QStringLiteral("expression"), g.expression);
    if (g.newPage) w.writeAttribute(QStringLiteral("newPage"), boolText(true));
    if (g.keepTogether) w.writeAttribute(QStringLiteral("keepTogether"), boolText(true));
    writeBand(w, g.header, BandKind::GroupHeader);
    writeBand(w, g.footer, BandKind::GroupFooter);
    w.writeEndElement();
  }
  writeBand(w, r.detail, BandKind::Detail);
  for (const SubDetail& s : r.subDetails) {
    w.writeStartElement(QStringLiteral("subdetail"));
    if (!s.name.isEmpty()) w.writeAttribute(QStringLiteral("name"), s.name);
    w.writeAttribute(QStringLiteral("source"), s.source);
    if (!s.masterFields.isEmpty())
      w.writeAttribute(QStringLiteral("masterFields"), s.masterFields.join(QLatin1Char(';')));
    if (!s.detailFields.isEmpty())
      w.writeAttribute(QStringLiteral("detailFields"), s.detailFields.join(QLatin1Char(';')));
    writeBand(w, s.header, BandKind::SubDetailHeader);
    writeBand(w, s.band, BandKind::SubDetail);
    writeBand(w, s.footer, BandKind::SubDetailFooter);
    w.writeEndElement();
  }
  writeBand(w, r.summary, BandKind::Summary);
  writeBand(w, r.pageFooter, BandKind::PageFooter);
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

// QSaveFile writes to a temporary file and puts it in place of the target only in commit(). If
// opening, writing or committing fails, the template that was there before stays as it was. The
// tests run left to right, so commit() is not reached after a failed write.
bool writeTemplate(const Report& report, const QString& fileName, QString* error) {
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(templateXml(report)) < 0 || !f.commit()) {
    if (error) *error = QStringLiteral("No se puede guardar la plantilla %1").arg(fileName);
    return false;
  }
  return true;
}

}  // namespace tav::report
