/*
 * Builds the ESO June and September record for Madrid, with one layout for the first three courses
 * and another for the fourth. ConstruirActa prepares the shared MarcoActa and calls Disponer,
 * unless the complementary record is asked for, which TActaEsoJS builds and hands over. Each
 * Disponer first runs Contar, which fills the statistics and rewrites two cells of the pupil rows,
 * and then copies the rows to a scratch table through its own mapping from subject to column. Only
 * then are the bands drawn in order: title, column header, detail and summary. The column numbers
 * of that mapping must agree with the fields the detail band prints.
 */
#include "records/ActaEsoJSMadrid.h"

#include "common/TableSchema.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "records/ActaEsoJS.h"
#include "records/PreparacionActa.h"
#include "records/TablaActa.h"

namespace tav::records {

namespace rp = report;

namespace {

QString Numero(int n) { return QString::number(n); }
// Fields are numbered from 1, in groups of three per grade column counted from 0: subject code,
// June, September. Column 2 therefore owns CAMP7, CAMP8 and CAMP9.
QString Campo(int numero) { return QStringLiteral("CAMP%1").arg(numero); }

// A box of the results table and the count printed under it in the row at top 47; the count
// is null where nothing prints there (a row title, or a box that shows a count itself).
struct Casilla {
  QString titulo;
  // Left comes before top here, the reverse of the order in which an Etiqueta takes its rectangle;
  // PonerResultados swaps them.
  double left, top, width, height;
  QString cuenta;
};

// Draws each title in its box and, where the count is not null, a second box of the same left and
// width at top 47. The test is for null, not for empty: an empty but non-null count would still
// draw its bordered box.
void PonerResultados(MarcoActa& m, const Casilla* casillas, size_t cuantas) {
  for (size_t i = 0; i < cuantas; ++i) {
    const Casilla& c = casillas[i];
    m.PonerEtiqueta({c.titulo, {c.top, c.left, c.width, c.height}, kCentro, 7, "TBLR", true});
    if (!c.cuenta.isNull())
      m.PonerEtiqueta({c.cuenta, {47, c.left, c.width, 4}, kCentro, 7, "TBLR"});
  }
}

// The fixed columns of the fourth course: left, width and whether the subject cell prints.
struct ColumnaFija {
  // The width follows from the cells: 14 is June and September at 7 each, 21 adds the subject cell
  // of 7. PonerCeldas steps by the same 7, so a changed width needs both places changed.
  double left, width;
  bool conAsignatura;
};
// Each left edge is the previous left plus its width, up to 239 + 21 = 260, where the promotion
// cell of the fourth course starts. Widening one column means moving all the later ones and the
// fixed 260 and 268 in Disponer.
constexpr ColumnaFija kColumnasCuarto[] = {
    {64, 14, false},  {78, 14, false}, {92, 14, false},  // the pupil's other subjects
    {106, 21, true},  {127, 21, true},                   // Troncales
    {148, 21, true},                                     // Idiomas
    {169, 21, true},                                     // MatematicasAB
    {190, 14, false},                                    // Etica
    {204, 14, false},                                    // Religion
    {218, 21, true},  {239, 21, true},                   // Optativas
};
constexpr int kFijas = int(std::size(kColumnasCuarto));
// Positions in kColumnasCuarto, and also the column numbers written to the scratch table.
// Reordering the array without these values would print grades under the wrong title. The other
// subjects own 0 to 2, the Troncales 3 and 4, and the Optativas 9 and 10.
enum {
  kOtra1 = 0,
  kTroncal1 = 3,
  kIdioma = 5,
  kMatematicas = 6,
  kEtica = 7,
  kReligion = 8,
  kOptativa1 = 9
};

}  // namespace

// Compares whole items of a comma-separated list, ignoring case and surrounding blanks: "mat" is
// found in "LCL, MAT" but not in "LCL, MATB". The early return for a blank code matters, as it
// would otherwise match the empty item in "A,,B".
bool EnLista(const QString& codigo, const QString& lista) {
  const QString c = codigo.trimmed().toUpper();
  if (c.isEmpty()) return false;
  for (const QString& item : lista.split(u','))
    if (item.trimmed().toUpper() == c) return true;
  return false;
}

// Gives the column order for the first three courses: up to six plain subjects, the language
// group, the remaining plain subjects, the optional group. Both group columns are present even
// when no subject belongs to them. With eight plain subjects the plan has ten entries, with the
// language group at index 6 and the optional group at index 9.
QStringList PlanColumnasMadrid(const DatosActa& d) {
  QStringList planas;
  for (int n = 1; n <= ActaEsoJSMadrid::kAsignaturas; ++n) {
    const QString cod = d.asignatura(n);
    if (!cod.isEmpty() && !EnLista(cod, d.Listas.Idiomas) && !EnLista(cod, d.Listas.Optativas))
      planas << cod;
  }
  QStringList plan = planas.mid(0, 6);
  plan << kLenguaExt << planas.mid(6) << kOptativa;
  return plan;
}

// Returns an empty text when the plan fits, otherwise the message that names the subjects left
// over. It walks back from the end, skipping the group columns, until it has as many names as the
// plan has columns too many. Prepending keeps them in plan order: two columns too many name the
// last two plain subjects, the earlier one first.
QString PlanQueNoCabe(const QStringList& plan) {
  if (plan.size() <= kColumnasMadrid) return {};
  // The two group columns always print; the plain subjects last in order are those left over.
  QStringList sobran;
  for (int i = plan.size() - 1; i >= 0 && sobran.size() < plan.size() - kColumnasMadrid; --i)
    if (plan[i] != kLenguaExt && plan[i] != kOptativa) sobran.prepend(plan[i]);
  return QStringLiteral(
             "El acta tiene sitio para %1 columnas de notas y este grupo necesita %2: no caben %3. "
             "Añada esas asignaturas a la lista de idiomas o de optativas, o quíteles la marca "
             "\"Ver Acta\".")
      .arg(kColumnasMadrid)
      .arg(plan.size())
      .arg(sobran.join(QStringLiteral(", ")));
}

ActaEsoJSMadrid::ActaEsoJSMadrid(const data::Databases& bases, const DatosActa& datos, int ano,
                                 const QStringList& avisos, bool cuarto)
    : bases_(bases), datos_(datos), ano_(ano), avisos_(avisos), cuarto_(cuarto) {}

ActaEsoJSMadrid::~ActaEsoJSMadrid() = default;

// The rows and texts come from MarcoActa, so it is created before the warnings, the paper and the
// codes are set. Disponer comes last because it relies on all of these. `mensaje` may be an empty
// function and is not used for the complementary record.
void ActaEsoJSMadrid::ConstruirActa(int areas, const std::function<void(const QString&)>& mensaje) {
  if (areas == 2) {
    // The complementary record of the diversification areas, as the ESO June and September
    // record prints it.
    TActaEsoJS complementaria(bases_, datos_, ano_, avisos_);
    complementaria.ConstruirActa(2);
    // Soltar moves the built record out, so it outlives the local builder. On this path neither
    // Disponer nor Contar of this class runs, and estadistica_ keeps its initial values.
    marco_ = complementaria.Soltar();
    return;
  }
  marco_ = std::make_unique<MarcoActa>(bases_, datos_, QStringLiteral("ACTAESOJSMADRID"), ano_);
  for (const QString& a : avisos_) marco_->Aviso(a);
  marco_->Papel(rp::PaperSize::A4, true);
  // One code is appended per subject, in subject order, so that position n - 1 belongs to subject
  // n. The record's own code is preferred and the subject code stands in when that is empty; both
  // are cut to ten characters.
  for (int n = 1; n <= datos_.NumAsig; ++n) {
    const QString cod = datos_.asignatura(n).left(10);
    const QString acta = marco_->CodigoActa(cod).left(10);
    codigos_ << (acta.isEmpty() ? cod : acta);
  }
  if (datos_.NumAsig > kAsignaturas)
    marco_->Aviso(QStringLiteral("asignaturas sin columna (caben %1): %2")
                      .arg(kAsignaturas)
                      .arg(datos_.AsigActa.mid(kAsignaturas).join(QStringLiteral(", "))));
  Disponer(mensaje);
}

// Counts pupils and grades, and prepares PROMO and CONSEJO for printing in the same pass. It must
// run once, before the scratch table is written: a second pass would meet "SI" instead of "S" and
// count the pupil as not promoted.
void ActaEsoJSMadrid::Contar() {
  MarcoActa& m = *marco_;
  const DatosActa& d = m.datos();
  EstadisticaMadrid& e = estadistica_;
  // Both vectors get a zeroed entry for every subject slot up front, because the counting below
  // and TablaEstadistica index them by n - 1 without checking the size.
  e.junio = e.septiembre = QVector<std::array<int, 5>>(kAsignaturas, std::array<int, 5>{});
  QStringList sinNumero;
  auto alumnos =
      data::openTable(bases_, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"));
  for (FilaActa& f : m.Filas()) {
    ++e.alumnos;
    for (data::TableDataset& a :
         data::walk(*alumnos, QStringLiteral("EXPED"), f.value(QStringLiteral("EXPED"))))
      if (!data::text(a, QStringLiteral("BAJA")).isEmpty()) ++e.bajas;

    // These restart for each pupil. Subjects marked as not scoring are left out of the failed
    // count, and a subject for which AsigPuntua has no entry counts as scoring. The two flags
    // record whether a failed subject is in the LenguaLit or the MatematicasAB list.
    int suspensos = 0;
    bool lengua = false, matematicas = false;
    for (int n = 1; n <= kAsignaturas; ++n) {
      const QString cod = d.asignatura(n);
      if (cod.isEmpty() || !d.AsigPuntua.value(n - 1, true)) continue;
      if (!AsignaturaSuspensa(m, f, cod, f.value(CampoCelda("JUNI", n)), f.value(CampoCelda("SEPT", n))))
        continue;
      ++suspensos;
      lengua = lengua || EnLista(cod, d.Listas.LenguaLit);
      matematicas = matematicas || EnLista(cod, d.Listas.MatematicasAB);
    }
    const QString promo = f.value(QStringLiteral("PROMO"));
    // "S" and "L" both count as promoted for the breakdown by failed subjects, although they have
    // separate totals. Any other code, including an empty one, counts as not promoted.
    const bool promociona = promo == QLatin1String("S") || promo == QLatin1String("L");
    if (promo == QLatin1String("S"))
      ++e.promocionan;
    else if (promo == QLatin1String("L"))
      ++e.promocionanPorLey;
    else
      ++e.noPromocionan;
    if (suspensos == 1) ++(promociona ? e.unoPromocionan : e.unoNoPromocionan);
    if (suspensos == 2 && promociona) ++e.dosPromocionan;
    // Two failed subjects without promotion split in two: the language and mathematics box needs
    // one failed subject from each list. Failing mathematics and another subject outside LenguaLit
    // goes to dosOtras.
    if (suspensos == 2 && !promociona)
      ++(lengua && matematicas ? e.dosLenguaMatematicas : e.dosOtras);
    // Four or more share the last position, so six failed subjects add to index 4 and the
    // five-entry array is never overrun.
    ++e.porSuspensos[size_t(std::min(suspensos, 4))];
    // A promoted pupil's code is replaced: in the fourth course "1" for none failed and "2" for
    // one or more, elsewhere the number failed. A pupil promoted with three failed subjects shows
    // "2" in the fourth course and "3" in the others. A pupil not promoted keeps the code already
    // in the row.
    if (promociona)
      f[QStringLiteral("CONSEJO")] =
          cuarto_ ? QString(suspensos == 0 ? u'1' : u'2') : Numero(suspensos);

    // The grade statistics count the cells as they are; the record prints them unchanged.
    for (int n = 1; n <= kAsignaturas; ++n)
      for (const char* celda : {"JUNI", "SEPT"}) {
        const QString t = f.value(CampoCelda(celda, n));
        // Empty cells and those that hold no grade are skipped silently; a text that fits no band
        // is collected once for the closing warning. A June "10" falls in band 4 and adds to
        // junio[n - 1][4].
        if (t.isEmpty() || SinCalificacion(t)) continue;
        const int banda = CategoriaNota(ReducirNota(t));
        if (banda >= 0)
          ++(celda[0] == 'J' ? e.junio : e.septiembre)[n - 1][size_t(banda)];
        else if (!sinNumero.contains(t))
          sinNumero << t;
      }
    // The promotion text is replaced only here, at the end of the pupil's pass, because the
    // comparisons above need the raw code.
    f[QStringLiteral("PROMO")] = TextoPromocion(promo);
  }
  if (!sinNumero.isEmpty())
    m.Aviso(QStringLiteral("calificaciones sin número, que la estadística no cuenta: «%1»")
                .arg(sinNumero.join(QStringLiteral("», «"))));
}

// Copies each pupil row into a new scratch table laid out by columns instead of subjects, then
// makes it the source of the printing. `columna` returns for each subject its column from 0, or -1
// to leave it out; a short vector counts as -1 for the rest. The layout named by `disposicion`
// must hold the fields up to CAMP of 3 * columnas.
void ActaEsoJSMadrid::EscribirTablaImpresion(
    const QString& disposicion, int columnas,
    const std::function<QVector<int>(const FilaActa&)>& columna) {
  const common::TableSchema esquema = common::loadWorkTableLayout(disposicion);
  data::createScratchTable(bases_, data::kTavTerminal, kTablaImpresion, esquema.def.fields,
                           esquema.def.tags);
  {
    // The inner block ends the life of the writable table before ImprimirDesde is told to print
    // from it.
    auto tabla =
        data::openTable(bases_, data::kTavTerminal, kTablaImpresion, {}, data::Access::Writable);
    const DatosActa& d = datos_;
    for (const FilaActa& f : marco_->Filas()) {
      tabla->append();
      for (const char* c : {"NOMBREC", "PROMO", "CONSEJO"})
        tabla->field(QString::fromLatin1(c))->setValue(f.value(QString::fromLatin1(c)));
      const QVector<int> donde = columna(f);
      // Subjects are stored here by their number from 1, so 0 can mean that the column is still
      // free. If subjects 4 and 9 both map to column 6, the warning names both and the cells
      // CAMP19 to CAMP21 end up with subject 9.
      QVector<int> ocupada(columnas, 0);  // the subject column last placed in each
      for (int n = 1; n <= kAsignaturas; ++n) {
        const int c = donde.value(n - 1, -1);
        if (c < 0 || c >= columnas) continue;
        // One column shows one subject: the later one in subject order.
        if (ocupada[c])
          marco_->Aviso(QStringLiteral("%1: una sola columna para %2 y %3; se imprime %3")
                            .arg(Quien(f), d.asignatura(ocupada[c]), d.asignatura(n)));
        ocupada[c] = n;
        tabla->field(Campo(3 * c + 1))->setValue(CodigoActa(n));
        tabla->field(Campo(3 * c + 2))->setValue(f.value(CampoCelda("JUNI", n)));
        tabla->field(Campo(3 * c + 3))->setValue(f.value(CampoCelda("SEPT", n)));
      }
      tabla->post();
    }
  }
  marco_->ImprimirDesde(kTablaImpresion);
}

// Opens the title band, so it must be called before PonerResultados and TablaEstadistica, whose
// boxes belong to that band. Their space is left free here: the results lie between tops 25 and
// 51, the statistics between 56 and 89.
void ActaEsoJSMadrid::TituloComun(const QString& curso, const QString& tituloResultados) {
  MarcoActa& m = *marco_;
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  m.Banda(rp::BandKind::Title, 100);
  const Etiqueta titulo[] = {
      {T("T1"), {1, 10, 100, 5}, kIzquierda, 10},
      {u' ' + T("T7") + QStringLiteral("%1/%2").arg(m.ano()).arg(m.ano() + 1),
       {1, 220, 52, 5},
       kIzquierda,
       10},
      {curso, {1, 120, 100, 5}, kIzquierda, 10},
      {u' ' + T("T6") + datos_.Grupo, {5, 120, 30, 5}, kCentro, 10, "TBLR"},
      {T("T8") + m.Centro("NOMBRE") + QStringLiteral("       ") + T("T62") + m.Centro("CODIGO"),
       {10, 10, 120, 5},
       kIzquierda,
       10},
      {T("T9") + m.Centro("CIUDAD"), {10, 120, 70, 5}, kIzquierda, 10},
      {T("T10") + m.Centro("DIRECCION"), {15, 10, 120, 5}, kIzquierda, 10},
      {T("T11") + m.Centro("DP"), {15, 120, 30, 5}, kIzquierda, 10},
      {T("T12") + m.Centro("PROVINCIA"), {15, 150, 40, 5}, kIzquierda, 10},
      {tituloResultados, {20, 0, 272, 5}, kCentro, 10},
      {T("T27"), {51, 0, 272, 5}, kCentro, 10},
      {T("T38"), {92, 0, 272, 3}, kIzquierda, 7, "", true},
      {T("T42"), {95, 0, 272, 5}, kCentro, 10},
  };
  for (const Etiqueta& et : titulo) m.PonerEtiqueta(et);
}

// Draws the grade counts that Contar left, with one column of two halves per subject slot.
// `titulo` gives the heading, since the courses differ in the code they show. The five row titles
// stand at tops 69 to 85 in steps of 4, matching the bands below.
void ActaEsoJSMadrid::TablaEstadistica(const std::function<QString(int)>& titulo) {
  MarcoActa& m = *marco_;
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  const EstadisticaMadrid& e = estadistica_;
  const Etiqueta filas[] = {
      {T("T28"), {56, 0, 34, 8}, kCentro, 7, "TBLR", true},
      {T("T29"), {64, 0, 34, 4}, kCentro, 7, "TBLR", true},
      {T("T33"), {69, 0, 34, 4}, kCentro, 7, "TBLR", true},
      {T("T34"), {73, 0, 34, 4}, kCentro, 7, "TBLR", true},
      {T("T35"), {77, 0, 34, 4}, kCentro, 7, "TBLR", true},
      {T("T36"), {81, 0, 34, 4}, kCentro, 7, "TBLR", true},
      {T("T37"), {85, 0, 34, 4}, kCentro, 7, "TBLR", true},
      {QString(), {69, 272, 1, 20}, kCentro, 7, "L"},
  };
  for (const Etiqueta& et : filas) m.PonerEtiqueta(et);
  for (int n = 1; n <= kAsignaturas; ++n) {
    // The first slot starts at 34, right beside the row titles of that width, and the third at 62.
    // Only the last slot draws a right border, as each neighbour's left border closes the others.
    const double x = 20 + 14.0 * n;
    const char* lineas = n == kAsignaturas ? "TBLR" : "TBL";
    // A slot without a subject keeps its boxes but stays blank, which tells it apart from a
    // subject with a count of 0.
    const bool hay = !datos_.asignatura(n).isEmpty();
    m.PonerEtiqueta({titulo(n), {56, x, 14, 8}, kCentro, 7, lineas, true});
    m.PonerEtiqueta({T("T31"), {64, x, 7, 4}, kCentro, 7, "TBL"});
    m.PonerEtiqueta({T("T32"), {64, x + 7, 7, 4}, kCentro, 7, lineas});
    for (int b = 0; b < 5; ++b) {
      const double top = 69 + 4.0 * b;
      // Band b stands at 69 + 4b, so the notable grades, band 3, print at top 81.
      m.PonerEtiqueta(
          {hay ? Numero(e.junio[n - 1][size_t(b)]) : QString(), {top, x, 7, 4}, kCentro, 7, "TBL"});
      m.PonerEtiqueta({hay ? Numero(e.septiembre[n - 1][size_t(b)]) : QString(),
                       {top, x + 7, 7, 4},
                       kCentro,
                       7,
                       lineas});
    }
  }
}

// Places the three or two fields of one column in the detail band. With the subject cell, column 3
// at x 106 prints CAMP10 at 106, CAMP11 at 113 and CAMP12 at 120. Without it the CAMP field for
// the subject is still written to the table but not printed, and June starts at x.
void ActaEsoJSMadrid::PonerCeldas(int columna, double x, bool conAsignatura) {
  MarcoActa& m = *marco_;
  m.TamanoLetra = 6;
  m.Lineas("BR");
  if (conAsignatura) {
    m.PonerCampo(Campo(3 * columna + 1), kCentro, false, 3.95, 7, 0, x);
    x += 7;
  }
  m.PonerCampo(Campo(3 * columna + 2), kCentro, false, 3.95, 7, 0, x);
  m.PonerCampo(Campo(3 * columna + 3), kCentro, false, 3.95, 7, 0, x + 7);
}

void ActaEsoJSMadrid::ResumenComun(const Resumen& g, double alto) {
  MarcoActa& m = *marco_;
  const DatosActa& d = datos_;
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };

  // The optional subjects and the languages of the record, each list in rows of its own; more
  // than the five rows drawn push what follows down instead of printing over it.
  QStringList optativas, idiomas;
  // Optional is tested first, so a subject in both lists is named once, among the optional ones.
  for (int n = 1; n <= kAsignaturas; ++n) {
    const QString cod = d.asignatura(n);
    if (cod.isEmpty()) continue;
    if (EnLista(cod, d.Listas.Optativas))
      optativas << cod;
    else if (EnLista(cod, d.Listas.Idiomas))
      idiomas << cod;
  }
  const int filas = std::max<int>({5, int(optativas.size()), int(idiomas.size())});
  // The tops in Resumen are set for five rows. Seven optional subjects give 4 * 2 = 8, which is
  // added to the tops of the observations, the dates and the signatures; fewer than five leave
  // everything in place, because blank rows are drawn.
  const double baja = 4.0 * (filas - 5);
  const auto nombre = [&](const QString& cod) {
    // NombreAsignatura hands back the code itself when it finds no name, so an equal result leaves
    // the name cell blank instead of repeating the code.
    const QString n = m.NombreAsignatura(cod);
    return n == cod ? QString() : n;  // a code without ASIGNOM row has no name here
  };
  m.PonerEtiqueta({QString(), {g.tabla, 0, 4, 4}, kCentro, 7, "TBLR"});
  m.PonerEtiqueta({T("T63"), {g.tabla, 4, 8, 4}, kCentro, 7, "TBLR"});
  m.PonerEtiqueta({T("T64"), {g.tabla, 12, 126, 4}, kCentro, 7, "TBLR"});
  m.PonerEtiqueta({T("T63"), {g.tabla, 138, 8, 4}, kCentro, 7, "TBLR"});
  m.PonerEtiqueta({T("T65"), {g.tabla, 146, 126, 4}, kCentro, 7, "TBLR"});
  for (int k = 1; k <= filas; ++k) {
    const double top = g.tabla + 4.0 * k;
    const QString o = optativas.value(k - 1), i = idiomas.value(k - 1);
    m.PonerEtiqueta({Numero(k), {top, 0, 4, 4}, kCentro, 7, "TBLR"});
    m.PonerEtiqueta({o, {top, 4, 8, 4}, kCentro, 7, "TBLR"});
    m.PonerEtiqueta(
        {o.isEmpty() ? QString() : nombre(o), {top, 12, 126, 4}, g.alineaOptativas, 7, "TBLR"});
    m.PonerEtiqueta({i, {top, 138, 8, 4}, kCentro, 7, "TBLR"});
    m.PonerEtiqueta({i.isEmpty() ? QString() : nombre(i), {top, 146, 126, 4}, kCentro, 7, "TBLR"});
  }

  const auto linea = [&](const QString& clave) {
    return T(clave) + QStringLiteral(" ______ ") + T("T57") +
           QStringLiteral(" ____________________________ ") + T("T57") + QStringLiteral(" _______");
  };
  const double obs = g.observaciones + baja, fechas = g.fechas + baja;
  const Etiqueta pie[] = {
      {T("T51"), {obs, 0, 272, 3.5}, kIzquierda, 8, "B"},
      {QString(), {obs + 4, 0, 272, 3}, kIzquierda, 8, "B"},
      {QString(), {obs + 8, 0, 272, 3}, kIzquierda, 8, "B"},
      {linea(QStringLiteral("T52")), {fechas, 0, 110, 5}, kCentro, 7, "TBLR"},
      {QStringLiteral("FECHAS"), {fechas, 110, 52, 5}, kCentro, 7, "TBLR"},
      {linea(g.fechaDerecha), {fechas, 162, 110, 5}, kCentro, 7, "TBLR"},
  };
  for (const Etiqueta& et : pie) m.PonerEtiqueta(et);
  m.TamanoLetra = 7;
  // Firmas returns how far down the signatures reach, which is known only after they are placed.
  // The summary height is therefore set again, never below `alto`, and the warnings start under
  // that bottom line.
  const double fondo =
      m.Firmas(RejillaFirmas{g.firmas + baja, 15, 5, 56, 55, 70}, FirmasPor::Profesor, kAsignaturas,
               T("T58"), T("T59"), T("T60"), T("T61"));
  // The band grows with the signatures of a large group of teachers.
  const double fin = std::max(alto, fondo);
  m.Informe().summary->height = fin;
  m.PonerAvisos(fin, 272);
}

// First to third course.

void TActa123EsoJSMadrid::Disponer(const std::function<void(const QString&)>& mensaje) {
  MarcoActa& m = *marco_;
  const DatosActa& d = datos_;
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  columnas_ = PlanColumnasMadrid(d);
  // A plan wider than the page is refused before anything is written or laid out.
  const QString noCabe = PlanQueNoCabe(columnas_);
  if (!noCabe.isEmpty()) {
    m.Rechazar(noCabe);
    return;
  }
  // The first course has no title for the box of T20B, so its message is left out there; `mensaje`
  // is tested because the caller may pass none.
  const bool primero = d.TipoActa == 29;
  if (!primero && mensaje)
    mensaje(QStringLiteral("En el cuadro de resultados, la casilla «%1» se imprime siempre con 0: "
                           "el programa no calcula ese recuento.")
                .arg(T("T20B")));
  Contar();
  const EstadisticaMadrid& e = estadistica_;

  // Where each subject column of a pupil goes: a language or optional subject to its group
  // column, a plain subject to its own.
  const int lengua = int(columnas_.indexOf(kLenguaExt)),
            optativa = int(columnas_.indexOf(kOptativa));
  EscribirTablaImpresion(QStringLiteral("TEMPACTAB_M"), kColumnasMadrid, [&](const FilaActa& f) {
    QVector<int> donde(kAsignaturas, -1);
    for (int n = 1; n <= kAsignaturas; ++n) {
      const QString cod = d.asignatura(n);
      // Only the June cell decides whether the pupil takes the subject. Languages and optional
      // subjects share a column, so a pupil with two of either gets the warning of
      // EscribirTablaImpresion and the later one prints.
      if (cod.isEmpty() || f.value(CampoCelda("JUNI", n)) == kNoCursa) continue;
      if (EnLista(cod, d.Listas.Idiomas))
        donde[n - 1] = lengua;
      else if (EnLista(cod, d.Listas.Optativas))
        donde[n - 1] = optativa;
      else
        donde[n - 1] = int(columnas_.indexOf(cod));
    }
    // Plain subjects are looked up in the very list PlanColumnasMadrid made from the same codes,
    // so each one finds its place.
    return donde;
  });

  // Kind 29 is the first course and 30 the second; any other kind gets the third course's title.
  const QString curso = primero ? T("T2") : d.TipoActa == 30 ? T("T3") : T("T4");
  TituloComun(curso, T("T14"));
  const Casilla resultados[] = {
      {T("T15"), 0, 25, 20, 22, {}},
      {T("T16"), 0, 47, 20, 4, {}},
      {Numero(e.alumnos), 20, 25, 10, 22, {}},
      {Numero(e.bajas), 20, 47, 10, 4, {}},
      {T("T17"), 30, 25, 120, 5, {}},
      {T("T18"), 30, 30, 30, 17, Numero(e.porSuspensos[0])},
      {T("T19"), 60, 30, 30, 17, Numero(e.porSuspensos[1])},
      {T("T20"), 90, 30, 30, 17, Numero(e.porSuspensos[2])},
      {primero ? QStringLiteral("") : T("T20B"), 120, 30, 30, 17, QStringLiteral("0")},
      {T("T22"), 150, 25, 30, 22, Numero(e.promocionan)},
      {T("T23"), 180, 25, 60, 8, {}},
      {T("T24"), 180, 33, 30, 14, Numero(e.porSuspensos[3])},
      {T("T25"), 210, 33, 30, 14, Numero(e.porSuspensos[4])},
      {T("T26"), 240, 25, 32, 22, Numero(e.noPromocionan)},
  };
  PonerResultados(m, resultados, std::size(resultados));
  TablaEstadistica([&](int n) { return d.asignatura(n); });

  m.Banda(rp::BandKind::ColumnHeader, 12);
  const Etiqueta cabecera[] = {
      {T("T43"), {0, 0, 64, 8}, kCentro, 6, "TBLR"},
      {T("T44"), {8, 0, 5, 3.9}, kCentro, 6, "BLR"},
      {T("T45"), {8, 5, 59, 3.9}, kCentro, 6, "BR"},
  };
  for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
  // The columns start where the number and name cells end, 5 + 59 = 64, and x moves on by 21 for a
  // group and 14 for a plain subject. Six plain subjects and both groups end at 64 + 84 + 42 =
  // 190, where the promotion cells go. The detail loop below must step the same way or the grades
  // drift away from their titles.
  double x = 64;
  for (const QString& c : columnas_) {
    const bool grupo = c == kLenguaExt || c == kOptativa;
    const double ancho = grupo ? 21 : 14;
    m.PonerEtiqueta({c, {0, x, ancho, 8}, kCentro, 6, "TBR", true});
    double sub = x;
    if (grupo) {
      m.PonerEtiqueta({QStringLiteral("Mat"), {8, sub, 7, 3.9}, kCentro, 6, "BR", true});
      sub += 7;
    }
    m.PonerEtiqueta({T("T31"), {8, sub, 7, 3.9}, kCentro, 6, "BR", true});
    m.PonerEtiqueta({T("T32"), {8, sub + 7, 7, 3.9}, kCentro, 6, "BR", true});
    x += ancho;
  }
  m.PonerEtiqueta({T("T46"), {0, x, 13, 7.9}, kCentro, 6, "TBR"});
  m.PonerEtiqueta({T("T47"), {8, x, 8, 3.9}, kCentro, 6, "BR"});
  m.PonerEtiqueta({QStringLiteral("(a)"), {8, x + 8, 5, 3.9}, kCentro, 6, "BR"});

  m.Banda(rp::BandKind::Detail, 4);
  m.TamanoLetra = 8;
  m.Lineas("BLR");
  m.PonerNumeroFila(kCentro, 3.9, 5, 0, 0);
  m.Lineas("BR");
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 3.9, 59, 0, 5);
  x = 64;
  for (int c = 0; c < columnas_.size(); ++c) {
    const bool grupo = columnas_[c] == kLenguaExt || columnas_[c] == kOptativa;
    PonerCeldas(c, x, grupo);
    x += grupo ? 21 : 14;
  }
  m.TamanoLetra = 6;
  m.Lineas("BR");
  m.PonerCampo(QStringLiteral("PROMO"), kCentro, false, 3.95, 8, 0, x);
  m.PonerCampo(QStringLiteral("CONSEJO"), kCentro, false, 3.95, 5, 0, x + 8);

