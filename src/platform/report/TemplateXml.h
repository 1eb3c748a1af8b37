#pragma once
// Report template files: our own XML, one report per file, UTF-8.
//
// <report name="…" source="Alumnos" printIfEmpty="true">
//   <page paper="A4|A3|Letter|Custom" orientation="portrait|landscape"
//         width="210" height="297" left="10" top="10" right="10" bottom="10"/>
//   <font family="Arial" size="10" bold="false" italic="false" underline="false"/>
//   <dataset name="Alumnos" database="TAVAliasDB" table="ALUMNOS" tag="NOMBRE"
//            filter="…" master="…" masterFields="A;B" detailFields="A;B"/>
//   <band kind="title|pageHeader|columnHeader|detail|summary|pageFooter" height="20"
//         stretch="false" printOnFirstPage="true" printOnLastPage="true"> elements </band>
//   A detail band may be printed in columns (labels, photo sheets), filled across then
//   down (row after row) or down then across (column after column); a width of 0 or none
//   shares the body's width out evenly, and elements are placed from their column's left:
//   <band kind="detail" height="38" columns="3" columnWidth="60" columnSpacing="5"
//         columnOrder="acrossThenDown|downThenAcross">
//   <group name="…" expression="CURSO" newPage="false" keepTogether="false">
//     <band kind="groupHeader" …/> <band kind="groupFooter" …/>
//   </group>
//   <subdetail name="…" source="Notas" masterFields="EXPED" detailFields="EXPED">
//     <band kind="subDetailHeader|subDetail|subDetailFooter" …/>
//   </subdetail>
// </report>
//
// Elements, all measures in millimetres inside their band:
//   <label|field|expression|memo|image|line|rectangle|ellipse|check|chart|plugin
//     x y width height name text format
//     family size bold italic underline          (default: the report's <font>)
//     align="left|center|right" valign="top|center|bottom" color="#rrggbb" background
//     frame="top bottom left right" frameWidth frameColor
//     wordWrap stretch clip penWidth fill file keepAspect
//     source labelExpr valueExpr barColor         (chart)
//     chartTitle horizontal threeD min max         (chart of series)
//     type                                        (plugin: its registered name)>
//   <data>base64 picture</data>                    (image from bytes)
//   <value label="…">12.5</value>                  (chart with fixed values)
//   <series title="…" color="#rrggbb">             (chart of series; color: automatic)
//     <bar label="…" position="20" value="6.5"/>
//   </series>
//   <property name="…">text</property>             (plugin properties)
// </…>
// text is the caption of a label, the field of a field, the expression of an
// expression, memo or check (the system values among them: see Expression.h). An ellipse fills
// its box, outlined with penWidth in `color` and filled with `fill`. For an image it is optional: a
// field or expression giving the picture's bytes (a binary field such as a pupil's photograph or
// the school's logo; the old engine's 8-byte head in front of them is skipped) or a picture file's
// name; the picture in <data> wins over it, and `file` is shown when neither gives a picture.
// Booleans are "true"/"false"; lists are separated by ";".

#include <QByteArray>
#include <QString>
#include <optional>

#include "Report.h"

namespace tav::report {

// Null with a Spanish message in *error when the file cannot be read or is not a
// valid template. Plug-in elements are made through `plugins`.
std::optional<Report> readTemplate(const QString& fileName, QString* error,
                                   const PluginFactory& plugins = {});
// A message about a template, naming its file: "Plantilla «NOTAS.TLD»: …".
QString inTemplate(const QString& fileName, const QString& message);
std::optional<Report> readTemplateXml(const QByteArray& xml, QString* error,
                                      const PluginFactory& plugins = {});

QByteArray templateXml(const Report& report);
bool writeTemplate(const Report& report, const QString& fileName, QString* error = nullptr);

}  // namespace tav::report
