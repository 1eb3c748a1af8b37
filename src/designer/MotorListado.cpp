/*
 * Turns a stored listing into a laid-out document. Generar reads the header row, resolves the
 * stored columns against the data table, and walks that table once, keeping the rows that lie in
 * the selection and pass the filters. Each kept row goes into an in-memory source as ready-made
 * texts, one per printed column, plus a group key and caption. The report's bands are then built
 * over that source and laid out, so the report layer never sees the tables. The slot number a
 * column receives while it is read ties together its value in the row, its field name and its
 * place in the detail band.
 */
#include "MotorListado.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

#include "FiltroListado.h"
#include "PapelesListado.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "report/DataSource.h"
#include "report/Layout.h"

namespace tav::designer {

namespace {

const QString kTavDatos = QStringLiteral("TavDatos");
const QString kNumLinea = QStringLiteral("NUM_LINEA");
const QString kGrupo = QStringLiteral("CLAVE_GRUPO");
const QString kLineaGrupo = QStringLiteral("LINEA_GRUPO");

// The pupils' yes/no columns, printed "S" or "N" (an empty one as "N").
const QStringList& SiNo() {
  static const QStringList nombres = {"APA", "REPITE", "AGOTACONV", "TRANSPORTE", "COMEDOR"};
  return nombres;
}

// A column's name as the pupil listings store it, with the names of the fields the values were
// once kept in accepted for the same thing.
QString NombreCalculado(const QString& nombre) {
  // The lookup is case-sensitive and a name without an alias comes back unchanged, so the caller
  // has to trim and upper-case it first.
  static const QHash<QString, QString> alias = {
      {"ASIGCALC", "ASIGNATURAS"},  {"ASIGOPCALC", "OPTATIVAS"},   {"ASIGPCALC", "PENDIENTES"},
      {"APACALC", "APA"},           {"REPITECALC", "REPITE"},      {"AGOTACALC", "AGOTACONV"},
      {"TRANSPORTECALC", "TRANSPORTE"}, {"COMEDORCALC", "COMEDOR"}};
  return alias.value(nombre, nombre);
}

bool EsListaAsignaturas(const QString& nombre) {
  return nombre == QLatin1String("ASIGNATURAS") || nombre == QLatin1String("OPTATIVAS") ||
         nombre == QLatin1String("PENDIENTES");
}

// One stored column that has work to do: it prints (Ranura is 0 or more), it filters (Filtro is
// set), or both. A column used only as a filter keeps Ranura at -1.
struct Columna {
  QString Campo, Nombre;
  double XPos = 0, YPos = 0, Long = 0;
  int Ranura = -1;  // its place among the printed columns; -1 when not printed
  std::optional<FiltroListado> Filtro;
};

// A value of a row: as the filters compare it, and as it prints.
struct Valor {
  QVariant Comparado;
  QString Impreso;
};

bool EsNumero(dbf::FieldType t) {
  using dbf::FieldType;
  return t == FieldType::Numeric || t == FieldType::Float || t == FieldType::Long ||
         t == FieldType::Double || t == FieldType::AutoInc;
}

// Gives the value in the type FiltroListado expects for the kind TipoDe reports, so the two
// functions must change together. A null number compares as 0 but prints whatever its text is. A
// logical field becomes "S" or "N" on both sides, so the filter is written the way the value is
// printed.
Valor ValorDe(const data::TableDataset& ds, const data::Field& f) {
  if (EsNumero(f.type())) return {f.isNull() ? QVariant(0.0) : QVariant(f.asFloat()), f.asString()};
  if (f.type() == dbf::FieldType::Date) return {f.asDate(), f.asString()};
  if (f.type() == dbf::FieldType::Logical) {
    const QString s = f.asBoolean() ? QStringLiteral("S") : QStringLiteral("N");
    return {s, s};
  }
  const QString s = data::text(ds, f.name());
  return {s, s};
}

// Logical fields fall through to Texto, in step with the "S" or "N" that ValorDe hands to the
// filter.
TipoValorListado TipoDe(const data::Field& f) {
  if (EsNumero(f.type())) return TipoValorListado::Numero;
  if (f.type() == dbf::FieldType::Date) return TipoValorListado::Fecha;
  return TipoValorListado::Texto;
}

// Writes `ok` on each call and returns 0 when the text is not a whole number, so an empty text
// gives 0 with `ok` false.
int Entero(const QString& s, bool* ok) {
  const QString t = s.trimmed();
  bool b = false;
  const int v = t.toInt(&b);
  *ok = b;
  return v;
}

}  // namespace

const ClaseListado& ClaseListado::DeAlumnos() {
  // The object is static because MotorListado keeps only a reference to its class; a temporary
  // would leave that reference dangling.
  static const ClaseListado c{"LISTASA", "LISTASB", "ALUMNOS", "TNCGAAN", true};
  return c;
}

const ClaseListado& ClaseListado::DeProfesores() {
  static const ClaseListado c{"LISTASAP", "LISTASBP", "PROFESOR", "NOMBRE", false};
  return c;
}

// Generar also uses this list as the names it accepts when the data table has no such field, so a
// name added here needs its branch in Generar's `calculado`; otherwise it prints empty.
QStringList ClaseListado::ColumnasCalculadas() const {
  if (!Alumnos) return {kNumLinea};
  return {"ASIGNATURAS", "OPTATIVAS", "PENDIENTES", "APELLIDOS_NOMBRE", kNumLinea};
}

QString SeleccionListado::Error() const {
  // Only record numbers are compared as integers; DNI and names are compared as text, where
  // whatever was typed is usable.
  if (Orden != PorExpediente) return {};
  for (const auto& [valor, nombre] : {std::pair{Desde, "Desde"}, std::pair{Hasta, "Hasta"}}) {
    bool ok = true;
    if (!valor.trimmed().isEmpty()) Entero(valor, &ok);
    if (!ok)
      return QStringLiteral("«%1» ha de ser un número de expediente: «%2» no lo es.")
          .arg(QLatin1String(nombre), valor.trimmed());
  }
  return {};
}

QStringList CabeceraListado::Errores() const {
  QStringList e;
  if (SizePag < 0 || SizePag > kPapelPropio)
    e << QStringLiteral("El tamaño de hoja %1 no existe.").arg(SizePag);
  if (SizePag == kPapelPropio && (AnchoPag <= 0 || AltoPag <= 0))
    e << QStringLiteral("Con una hoja de tamaño personalizado hay que dar su ancho y su alto.");
  if (NColum < 1 || NColum > 10)
    e << QStringLiteral("El número de columnas ha de estar entre 1 y 10.");
  if (SizeFuente < 1 || SizeFuente > 200)
    e << QStringLiteral("El tamaño de la fuente ha de estar entre 1 y 200 puntos.");
  if (AltoLinea <= 0) e << QStringLiteral("El alto de línea ha de ser mayor que cero.");
  if (Bordes < 1 || Bordes > 3) e << QStringLiteral("Los bordes han de ser 1, 2 o 3.");
  if (MargSup < 0 || MargInf < 0 || MargIzq < 0 || MargDer < 0)
    e << QStringLiteral("Los márgenes no pueden ser negativos.");
  // The room is measured only once the single values are sound, since Pagina() works from them.
  // The height must exceed the taller page header (30 mm plus a line) and one detail line: with
  // AltoLinea 6, more than 42 mm. The width must exceed the 5 mm gaps: with 3 columns, more than
  // 10 mm.
  if (e.isEmpty()) {
    const QRectF cuerpo = Pagina().body();
    if (cuerpo.width() <= 5 * (NColum - 1) || cuerpo.height() <= 20 + 10 + AltoLinea * 2)
      e << QStringLiteral("Los márgenes no dejan sitio en la hoja.");
  }
  return e;
}

report::PageSetup CabeceraListado::Pagina() const {
  report::PageSetup p;
  // The printer's own paper is not known while the pages are laid out: A4 stands for it.
  const PapelListado& papel = Papel(SizePag == kPapelImpresora ? kPapelA4 : SizePag);
  if (SizePag == kPapelA4 || SizePag == kPapelImpresora) {
    p.paper = report::PaperSize::A4;
  } else {
    p.paper = report::PaperSize::Custom;
    p.customWidth = SizePag == kPapelPropio ? AnchoPag : papel.Ancho;
    p.customHeight = SizePag == kPapelPropio ? AltoPag : papel.Alto;
  }
  // Any stored value other than 1 gives landscape.
  p.orientation = Orientacion == 1 ? report::Orientation::Portrait : report::Orientation::Landscape;
  // The order is left, top, right, bottom. Margins are rounded to whole millimetres, so 12.5
  // becomes 13, and Errores() measures the body with the rounded values because it goes through
  // here.
  p.margins = {std::round(MargIzq), std::round(MargSup), std::round(MargDer), std::round(MargInf)};
  return p;
}

std::optional<CabeceraListado> LeerCabecera(const common::ContextoPrincipal& principal,
                                            const ClaseListado& clase, int clave) {
  auto t = data::openTable(principal.Bases, kTavDatos, clase.TablaCabecera, QStringLiteral("CLAVE"));
  // The dataset stays on the row found, and the two readers below take their fields from it.
  if (!t->locate(QStringLiteral("CLAVE"), clave)) return std::nullopt;
  auto n = [&](const char* f) { return t->field(QLatin1String(f))->asFloat(); };
  auto i = [&](const char* f) { return t->field(QLatin1String(f))->asInteger(); };
  CabeceraListado c;
  c.Clave = clave;
  c.Titulo = data::text(*t, QStringLiteral("TITULO"));
  c.SizePag = i("SIZEPAG");
  c.AnchoPag = n("ANCHOPAG");
  c.AltoPag = n("ALTOPAG");
  c.Orientacion = i("ORIENTACIO");
  c.NColum = i("NCOLUM");
  c.MargSup = n("MARGSUP");
  c.MargInf = n("MARGINF");
  c.MargIzq = n("MARGIZQ");
  c.MargDer = n("MARGDER");
  c.Fuente = data::text(*t, QStringLiteral("FUENTE"));
  c.SizeFuente = i("SIZEFUENTE");
  c.Bordes = i("BORDES");
  c.AltoLinea = n("ALTOLINEA");
  return c;
}

// Both arguments are kept by reference and must outlive the engine.
MotorListado::MotorListado(const common::ContextoPrincipal& principal, const ClaseListado& clase)
    : principal_(principal), clase_(clase) {}

// The header and the selection are checked first and their errors gathered together, so the user
// sees them at once and the data table is not opened for a listing that cannot run. From there on
// a bad column or filter only adds a warning. The selection used is the one last given to
// PonerSeleccion; teacher listings ignore it.
std::optional<report::Document> MotorListado::Generar(int clave) {
  errores_.clear();
  avisos_.clear();
  lineas_ = 0;
  const auto cabecera = LeerCabecera(principal_, clase_, clave);
  if (!cabecera) {
    errores_ << QStringLiteral("No hay ningún listado con la clave %1.").arg(clave);
    return std::nullopt;
  }
  errores_ << cabecera->Errores();
  if (clase_.Alumnos && !seleccion_.Error().isEmpty()) errores_ << seleccion_.Error();
  if (!errores_.isEmpty()) return std::nullopt;
  const bool porGrupos = clase_.Alumnos && seleccion_.Orden == SeleccionListado::PorGrupos;

  // The rows listed, in the order chosen.
  QString indice = clase_.IndiceDatos;
  if (clase_.Alumnos) {
    switch (seleccion_.Orden) {
      case SeleccionListado::PorDni: indice = QStringLiteral("DNI"); break;
      case SeleccionListado::PorExpediente: indice = QStringLiteral("EXPED"); break;
      // Grouping compares each row only with the one before it, so the index has to bring the rows
      // of a group together; in another order the line numbers would restart and pages would break
      // in mid-group.
      case SeleccionListado::PorGrupos: indice = QStringLiteral("TNCGAAN"); break;
      // Order by name and no order at all both come here.
      default: indice = QStringLiteral("AAN"); break;
    }
  }
  auto datos = data::openTable(principal_.Bases, kTavDatos, clase_.TablaDatos, indice);

  // The columns: each checked once, a column that cannot be used named and left out.
  QList<Columna> columnas;
  int ranuras = 0;
  {
    auto t = data::openTable(principal_.Bases, kTavDatos, clase_.TablaColumnas, QStringLiteral("CLAVE"));
    for (t->first(); !t->eof(); t->next()) {
      if (t->field(QStringLiteral("CLAVE"))->asInteger() != clave) continue;
      Columna c;
      c.Campo = data::text(*t, QStringLiteral("CAMPO")).left(40);
      c.Nombre = data::text(*t, QStringLiteral("NOMBRE")).trimmed().toUpper();
      // Done before the field lookup and the type choice below, which know only the current names.
      if (clase_.Alumnos) c.Nombre = NombreCalculado(c.Nombre);
      c.XPos = t->field(QStringLiteral("XPOS"))->asFloat();
      c.YPos = t->field(QStringLiteral("YPOS"))->asFloat();
      c.Long = t->field(QStringLiteral("LONG"))->asFloat();
      const QString filtro = data::text(*t, QStringLiteral("FILTRO")).trimmed();
      // Null for a calculated column. When the table does have a field of that name, the field
      // supplies the value, as `valor` looks there first.
      const data::Field* campo = datos->findField(c.Nombre);
      const bool calculada = clase_.ColumnasCalculadas().contains(c.Nombre);
      if (!campo && !calculada) {
        avisos_ << QStringLiteral("La columna «%1» no es un dato de %2: no se imprime ni filtra.")
                       .arg(c.Campo, clase_.TablaDatos);
        continue;
      }
      if (!filtro.isEmpty()) {
        TipoValorListado tipo = TipoValorListado::Texto;
        // The name decides before the field's type does: subject lists need their own rules and
        // the yes/no columns stay texts whatever the field is. A calculated column such as
        // APELLIDOS_NOMBRE keeps the initial Texto.
        if (clase_.Alumnos && EsListaAsignaturas(c.Nombre)) tipo = TipoValorListado::ListaAsignaturas;
        else if (c.Nombre == kNumLinea) tipo = TipoValorListado::Numero;
        else if (campo && !(clase_.Alumnos && SiNo().contains(c.Nombre))) tipo = TipoDe(*campo);
        FiltroListado f(filtro, tipo);
        // A filter in error must not be stored, because it would let no row through; the column
        // itself is still printed.
        if (!f.Error().isEmpty())
          avisos_ << QStringLiteral("El filtro de la columna «%1» no vale (%2): no se aplica.")
                         .arg(c.Campo, f.Error());
        else if (c.Nombre == kNumLinea)
          avisos_ << QStringLiteral("La columna «%1» numera las líneas impresas: su filtro no se aplica.")
                         .arg(c.Campo);
        else
          c.Filtro = f;
      }
      // A position of 0 means "do not print". Slots are handed out in the order the rows are read:
      // columns at 0, 10 and 50 mm get -1, 0 and 1. Once the twenty slots are used up, a further
      // column keeps -1 and can still filter.
      if (c.XPos != 0 && ranuras < kMaxColumnas) c.Ranura = ranuras++;
      if (c.Ranura >= 0 || c.Filtro) columnas << c;
    }
  }

  // The group captions the school may have worded otherwise, and the school's name.
  QStringList rotulos = {"TURNO", "NIVEL", "CURSO", "GRUPO"};
  if (porGrupos) {
    try {
      auto textos = data::openTable(principal_.Bases, kTavDatos, QStringLiteral("TEXTOS"),
                                    QStringLiteral("TEXTODEF"));
      // Each built-in caption is its own search key, so one that is not found in the table simply
      // stays.
      for (QString& r : rotulos)
        if (textos->locate(QStringLiteral("TEXTODEF"), r))
          r = data::text(*textos, QStringLiteral("TEXTO")).left(30);
    } catch (const std::exception&) {
      // Without the table the captions stay as built in.
    }
  }
  QString centro;
  // The school's name is only a heading: if its table cannot be read, the listing goes out with
  // that line empty.
  try {
    auto t = data::openTable(principal_.Bases, kTavDatos, QStringLiteral("CENTRO"));
    if (!t->isEmpty()) centro = data::text(*t, QStringLiteral("NOMBRE"));
  } catch (const std::exception&) {
  }

  // Opened once here and searched again for each pupil. They stay null for teachers, whose only
  // calculated column is NUM_LINEA, and the row loop handles that one without calling `calculado`.
  std::unique_ptr<data::TableDataset> asignaturas, pendientes;
  if (clase_.Alumnos) {
    asignaturas = data::openTable(principal_.Bases, kTavDatos, QStringLiteral("ALUMASG"), QStringLiteral("EXPED"));
    pendientes = data::openTable(principal_.Bases, kTavDatos, QStringLiteral("ALUMASGP"), QStringLiteral("EXPED"));
  }

  // A calculated column's value for the current row.
  auto calculado = [&](const QString& nombre) -> Valor {
    auto texto = [&](const QString& f) { return data::text(*datos, f); };
    // Nothing is trimmed: without a second surname the text is "GARCIA , ANA". The range by name
    // compares against this same text.
    if (nombre == QLatin1String("APELLIDOS_NOMBRE")) {
      const QString s = texto("APELLIDO1") + ' ' + texto("APELLIDO2") + ", " + texto("NOMBRE");
      return {s, s};
    }
    const QString exped = texto("EXPED");
    QString lista;
    if (nombre == QLatin1String("ASIGNATURAS") || nombre == QLatin1String("OPTATIVAS")) {
      // A subject whose DIV is "#" counts as having no division: rows MAT with "#" and LEN with
      // "A" give "MAT,LEN," as ASIGNATURAS and "LEN-A," as OPTATIVAS. The comma after the last
      // item has to stay, because an exact filter item is looked for together with its comma.
      for (data::TableDataset& a : data::walk(*asignaturas, QStringLiteral("EXPED"), exped)) {
        const QString div = data::text(a, QStringLiteral("DIV"));
        if (nombre == QLatin1String("ASIGNATURAS"))
          lista += data::text(a, QStringLiteral("ASIG")) + ',';
        else if (div != QLatin1String("#"))
          lista += data::text(a, QStringLiteral("ASIG")) + '-' + div + ',';
      }
    } else if (nombre == QLatin1String("PENDIENTES")) {
      // Each pending subject carries its course: MAT of course 2 prints as "MAT(2),".
      for (data::TableDataset& a : data::walk(*pendientes, QStringLiteral("EXPED"), exped))
        lista += data::text(a, QStringLiteral("ASIG")) + '(' + data::text(a, QStringLiteral("CURSO")) + "),";
    }
    return {lista, lista};
  };
  auto valor = [&](const Columna& c) -> Valor {
    if (const data::Field* f = datos->findField(c.Nombre)) return ValorDe(*datos, *f);
    return calculado(c.Nombre);
  };

  // The selection's range and group.
  bool ok = true;
  // Parsed once, outside the row loop. An empty bound gives 0, and the isEmpty tests below keep
  // that 0 out of the comparison.
  const int desdeExp = Entero(seleccion_.Desde, &ok), hastaExp = Entero(seleccion_.Hasta, &ok);
  auto dentro = [&]() {
    if (!clase_.Alumnos) return true;
    const QString &desde = seleccion_.Desde, &hasta = seleccion_.Hasta;
    switch (seleccion_.Orden) {
      case SeleccionListado::PorDni:
      case SeleccionListado::PorNombre: {
        const QString v = seleccion_.Orden == SeleccionListado::PorDni
                              ? data::text(*datos, QStringLiteral("DNI"))
                              : calculado(QStringLiteral("APELLIDOS_NOMBRE")).Impreso;
        // Both ends are included and the comparison is ordinal. A longer text sorts after its own
        // beginning, so "GARCIA" as upper bound leaves out "GARCIA LOPEZ, ANA".
        return (desde.isEmpty() || v >= desde) && (hasta.isEmpty() || v <= hasta);
      }
      case SeleccionListado::PorExpediente: {
        // With both ends open the number is not parsed at all, so pupils whose record number is
        // not numeric are still listed.
        if (desde.isEmpty() && hasta.isEmpty()) return true;
        bool numero = false;
        const int v = Entero(data::text(*datos, QStringLiteral("EXPED")), &numero);
        // A record number that is not a number lies in no range of numbers.
        return numero && (desde.isEmpty() || v >= desdeExp) && (hasta.isEmpty() || v <= hastaExp);
      }
      case SeleccionListado::PorGrupos: {
        const QStringList elegidos = {seleccion_.Turno, seleccion_.Nivel, seleccion_.Curso, seleccion_.Grupo};
        const QStringList campos = {"TURNO", "NIVEL", "CURSO", "GRUPO"};
        // All four levels must match, an empty choice matching any value. The field is cut to 10
        // characters before comparing, so the chosen texts are expected at that length already.
        for (int i = 0; i < 4; ++i)
          if (!elegidos[i].isEmpty() && data::text(*datos, campos[i]).left(10) != elegidos[i]) return false;
        return true;
      }
      default:
        return true;
    }
  };

  QStringList nombres;
  // These names fix the layout of each row: C0 to C19 at positions 0 to 19, the group key at 20
  // and the group caption at 21. The loop below fills rows by position, so the order here must not
  // change on its own.
  for (int i = 0; i < kMaxColumnas; ++i) nombres << QStringLiteral("C%1").arg(i);
  nombres << kGrupo << kLineaGrupo;
  report::MemoryDataSource filas(nombres);
  QString grupoActual;
  int linea = 0;
  for (datos->first(); !datos->eof(); datos->next()) {
    if (!dentro()) continue;
    // Starts each row with empty values, so slots no column uses stay empty.
    QVariantList fila(nombres.size());
    bool pasa = true;
    int numLinea = -1;
    for (const Columna& c : columnas) {
      // The line number is not known until the row has passed the filters of all the columns, so
      // it is filled in after this loop.
      if (c.Nombre == kNumLinea) {
        numLinea = c.Ranura;
        continue;
      }
      const Valor v = valor(c);
      // Filters look at the typed value, not the printed text, so numbers and dates compare by
      // value. Filter-only columns are evaluated here too. The first failure drops the row before
      // it is numbered or counted.
      if (c.Filtro && !c.Filtro->Cumple(v.Comparado)) {
        pasa = false;
        break;
      }
      if (c.Ranura >= 0) fila[c.Ranura] = v.Impreso;
    }
    if (!pasa) continue;
    if (porGrupos) {
      QStringList partes;
      for (const char* f : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
        partes << data::text(*datos, QLatin1String(f)).left(10);
      const QString clave = partes.join(QString()).left(30);
      // A new group starts counting again: groups of 3 and 2 rows are numbered 1, 2, 3, 1, 2.
      // Without grouping the count runs through the whole listing.
      if (clave != grupoActual || linea == 0) linea = 0;
      grupoActual = clave;
      fila[kMaxColumnas] = clave;
      // One call with all eight texts replaces the markers in a single pass, so a "%1" inside a
      // caption or a value is not taken for a marker.
      fila[kMaxColumnas + 1] = QStringLiteral("%1: %2  %3: %4  %5: %6  %7: %8")
                                   .arg(rotulos[0], partes[0], rotulos[1], partes[1], rotulos[2],
                                        partes[2], rotulos[3], partes[3]);
    }
    ++linea;
    for (const Columna& c : columnas)
      if (c.Nombre == kNumLinea && c.Ranura >= 0) fila[c.Ranura] = QString::number(linea);
    (void)numLinea;
    filas.addRow(fila);
    ++lineas_;
  }

  // The report: a page header with the title, the school, the date, the page and the column
  // titles; one detail line per row.
  report::Report r;
  r.name = cabecera->Titulo;
  r.page = cabecera->Pagina();
  r.font.family = cabecera->Fuente.isEmpty() ? QStringLiteral("Arial") : cabecera->Fuente;
  r.font.size = cabecera->SizeFuente;
  // Must be the same name under which `filas` is handed to layoutReport at the end.
  r.source = QStringLiteral("Filas");
  const double alto = cabecera->AltoLinea;
  const int nColum = cabecera->NColum;
  const double anchoCuerpo = r.page.body().width();
  // The width of one detail column once the 5 mm gaps are taken out: a 190 mm body in 3 columns
  // gives (190 - 10) / 3 = 60 mm.
  const double anchoColumna = (anchoCuerpo - 5.0 * (nColum - 1)) / nColum;
  auto fuente = [&](bool negrita) {
    report::FontSpec f = r.font;
    f.bold = negrita;
    return f;
  };
  // The lines of the borders: an underline, or a box (the detail line's box open at the top, so
  // that the lines of a page join into one grid).
  auto bordes = [&](report::Band& b, double ancho, bool cabeceraAbierta) {
    // Style 1 draws nothing, 2 the line under the band and 3 the sides as well. Passing true for
    // the last argument adds the top line, as the page header needs.
    if (cabecera->Bordes == 1) return;
    b.add(report::Element::line(QRectF(0, b.height, ancho, 0)));
    if (cabecera->Bordes == 3) {
      b.add(report::Element::line(QRectF(0, 0, 0, b.height)));
      b.add(report::Element::line(QRectF(ancho, 0, 0, b.height)));
      if (cabeceraAbierta) b.add(report::Element::line(QRectF(0, 0, ancho, 0)));
    }
  };

  // The title takes 1 to 9 mm, the school 11 to 19 and, when grouping, the group caption 21 to 29;
  // the last `alto` millimetres are for the column titles. With a 6 mm line the header is 26 mm
  // high, or 36 with groups.
  report::Band encabezado(report::BandKind::PageHeader, (porGrupos ? 30.0 : 20.0) + alto);
  auto texto = [&](report::Element e, bool negrita) {
    e.font = fuente(negrita);
    e.clip = true;
    return e;
  };
  encabezado.add(texto(report::Element::label(cabecera->Titulo, QRectF(1, 1, 110, 8)), true));
  encabezado.add(texto(report::Element::label(centro, QRectF(1, 11, 110, 8)), true));
  encabezado.add(texto(report::Element::label(
                           QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                           QRectF(115, 1, 60, 8)), false));
  encabezado.add(texto(report::Element::label(QStringLiteral("Página:"), QRectF(115, 11, 16, 8)), false));
  // An expression rather than a label, because its text changes from page to page.
  encabezado.add(texto(report::Element::expression(QStringLiteral("PAGENUMBER"), QRectF(131, 11, 30, 8)), false));
  // The caption can stand in the page header because each group starts a new page, so no page
  // mixes two groups.
  if (porGrupos)
    encabezado.add(texto(report::Element::field(kLineaGrupo, QRectF(1, 21, anchoCuerpo - 2, 8)), true));
  report::Band detalle(report::BandKind::Detail, alto);
  // The gap must equal the 5 mm used for `anchoColumna` and for the column titles, or titles and
  // values would drift apart.
  if (nColum > 1) detalle.columns = report::Columns{nColum, 0, 5.0};
  for (const Columna& c : columnas) {
    if (c.Ranura < 0) continue;
    // The titles are repeated by hand over each detail column, while the detail field is added
    // once and the band's columns repeat it. With 60 mm columns, a field at 2 mm has its titles at
    // 2, 67 and 132 mm.
    for (int k = 0; k < nColum; ++k) {
      const double x = c.XPos + k * (anchoColumna + 5.0);
      encabezado.add(texto(report::Element::label(
                               c.Campo, QRectF(x, encabezado.height - alto + c.YPos, c.Long, alto)), true));
    }
    detalle.add(texto(report::Element::field(QStringLiteral("C%1").arg(c.Ranura),
                                             QRectF(c.XPos, c.YPos, c.Long, alto)), false));
  }
  // The header's lines span the whole body, the detail's only one column.
  bordes(encabezado, anchoCuerpo, true);
  bordes(detalle, anchoColumna, false);
  r.pageHeader = encabezado;
  r.detail = detalle;
  if (porGrupos) {
    report::Group g;
    g.name = kGrupo;
    g.expression = kGrupo;
    // Restarting the page here is what keeps the caption in the page header true for all the rows
    // below it.
    g.newPage = true;
    r.groups.push_back(g);
  }
  // The source is passed by address and is local to this method, so the layout has to be done
  // before returning.
  return report::layoutReport(r, {{QStringLiteral("Filas"), &filas}});
}

}  // namespace tav::designer
