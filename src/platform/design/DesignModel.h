#pragma once
// What the report designer needs of a report definition besides the engine: its bands in the
// order they print with the names the designer shows, deep copies (plug-in elements are shared
// pointers, and an undo step must not share them with the model), and the look of an element
// at design time, laid out by the engine itself so that what the designer shows is what prints.
#include <QList>
#include <QString>
#include <vector>

#include "report/Page.h"
#include "report/Report.h"

namespace tav::report {
class TextMeasure;
}

namespace tav::design {

// One band of a report as the designer lists it.
struct BandSlot {
  QString name;  // "Título", "Detalle", "Encabezado de grupo CURSO"...
  report::Band* band = nullptr;
};

// Every band the report has, in printing order: title, page header, column header, group
// headers (outermost first), detail, sub-detail bands, group footers (innermost first), summary,
// page footer.
std::vector<BandSlot> reportBands(report::Report& report);

// The user's name of a band kind ("Encabezado de página", "Detalle"...).
QString bandKindName(report::BandKind kind);

// A copy that shares nothing with `report`: each plug-in element is made again through `plugins`
// (or as a built-in element, the designer's grid) and given the original's properties. When
// neither knows the type, the element keeps sharing its plug-in.
report::Report cloneReport(const report::Report& report, const report::PluginFactory& plugins);
std::shared_ptr<report::ElementPlugin> clonePlugin(const report::ElementPlugin& plugin,
                                                   const report::PluginFactory& plugins);

// How the elements of a band look in the designer, as primitives in millimetres from the band's
// top-left corner. The engine lays them out as it prints them; where there is no row to read, a
// field shows its name in brackets, an expression or memo its text (cut at the element's box), a picture from a field a
// framed box with the field's name, a chart without values a few sample bars, and a plug-in
// element what its layoutDesign() draws. An element the engine refuses (a bad expression) is
// drawn as a red box with its text. Primitives come element by element, in the band's order.
std::vector<report::Primitive> designLook(const report::Band& band, const report::FontSpec& font,
                                          const report::TextMeasure& measure);

// A value the engine prints of itself (date, page number...): an expression element holding
// one of these expressions.
struct SystemValue {
  QString caption;     // "Fecha", "Nº Página"...
  QString expression;  // "DATE", "PAGENUMBER"...
};
// In the order the system-value lists show them.
const QList<SystemValue>& systemValues();
// The place in systemValues() of the value an element prints; -1 when it prints none.
int systemValueIndex(const report::Element& e);

// The text an element shows in the designer in place of its data: a field's name or a system
// value's caption in brackets, an expression's formula.
QString designText(const report::Element& element);

// Whether an element is the designer's grid (not a program element built on it).
bool isDesignGrid(const report::Element& element);

// Moves a primitive by `d` millimetres.
void offsetPrimitive(report::Primitive& p, const QPointF& d);

}  // namespace tav::design
