/*
 * Builds the printable templates of the LOE evaluation records and their statistics sheets, as XML
 * paired with the report name. PlantillasActaLOE walks the kinds; ClaseDe turns each number into a
 * Clase, and Acta or Estadistica assembles the bands from it and hands them to templateXml. No
 * pupil data is read here: the bands hold fixed texts and expressions over the Cab, Acta and
 * Cuenta datasets, which the report evaluates when it prints. Repartir fixes the horizontal layout
 * once, so that the column headings and the rows below them share the same edges.
 */
#include "records/PlantillasActaLOE.h"

#include <QSet>
#include <array>
#include <vector>

#include "core/Text.h"
#include "records/DatosActa.h"
#include "records/TiposActa.h"
#include "report/Report.h"
#include "report/TemplateXml.h"

namespace tav::records {

namespace {

using report::Band;
using report::BandKind;
using report::Element;
using report::HAlign;
using report::Report;

using tav::core::u;

// A4 across, 8 mm margins: the body is 281 by 194 mm.
constexpr double kAncho = 281;
constexpr double kColumnasCeldas = 15;  // the work table has cells for record columns 1 to 15
constexpr double kNumero = 7, kNombre = 58;
// Firmas sets these places out five to a row and assumes four rows, and Estadistica gives each a
// line in a band of fixed height, so a larger number needs both layouts changed.
constexpr int kFirmas = 20;  // signature places the header table fills

// A record column that a list of subjects shares: what heads it and the work table's field
// telling which subject of the list the pupil took.
struct Compartida {
  int columna;
  const char* rotulo;
  const char* codigo;
};

// The same list stands in column 5 or 6 depending on the course and community, hence two
// constants.
constexpr Compartida kIdioma5{5, "Lengua extranjera", "CODLE"};
constexpr Compartida kIdioma6{6, "Lengua extranjera", "CODLE"};

// The columns of the lists as the builders place them for each kind (the record dialog's fixed
// columns; the seeded subject groups of the newer-law dialog give the same ones).
std::vector<Compartida> Compartidas(int tipo) {
  // Kinds from 200 up are Madrid's and those below are Cantabria's; ClaseDe draws the same border
  // for the community name.
  const bool madrid = tipo >= 200;
  const int curso = CursoEsoLOE(tipo);
  if (curso == 1 || curso == 2)
    return {kIdioma5, {9, "Religión / Atención educativa", "CODREL"}, {10, "Optativa", "CODOPT"}};
  // Only religion moves between the communities in this course: column 11 in Madrid, 10 in
  // Cantabria.
  if (curso == 3)
    return {kIdioma6,
            {madrid ? 11 : 10, "Religión / Atención educativa", "CODREL"},
            {12, "Optativa", "CODOPT"}};
  // Must come before the plain fourth-course case, which would otherwise take Madrid's records
  // too. The two differ in order: language is 5 and mathematics 6 here, and the other way round
  // below.
  if (curso == 4 && madrid)
    return {kIdioma5,
            {6, "Matemáticas A / B", "CODMATAB"},
            {7, "Materia de opción", "CODOPC1"},
            {8, "Materia de opción", "CODOPC2"},
            {9, "Materia de opción", "CODOPC3"},
            {10, "Religión / Atención educativa", "CODREL"},
            {11, "Optativa", "CODOPT"}};
  if (curso == 4)
    return {{5, "Matemáticas A / B", "CODMATAB"},
            kIdioma6,
            {7, "Optativa", "CODOPT"},
            {8, "Materia de opción", "CODOPC1"},
            {9, "Materia de opción", "CODOPC2"},
            {10, "Materia de opción", "CODOPC3"},
            {11, "Religión / Atención educativa", "CODREL"}};
  // Kinds outside the four ESO courses share no column, so all their subject headings come from
  // Cab.ASIG fields.
  return {};
}

// What one record of the family is.
struct Clase {
  int tipo = 0;
  int item = 0;  // of the kind lists: 0 to 18
  bool extraordinaria = false, pendientes = false, primaria = false, cualificacion = false;
  QString comunidad;
  std::vector<Compartida> compartidas;
};

// Kind 203 gives item 3, Madrid, extraordinary; kind 117 gives item 17, Cantabria, primary. The
// remaining flags come from the EsTipo functions.
Clase ClaseDe(int tipo) {
  Clase c;
  c.tipo = tipo;
  c.item = tipo % 100;
  c.primaria = c.item >= 16;
  c.cualificacion = EsTipoCualificacion(tipo);
  c.pendientes = EsTipoPendientes(tipo);
  // Odd items are extraordinary only below 16; from there on the numbers tell primary cycles
  // apart, so 17 must not count as one.
  c.extraordinaria = !c.primaria && c.item % 2 == 1;
  c.comunidad = tipo >= 200 ? u("Comunidad de Madrid") : u("Comunidad Autónoma de Cantabria");
  c.compartidas = Compartidas(tipo);
  return c;
}

// Indexed from 0: primary items 16 to 18 use the first three entries, and ESO courses 1 to 4 use
// all of them.
const std::array<const char*, 4> kOrdinal{"PRIMER", "SEGUNDO", "TERCER", "CUARTO"};

QString Convocatoria(const Clase& c) {
  return c.extraordinaria ? u("EXTRAORDINARIA") : u("ORDINARIA");
}

QString Titulo(const Clase& c) {
  if (c.primaria) return u("ACTA DE EVALUACIÓN FINAL DE CICLO");
  // Tested apart from the course because a pending record also has an ordinary or extraordinary
  // session, which its title names.
  if (c.pendientes) return u("ACTA DE EVALUACIÓN DE MATERIAS PENDIENTES - CONVOCATORIA ") +
                           Convocatoria(c);
  return u("ACTA DE EVALUACIÓN FINAL - CONVOCATORIA ") + Convocatoria(c);
}

QString Subtitulo(const Clase& c) {
  if (c.primaria)
    return u("%1 CICLO DE EDUCACIÓN PRIMARIA").arg(u(kOrdinal[std::size_t(c.item - 16)]));
  // Has to return before the ordinal is looked up: the index below is curso - 1 cast to an
  // unsigned type, so it needs a course from 1 to 4.
  if (c.cualificacion) return u("PROGRAMA DE CUALIFICACIÓN PROFESIONAL INICIAL");
  const int curso = CursoEsoLOE(c.tipo);
  return u("%1 CURSO DE EDUCACIÓN SECUNDARIA OBLIGATORIA").arg(u(kOrdinal[std::size_t(curso - 1)]));
}

// Elements.
Element Texto(Element e, double puntos, bool negrita = false, HAlign alinea = HAlign::Left) {
  e.font.size = puntos;
  e.font.bold = negrita;
  e.align = alinea;
  // Names and subjects vary in length; clipping keeps a long one inside its own rectangle instead
  // of running over the next cell.
  e.clip = true;
  return e;
}
Element Rotulo(const QString& t, double x, double y, double w, double h, double puntos,
               bool negrita = false, HAlign alinea = HAlign::Left) {
  return Texto(Element::label(t, {x, y, w, h}), puntos, negrita, alinea);
}
// Takes a report expression, not a text: fixed words inside it need their own single quotes, as in
// 'Fdo.: ' + TRIM(Cab.TUTOR).
Element Valor(const QString& expresion, double x, double y, double w, double h, double puntos,
              bool negrita = false, HAlign alinea = HAlign::Left) {
  return Texto(Element::expression(expresion, {x, y, w, h}), puntos, negrita, alinea);
}
Element Caja(double x, double y, double w, double h) {
  return Element::rectangle({x, y, w, h}, 0.2);
}

// A grade cell as printed: the text before the "-" and the one after it ("SU 5"); ":::" (the
// pupil does not take the subject) as a dash; "Exe" and "Cnv", which fill both cells, once; the
// grade of the fifth kind after it in brackets.
QString Nota(const QString& evaluacion, int columna) {
  // For evaluation O and column 3 the three fields are OA3, OB3 and OC3.
  const QString a = QStringLiteral("TRIM(Acta.%1A%2)").arg(evaluacion).arg(columna);
  const QString b = QStringLiteral("TRIM(Acta.%1B%2)").arg(evaluacion).arg(columna);
  const QString c = QStringLiteral("TRIM(Acta.%1C%2)").arg(evaluacion).arg(columna);
  // "SU" and "5" differ and give "SU 5"; "Exe" in both gives one "Exe"; two empty cells are equal
  // and give nothing. The inner TRIM drops the space left when the second cell is empty. The
  // bracketed part belongs to the outer IIF's last argument, so a dash never carries it.
  return QStringLiteral("IIF(%1 = ':::', '-', IIF(%2 = %1, %1, TRIM(%1 + ' ' + %2)) + "
                        "IIF(%3 = '', '', ' (' + %3 + ')'))")
      .arg(a, b, c);
}

// The columns after the subjects: caption, field, width.
struct Final {
  const char* rotulo;
  const char* campo;
  double ancho;
};

// Columnas and Detalle both walk this list in order, and Repartir adds up its widths, so a column
// added here appears in heading and rows and narrows the subject columns by itself.
std::vector<Final> Finales(const Clase& c) {
  // Comes first because a pending record can be extraordinary as well; it then prints a single
  // count, taken from the field of its own session.
  if (c.pendientes)
    return {{c.extraordinaria ? "Susp. extr." : "Susp.", c.extraordinaria ? "MNSSEP" : "MNSJUN",
             12}};
  if (c.primaria) return {{"Prom.", "PROMO", 14}};
  if (c.extraordinaria)
    return {{"Prom.", "PROMO", 12}, {"Susp. ord.", "MNSJUN", 10}, {"Susp. extr.", "MNSSEP", 10}};
  return {{"Prom.", "PROMO", 12}, {"Susp.", "MNSJUN", 10}, {"Pend.", "NMP", 10}};
}

// Where each part of a row starts.
struct Reparto {
  double curso = 0;   // pending records: the pupil's course and group
  double primera = 0;  // the first subject column
  double celda = 0;    // width of a subject column
  double finales = 0;  // the first column after the subjects
};

// Subject columns get what the fixed ones leave. An ordinary ESO record has 281 - 65 - 32 = 184 mm
// for 15 columns, about 12.3 each; a pending one has 281 - 77 - 12 = 192 mm, 12.8 each.
Reparto Repartir(const Clase& c) {
  Reparto r;
  double ocupado = kNumero + kNombre;
  if (c.pendientes) {
    r.curso = ocupado;
    // The same 12 mm are written out again where Columnas and Detalle draw this column; all three
    // must agree.
    ocupado += 12;
  }
  r.primera = ocupado;
  double finales = 0;
  for (const Final& f : Finales(c)) finales += f.ancho;
  r.celda = (kAncho - ocupado - finales) / kColumnasCeldas;
  r.finales = r.primera + r.celda * kColumnasCeldas;
  return r;
}

// Returns null for a column with a subject of its own. The pointer refers into c.compartidas, so
// it is good only while that Clase lives unchanged.
const Compartida* CompartidaDe(const Clase& c, int columna) {
  for (const Compartida& x : c.compartidas)
    if (x.columna == columna) return &x;
  return nullptr;
}

// School, title, class: the head of every page.
Band Cabecera(const Clase& c, const QString& titulo) {
  // Heights are in millimetres, and the closing rule at 28 has to stay within the 29 of the band.
  Band b(BandKind::PageHeader, 29);
  b.add(Valor(u("TRIM(Cab.CENTRO)"), 0, 0, 170, 5, 10, true));
  b.add(Valor(u("'Código de centro: ' + TRIM(Cab.CODCEN)"), 170, 0, kAncho - 170, 5, 9, false,
              HAlign::Right));
  b.add(Valor(u("TRIM(Cab.DIRECCION) + '   ' + TRIM(Cab.CP) + ' ' + TRIM(Cab.LOCALIDAD)"), 0, 5,
              170, 4, 8));
  b.add(Rotulo(c.comunidad, 170, 5, kAncho - 170, 4, 8, false, HAlign::Right));
  b.add(Rotulo(titulo, 0, 10, kAncho, 6, 12, true, HAlign::Center));
  b.add(Rotulo(Subtitulo(c), 0, 16, kAncho, 5, 10, true, HAlign::Center));
  b.add(Valor(u("'Curso académico: ' + TRIM(Cab.ANOACAD) + '        Grupo: ' + TRIM(Cab.GRUPO) "
                "+ '        Tutor/a: ' + TRIM(Cab.TUTOR)"),
              0, 22, kAncho, 5, 9, false, HAlign::Center));
  b.add(Element::line({0, 28, kAncho, 0}, 0.4));
  return b;
}

Band PiePagina() {
  Band b(BandKind::PageFooter, 5);
  b.add(Valor(u("'Página ' + ALLTRIM(STR(PAGENUMBER)) + ' de ' + ALLTRIM(STR(PAGECOUNT))"), 0, 1,
              kAncho, 4, 7, false, HAlign::Right));
  return b;
}

Band Columnas(const Clase& c, const Reparto& r) {
  constexpr double alto = 16;
  Band b(BandKind::ColumnHeader, alto);
  // Draws the box and then the text over it. The text's rectangle is replaced with one inset by
  // half a millimetre on each side, which is why the calls below pass zeros for position and size.
  const auto columna = [&](const Element& texto, double x, double w) {
    b.add(Caja(x, 0, w, alto));
    Element e = texto;
    e.rect = QRectF(x + 0.5, 0.5, w - 1, alto - 1);
    e.wordWrap = true;
    b.add(e);
  };
  columna(Rotulo(u("Nº"), 0, 0, 0, 0, 7, true, HAlign::Center), 0, kNumero);
  columna(Rotulo(u("Apellidos y nombre"), 0, 0, 0, 0, 7, true), kNumero, kNombre);
  if (c.pendientes)
    columna(Rotulo(u("Curso y grupo"), 0, 0, 0, 0, 6, true, HAlign::Center), r.curso, 12);
  for (int n = 1; n <= int(kColumnasCeldas); ++n) {
    const double x = r.primera + (n - 1) * r.celda;
    // A shared column is headed by the name of its list, since pupils in the same record may take
    // different subjects there; the others print the subject held in the header table.
    if (const Compartida* s = CompartidaDe(c, n))
      columna(Rotulo(u(s->rotulo), 0, 0, 0, 0, 6, true, HAlign::Center), x, r.celda);
    else
      columna(Valor(QStringLiteral("TRIM(Cab.ASIG%1)").arg(n), 0, 0, 0, 0, 6, true,
                    HAlign::Center),
              x, r.celda);
  }
  double x = r.finales;
  for (const Final& f : Finales(c)) {
    columna(Rotulo(u(f.rotulo), 0, 0, 0, 0, 6, true, HAlign::Center), x, f.ancho);
    x += f.ancho;
  }
  return b;
}

Band Detalle(const Clase& c, const Reparto& r) {
  // The extraordinary records print the ordinary grade above the extraordinary one.
  const double alto = c.extraordinaria ? 10 : 7;
  // Two grades need the taller row. The lowest text, the extraordinary grade of a shared column,
  // ends at 2.6 + 3.5 + 3.6 = 9.7 of 10 mm; an ordinary one ends at 6.6 of 7.
  Band b(BandKind::Detail, alto);
  b.add(Caja(0, 0, kNumero, alto));
  b.add(Valor(u("Acta.N"), 0, 1, kNumero, 4, 7, false, HAlign::Center));
  b.add(Caja(kNumero, 0, kNombre, alto));
  b.add(Valor(u("TRIM(Acta.NOMBRE)"), kNumero + 1, 1, kNombre - 2, 4, 7));
  if (c.pendientes) {
    b.add(Caja(r.curso, 0, 12, alto));
    b.add(Valor(u("TRIM(Acta.CURGRU)"), r.curso, 1, 12, 4, 7, false, HAlign::Center));
  }
  for (int n = 1; n <= int(kColumnasCeldas); ++n) {
    const double x = r.primera + (n - 1) * r.celda;
    b.add(Caja(x, 0, r.celda, alto));
    const Compartida* s = CompartidaDe(c, n);
    // The heading names only the list, so the cell itself carries the code of the subject this
    // pupil took, in small type above the grade.
    if (s)
      b.add(Valor(QStringLiteral("TRIM(Acta.%1)").arg(QLatin1String(s->codigo)), x + 0.5, 0.2,
                  r.celda - 1, 2.5, 5));
    // Moves the grade below that code; without one it starts near the top.
    const double y = s ? 2.6 : 1;
    if (c.extraordinaria) {
      b.add(Valor(Nota(u("O"), n), x, y, r.celda, 3.4, 6, false, HAlign::Center));
      b.add(Valor(Nota(u("E"), n), x, y + 3.5, r.celda, 3.6, 7, true, HAlign::Center));
    } else {
      b.add(Valor(Nota(u("O"), n), x, y, r.celda, 4, 7, false, HAlign::Center));
    }
  }
  double x = r.finales;
  for (const Final& f : Finales(c)) {
    b.add(Caja(x, 0, f.ancho, alto));
    b.add(Valor(QStringLiteral("TRIM(Acta.%1)").arg(QLatin1String(f.campo)), x, 1, f.ancho, 4, 7,
                false, HAlign::Center));
    x += f.ancho;
  }
  return b;
}

// The teachers' signatures (on an extraordinary record, of those who gave an extraordinary
// grade), the tutor's and the director's.
Band Firmas(const Clase& c) {
  // The signature grid runs from 11 to 55 mm, the date line stands at 57 and the last names end at
  // 78, so 80 leaves little room for more.
  Band b(BandKind::Summary, 80);
  b.add(Valor(u("'Número de alumnos/as: ' + ALLTRIM(STR(COUNT()))"), 0, 1, 60, 4, 8, true));
  b.add(Rotulo(u("-: no cursa la materia.   Exe: exento/a.   Cnv: convalidada.   "
                 "NP: no presentado/a.   Entre paréntesis, la calificación complementaria."),
               62, 1, kAncho - 62, 4, 7));
  if (c.extraordinaria)
    b.add(Rotulo(u("En cada casilla, arriba la calificación de la convocatoria ordinaria y "
                   "debajo la de la extraordinaria."),
                 62, 5, kAncho - 62, 4, 7));
  constexpr int porFila = 5;
  constexpr double ancho = kAncho / porFila, alto = 11, arriba = 11;
  for (int f = 1; f <= kFirmas; ++f) {
    // Places fill row by row, from left to right: place 7 is the second of the second row, at x
    // 56.2 and y 22. The integer division in y is what picks the row.
    const double x = ((f - 1) % porFila) * ancho;
    const double y = arriba + ((f - 1) / porFila) * alto;
    // Becomes the condition inside both expressions below: extraordinary records show a place only
    // when its FIRMA field is 1, while TRUE lets the others use the same expressions unchanged.
    const QString si = c.extraordinaria ? QStringLiteral("Cab.FIRMA%1 = 1").arg(f) : u("TRUE");
    b.add(Valor(QStringLiteral("IIF(%1, TRIM(Cab.ASIGFE%2), '')").arg(si).arg(f), x, y,
                ancho - 2, 3.5, 6, true));
    // The check for an empty subject keeps a bare "Fdo.: " from being printed in unused places.
    // Both %2 marks take the place number from a single arg call.
    b.add(Valor(QStringLiteral("IIF(%1 AND TRIM(Cab.ASIGFE%2) <> '', 'Fdo.: ' + "
                               "TRIM(Cab.PROF%2), '')")
                    .arg(si)
                    .arg(f),
                x, y + 6, ancho - 2, 3.5, 6));
  }
  const double pie = arriba + 4 * alto + 2;
  b.add(Valor(u("'En ' + TRIM(Cab.LOCALIDAD) + ', a ______ de ____________________ de ______'"),
              0, pie, kAncho, 4, 8));
  b.add(Rotulo(u("EL/LA TUTOR/A"), 20, pie + 6, 100, 4, 8, true, HAlign::Center));
  b.add(Rotulo(u("Vº Bº EL/LA DIRECTOR/A"), 160, pie + 6, 100, 4, 8, true, HAlign::Center));
  b.add(Valor(u("'Fdo.: ' + TRIM(Cab.TUTOR)"), 20, pie + 17, 100, 4, 8, false, HAlign::Center));
  b.add(Valor(u("'Fdo.: ' + TRIM(Cab.DIRECTOR)"), 160, pie + 17, 100, 4, 8, false,
              HAlign::Center));
  return b;
}

// The row source is passed by its alias and also decides the second dataset: "Acta" binds
// TEMPACTA, and any other name binds Cuenta to TEMPACTAC. Expressions must use these aliases, not
// the table names.
Report Informe(const QString& nombre, const QString& fuente) {
  Report r;
  r.name = nombre;
  r.page.paper = report::PaperSize::A4;
  r.page.orientation = report::Orientation::Landscape;
  r.page.margins = {8, 8, 8, 8};
  r.font.size = 8;
  r.source = fuente;
  // Lets the heading and the signature block come out even when the table has no rows.
  r.printIfEmpty = true;
  const auto tabla = [&](const char* alias, const char* nombreTabla) {
    report::DatasetDef d;
    d.name = u(alias);
    d.database = QStringLiteral("TavTerminal");
    d.table = u(nombreTabla);
    r.datasets.push_back(d);
  };
  tabla("Cab", "TEMPACTAB");
  tabla(fuente == QLatin1String("Acta") ? "Acta" : "Cuenta",
        fuente == QLatin1String("Acta") ? "TEMPACTA" : "TEMPACTAC");
  return r;
}

QByteArray Acta(const QString& nombre, const Clase& c) {
  Report r = Informe(nombre, u("Acta"));
  // Computed once and given to both bands, so the boxes of the heading line up with those of the
  // rows.
  const Reparto reparto = Repartir(c);
  r.pageHeader = Cabecera(c, Titulo(c));
  r.columnHeader = Columnas(c, reparto);
  r.detail = Detalle(c, reparto);
  r.summary = Firmas(c);
  r.pageFooter = PiePagina();
  return report::templateXml(r);
}

// The counts of an extraordinary ESO record: pupils and promotion, then the grades of each
// subject by signature place in both evaluations.
QByteArray Estadistica(const QString& nombre, const Clase& c) {
  Report r = Informe(nombre, u("Cuenta"));
  r.pageHeader = Cabecera(c, u("ESTADÍSTICA DE RESULTADOS - CONVOCATORIA EXTRAORDINARIA"));
  r.pageFooter = PiePagina();
  // The whole sheet is laid out in one Detail band. With the 29 mm head and 5 mm foot it takes 184
  // of the 194 mm available, so it stays on one page.
  Band b(BandKind::Detail, 150);
  const std::array<std::pair<const char*, const char*>, 8> promocion{{
      {"Alumnos/as evaluados/as", "MATRIC"},
      {"Promocionan", "PROM"},
      {"Promocionan con calificación complementaria", "PROMCONM"},
      {"No promocionan", "NOPROM"},
      {"Promocionan con una materia no superada", "PROM1"},
      {"Promocionan con dos materias no superadas", "PROM2"},
      {"Promocionan con tres materias no superadas", "PROM3"},
      {"Promocionan con cuatro o más materias no superadas", "PROM4"},
  }};
  // Pairs run across two columns: entry 5 goes to x 140, y 11. The fourth and last line ends at 20
  // mm, clear of the captions at 26.
  for (std::size_t i = 0; i < promocion.size(); ++i) {
    const double x = (i % 2) * 140, y = 1 + double(i / 2) * 5;
    b.add(Rotulo(u(promocion[i].first), x, y, 110, 4, 8));
    b.add(Valor(u("Cuenta.") + u(promocion[i].second), x + 110, y, 20, 4, 8, true,
                HAlign::Right));
  }
  // The subject and twelve count columns take 81 + 12 * 16.6 = 280.2 of the 281 mm, and the
  // twentieth line ends at 138.8 of the band's 150.
  constexpr double arriba = 31, fila = 5.2, materia = 81, ancho = 16.6;
  const std::array<const char*, 6> notas{"NP", "IN", "SF", "BI", "NT", "SB"};
  // Paired by position with notas: each letter is the part of the field name that holds the count
  // of that grade, so both arrays must keep the same order.
  const std::array<const char*, 6> letras{"A", "B", "C", "D", "E", "F"};
  b.add(Rotulo(u("Materia"), 0, arriba, materia, 4, 8, true));
  b.add(Rotulo(u("Convocatoria ordinaria"), materia, arriba - 5, 6 * ancho, 4, 8, true,
               HAlign::Center));
  b.add(Rotulo(u("Convocatoria extraordinaria"), materia + 6 * ancho, arriba - 5, 6 * ancho, 4,
               8, true, HAlign::Center));
  for (int k = 0; k < 12; ++k)
    b.add(Rotulo(u(notas[std::size_t(k % 6)]), materia + k * ancho, arriba, ancho, 4, 8, true,
                 HAlign::Center));
  b.add(Element::line({0, arriba + 4.5, materia + 12 * ancho, 0}, 0.3));
  // The place number ties a subject's name in Cab to its counts in Cuenta, so both must be
  // numbered alike.
  for (int f = 1; f <= kFirmas; ++f) {
    const double y = arriba + 5 + (f - 1) * fila;
    b.add(Valor(QStringLiteral("TRIM(Cab.ASIGFE%1)").arg(f), 0, y, materia - 1, 4, 7));
    // The first six columns read the ordinary counts and the last six the extraordinary ones: for
    // place 3, k = 8 reads Cuenta.EC3, under the second SF.
    for (int k = 0; k < 12; ++k)
      b.add(Valor(QStringLiteral("Cuenta.%1%2%3")
                      .arg(k < 6 ? QLatin1Char('O') : QLatin1Char('E'))
                      .arg(QLatin1String(letras[std::size_t(k % 6)]))
                      .arg(f),
                  materia + k * ancho, y, ancho, 4, 7, false, HAlign::Center));
  }
  r.detail = b;
  return report::templateXml(r);
}

}  // namespace

// Several kinds may name the same report; the first one met, with the 100s before the 200s,
// supplies the Clase it is built from, and later ones are skipped.
QList<PlantillaActa> PlantillasActaLOE() {
  QList<PlantillaActa> out;
  // Holds the names of records and statistics alike, so no name appears twice in the result.
  QSet<QString> hechas;
  for (int base : {100, 200})
    for (int item = 0; item <= 18; ++item) {
      const int tipo = base + item;
      const Clase c = ClaseDe(tipo);
      const QString informe = InformeLOE(tipo);
      if (!informe.isEmpty() && !hechas.contains(informe)) {
        hechas.insert(informe);
        out << PlantillaActa{informe, Acta(informe, c)};
      }
      const QString estadistica = EstadisticaLOE(tipo);
      // An empty name means the kind has no statistics sheet. This test is separate from the
      // record's, so a kind whose record was already built can still add its sheet.
      if (!estadistica.isEmpty() && !hechas.contains(estadistica)) {
        hechas.insert(estadistica);
        out << PlantillaActa{estadistica, Estadistica(estadistica, c)};
      }
    }
  return out;
}

}  // namespace tav::records
