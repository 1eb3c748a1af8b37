/*
 * Builds the three report models of the demonstration school as XML text, stores each as a file of
 * the program folder and lists it as a row of INFORMES in the data folder. EscribirInformesDemo
 * runs over a small table that pairs title, file name and type with the function that returns the
 * contents. The report card is joined from several literals with the grids of rejilla between
 * them, while each label model is one literal. A model's file is written before its row is
 * appended, so a failed write leaves no row for that file.
 */
#include "DemoInformes.h"

#include <QDir>
#include <QFile>
#include <memory>

#include "core/Files.h"
#include "data/TableDataset.h"

namespace tav::demo {

namespace {

// One grade grid of the report card: its kind (Tag) and the widths it starts with, in screen
// pixels as the property dialog keeps them; the report card sizes its rows and columns per pupil.
QString rejilla(const char* nombre, int tag, double y, double alto) {
  // The markers are filled by number, not by place: the arg calls give %1 the name, %2 the
  // vertical position, %3 the height and %4 the tag, although %2 comes first in the text. Each
  // call replaces the lowest marker left, so a new one must take %5 and its arg must go last. Any
  // other percent sign followed by a digit would be taken for a marker.
  return QStringLiteral(
             R"xml(    <plugin x="0" y="%2" width="190" height="%3" name="%1" type="TQRDesignGridBolet">
      <property name="Tag">%4</property>
      <property name="Columns">2</property>
      <property name="Rows">2</property>
      <property name="LongNombreAsig">190</property>
      <property name="LongTextoNotas">90</property>
      <property name="LongAbrevNotas">30</property>
      <property name="LongTextoObs">520</property>
      <property name="AltoLinea">16</property>
      <property name="AlignHorizTitulos">2</property>
      <property name="AlignVertTitulos">2</property>
      <property name="AlignHorizTextos">1</property>
      <property name="AlignVertTextos">2</property>
      <property name="FirstRowColor">#c0c0c0</property>
      <property name="CellHorizAlignment">1</property>
      <property name="CellVertAlignment">1</property>
    </plugin>
)xml")
      .arg(QLatin1String(nombre))
      .arg(y)
      .arg(alto)
      .arg(tag);
}

// Positions count from the top left corner inside the margins, in millimetres. A4 less two margins
// of 10 leaves 190 by 277, so elements reach 190 across and the band's height of 276 fills a page
// with one pupil. The XML stays open at the end of this first literal: the band and the report are
// closed by the last one appended below.
QByteArray boletin() {
  QString x = QStringLiteral(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!-- Report card: one page per pupil, the school's heading, the pupil's data, the grades of the
     evaluations chosen, the subjects' observations, the grade chart beside the group's averages,
     the general observations and comments, and the absences of the period and of the year. -->
<report name="Boletín de calificaciones" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
  <font family="Arial" size="9"/>
  <dataset name="Alumnos" database="TAVAliasDB" table="ALUMNOS" tag="TNCGAAN"/>
  <band kind="detail" height="276">
    <field x="0" y="0" width="120" height="6" text="NOMBRE_CENTRO" size="12" bold="true"/>
    <field x="0" y="6" width="120" height="4.5" text="DIRECCION_CENTRO" size="8"/>
    <expression x="0" y="10.5" width="120" height="4.5" text="TRIM(DP_CENTRO) + ' ' + TRIM(CIUDAD_CENTRO) + ' (' + TRIM(PROVINCIA_CENTRO) + ')'" size="8"/>
    <expression x="0" y="15" width="120" height="4.5" text="'Tel. ' + TRIM(TELEFONO_CENTRO)" size="8"/>
    <rectangle x="125" y="0" width="65" height="19" penWidth="0" fill="#1f4e79"/>
    <label x="127" y="3" width="61" height="6" text="BOLETÍN DE" size="11" bold="true" color="#ffffff" align="center"/>
    <label x="127" y="9.5" width="61" height="6" text="CALIFICACIONES" size="11" bold="true" color="#ffffff" align="center"/>
    <rectangle x="0" y="23" width="190" height="17" penWidth="0.3"/>
    <label x="3" y="25" width="22" height="5" text="Alumno/a:" bold="true"/>
    <field x="25" y="25" width="110" height="5" text="NOMBRE_APELLIDOS_ALUMNO" size="10"/>
    <label x="138" y="25" width="20" height="5" text="Nº Exped.:" bold="true"/>
    <field x="158" y="25" width="30" height="5" text="EXPED"/>
    <label x="3" y="31" width="22" height="5" text="Curso:" bold="true"/>
    <expression x="25" y="31" width="60" height="5" text="TRIM(CURSO) + 'º ' + TRIM(NIVEL) + ' ' + TRIM(GRUPO)"/>
    <label x="88" y="31" width="20" height="5" text="Tutor/a:" bold="true"/>
    <field x="108" y="31" width="80" height="5" text="TUTOR" clip="true"/>
    <label x="3" y="35" width="22" height="5" text="Evaluación:" bold="true"/>
    <field x="25" y="35" width="80" height="5" text="NOM_ULT_EVAL"/>
)xml");
  // The blocks are stacked by hand with 3 mm between them: grades from 44 to 114, observations
  // from 117 to 155, chart title at 158 and chart from 163 to 208, then grids from 211 to 229 and
  // 232 to 250, and the absences box at 253. Making one taller means moving every block below it,
  // and the last element must still end within 276.
  x += rejilla("RejillaNotas", 1, 44, 70);
  x += rejilla("RejillaObservaciones", 2, 117, 38);
  x += QStringLiteral(
      R"xml(    <label x="0" y="158" width="190" height="5" text="Evolución de las calificaciones" bold="true"/>
    <chart x="0" y="163" width="190" height="45" name="GraficoNotas" barColor="#1f4e79"/>
)xml");
  x += rejilla("RejillaObsGenerales", 3, 211, 18);
  x += rejilla("RejillaComGenerales", 4, 232, 18);
  // This piece must stay last, since it closes the band and report elements opened in the first
  // literal.
  x += QStringLiteral(R"xml(    <rectangle x="0" y="253" width="110" height="16" penWidth="0.2"/>
    <label x="2" y="254" width="50" height="4" text="Faltas de asistencia" bold="true" size="8"/>
    <label x="52" y="254" width="28" height="4" text="Evaluación" size="8" align="right"/>
    <label x="80" y="254" width="28" height="4" text="Curso" size="8" align="right"/>
    <label x="2" y="258" width="50" height="4" text="Faltas (justificadas)" size="8"/>
    <expression x="52" y="258" width="28" height="4" text="TRIM(FALTAS) + ' (' + TRIM(FALTAS_JUSTIF) + ')'" size="8" align="right"/>
    <expression x="80" y="258" width="28" height="4" text="TRIM(FALTAS_TOT) + ' (' + TRIM(FALTAS_JUSTIF_TOT) + ')'" size="8" align="right"/>
    <label x="2" y="262" width="50" height="4" text="Retrasos" size="8"/>
    <field x="52" y="262" width="28" height="4" text="RETRASOS" size="8" align="right"/>
    <field x="80" y="262" width="28" height="4" text="RETRASOS_TOT" size="8" align="right"/>
    <expression x="120" y="254" width="70" height="4" text="TRIM(CIUDAD_CENTRO) + ', ' + TRIM(FEC_ULT_EVAL)" size="8" align="center"/>
    <line x="130" y="268" width="50" height="0" penWidth="0.2"/>
    <label x="130" y="269" width="50" height="4" text="El/La Tutor/a" size="8" align="center"/>
  </band>
</report>
)xml");
  // The bytes must be UTF-8 because the XML declaration says so; the labels hold accented letters
  // that another encoding would garble.
  return x.toUtf8();
}

// Address labels for the families: two columns of 105 × 50 mm on an A4 sheet without margins.
QByteArray etiquetasAlumnos() {
  // Two columns of 105 fill the 210 mm width of A4, and five rows of 50 take 250 of its 297 mm,
  // which gives ten labels a page. The IIF in the street line adds the comma only when there is a
  // house number, so an address without one does not end in a stray comma.
  return QStringLiteral(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!-- Address labels for the pupils' families: 2 x 5 labels of 105 x 50 mm, across then down. -->
<report name="Etiquetas de direcciones de las familias" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="0" top="0" right="0" bottom="0"/>
  <font family="Arial" size="10"/>
  <dataset name="Alumnos" database="TAVAliasDB" table="ALUMNOS" tag="TNCGAAN"/>
  <band kind="detail" height="50" columns="2" columnWidth="105" columnSpacing="0">
    <field x="8" y="8" width="90" height="4" text="NOMBRE_CENTRO" size="7" color="#555555" clip="true"/>
    <label x="8" y="16" width="90" height="5" text="A la familia de"/>
    <field x="8" y="21" width="90" height="5" text="NOMBRE_APELLIDOS_ALUMNO" bold="true" clip="true"/>
    <expression x="8" y="27" width="90" height="5" text="TRIM(TIPOVIA) + ' ' + TRIM(DIRECCION) + IIF(LEN(TRIM(NUM_VIA)) = 0, '', ', ' + TRIM(NUM_VIA))" clip="true"/>
    <expression x="8" y="32" width="90" height="5" text="TRIM(CP) + ' ' + TRIM(LOCALIDAD)" clip="true"/>
    <field x="8" y="37" width="90" height="5" text="PROVINCIA" clip="true"/>
    <expression x="70" y="43" width="28" height="4" text="TRIM(CURSO) + 'º ' + TRIM(NIVEL) + ' ' + TRIM(GRUPO)" size="7" align="right"/>
  </band>
</report>
)xml")
      .toUtf8();
}

// Labels for the teachers' envelopes, laid out as the families' labels.
QByteArray etiquetasProfesores() {
  // The school's name is written as Centro.NOMBRE because CENTRO and PROFESOR both have a field
  // NOMBRE; the plain NOMBRE below it is the teacher's. The tag on the second dataset gives the
  // name order.
  return QStringLiteral(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!-- Labels for the teachers: 2 x 5 labels of 105 x 50 mm, across then down, in name order. -->
<report name="Etiquetas del claustro" source="Profesores" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="0" top="0" right="0" bottom="0"/>
  <font family="Arial" size="10"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Profesores" database="TAVAliasDB" table="PROFESOR" tag="NOMBRE"/>
  <band kind="detail" height="50" columns="2" columnWidth="105" columnSpacing="0">
    <field x="8" y="8" width="90" height="4" text="Centro.NOMBRE" size="7" color="#555555" clip="true"/>
    <field x="8" y="18" width="90" height="5" text="NOMBRE" bold="true" clip="true"/>
    <expression x="8" y="24" width="90" height="5" text="TRIM(DIRECCIO1) + IIF(LEN(TRIM(NUM_VIA1)) = 0, '', ', ' + TRIM(NUM_VIA1))" clip="true"/>
    <expression x="8" y="29" width="90" height="5" text="TRIM(DPOSTAL1) + ' ' + TRIM(LOCALIDAD1)" clip="true"/>
    <field x="8" y="34" width="90" height="5" text="PROVINCIA1" clip="true"/>
    <field x="60" y="43" width="38" height="4" text="DEPARTAMEN" size="7" align="right" clip="true"/>
  </band>
</report>
)xml")
      .toUtf8();
}

void escribir(const QString& programa, const QString& nombre, const QByteArray& contenido) {
  QFile f(QDir(programa).filePath(nombre));
  // A short write counts as a failure too: write returns the bytes taken, or -1, and anything but
  // the full size throws. Truncate makes a second run replace the old model instead of leaving the
  // tail of a longer one.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenido) != contenido.size())
    throw core::IoError(QStringLiteral("No se puede escribir el modelo %1.").arg(f.fileName()));
}

}  // namespace

void EscribirInformesDemo(const QString& programa, const QString& datos) {
  // The extension of archivo repeats tipo, so the two must be changed together. The model is held
  // as a function, so its text is built only when its turn comes in the loop.
  const struct {
    const char* titulo;
    const char* archivo;
    const char* tipo;
    QByteArray (*modelo)();
  } modelos[] = {
      {"Boletín de calificaciones", "INF1001.TBN", "TBN", boletin},
      {"Etiquetas de direcciones de las familias", "INF1002.TEA", "TEA", etiquetasAlumnos},
      {"Etiquetas del claustro", "INF1003.TEP", "TEP", etiquetasProfesores},
  };
  std::unique_ptr<data::TableDataset> informes(
      data::TableDataset::openOn(nullptr, nullptr, datos, QStringLiteral("INFORMES")));
  // Rows are appended without looking for earlier ones. Running this twice on the same data folder
  // would overwrite the files but list each model twice in INFORMES.
  for (const auto& m : modelos) {
    escribir(programa, QLatin1String(m.archivo), m.modelo());
    informes->append();
    // The title goes through UTF-8 because it may hold accents, as in "Boletín"; file name and
    // type are plain ASCII, for which Latin-1 is enough.
    informes->field(QStringLiteral("TITULO"))->setValue(QString::fromUtf8(m.titulo));
    informes->field(QStringLiteral("ARCHIVO"))->setValue(QLatin1String(m.archivo));
    informes->field(QStringLiteral("TIPO"))->setValue(QLatin1String(m.tipo));
    informes->post();
  }
}

}  // namespace tav::demo
