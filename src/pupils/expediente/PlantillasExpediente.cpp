/*
 * Turns the page tables of PaginasExpediente into report templates in XML, one per distinct
 * template name. Each of the two public functions walks variant, page and stage, keeps the first
 * page found for a name and passes its elements to pagina. That function collects the drawing
 * elements in an Xml object, heading first, then wraps them in one detail band behind the dataset
 * declarations. Positions are millimetres from the top left of the printable area, and a running y
 * carries the layout down the page.
 */
#include "pupils/expediente/PlantillasExpediente.h"

#include <QSet>
#include <QStringList>
#include <QtMath>

namespace tav::pupils {

namespace {

using Tipo = ElementoPagina::Tipo;
using E = EtapaExpediente;
using V = VarianteExpediente;

constexpr double kAncho = 180;   // A4 less 15 mm each side
// The detail band is made 5 mm taller than this, 273 mm, which is what A4 leaves between two
// margins of 12 mm (297 - 24).
constexpr double kFondo = 268;   // the room of the single page
constexpr double kLinea = 4.5;

// Makes a text fit for a double-quoted XML attribute. The line break is replaced after the
// escaping, otherwise its ampersand would be escaped too; a raw line break would reach the reader
// as a space, since XML normalises attribute values. Single quotes pass unchanged, so the string
// literals inside the expressions stay readable.
QString attr(const QString& s) {
  QString r = s.toHtmlEscaped();
  r.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
  return r;
}
// Writes a measure with one decimal and a point, whatever the system's locale, so 59.04 becomes
// "59.0".
QString n(double v) { return QString::number(v, 'f', 1); }

// One template written element by element.
class Xml {
 public:
  // Grows with each call, in drawing order; pagina puts it inside the band once the page is laid
  // out.
  QString cuerpo;
  void elemento(const char* tipo, double x, double y, double w, double h, const QString& texto,
                const QString& extra = {}) {
    // The seven values go in through one call to arg, so a "%1" inside a caption is not taken for
    // a placeholder. The text is escaped here, but extra is copied as it comes and must already be
    // valid attributes.
    cuerpo += QStringLiteral("    <%1 x=\"%2\" y=\"%3\" width=\"%4\" height=\"%5\" text=\"%6\"%7/>\n")
                  .arg(QLatin1String(tipo), n(x), n(y), n(w), n(h), attr(texto),
                       extra.isEmpty() ? QString() : QLatin1Char(' ') + extra);
  }
  void etiqueta(double x, double y, double w, double h, const QString& t, const QString& e = {}) {
    elemento("label", x, y, w, h, t, QStringLiteral("wordWrap=\"true\" ") + e);
  }
  void linea(double y) {
    cuerpo += QStringLiteral("    <line x=\"0\" y=\"%1\" width=\"%2\" height=\"0\" penWidth=\"0.3\"/>\n")
                  .arg(n(y), n(kAncho));
  }
};

QByteArray informe(const QString& nombre, const QString& fuente, const QString& datasets,
                   const QString& bandas) {
  // The placeholders are filled in the opening text before datasets and bands are joined to it, so
  // percent signs in captions are left alone. The conversion to UTF-8 has to match the encoding
  // the first line declares.
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<report name=\"%1\" source=\"%2\" printIfEmpty=\"true\">\n"
                         "  <page paper=\"A4\" orientation=\"portrait\" left=\"15\" top=\"12\" "
                         "right=\"15\" bottom=\"12\"/>\n"
                         "  <font family=\"Arial\" size=\"9\"/>\n")
              .arg(attr(nombre), fuente) +
          datasets + bandas + QStringLiteral("</report>\n"))
      .toUtf8();
}

// Lines a text takes in a width at the report's size (an average letter of 1.75 mm).
int lineas(const QString& t, double ancho) {
  // An estimate, not a measurement: 100 characters in 60 mm give 175 / 60 = 2.9, hence 3 lines. An
  // empty text still counts as one, so that an element has height.
  return qMax(1, qCeil(t.size() * 1.75 / ancho));
}

// The pupil's name as the pages print it (TempAlum leaves the stored keys empty).
const QString kNombreAlumno = QStringLiteral(
    "ALLTRIM(Alumno.NOMBRE) + ' ' + ALLTRIM(Alumno.APELLIDO1) + ' ' + ALLTRIM(Alumno.APELLIDO2)");