  // A first estimate that grows with the number of subjects: 13 give 15 / 5 * 15 + 40 = 85. The
  // divisor is 5.0 to keep fractions, so 12 subjects give 82 and not the 70 of an integer
  // division. ResumenComun raises the height if the signatures need more.
  const double alto = (d.NumAsig + 2) / 5.0 * 15 + 40;
  m.Banda(rp::BandKind::Summary, alto);
  const Etiqueta textos[] = {
      {primero ? QString() : T("T38B"), {0, 0, 272, 3}, kIzquierda, 7},
      {T("T39"), {3, 0, 272, 3}, kIzquierda, 7},
      {T("T40") + u' ' + T("T41"), {6, 0, 272, 6}, kIzquierda, 7, "", true},
      {T("T50"), {12, 0, 272, 9}, kIzquierda, 7, "", true},
  };
  for (const Etiqueta& et : textos) m.PonerEtiqueta(et);
  // The table's heading and five rows of 4 take it from 18 to 42, exactly where the observations
  // begin. Moving one of these tops means moving those after it.
  ResumenComun({18, 42, 56, 63, QStringLiteral("T56"), kCentro}, alto);
}

// Fourth course.

QVector<int> TActa4EsoJSMadrid::Columnas(const FilaActa& f, QStringList* sinColumna) const {
  const DatosActa& d = datos_;
  const ListasAsignaturas& l = d.Listas;
  QVector<int> donde(kAsignaturas, -1);
  int troncales = 0, optativas = 0, otras = 0;
  for (int n = 1; n <= kAsignaturas; ++n) {
    const QString cod = d.asignatura(n);
    if (cod.isEmpty() || f.value(CampoCelda("JUNI", n)) == kNoCursa) continue;
    int& c = donde[n - 1];
    if (troncales < 2 && EnLista(cod, l.Troncales))
      c = kTroncal1 + troncales++;
    else if (EnLista(cod, l.Idiomas))
      c = kIdioma;
    else if (EnLista(cod, l.MatematicasAB))
      c = kMatematicas;
    else if (EnLista(cod, l.Etica))
      c = kEtica;
    else if (EnLista(cod, l.Religion))
      c = kReligion;
    else if (optativas < 2 && EnLista(cod, l.Optativas))
      c = kOptativa1 + optativas++;
    else if (otras < 3)
      c = kOtra1 + otras++;
    else if (sinColumna)
      *sinColumna << cod;
  }
  return donde;
}

