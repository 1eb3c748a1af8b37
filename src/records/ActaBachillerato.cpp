/*
 * Lays out the final record of either course on either paper size with one body of code, steered
 * by a set of measures and a course flag. ConstruirActa first has Contar go through the rows,
 * because the totals are written into the title band as text and because the detail prints the
 * cells as Contar leaves them. It then fills the bands of the MarcoActa in turn: title, column
 * header, detail and summary. Contar adds to totals and rewrites rows, so a record is built once
 * per object.
 */
#include "records/ActaBachillerato.h"

#include <cmath>

#include "common/Clipper.h"
#include "data/Rows.h"
#include "records/TablaActa.h"
#include "report/Format.h"
#include "ui/MessageBox.h"

namespace tav::records {

namespace rp = report;
using common::Clipper::BreakLongWords;

// The measures that differ between the A4 and the A3 records (millimetres, points).
struct TActaBachillerato::Diseno {
  rp::PaperSize papel;
  // contadas must not be smaller than impresas: the title band reads the per-column counts, sized
  // by contadas, for every printed column. Both layouts count two columns more than they print.
  int impresas, contadas;  // subject columns printed; counted for statistics and averages
  bool codigos;            // names carry the official record code
  double anchoT1, anchoCaja;
  // A Caja is written as top, left, width, height.
  Caja modalidad, submodalidad, grupo, ano;
  Caja centro[5];  // NOMBRE, CIUDAD at 16; DIRECCION, DP, PROVINCIA at 22
  // The statistics box from left to right. Its parts have to meet: on A4 23 + 5 * 36 = 203, which
  // is izqFinal, and 203 + 3 * 18 = 257, which is izqUltima.
  double anchoT12, anchoT13, izqFinal, anchoT14;
  double anchoClase;     // T15 to T19, each split into June and September halves
  double anchoT20, anchoDoble, izqUltima, anchoUltima;
  double anchoT28, anchoAsig, letraAsig;  // subject cells of the title band
  // First-course column header and detail.
  double anchoT36, izqPromocion, anchoPromocion, altoT39, columna1, letraAsig1;
  // Second-course column header and detail.
  double anchoT36b, columna2, letraAsig2, altoDetalle2;
  // The four boxes of the detail's second line. Top 5 plus height 4.7 ends at 9.7, level with the
  // row number and the name.
  Caja pendientes, propuesta, conReligion, sinReligion;
  double sumaAltura, divisorAltura;
  RejillaFirmas firmas, firmasSegundo;
  double anchoResumen1;
};

namespace {

// The values are positional, in the order of the fields of Diseno. The subject columns must fill
// their width: 20 + 18 * 14 = 272 in the title band, 70 + 18 * 10.5 = 259 (izqPromocion) in the
// first course and 65 + 18 * 11.5 = 272 in the second.
const TActaBachillerato::Diseno kA4{
    rp::PaperSize::A4, 18, 20, true, 272, 272,
    {10, 0, 100, 5}, {10, 100, 100, 5}, {10, 200, 20, 5}, {10, 220, 52, 5},
    {{16, 1, 140, 5}, {16, 140, 140, 5}, {22, 1, 140, 5}, {22, 140, 60, 5}, {22, 200, 72, 5}},
    23, 180, 203, 69, 36, 54, 18, 257, 15, 20, 14, 6,
    189, 259, 13, 15, 10.5, 6,
    207, 11.5, 6, 11,
    {5, 65, 100, 4.7}, {5, 165, 35, 4.7}, {5, 200, 36, 4.7}, {5, 236, 36.5, 4.7},
    7, 5, RejillaFirmas{20, 15, 5, 56, 55, 70}, RejillaFirmas{20, 15, 5, 56, 55, 70}, 280};
// The same sums on A3: 28 + 28 * 13 = 392, 70 + 28 * 11 = 378 (izqPromocion) and 65 + 28 * 11.5 =
// 387, where the last box of the second line also ends (315 + 72).
const TActaBachillerato::Diseno kA3{
    rp::PaperSize::A3, 28, 30, false, 390, 392,
    {10, 0, 120, 5}, {10, 120, 120, 5}, {10, 240, 60, 5}, {10, 300, 90, 5},
    {{16, 1, 200, 5}, {16, 200, 100, 5}, {22, 1, 200, 5}, {22, 200, 100, 5}, {22, 300, 90, 5}},
    26, 286, 286, 106, 52, 78, 26, 364, 28, 28, 13, 8,
    308, 378, 12, 20, 11, 7,
    322, 11.5, 7, 10,
    {5, 65, 150, 4.7}, {5, 215, 50, 4.7}, {5, 265, 50, 4.7}, {5, 315, 72, 4.7},
    8, 6, RejillaFirmas{20, 15, 6, 66, 65, 70}, RejillaFirmas{20, 15, 6, 66, 55, 70}, 390};

QString Numero(int n) { return QString::number(n); }

}  // namespace

// The kind settles paper and course separately: 18 and 19 take the A3 measures, 7 and 19 the
// second course, and any other kind gives the first course on A4. marco_ is initialised from
// segundo_, so segundo_ must stay declared before it. The databases are held by reference and read
// again in ConstruirActa, so they must outlive the build.
TActaBachillerato::TActaBachillerato(const data::Databases& bases, const DatosActa& datos,
                                     int ano, const QStringList& avisos)
    : d_(datos.TipoActa == 18 || datos.TipoActa == 19 ? kA3 : kA4),
      bases_(bases),
      segundo_(datos.TipoActa == 7 || datos.TipoActa == 19),
      marco_(std::make_unique<MarcoActa>(bases, datos,
                                         segundo_ ? QStringLiteral("ACTA2BCH")
                                                  : QStringLiteral("ACTA1BCH"),
                                         ano)) {
  for (const QString& a : avisos) marco_->Aviso(a);
}

TActaBachillerato::~TActaBachillerato() = default;

// Fills the statistics and, in the same pass, turns the rows into what is printed. A second pass
// would add the pupils again and would meet dashes, "P" and "NP" in place of the original values.
void TActaBachillerato::Contar() {
  MarcoActa& m = *marco_;
  const DatosActa& d = m.datos();
  EstadisticaBachillerato& e = estadistica_;
  const int C = d_.contadas;
  for (QVector<int>* v : {&e.aprobJunio, &e.suspJunio, &e.aprobSept, &e.suspSept, &e.exentas})
    *v = QVector<int>(C, 0);
  const bool haySept = !d.EvalSeptiembre.trimmed().isEmpty();
  // Lists a grade the scale does not know with its pupil and subject, then judges it like any
  // other. An empty text is never listed.
  const auto aprobada = [&](const QString& t, const FilaActa& f, int i) {
    if (!t.isEmpty() && !m.Notas().porAbreviatura(QStringLiteral("1"), t))
      e.desconocidas << QStringLiteral("«%1» (%2, %3)").arg(t, Quien(f), d.asignatura(i));
    return m.NotaAprobada(t, false);
  };
  for (FilaActa& f : m.Filas()) {
    ++e.alumnos;
    const QString promo = f.value(QStringLiteral("PROMO"));
    // Counted from the stored "S" and "N", before the first course rewrites them at the end of the
    // loop.
    if (promo == QLatin1String("S")) ++e.promocionan;
    if (promo == QLatin1String("N")) ++e.noPromocionan;
    int junio = 0, sept = 0, dobles = 0;
    for (int i = 1; i <= C; ++i) {
      // A column past the end of AsigPuntua counts as scoring. One marked as not scoring is
      // skipped whole, so a failed June grade there is printed as it stands, without dashes.
      if (d.asignatura(i).isEmpty() || !d.AsigPuntua.value(i - 1, true)) continue;
      // A reference into the row: assigning to it below changes the cell that is printed.
      QString& juni = f[CampoCelda("JUNI", i)];
      const QString s = f.value(CampoCelda("SEPT", i));
      // Leaves the column before September is looked at, so a September grade beside an empty June
      // cell is not counted either.
      if (juni == kNoCursa || juni.isEmpty()) continue;
      if (juni == kExenta || juni == kConvalidada) {
        ++e.exentas[i - 1];
        continue;
      }
      const bool pasaJunio = aprobada(juni, f, i);
      // Asks NotaAprobada directly: an unknown September grade is listed by the count further
      // down, and going through aprobada here too would list it twice.
      const bool pasaSept = m.NotaAprobada(s, false);
      if (!pasaJunio && !pasaSept) ++dobles;
      if (pasaJunio) {
        ++e.aprobJunio[i - 1];
      } else {
        ++junio;
        ++e.suspJunio[i - 1];
        // The failed grade gives way to dashes only after it has been judged and counted.
        juni = QStringLiteral("--");
      }
      // September is counted whatever June gave: a subject failed in June and passed in September
      // adds one to suspJunio and one to aprobSept, and nothing to dobles.
      if (haySept && !s.isEmpty()) {
        if (aprobada(s, f, i)) {
          ++e.aprobSept[i - 1];
        } else {
          ++sept;
          ++e.suspSept[i - 1];
        }
      }
    }
    // The last slot gathers four or more: a row with 6 June failures goes to slot 4. A row without
    // any counted grade goes to slot 0.
    ++e.suspensosJunio[std::min(junio, 4)];
    ++e.suspensosSeptiembre[std::min(sept, 4)];
    // Rows over the limit are in no cell of the box, and the test keeps the index within the four
    // slots. The first course has no use for slot 3, since it prints 0, 1 and 2.
    if (dobles <= (segundo_ ? 3 : 2)) ++e.doblesSuspensos[dobles];
    // The first course prints its promotion as "P" and "NP".
    if (!segundo_ && promo == QLatin1String("S")) f[QStringLiteral("PROMO")] = QStringLiteral("P");
    if (!segundo_ && promo == QLatin1String("N")) f[QStringLiteral("PROMO")] = QStringLiteral("NP");
  }
  // A row without June failures usually has none in September either and would be counted in both
  // halves. The subtraction leaves those that came down to none: with 20 rows at zero in September
  // and 12 at zero in June, the cell shows 8.
  if (haySept) e.suspensosSeptiembre[0] -= e.suspensosJunio[0];
}

// Works by setting state on the frame: Banda opens the band that the following pieces go into, and
// TamanoLetra and Lineas hold for the fields placed after them. Moving a block across one of these
// calls changes where or how it prints.
void TActaBachillerato::ConstruirActa(const std::function<void(const QString&)>& mensaje) {
  MarcoActa& m = *marco_;
  const DatosActa& datos = m.datos();
  if (segundo_) {
    if (mensaje) mensaje(kAvisoNotaMediaAnterior);
    else ui::showMessage(nullptr, kAvisoNotaMediaAnterior);
  }
  // Reads from the section chosen in the constructor, so the same key can carry a different text
  // in each course.
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  const bool hayJunio = !datos.EvalJunio.trimmed().isEmpty();
  const bool haySept = !datos.EvalSeptiembre.trimmed().isEmpty();
  const int N = d_.impresas;
  m.Papel(d_.papel, true);
  // On A4 with 20 subjects this names the 19th and 20th. They still enter the statistics, because
  // 20 columns are counted there.
  if (datos.NumAsig > N)
    m.Aviso(QStringLiteral("asignaturas sin columna (caben %1): %2")
                .arg(N)
                .arg(datos.AsigActa.mid(N).join(QStringLiteral(", "))));
  // Must stay ahead of the title band, whose labels take the numbers as they are at that moment.
  Contar();
  for (const QString& t : estadistica_.desconocidas)
    m.Aviso(QStringLiteral("calificación que no está en la escala del nivel, contada como "
                           "suspensa: %1").arg(t));
  const EstadisticaBachillerato& e = estadistica_;

  // The subject's name, with its record code on the A4 records, words broken to `limite`.
  const auto nombre = [&](const QString& asig, int limite, bool conCodigo) {
    if (asig.isEmpty()) return QString();
    QString t = m.NombreAsignatura(asig);
    const QString codigo = conCodigo && d_.codigos ? m.CodigoActa(asig) : QString();
    if (!codigo.isEmpty()) t = codigo + u' ' + t;
    // The code and its space count towards the limit. With a limit of 8, a text of 8 characters is
    // left whole and one of 9 has its long words broken.
    return t.size() > limite ? BreakLongWords(t, limite) : t;
  };

  // The modality, when one was chosen and the study plan has it.
  QString modalidad, submodalidad;
  // Without an option both names stay empty and their labels print only the fixed text.
  if (!datos.Opcion.isEmpty()) {
    auto modal = data::openTable(bases_, data::kTavDatos, QStringLiteral("MODAL"),
                                 QStringLiteral("NIVCUROPC"));
    for (data::TableDataset& r : data::walk(*modal, QStringLiteral("NIVCUROPC"),
                                            datos.Nivel + datos.Curso + datos.Opcion)) {
      // Only the first row found for level, course and option is used.
      modalidad = data::text(r, QStringLiteral("MODALIDAD"));
      submodalidad = data::text(r, QStringLiteral("SUBMODAL"));
      break;
    }
  }

  // Title band.
  m.Banda(rp::BandKind::Title, 100);
  // The box at izqUltima shows the rows with "S" in the second course and those with "N" in the
  // first. It keeps its frame but stays blank without a September evaluation.
  const Etiqueta titulo[] = {
      {T("T1"), {1, 0, d_.anchoT1, 5}, kCentro, 10},
      {u' ' + T("T2") + modalidad, d_.modalidad, kIzquierda, 10, "TBLR"},
      {u' ' + T("T3") + submodalidad, d_.submodalidad, kIzquierda, 10, "TBLR"},
      {u' ' + T("T4") + datos.Grupo, d_.grupo, kIzquierda, 10, "TBLR"},
      {u' ' + T("T5") + QStringLiteral("%1/%2").arg(m.ano()).arg(m.ano() + 1), d_.ano,
       kIzquierda, 10, "TBLR"},
      {T("T6") + m.Centro("NOMBRE"), d_.centro[0], kIzquierda, 10},
      {T("T7") + m.Centro("CIUDAD"), d_.centro[1], kIzquierda, 10},
      {T("T8") + m.Centro("DIRECCION"), d_.centro[2], kIzquierda, 10},
      {T("T9") + m.Centro("DP"), d_.centro[3], kIzquierda, 10},
      {T("T10") + m.Centro("PROVINCIA"), d_.centro[4], kIzquierda, 10},
      {T("T11"), {30, 0, d_.anchoCaja, 5}, kCentro, 8, "TLR"},
      {T("T12"), {35, 0, d_.anchoT12, 15}, kCentro, 7, "TL", true},
      {T("T13"), {35, d_.anchoT12, d_.anchoT13, 5}, kCentro, 7, "TL"},
      {T("T14"), {35, d_.izqFinal, d_.anchoT14, 5}, kCentro, 7, "TLR"},
      {T("T20"), {40, d_.izqFinal, d_.anchoT20, 5}, kCentro, 7, "TL"},
      {T("T24"), {40, d_.izqUltima, d_.anchoUltima, 10}, kCentro, 7, "TLR"},
      {Numero(e.alumnos), {50, 0, d_.anchoT12, 5}, kCentro, 7, "TLR"},
      {haySept ? Numero(segundo_ ? e.promocionan : e.noPromocionan) : QString(),
       {50, d_.izqUltima, d_.anchoUltima, 5}, kCentro, 7, "TLR"},
      {T("T27"), {55, 0, d_.anchoCaja, 5}, kCentro, 8, "TLR"},
      {T("T28"), {60, 0, d_.anchoT28, 20}, kCentro, 8, "TL"},
      {T("T31"), {80, 0, d_.anchoT28, 5}, kCentro, 8, "TLR"},
      {T("T32"), {85, 0, d_.anchoT28, 5}, kCentro, 8, "TLR"},
      {T("T33"), {90, 0, d_.anchoT28, 5}, kCentro, 8, "TBLR"},
      {T("T34"), {96, 0, segundo_ ? 272.0 : 400.0, 4}, kIzquierda, 8},
  };
  for (const Etiqueta& et : titulo) m.PonerEtiqueta(et);
  const double h = d_.anchoClase / 2;
  for (int k = 0; k < 5; ++k) {
    // One cell per number of failures, T15 for none up to T19 for four or more, June in the left
    // half and September in the right. On A4 the last starts at 23 + 36 * 4 = 167, splits at 185
    // and ends at 203.
    const double x = d_.anchoT12 + d_.anchoClase * k;
    m.PonerEtiqueta({T(QStringLiteral("T%1").arg(15 + k)), {40, x, d_.anchoClase, 5}, kCentro, 7,
                     "TL"});
    m.PonerEtiqueta({T("T25"), {45, x, h, 5}, kCentro, 7, "TLR"});
    m.PonerEtiqueta({T("T26"), {45, x + h, h, 5}, kCentro, 7, "TLR"});
    // The June counts only with a June evaluation; the September cells stay framed without one.
    if (hayJunio)
      m.PonerEtiqueta({Numero(e.suspensosJunio[size_t(k)]), {50, x, h, 5}, kCentro, 7, "TLR"});
    m.PonerEtiqueta({haySept ? Numero(e.suspensosSeptiembre[size_t(k)]) : QString(),
                     {50, x + h, h, 5}, kCentro, 7, "TLR"});
  }
  for (int k = 0; k < 3; ++k) {
    // On A4 these start at 203, 221 and 239, and the last ends at 257, where the final box begins.
    const double x = d_.izqFinal + d_.anchoDoble * k;
    m.PonerEtiqueta({T(QStringLiteral("T%1").arg(21 + k)), {45, x, d_.anchoDoble, 5}, kCentro, 7,
                     "TL"});
    // The second course counts rows with 1, 2 and 3 double failures, the first 0, 1 and 2.
    m.PonerEtiqueta({haySept ? Numero(e.doblesSuspensos[size_t(k + (segundo_ ? 1 : 0))])
                             : QString(),
                     {50, x, d_.anchoDoble, 5}, kCentro, 7, "TLR"});
  }
  const double a = d_.anchoAsig, half = a / 2;
  for (int i = 1; i <= N; ++i) {
    const QString asig = datos.asignatura(i);
    const bool ultima = i == N, hay = !asig.isEmpty();
    const double x = d_.anchoT28 + a * (i - 1);
    // A column without a subject, or without that evaluation, gives an empty text rather than 0,
    // and its frame is still drawn.
    const auto cuenta = [&](bool mostrar, int valor) {
      return hay && mostrar ? Numero(valor) : QString();
    };
    // Cells draw their left line and the next cell closes them, so only the last column needs a
    // right one. Exemptions are counted once per subject, so the same number goes under June and
    // September.
    const Etiqueta celdas[] = {
        {nombre(asig, 8, true), {60, x, a, 15}, kCentro, d_.letraAsig, ultima ? "TLR" : "TL", true},
        {T("T29"), {75, x, half, 5}, kCentro, 8, "TL"},
        {T("T30"), {75, x + half, half, 5}, kCentro, 8, ultima ? "TLR" : "TL"},
        {cuenta(hayJunio, e.aprobJunio[i - 1]), {80, x, half, 5}, kCentro, 8, "TBL"},
        {cuenta(haySept, e.aprobSept[i - 1]), {80, x + half, half, 5}, kCentro, 8,
         ultima ? "TBLR" : "TBL"},
        {cuenta(hayJunio, e.suspJunio[i - 1]), {85, x, half, 5}, kCentro, 8, "TBL"},
        {cuenta(haySept, e.suspSept[i - 1]), {85, x + half, half, 5}, kCentro, 8,
         ultima ? "TBLR" : "TBL"},
        {cuenta(hayJunio, e.exentas[i - 1]), {90, x, half, 5}, kCentro, 8, "TBL"},
        {cuenta(haySept, e.exentas[i - 1]), {90, x + half, half, 5}, kCentro, 8,
         ultima ? "TBLR" : "TBL"},
    };
    for (const Etiqueta& et : celdas) m.PonerEtiqueta(et);
  }

  if (!segundo_) {
    // Column header and detail of the first course.
    const double c = d_.columna1, g = c / 2;
    m.Banda(rp::BandKind::ColumnHeader, 25);
    const Etiqueta cabecera[] = {
        {T("T35"), {0, 0, 70, 5}, kCentro, 8, "TL"},
        {T("T36"), {0, 70, d_.anchoT36, 5}, kCentro, 8, "TL"},
        {QString(), {0, d_.izqPromocion, d_.anchoPromocion, 5}, kCentro, 8, "TLR"},
        {T("T37"), {5, 0, 10, 15}, kCentro, 8, "TL"},
        {T("T38"), {5, 10, 60, 15}, kCentro, 8, "TL"},
        {T("T39"), {5, d_.izqPromocion, d_.anchoPromocion, d_.altoT39}, kCentro, 6, "TLR"},
        {QString(), {20, 0, 10, 4.7}, kCentro, 6, "TBL"},
        {QString(), {20, 10, 60, 4.7}, kCentro, 6, "TBL"},
        {QString(), {20, d_.izqPromocion, d_.anchoPromocion, 4.7}, kCentro, 7, "TBLR"},
    };
    for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
    for (int i = 1; i <= N; ++i) {
      // 70 is where the name ends (10 + 60). On A4 column 18 starts at 248.5 and ends at 259,
      // where the promotion column begins.
      const double x = 70 + c * (i - 1);
      m.PonerEtiqueta({nombre(datos.asignatura(i), 8, true), {5, x, c, 15}, kCentro,
                       d_.letraAsig1, "TL", true});
      m.PonerEtiqueta({T("T40"), {20, x, g, 4.7}, kCentro, 7, "TBL"});
      m.PonerEtiqueta({T("T41"), {20, x + g, g, 4.7}, kCentro, 7, "TBL"});
    }
    m.Banda(rp::BandKind::Detail, 5);
    m.TamanoLetra = 9;
    m.Lineas("BL");
    // The last four arguments are height, width, top and left, not the order of a Caja.
    m.PonerNumeroFila(kCentro, 4.7, 10, 0, 0);
    m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 4.7, 60, 0, 10);
    for (int i = 1; i <= N; ++i) {
      m.PonerCampo(CampoCelda("JUNI", i), kCentro, false, 4.7, g, 0, 70 + c * (i - 1));
      m.PonerCampo(CampoCelda("SEPT", i), kCentro, false, 4.7, g, 0, 70 + c * (i - 1) + g);
    }
    // The promotion is the last field of the line, so it also draws the right edge.
    m.Lineas("BLR");
    m.PonerCampo(QStringLiteral("PROMO"), kCentro, false, 4.7, d_.anchoPromocion, 0,
                 d_.izqPromocion);
  } else {
    // Column header and two-line detail of the second course, with its calculated fields.
    const double c = d_.columna2, g = c / 2;
    m.Banda(rp::BandKind::ColumnHeader, 25);
    const Etiqueta cabecera[] = {
        {T("T35"), {0, 0, 65, 5}, kCentro, 8, "TL"},
        {T("T36"), {0, 65, d_.anchoT36b, 5}, kCentro, 8, "TLR"},
        {T("T37"), {5, 0, 8, 15}, kCentro, 7, "TL"},
        {T("T38"), {5, 8, 57, 15}, kCentro, 8, "TL"},
        {QString(), {20, 0, 8, 4.7}, kCentro, 7, "TBL"},
        {QString(), {20, 8, 57, 4.7}, kCentro, 7, "TBL"},
    };
    for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
    for (int i = 1; i <= N; ++i) {
      // 65 is where the name's heading ends (8 + 57). There is no promotion column here, so the
      // last subject closes the right edge.
      const double x = 65 + c * (i - 1);
      const bool ultima = i == N;
      m.PonerEtiqueta({nombre(datos.asignatura(i), 8, true), {5, x, c, 15}, kCentro,
                       d_.letraAsig2, ultima ? "TLR" : "TL", true});
      m.PonerEtiqueta({T("T40"), {20, x, g, 4.7}, kCentro, 7, "TBL"});
      m.PonerEtiqueta({T("T41"), {20, x + g, g, 4.7}, kCentro, 7, ultima ? "TBLR" : "TBL"});
    }
    // Looked up once for all the rows and then copied into the functions below, which find each
    // pupil by EXPED.
    const QHash<QString, CursoAnterior> anteriores = CursosAnteriores(bases_, m.Filas());
    const QString t47 = T("T47"), t48 = T("T48"), t49 = T("T49"), t50 = T("T50");
    const int C = d_.contadas;
    // The calculated fields capture the frame itself and copies of the rest, never this object:
    // they still work after Soltar has handed the frame over and the form is gone.
    const MarcoActa* marco = &m;
    const auto medias = [marco, anteriores, C](const FilaActa& f) {
      // A pupil who is not in the table gets a default CursoAnterior.
      const CursoAnterior a = anteriores.value(f.value(QStringLiteral("EXPED")));
      return CalcularMedias(*marco, f, C, a.media, a.asignaturas, a.religion);
    };
    const auto cifra = [](double v) { return u' ' + rp::formatNumber(v, 1, false); };
    m.CampoCalculado(QStringLiteral("PENDCALC"), [t47](const FilaActa& f) {
      return u' ' + t47 + u' ' + f.value(QStringLiteral("PEND"));
    });
    // Depends on Contar leaving PROMO untouched in the second course: the "P" of the first would
    // never match "S" here. Any other value prints the label alone.
    m.CampoCalculado(QStringLiteral("PROPTITCALC"), [t48](const FilaActa& f) {
      return u' ' + t48 + u' ' +
             (f.value(QStringLiteral("PROMO")) == QLatin1String("S") ? QStringLiteral("SI")
                                                                     : QString());
    });
    // When the averages could not be calculated only the label is printed, not a zero. The field
    // without religion does the same.
    m.CampoCalculado(QStringLiteral("MEDCONRELCALC"), [=](const FilaActa& f) {
      const MediasBachillerato md = medias(f);
      return u' ' + t49 + (md.calculadas ? cifra(md.conReligion) : QString());
    });
    m.CampoCalculado(QStringLiteral("MEDSINRELCALC"), [=](const FilaActa& f) {
      const MediasBachillerato md = medias(f);
      return u' ' + t50 + (md.calculadas ? cifra(md.sinReligion) : QString());
    });

    m.Banda(rp::BandKind::Detail, d_.altoDetalle2);
    m.TamanoLetra = 9;
    m.Lineas("BL");
    // The number and the name are 9.7 high and span both lines of the pupil; the grades take only
    // the upper 4.7.
    m.PonerNumeroFila(kCentro, 9.7, 8, 0, 0);
    m.TamanoLetra = 8;
    m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 9.7, 56, 0, 8);
    for (int i = 1; i <= N; ++i) {
      m.Lineas("BL");
      m.PonerCampo(CampoCelda("JUNI", i), kCentro, false, 4.7, g, 0, 65 + c * (i - 1));
      m.Lineas(i == N ? "BLR" : "BL");
      m.PonerCampo(CampoCelda("SEPT", i), kCentro, false, 4.7, g, 0, 65 + c * (i - 1) + g);
    }
    // The fields calculated above, placed under the grades. Only the first draws a left line and
    // only the last a right one, so the four read as a single frame.
    const struct {
      const char* campo;
      Caja caja;
      const char* lineas;
    } segunda[] = {{"PENDCALC", d_.pendientes, "BL"},
                   {"PROPTITCALC", d_.propuesta, "B"},
                   {"MEDCONRELCALC", d_.conReligion, "B"},
                   {"MEDSINRELCALC", d_.sinReligion, "BR"}};
    for (const auto& s : segunda) {
      m.Lineas(s.lineas);
      m.PonerCampo(QString::fromLatin1(s.campo), kIzquierda, false, s.caja.height, s.caja.width,
                   s.caja.top, s.caja.left);
    }
  }

  // Summary.
  const double ancho = segundo_ ? 280 : d_.anchoResumen1;
  // A first estimate that grows with the subjects: 18 on A4 give (18 + 7) / 5 * 15 + 30 = 105, and
  // 28 on A3 give (28 + 8) / 6 * 15 + 30 = 120. The added measure is a double, so the division
  // keeps its fraction.
  const double alto = (datos.NumAsig + d_.sumaAltura) / d_.divisorAltura * 15 + 30;
  m.Banda(rp::BandKind::Summary, alto);
  const QString fecha = QStringLiteral("___________________________________________________, "
                                       "_____________ ") +
                        T("T43") +
                        QStringLiteral("  ____________________________________________  ") +
                        T("T43") + QStringLiteral("  _________________");
  const Etiqueta resumen[] = {
      {T("T42"), {2, 0.1, ancho, 5}, kIzquierda, 8, "B"},
      {QString(), {8, 0, ancho, 5}, kIzquierda, 8, "B"},
      {fecha, {15, 1, ancho, 5}, kCentro, 8},
  };
  for (const Etiqueta& et : resumen) m.PonerEtiqueta(et);
  // Firmas takes no letter size, so it is set here beforehand.
  m.TamanoLetra = 7;
  const RejillaFirmas& rejilla = segundo_ ? d_.firmasSegundo : d_.firmas;
  // Returns how far down the signatures reach. Subject names go in without their code and are
  // broken only beyond 100 characters.
  const double fondo =
      m.Firmas(rejilla, FirmasPor::Profesor, N, T("T44"), T("T45"), T("T46"), T("T51"),
               [&](const QString& asig) { return nombre(asig, 100, false); });
  // The band was opened with the estimate; if the signatures reach lower it grows to hold them.
  m.Informe().summary->height = std::max(alto, fondo);
  // Comes last, below the signatures and after every notice this method adds.
  m.PonerAvisos(std::max(alto, fondo), ancho);
}

}  // namespace tav::records