// The value of a field of a page as an element: the pupil's own come from TempAlum.
void valor(Xml& x, const QString& tabla, const QString& campo, double px, double y, double w,
           double h, const QString& extra = {}) {
  // These two names do not exist in the page's table: the full name is composed by an expression,
  // and the identification is read from TempAlum under another field name. The rest is qualified
  // with the alias given in tabla.
  if (campo == QLatin1String("ALUMNOS.AAN"))
    x.elemento("expression", px, y, w, h, kNombreAlumno, extra);
  else if (campo == QLatin1String("ALUMNOS.ALFA5"))
    x.elemento("field", px, y, w, h, QStringLiteral("Alumno.N_IDENT_OF"), extra);
  else
    x.elemento("field", px, y, w, h, tabla + QLatin1Char('.') + campo, extra);
}

// The heading every record-book and history page starts with; returns where the page goes on.
double cabecera(Xml& x, const QString& titulo, bool identificacion) {
  x.elemento("field", 0, 0, kAncho, 6, QStringLiteral("Centro.NOMBRE"),
             QStringLiteral("size=\"12\" bold=\"true\" align=\"center\""));
  x.etiqueta(0, 8, kAncho, 6, titulo, QStringLiteral("size=\"12\" bold=\"true\" align=\"center\""));
  // Builds a report expression, not the final text: the quoted parts are literals and the pupil's
  // data are joined when the report runs. The identification is added only on request, because not
  // every variant has it in TempAlum.
  QString id = QStringLiteral("'Alumno/a: ' + ") + kNombreAlumno +
               QStringLiteral(" + '     Nº de expediente: ' + ALLTRIM(Alumno.EXPED)");
  if (identificacion)
    id += QStringLiteral(" + '     Nº Identificación: ' + ALLTRIM(Alumno.N_IDENT_OF)");
  x.elemento("expression", 0, 15.5, kAncho, 5, id, QStringLiteral("size=\"9\" bold=\"true\""));
  x.linea(21.5);
  // Leaves 2.5 mm below the rule drawn at 21.5.
  return 24;
}

