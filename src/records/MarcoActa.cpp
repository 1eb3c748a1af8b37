/*
 * Builds a printed record in memory and lays it out. The constructor loads the work table's rows,
 * the grade scale and the school's data; a record form then adjusts the rows, registers calculated
 * fields and fills bands of informe_. Banda selects the band that the element adders write to, so
 * it must come before any of them; they also take the current font size, weight and frame lines
 * from the members. Paginas joins rows and calculated fields into a data source and makes the
 * pages for preview, printer and PDF.
 */
#include "records/MarcoActa.h"

#include <QSet>

#include "common/Clipper.h"
#include "data/Rows.h"
#include "dbf/Table.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "report/TextMeasure.h"
#include "records/TablaActa.h"

namespace tav::records {

using common::Clipper::AllTrim;
using data::TableDataset;
namespace rp = report;

namespace {

// The name that ties the report to its rows: informe_.source and the source registered in Paginas
// must both use it.
const QString kFuente = QStringLiteral("TablaActa");

// A code other than centre or right falls to the left.
rp::HAlign Alineacion(int codigo) {
  if (codigo == kCentro) return rp::HAlign::Center;
  if (codigo == kDerecha) return rp::HAlign::Right;
  return rp::HAlign::Left;
}

}  // namespace

QString Quien(const FilaActa& fila) {
  return QStringLiteral("%1 (%2)").arg(fila.value(QStringLiteral("NOMBRE")),
                                       fila.value(QStringLiteral("EXPED")));
}

MarcoActa::MarcoActa(const data::Databases& bases, const DatosActa& datos, const QString& seccion,
                     int ano)
    : bases_(bases), datos_(datos), ano_(ano), seccion_(seccion), textos_(bases, seccion) {
  auto tabla = data::openTable(bases, data::kTavTerminal, kTablaActa, QStringLiteral("NOMBRE"));
  for (int i = 0; i < tabla->fieldCount(); ++i) campos_ << tabla->field(i)->name();
  for (TableDataset& r : data::walkPrefix(*tabla, QStringLiteral("NOMBRE"), {})) {
    FilaActa fila;
    for (const QString& c : campos_) fila.insert(c, data::text(r, c));
    filas_ << fila;
  }
  escala_ = EscalaNotas::DelNivel(bases, datos.Nivel);
  auto centro = data::openTable(bases, data::kTavDatos, QStringLiteral("CENTRO"));
  // Only the first row of CENTRO counts; with an empty table Centro gives empty texts.
  if (centro->first() && !centro->eof())
    for (int i = 0; i < centro->fieldCount(); ++i)
      centro_.insert(centro->field(i)->name(), AllTrim(centro->field(i)->asString()));

  informe_.name = seccion;
  informe_.source = kFuente;
  informe_.font = rp::FontSpec{};
  PapelDeLosDatos();
}

// A code without a row in ASIGNOM stands for its own name, and that answer is remembered too, so
// the table is opened once per code at most.
QString MarcoActa::NombreAsignatura(const QString& codigo) const {
  auto it = nombres_.constFind(codigo);
  if (it != nombres_.constEnd()) return *it;
  QString nombre = codigo;
  auto asignom = data::openTable(bases_, data::kTavDatos, QStringLiteral("ASIGNOM"),
                                 QStringLiteral("COD"));
  for (TableDataset& r : data::walk(*asignom, QStringLiteral("COD"), codigo)) {
    nombre = data::text(r, QStringLiteral("ASIGNATURA"));
    break;
  }
  nombres_.insert(codigo, nombre);
  return nombre;
}

QString MarcoActa::CodigoActa(const QString& codigo) const {
  if (codigo.isEmpty()) return {};
  auto plan = data::openTable(bases_, data::kTavDatos, QStringLiteral("ASIGCUR"),
                              QStringLiteral("NIVCURASIG"));
  // The key is level, course and subject joined bare: "ESO", "1" and "MAT" look for "ESO1MAT". The
  // first row found answers.
  for (TableDataset& r : data::walk(*plan, QStringLiteral("NIVCURASIG"),
                                    datos_.Nivel + datos_.Curso + codigo))
    return data::text(r, QStringLiteral("COD_ACTA"));
  return {};
}

bool MarcoActa::NotaAprobada(const QString& texto, bool desconocida) const {
  const EscalaNotas::Nota* n = escala_.porAbreviatura(QStringLiteral("1"), texto);
  return n ? n->aprobada : desconocida;
}

double MarcoActa::ValorNota(const QString& texto) const {
  const EscalaNotas::Nota* n = escala_.porAbreviatura(QStringLiteral("1"), AllTrim(texto));
  // The -1 keeps a text without a grade apart from a grade worth 0.
  return n ? n->valor : -1;
}

// Rows are judged one by one in memory but deleted from the table by EXPED, so `sobra` must answer
// alike for rows that share an EXPED; otherwise the list and the table would no longer match,
// which GuardarFilas relies on.
void MarcoActa::QuitarFilas(const std::function<bool(const FilaActa&)>& sobra) {
  QSet<QString> fuera;
  QVector<FilaActa> quedan;
  for (const FilaActa& f : filas_) {
    if (sobra(f))
      fuera.insert(f.value(QStringLiteral("EXPED")));
    else
      quedan << f;
  }
  filas_ = quedan;
  if (fuera.isEmpty()) return;
  QString ruta;
  {
    // This block closes the table before the pack below, which needs to open the file exclusively;
    // the path is taken while the table is still open.
    auto tabla = data::openTable(bases_, data::kTavTerminal, kTablaActa, QStringLiteral("NOMBRE"),
                                 data::Access::Writable);
    ruta = tabla->tablePath();
    // Record numbers are gathered first, so that the deletions do not disturb the walk that finds
    // them.
    QVector<std::uint32_t> borrar;
    for (TableDataset& r : data::walkPrefix(*tabla, QStringLiteral("NOMBRE"), {}))
      if (fuera.contains(data::text(r, QStringLiteral("EXPED")))) borrar << r.recno();
    for (std::uint32_t rn : borrar)
      if (tabla->gotoBookmark(rn)) tabla->remove();
  }
  // Packing renumbers the records, so no record number kept from before is valid afterwards.
  dbf::Table::open(ruta, {dbf::OpenMode::Exclusive})->pack();
}

void MarcoActa::GuardarFilas() {
  auto tabla = data::openTable(bases_, data::kTavTerminal, kTablaActa, QStringLiteral("NOMBRE"),
                               data::Access::Writable);
  // The rows were read in this order and since then only rewritten or taken out with the table's
  // own (QuitarFilas): row i of the walk is filas_[i].
  QVector<std::uint32_t> orden;
  // The order is fixed before the first write: a form may have rewritten NOMBRE, and posting it
  // would move the row within the very index being walked.
  for (TableDataset& r : data::walkPrefix(*tabla, QStringLiteral("NOMBRE"), {})) orden << r.recno();
  const QString exped = QStringLiteral("EXPED");
  for (int i = 0; i < std::min<int>(orden.size(), filas_.size()); ++i) {
    if (!tabla->gotoBookmark(orden[i])) continue;
    const FilaActa& fila = filas_[i];
    // The EXPED check stops the writing as soon as row and record belong to different pupils, so
    // that no pupil gets another's texts. It also means that a form must leave EXPED as it was
    // read.
    if (data::text(*tabla, exped) != fila.value(exped)) break;
    QStringList cambian;
    for (const QString& c : campos_)
      if (data::text(*tabla, c) != fila.value(c)) cambian << c;
    // Rows with nothing changed are not put into edit or posted.
    if (cambian.isEmpty()) continue;
    tabla->edit();
    for (const QString& c : cambian) tabla->field(c)->setValue(fila.value(c));
    tabla->post();
  }
}

// `calculo` is kept and run again for each row at every layout, so whatever it captures must live
// as long as this object.
void MarcoActa::CampoCalculado(const QString& nombre,
                               std::function<QString(const FilaActa&)> calculo) {
  calculados_.append({nombre, std::move(calculo)});
}

void MarcoActa::ImprimirDesde(const QString& tabla) {
  // Opened without a tag, so the rows come in the order of the file.
  auto t = data::openTable(bases_, data::kTavTerminal, tabla);
  camposImpresion_.clear();
  filasImpresion_.clear();
  for (int i = 0; i < t->fieldCount(); ++i) camposImpresion_ << t->field(i)->name();
  for (bool hay = t->first() && !t->eof(); hay; hay = t->next()) {
    FilaActa fila;
    for (const QString& c : camposImpresion_) fila.insert(c, data::text(*t, c));
    filasImpresion_ << fila;
  }
  // Set even when the table has no rows: the report then prints none and does not fall back on the
  // work table.
  tablaImpresion_ = true;
}

QString MarcoActa::Calculado(const QString& nombre, const FilaActa& fila) const {
  // With two fields of one name, the first registered answers.
  for (const auto& c : calculados_)
    if (c.first == nombre) return c.second(fila);
  return {};
}

void MarcoActa::Papel(rp::PaperSize papel, bool apaisado) {
  informe_.page.paper = papel;
  informe_.page.orientation = apaisado ? rp::Orientation::Landscape : rp::Orientation::Portrait;
  // The order here is left, top, right, bottom.
  informe_.page.margins = apaisado ? rp::Margins{9, 8, 15, 8} : rp::Margins{9, 8, 9, 15};
}

void MarcoActa::PapelDeLosDatos() {
  // The dialog's paper list: A4, A3, Letter.
  const rp::PaperSize papel = datos_.TamanoPapel == 1   ? rp::PaperSize::A3
                              : datos_.TamanoPapel == 2 ? rp::PaperSize::Letter
                                                        : rp::PaperSize::A4;
  // Orientation 1 is landscape; any other value prints upright.
  Papel(papel, datos_.Orientacion == 1);
}

// Starting a kind of band again replaces the earlier one with all its elements. Kinds not listed
// in the switch take the place of the detail band.
rp::Band& MarcoActa::Banda(rp::BandKind tipo, double altura) {
  std::optional<rp::Band>* banda = nullptr;
  switch (tipo) {
    case rp::BandKind::Title:
      banda = &informe_.title;
      break;
    case rp::BandKind::ColumnHeader:
      banda = &informe_.columnHeader;
      break;
    case rp::BandKind::Summary:
      banda = &informe_.summary;
      break;
    case rp::BandKind::PageFooter:
      banda = &informe_.pageFooter;
      break;
    default:
      banda = &informe_.detail;
      break;
  }
  banda->emplace(tipo, altura);
  // With 30 pupils the header still prints after the 29th and no more after the 30th; with none, 0
  // < 0 keeps it off altogether.
  if (tipo == rp::BandKind::ColumnHeader)
    (*banda)->beforePrint = [](rp::BandEvent& e) { e.print = e.recordNumber < e.recordCount; };
  banda_ = &**banda;
  // Frame lines and bold start afresh with each band, while TamanoLetra carries over from the one
  // before.
  Marco = {};
  Negrita = false;
  return *banda_;
}

// Replaces all four sides at once, so an empty text clears the frame.
void MarcoActa::Lineas(const char* lados) {
  const QString l = QString::fromLatin1(lados);
  Marco.top = l.contains(u'T');
  Marco.bottom = l.contains(u'B');
  Marco.left = l.contains(u'L');
  Marco.right = l.contains(u'R');
}

double MarcoActa::AnchoUtil() const {
  // On upright A4 this is 210 - 9 - 9 = 192 mm.
  return informe_.page.width() - informe_.page.margins.left - informe_.page.margins.right;
}

// The bare text is measured; the room that frame lines take in a box is not included, as it is in
// LetraQueCabe.
double MarcoActa::AnchoTexto(const QString& texto, double letra, bool negrita) const {
  static const rp::TextMeasure medida;
  rp::FontSpec fuente;
  fuente.size = letra;
  fuente.bold = negrita;
  return medida.widthMm(fuente, texto);
}

void MarcoActa::LineaAlPie() {
  // The line goes at the height the band has now and does not follow if the height is changed
  // later.
  banda_->add(rp::Element::line(QRectF(0, banda_->height, AnchoUtil(), 0)));
}

double MarcoActa::AnchoEnElPapel(double ancho, double izquierda) const {
  // The limit is the edge of the paper, not the right margin. On upright A4 with a left margin of
  // 9, a 70 mm box at 180 is cut to 210 - 9 - 180 = 21 mm; one that starts beyond the edge gets
  // width 0.
  return std::max(0.0, std::min(ancho, informe_.page.width() - informe_.page.margins.left -
                                           izquierda));
}

void MarcoActa::PonerEtiqueta(const QString& texto, int alinea, bool estira, double alto,
                              double ancho, double arriba, double izquierda) {
  rp::Element e = rp::Element::label(
      texto, QRectF(izquierda, arriba, AnchoEnElPapel(ancho, izquierda), alto));
  e.font.size = TamanoLetra;
  e.font.bold = Negrita;
  e.align = Alineacion(alinea);
  e.frame = Marco;
  e.wordWrap = estira;
  // A label that wraps is not clipped, so its text may run below the box; one that does not wrap
  // is cut at the box.
  e.clip = !estira;
  banda_->add(e);
}

void MarcoActa::PonerEtiqueta(const Etiqueta& e) {
  // Size, weight and frame lines stay set after the call, so the next elements take them over
  // unless the caller sets its own.
  TamanoLetra = e.letra;
  Negrita = e.negrita;
  Lineas(e.lineas);
  PonerEtiqueta(e.texto, e.alinea, e.estira, e.caja.height, e.caja.width, e.caja.top,
                e.caja.left);
}

void MarcoActa::PonerCampo(const QString& campo, int alinea, bool estira, double alto,
                           double ancho, double arriba, double izquierda) {
  rp::Element e =
      rp::Element::field(campo, QRectF(izquierda, arriba, AnchoEnElPapel(ancho, izquierda), alto));
  e.font.size = TamanoLetra;
  e.font.bold = Negrita;
  e.align = Alineacion(alinea);
  e.frame = Marco;
  e.wordWrap = estira;
  // Unlike a label, a field is clipped even when it wraps, so a long text in one row cannot run
  // over what lies below.
  e.clip = true;
  banda_->add(e);
}

double MarcoActa::LetraQueCabe(const QStringList& textos, double ancho, const char* lados,
                               double mayor, double menor, bool porPalabras) const {
  const QString l = QString::fromLatin1(lados);
  // Each side line takes kFrameInset from the width left for text, so "LR" costs twice that.
  ancho -= rp::kFrameInset * (int(l.contains(u'L')) + int(l.contains(u'R')));
  QStringList piezas;
  // By words, a text may wrap between them, so only its widest word has to fit.
  for (const QString& t : textos)
    piezas += porPalabras ? t.split(u' ', Qt::SkipEmptyParts) : QStringList{t};
  piezas.removeDuplicates();
  static const rp::TextMeasure medida;
  rp::FontSpec letra = informe_.font;
  // From 8 down to 6 it tries 8, 7.5, 7, 6.5 and 6. The tiny tolerance keeps rounding from
  // skipping `menor` itself. With no texts at all the first size is returned.
  for (double puntos = mayor; puntos >= menor - 1e-9; puntos -= 0.5) {
    letra.size = puntos;
    if (std::all_of(piezas.cbegin(), piezas.cend(),
                    [&](const QString& p) { return medida.widthMm(letra, p) <= ancho; }))
      return puntos;
  }
  return 0;
}

void MarcoActa::PonerNumeroFila(int alinea, double alto, double ancho, double arriba,
                                double izquierda) {
  rp::Element e =
      rp::Element::expression(QStringLiteral("RECORDNUMBER"), QRectF(izquierda, arriba, ancho, alto));
  e.font.size = TamanoLetra;
  e.align = Alineacion(alinea);
  e.frame = Marco;
  // Printed as a whole number, without decimals.
  e.format = QStringLiteral("0");
  banda_->add(e);
}

QString MarcoActa::Tutor() const {
  auto profesor = data::openTable(bases_, data::kTavDatos, QStringLiteral("PROFESOR"),
                                  QStringLiteral("TNCG"));
  // The first PROFESOR row under the group's key is taken as the tutor; without one the name is
  // empty.
  for (TableDataset& r : data::walk(*profesor, QStringLiteral("TNCG"), datos_.claveGrupo()))
    return data::text(r, QStringLiteral("NOMBRE"));
  return {};
}

// Draws on the current band and does not change its height: the caller has to make room from the
// value returned. Marco is left cleared at the end.
double MarcoActa::Firmas(const RejillaFirmas& g, FirmasPor modo, int columnas,
                         const QString& captionDirector, const QString& captionTutor,
                         const QString& prefijoNombre, const QString& prefijoAsignatura,
                         const std::function<QString(const QString&)>& nombreAsignatura) {
  Marco = {};
  double fondo = 0;
  const auto bloque = [&](int k, const QString& arriba, const QString& abajo, double anchoArriba,
                          double anchoAbajo) {
    // With the default grid, slot 7 lies in row 1 and column 2: top 30 + 15 = 45, left 56 * 2 =
    // 112, and its lower edge is at 60.
    const double top = g.primeraFila + g.paso * (k / g.columnas);
    const double left = g.ancho * (k % g.columnas);
    Marco = {};
    // The caption (a post and a subject's name) may take the room down to the name below it:
    // it wraps there, smaller if need be, and is never cut.
    PonerEtiqueta(arriba, kIzquierda, true, 10, anchoArriba, top, left);
    // The line belongs under the name alone, so it is set after the caption and cleared again for
    // the next block.
    Marco.bottom = g.paraFirmar;
    PonerEtiqueta(abajo, kIzquierda, false, 5, anchoAbajo, top + 10, left);
    Marco = {};
    fondo = std::max(fondo, top + 15);
  };
  bloque(0, captionDirector, prefijoNombre + u' ' + Centro(QStringLiteral("DIRECTOR")),
         g.anchoCargo, g.anchoCargo);
  bloque(1, captionTutor, prefijoNombre + u' ' + (g.paraFirmar ? QString() : Tutor()),
         g.anchoCargo, g.anchoCargo);
  // Subject i takes slot primeraAsignatura + i - 1 (by subject) or the next one (by teacher).
  const int primera = g.primeraAsignatura - 1;

  auto profasig = data::openTable(bases_, data::kTavDatos, QStringLiteral("PROFASIG"),
                                  QStringLiteral("CLAVE"));
  auto profesor = data::openTable(bases_, data::kTavDatos, QStringLiteral("PROFESOR"),
                                  QStringLiteral("CLAVE"));
  // `hay` tells a teacher who is not in PROFESOR from one whose name is blank.
  const auto nombreProfesor = [&](const QString& clave, bool* hay) {
    for (TableDataset& p : data::walk(*profesor, QStringLiteral("CLAVE"), clave)) {
      *hay = true;
      return data::text(p, QStringLiteral("NOMBRE"));
    }
    *hay = false;
    return QString();
  };
  // CLAVE in PROFASIG is the teacher's key and says nothing of the class, so the group is found by
  // comparing fields over the whole table.
  const auto delGrupo = [&](TableDataset& r, const QString& asig) {
    return AllTrim(data::text(r, QStringLiteral("ASIGNATURA"))) == asig &&
           data::text(r, QStringLiteral("TURNO")) == datos_.Turno &&
           data::text(r, QStringLiteral("NIVEL")) == datos_.Nivel &&
           data::text(r, QStringLiteral("CURSO")) == datos_.Curso &&
           data::text(r, QStringLiteral("GRUPO")) == datos_.Grupo;
  };
  // Counts the blocks drawn by teacher. If subject 2 of 3 is blank and the others have one teacher
  // each, by subject they take slots 2 and 4, leaving a gap, and by teacher slots 2 and 3.
  int n = 1;
  for (int i = 1; i <= std::min(columnas, datos_.NumAsig); ++i) {
    const QString asig = datos_.asignatura(i);
    if (asig.isEmpty()) continue;
    const QString titulo =
        prefijoAsignatura + u' ' + (nombreAsignatura ? nombreAsignatura(asig) : NombreAsignatura(asig));
    if (modo == FirmasPor::Asignatura) {
      QString nombre;
      for (TableDataset& r : data::walkPrefix(*profasig, QStringLiteral("CLAVE"), {}))
        if (delGrupo(r, asig)) {
          bool hay = false;
          nombre = nombreProfesor(data::text(r, QStringLiteral("CLAVE")), &hay);
          break;
        }
      // Drawn even when no teacher was found, with the prefix alone on the name line, so each
      // subject keeps its place in the grid.
      bloque(primera + i, titulo, prefijoNombre + u' ' + (g.paraFirmar ? QString() : nombre),
             g.anchoCargo, g.anchoProfesor);
      continue;
    }
    for (TableDataset& r : data::walkPrefix(*profasig, QStringLiteral("CLAVE"), {})) {
      if (!delGrupo(r, asig)) continue;
      bool hay = false;
      const QString nombre = nombreProfesor(data::text(r, QStringLiteral("CLAVE")), &hay);
      if (!hay) break;
      bloque(primera + n, titulo, prefijoNombre + u' ' + (g.paraFirmar ? QString() : nombre),
             g.anchoCargo, g.anchoProfesor);
      ++n;
    }
  }
  return fondo;
}

QString MarcoActa::LineaRecuento(const QString& clave1, const QString& clave2,
                                const QString& clave3) const {
  const QString nombre = QStringLiteral("NOMBRE");
  // First and last follow the order of the rows, which were read by NOMBRE. Without rows the line
  // shows 0 and two empty names.
  const QString primero = filas_.isEmpty() ? QString() : filas_.first().value(nombre);
  const QString ultimo = filas_.isEmpty() ? QString() : filas_.last().value(nombre);
  return TextoDeActa(clave1) + u' ' + QString::number(filas_.size()) + u' ' +
         TextoDeActa(clave2) + u' ' + primero + u' ' + TextoDeActa(clave3) + u' ' + ultimo;
}

void MarcoActa::Aviso(const QString& texto) {
  // A warning raised for many pupils with the same words is printed once, in the place where it
  // first came up.
  if (!avisos_.contains(texto)) avisos_ << texto;
}

// The text is put together now, so this has to come after the last Aviso, with the summary as the
// current band.
void MarcoActa::PonerAvisos(double arriba, double ancho) {
  if (avisos_.isEmpty()) return;
  const QString texto = QStringLiteral("ATENCIÓN: esta acta no recoge todo lo que debería: ") +
                        avisos_.join(QStringLiteral("; ")) + u'.';
  rp::Element e = rp::Element::label(texto, QRectF(0, arriba, ancho, 5));
  e.font.size = 8;
  e.font.bold = true;
  e.wordWrap = true;
  e.stretch = true;
  e.frame = rp::FrameLines::all();
  banda_->add(e);
  // Both the element and its band must stretch for a long warning to show whole. The height below
  // is only the start: a 40 mm band with warnings at 60 becomes 65.
  banda_->stretch = true;
  banda_->height = std::max(banda_->height, arriba + 5);
}

// Columns and values are matched by position, so both loops must add the base fields first and the
// calculated ones after, in the same order. After ImprimirDesde the calculated fields receive the
// print table's rows, not the pupils' rows in filas_.
rp::Document MarcoActa::Paginas() const {
  const QStringList& base = tablaImpresion_ ? camposImpresion_ : campos_;
  const QVector<FilaActa>& filas = tablaImpresion_ ? filasImpresion_ : filas_;
  QStringList campos = base;
  for (const auto& c : calculados_) campos << c.first;
  rp::MemoryDataSource fuente(campos);
  for (const FilaActa& f : filas) {
    QVariantList valores;
    for (const QString& c : base) valores << f.value(c);
    for (const auto& c : calculados_) valores << c.second(f);
    fuente.addRow(valores);
  }
  // `fuente` lives only in this function, so the layout has to read it before returning.
  return rp::layoutReport(informe_, {{kFuente, &fuente}});
}

bool MarcoActa::ExportarPdf(const QString& fichero, QString* error) const {
  return rp::exportPdf(Paginas(), fichero, error);
}

void MarcoActa::VistaPrevia(QWidget* padre) const {
  // Preview, print and PDF each lay the record out anew, so changes made to rows or bands in
  // between show up in the next one.
  rp::showPreview(Paginas(), padre ? padre->window()->windowTitle() : QString(), padre);
}

bool MarcoActa::Imprimir(bool conDialogo, QWidget* padre) const {
  rp::PrintOptions opciones;
  opciones.showDialog = conDialogo;
  return rp::printDocument(Paginas(), opciones, padre);
}

}  // namespace tav::records