// Titles are set for the group as a whole while the columns are filled per pupil, so the two can
// disagree; the callback below compares them. Contar must come before the table is written, as it
// prepares the promotion cells copied there.
void TActa4EsoJSMadrid::Disponer(const std::function<void(const QString&)>&) {
  MarcoActa& m = *marco_;
  const DatosActa& d = datos_;
  const ListasAsignaturas& l = d.Listas;
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  Contar();
  const EstadisticaMadrid& e = estadistica_;
  // The titles of the columns: the first three subjects in no list head the other-subject
  // columns; ethics and religion carry the label of each subject of their list.
  QStringList otras;
  QVector<QStringList> titulos(kFijas);
  for (int n = 1; n <= kAsignaturas; ++n) {
    const QString cod = d.asignatura(n);
    if (cod.isEmpty()) continue;
    if (EnLista(cod, l.Etica)) titulos[kEtica] << CodigoActa(n);
    if (EnLista(cod, l.Religion)) titulos[kReligion] << CodigoActa(n);
    const bool enLista = EnLista(cod, l.Troncales) || EnLista(cod, l.MatematicasAB) ||
                         EnLista(cod, l.Idiomas) || EnLista(cod, l.Optativas) ||
                         EnLista(cod, l.Religion) || EnLista(cod, l.Etica);
    // `otras` keeps the raw codes, in step with the titles, because the callback compares subjects
    // by code and not by the label printed. The title is stored before the code is appended, while
    // the size is still the index of the free column.
    if (!enLista && otras.size() < 3) {
      titulos[kOtra1 + otras.size()] << CodigoActa(n);
      otras << cod;
    }
  }
  EscribirTablaImpresion(QStringLiteral("TEMPACTAB_M4"), kFijas, [&](const FilaActa& f) {
    QStringList fuera;
    const QVector<int> donde = Columnas(f, &fuera);
    if (!fuera.isEmpty())
      m.Aviso(QStringLiteral("%1: asignaturas sin columna en el acta: %2")
                  .arg(Quien(f), fuera.join(QStringLiteral(", "))));
    // An other-subject column prints no subject cell: a grade under another subject's title
    // must be said.
    for (int n = 1; n <= kAsignaturas; ++n) {
      // If the titles are subjects A, B and C and a pupil does not take A, then B moves to column
      // 0 and C to column 1, each under another subject's title, and each gets a warning. Columns
      // 3 and above are skipped; an unplaced subject has -1 and is skipped too.
      const int c = donde[n - 1];
      if (c < kOtra1 || c >= kOtra1 + 3 || d.asignatura(n) == otras.value(c - kOtra1)) continue;
      const QString titulo = otras.value(c - kOtra1);
      m.Aviso(QStringLiteral("%1: la nota de %2 se imprime en la columna %3")
                  .arg(Quien(f), d.asignatura(n),
                       titulo.isEmpty() ? QStringLiteral("sin título")
                                        : QStringLiteral("de %1").arg(
                                              CodigoActa(PosicionAsignatura(d, titulo)))));
    }
    return donde;
  });

  TituloComun(T("T5"), T("T14B"));
  // The promoted side has boxes for none, one and two failed subjects; the other side splits one,
  // two of other subjects, two with language and mathematics, three, and four or more. Both sides
  // read what Contar left, so a new case needs a counter there as well.
  const Casilla resultados[] = {
      {T("T15"), 0, 25, 20, 22, {}},
      {T("T16"), 0, 47, 20, 4, {}},
      {Numero(e.alumnos), 20, 25, 10, 22, {}},
      {Numero(e.bajas), 20, 47, 10, 4, {}},
      {T("T17B"), 30, 25, 75, 5, {}},
      {T("T18"), 30, 30, 25, 17, Numero(e.porSuspensos[0])},
      {T("T19"), 55, 30, 25, 17, Numero(e.unoPromocionan)},
      {T("T20"), 80, 30, 25, 17, Numero(e.dosPromocionan)},
      {T("T22B"), 105, 25, 25, 22, Numero(e.promocionan)},
      {T("T23B"), 130, 25, 115, 5, {}},
      {T("T19"), 130, 30, 20, 17, Numero(e.unoNoPromocionan)},
      {T("T13"), 150, 30, 35, 17, Numero(e.dosOtras)},
      {T("T21"), 185, 30, 20, 17, Numero(e.dosLenguaMatematicas)},
      {T("T24"), 205, 30, 20, 17, Numero(e.porSuspensos[3])},
      {T("T25"), 225, 30, 20, 17, Numero(e.porSuspensos[4])},
      {T("T26B"), 245, 25, 27, 22, Numero(e.noPromocionan)},
  };
  PonerResultados(m, resultados, std::size(resultados));
  // The heading is the record's code here, and a slot without a subject is given a blank one
  // without asking for its code.
  TablaEstadistica([&](int n) { return d.asignatura(n).isEmpty() ? QString() : CodigoActa(n); });

  m.Banda(rp::BandKind::ColumnHeader, 12);
  const Etiqueta cabecera[] = {
      {T("T43"), {0, 0, 64, 8}, kCentro, 6, "TBLR"},
      {T("T44"), {8, 0, 5, 3.9}, kCentro, 6, "BLR"},
      {T("T45"), {8, 5, 59, 3.9}, kCentro, 6, "BR"},
      {T("T46B"), {0, 260, 13, 7.9}, kCentro, 6, "TBR"},
      {T("T47"), {8, 260, 8, 3.9}, kCentro, 6, "BR"},
      {QStringLiteral("(a)"), {8, 268, 5, 3.9}, kCentro, 6, "BR"},
  };
  for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
  const QString fijos[] = {QStringLiteral("TRONCAL 1"), QStringLiteral("TRONCAL 2"),
                           QStringLiteral("LENGUA EXT."), QStringLiteral("MATEMÁTICAS")};
  // These columns hold different subjects for different pupils, so they carry a general title and
  // the subject cell under "Mat" tells which one it is.
  titulos[kTroncal1] << fijos[0];
  titulos[kTroncal1 + 1] << fijos[1];
  titulos[kIdioma] << fijos[2];
  titulos[kMatematicas] << fijos[3];
  titulos[kOptativa1] << QStringLiteral("OPTATIVA 1");
  titulos[kOptativa1 + 1] << QStringLiteral("OPTATIVA 2");
  for (int c = 0; c < kFijas; ++c) {
    const ColumnaFija& col = kColumnasCuarto[c];
    // Two subjects of the ethics (or religion) list print on top of each other, as the column
    // shows the one the pupil takes.
    if (titulos[c].isEmpty()) titulos[c] << QString();
    // A column without a title has been given one blank text by now, so this loop still draws its
    // bordered box.
    for (const QString& t : titulos[c])
      m.PonerEtiqueta({t, {0, col.left, col.width, 8}, kCentro, 6, "TBR", true});
    double sub = col.left;
    if (col.conAsignatura) {
      m.PonerEtiqueta({QStringLiteral("Mat"), {8, sub, 7, 3.9}, kCentro, 6, "BR", true});
      sub += 7;
    }
    m.PonerEtiqueta({T("T31"), {8, sub, 7, 3.9}, kCentro, 6, "BR", true});
    m.PonerEtiqueta({T("T32"), {8, sub + 7, 7, 3.9}, kCentro, 6, "BR", true});
  }

  m.Banda(rp::BandKind::Detail, 4);
  m.TamanoLetra = 8;
  m.Lineas("BLR");
  m.PonerNumeroFila(kCentro, 3.9, 5, 0, 0);
  m.Lineas("BR");
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 3.9, 59, 0, 5);
  // Goes through the same array as the headings and with the same column numbers as the scratch
  // table, which keeps title, field and position together.
  for (int c = 0; c < kFijas; ++c)
    PonerCeldas(c, kColumnasCuarto[c].left, kColumnasCuarto[c].conAsignatura);
  m.TamanoLetra = 6;
  m.Lineas("BR");
  m.PonerCampo(QStringLiteral("PROMO"), kCentro, false, 3.95, 8, 0, 260);
  m.PonerCampo(QStringLiteral("CONSEJO"), kCentro, false, 3.95, 5, 0, 268);

  const double alto = (d.NumAsig + 2) / 5.0 * 15 + 40;
  m.Banda(rp::BandKind::Summary, alto);
  const Etiqueta textos[] = {
      {T("T39"), {0, 0, 272, 6}, kIzquierda, 7},
      {T("T40") + u' ' + T("T41"), {3, 0, 272, 6}, kIzquierda, 7, "", true},
      {T("T48") + u' ' + T("T49"), {9, 0, 272, 6}, kIzquierda, 7, "", true},
  };
  for (const Etiqueta& et : textos) m.PonerEtiqueta(et);
  // The tops are 3 less than in the other courses, as the texts above take less height; again the
  // five rows end where the observations start, 15 + 24 = 39.
  ResumenComun({15, 39, 53, 60, QStringLiteral("T53"), kIzquierda}, alto);
}

}  // namespace tav::records