// The lines of a page laid out from the top down, as the form shows them.
void cuerpoPagina(Xml& x, const QString& tabla, const QList<ElementoPagina>& elementos, double y) {
  // Every case draws at the current y and then moves it past what it drew plus a small gap; a new
  // kind of element must do the same or the next one will overlap it.
  for (const ElementoPagina& el : elementos) {
    if (y > kFondo) break;  // what does not fit is left to the page's next print
    switch (el.tipo) {
      case Tipo::Titulo: {
        const double h = kLinea * lineas(el.texto, kAncho);
        x.etiqueta(0, y, kAncho, h, el.texto, QStringLiteral("bold=\"true\""));
        y += h + 1;
        break;
      }
      case Tipo::Linea: {
        // A caption of more than 40 characters takes the full width and its fields go on the row
        // below, from 10 mm; a shorter one keeps 60 mm and shares the row with its fields, which
        // start at 62.
        const double ancho = el.texto.size() > 40 ? kAncho : 60;
        const double h = kLinea * lineas(el.texto, ancho);
        x.etiqueta(0, y, ancho, h, el.texto);
        if (ancho == kAncho) y += h;
        const double desde = ancho == kAncho ? 10 : 62;
        // The fields share what is left equally: two beside a short caption get (180 - 62) / 2 =
        // 59 mm each, drawn 57 wide to leave a gap.
        const double w = (kAncho - desde) / el.campos.size();
        for (int i = 0; i < el.campos.size(); ++i)
          valor(x, tabla, el.campos[i], desde + i * w, y, w - 2, kLinea,
                QStringLiteral("frame=\"bottom\""));
        // Under a long caption y has already moved past the text, so only the row of fields
        // remains. Beside a short one the taller of the two counts: 40 characters need two lines,
        // 9 mm, and y advances 10.5.
        y += qMax(ancho == kAncho ? kLinea : h, kLinea) + 1.5;
        break;
      }
      case Tipo::Memo: {
        const double h = kLinea * lineas(el.texto, kAncho);
        x.etiqueta(0, y, kAncho, h, el.texto, QStringLiteral("bold=\"true\""));
        y += h;
        // The box has a fixed height of 13 mm and clips longer text, so the positions below do not
        // depend on the data.
        valor(x, tabla, el.campos.value(0), 2, y, kAncho - 2, 13,
              QStringLiteral("wordWrap=\"true\" clip=\"true\" frame=\"top bottom left right\" "
                             "frameWidth=\"0.2\""));
        y += 15;
        break;
      }
      case Tipo::Marca: {
        // The text starts 14 mm in, to the right of the 10 mm box, so its lines are reckoned on
        // the remaining 166 mm.
        const double h = kLinea * lineas(el.texto, kAncho - 14);
        valor(x, tabla, el.campos.value(0), 0, y, 10, kLinea,
              QStringLiteral("bold=\"true\" frame=\"top bottom left right\" align=\"center\""));
        x.etiqueta(14, y, kAncho - 14, h, el.texto);
        y += h + 1.5;
        break;
      }
      case Tipo::Rejilla: {
        x.etiqueta(0, y, kAncho, kLinea, el.texto, QStringLiteral("bold=\"true\""));
        y += kLinea + 0.5;
        // Columns divide the page evenly, whatever their contents: four of them are 45 mm each.
        const double w = kAncho / el.columnas.size();
        int filas = 0;
        for (int c = 0; c < el.columnas.size(); ++c) {
          x.etiqueta(c * w, y, w, kLinea, el.columnas[c].titulo,
                     QStringLiteral("size=\"7\" bold=\"true\" frame=\"top bottom left right\""));
          // Columns may have different numbers of rows, so the tallest one decides where the page
          // goes on. Three rows plus the heading row take 4 * 4.5 + 2 = 20 mm.
          filas = qMax(filas, int(el.columnas[c].campos.size()));
          for (int r = 0; r < el.columnas[c].campos.size(); ++r)
            valor(x, tabla, el.columnas[c].campos[r], c * w, y + kLinea * (r + 1), w, kLinea,
                  QStringLiteral("size=\"7\" clip=\"true\" frame=\"top bottom left right\" "
                                 "frameWidth=\"0.2\""));
        }
        y += kLinea * (filas + 1) + 2;
        break;
      }
      case Tipo::Coletilla: {
        const double h = kLinea * lineas(el.texto, kAncho - 14);
        // The tick is not stored as a logical value: the box shows an X when OTRO2, trimmed,
        // equals this element's valor, so boxes with different values exclude one another.
        x.elemento("expression", 0, y, 10, kLinea,
                   QStringLiteral("IIF(ALLTRIM(%1.OTRO2) = '%2', 'X', '')").arg(tabla, el.valor),
                   QStringLiteral("bold=\"true\" frame=\"top bottom left right\" align=\"center\""));
        x.etiqueta(14, y, kAncho - 14, h, el.texto);
        y += h + 1.5;
        break;
      }
      // A button has no place on paper; PlantillasHistorial uses it to cut the page into stretches
      // and does not pass it on.
      case Tipo::Imprimir:
        break;
    }
  }
}

QString datasetsFicha(const QString& tabla, const QString& alias, const QString& clave) {
  // The page's table hangs from Alumno as a detail, joining the pupil's EXPED to the key field in
  // clave, which also names the index. The elements refer to the table by its alias, so alias must
  // be the same one cuerpoPagina receives.
  return QStringLiteral(
             "  <dataset name=\"Centro\" database=\"TAVAliasDB\" table=\"CENTRO\"/>\n"
             "  <dataset name=\"Alumno\" database=\"TavTerminal\" table=\"TempAlum\" "
             "tag=\"EXPED\"/>\n"
             "  <dataset name=\"%2\" database=\"TAVAliasDB\" table=\"%1\" tag=\"%3\" "
             "master=\"Alumno\" masterFields=\"EXPED\" detailFields=\"%3\"/>\n")
      .arg(tabla, alias, clave);
}

QByteArray pagina(const QString& nombre, const QString& titulo, const QString& tabla,
                  const QString& alias, const QString& clave, bool identificacion,
                  const QList<ElementoPagina>& elementos) {
  Xml x;
  // The heading is an argument of this call, so it is written to x before the body starts, and its
  // return value is the body's first y.
  cuerpoPagina(x, alias, elementos, cabecera(x, titulo, identificacion));
  return informe(nombre, QStringLiteral("Alumno"), datasetsFicha(tabla, alias, clave),
                 QStringLiteral("  <band kind=\"detail\" height=\"%1\">\n").arg(n(kFondo + 5)) +
                     x.cuerpo + QStringLiteral("  </band>\n"));
}

}  // namespace

QList<PlantillaGenerada> PlantillasFichasExpediente() {
  QList<PlantillaGenerada> r;
  QSet<QString> hechas;
  for (V v : {V::Generica, V::Cantabria, V::Madrid})
    for (int p = 1; p <= Variante(v).paginas; ++p)
      for (E e : {E::ESO, E::Primaria, E::Otra}) {
        const Pagina& elementos = PaginaExpediente(v, e, p);
        const QString nombre = BotonPaginaExpediente(v, p).Plantilla(e);
        // Variants and stages can share a template name. The first one met supplies both the
        // elements and the identification setting, so the order of the three loops decides which
        // page is written.
        if (elementos.isEmpty() || nombre.isEmpty() || hechas.contains(nombre)) continue;
        hechas.insert(nombre);
        r << PlantillaGenerada{
            nombre, pagina(nombre,
                           QStringLiteral("EXPEDIENTE ACADÉMICO DEL ALUMNO/A - Página %1").arg(p),
                           QStringLiteral("ALUEXPED"), QStringLiteral("Exped"),
                           QStringLiteral("EXPED"), Variante(v).identificacion, elementos)};
      }
  return r;
}

QList<PlantillaGenerada> PlantillasHistorial() {
  QList<PlantillaGenerada> r;
  QSet<QString> hechas;
  // Adds a template unless its name is empty or already used; as in the record-book pages, the
  // first one wins.
  auto anade = [&](const QString& nombre, const QList<ElementoPagina>& elementos) {
    if (nombre.isEmpty() || hechas.contains(nombre)) return;
    hechas.insert(nombre);
    r << PlantillaGenerada{nombre, pagina(nombre, QStringLiteral("HISTORIAL ACADÉMICO"),
                                          QStringLiteral("ALUEXPED_HA"), QStringLiteral("Hist"),
                                          QStringLiteral("EXPED_H"), true, elementos)};
  };
  for (V v : {V::Cantabria, V::Madrid})
    for (int p = 1; p <= 2; ++p)
      for (E e : {E::ESO, E::Primaria, E::Otra}) {
        // Each button prints the lines since the previous one.
        QList<ElementoPagina> tramo;
        for (const ElementoPagina& el : PaginaHistorial(v, e, p)) {
          if (el.tipo != Tipo::Imprimir) {
            tramo << el;
            continue;
          }
          // A button with a template name closes its stretch under that name. If the name is empty
          // nothing is added, but the lines are still consumed and do not pass to the next button.
          if (!el.campos.isEmpty()) {
            anade(el.campos[0], tramo);
          } else {
            // The final page, one per stage of the studies: the page of the stage when it has
            // one, else the ESO page with the words of that stage.
            static const QList<QPair<QString, QString>> etapas = {
                {"INF", "Educación infantil"}, {"PRI", "Educación primaria"},
                {"ESO", "Educación secundaria obligatoria"}, {"BAC", "Bachillerato"},
                {"BUP", "Bachillerato Unificado Polivalente"},
                {"COU", "Curso de Orientación Universitaria"},
                {"GSO", "Programa de Garantía Social"},
                {"FP1", "Formación Profesional de primer grado"},
                {"FP2", "Formación Profesional de segundo grado"},
                {"CFS", "Ciclo Formativo de grado superior"},
                {"CFM", "Ciclo Formativo de grado medio"}};
            // Every stage other than ESO counts as "PRI" here.
            const QString propia = e == E::ESO ? QStringLiteral("ESO") : QStringLiteral("PRI");
            for (const auto& [palabra, texto] : etapas) {
              // Works on a copy, because each studies code needs the original wording to replace.
              QList<ElementoPagina> otra = tramo;
              if (palabra != QLatin1String("ESO") && palabra != QLatin1String("PRI"))
                for (ElementoPagina& x : otra)
                  x.texto.replace(QStringLiteral("Educación secundaria obligatoria"), texto);
              // The ESO page yields ten templates, all the codes but PRI, for example
              // FichHAcBACpF_M.TLA with "Bachillerato" in its texts. The other stages yield only
              // the PRI one.
              if (palabra == propia || (e == E::ESO && palabra != QLatin1String("PRI")))
                anade(QStringLiteral("FichHAc%1pF_M.TLA").arg(palabra), otra);
            }
          }
          // The next button starts afresh; lines after the last button of a page belong to no
          // template.
          tramo.clear();
        }
      }
  return r;
}

}  // namespace tav::pupils
