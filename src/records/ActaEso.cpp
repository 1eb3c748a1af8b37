/*
 * Lays out the end-of-year ESO record as bands of labels and fields on a MarcoActa. The
 * constructor binds one of two constant tables of measures by record kind, and ConstruirActa
 * chooses between the full record and the complementary one of the areas. The full record first
 * counts the grades and promotions from the rows, because the title band prints those counts as
 * plain text, and then fills title, column header, detail and summary in that order. Font size and
 * cell lines are settings of the frame that hold for the fields placed after them, so the order of
 * those calls matters.
 */
#include "records/ActaEso.h"

#include "records/TablaActa.h"

namespace tav::records {

namespace rp = report;

// The two sizes of the record differ only in these measures (millimetres, points).
struct TActaEso::Diseno {
  rp::PaperSize papel;
  int columnas;       // subject columns printed and counted
  // The last kind of each size, 5 on A4 and 17 on A3; the course of the other kinds is found by
  // its distance from this one.
  int tipoCuarto;     // the fourth-course kind
  double letraTitulo, letraCabeceras;  // the header lines; T21 to T25
  double anchoT1, izqGrupo, izqAno, anchoCentro, izqProvincia;
  double anchoCaja;         // T13 and T26
  double anchoAlumnos;      // T14 and the pupil total
  // A Caja is top, left, width and height. On A4 {45, 35, 175, 5} spans exactly the five class
  // boxes below it, 5 x 35 = 175; on A3 it is 5 x 50 = 250.
  Caja promocionPorSuspensos;  // T15 or T16
  double anchoClase;
  double izqClases[5];      // T17 to T21 and the counts below them
  double izqPromocionan, anchoPromocionan, izqNoPromocionan, anchoNoPromocionan;
  double anchoAsignaturaCaja;  // the subject cells of the title band; halves are half of it
  double anchoNotas;           // T29, T30
  double anchoT32, anchoT34;
  // The grades start at 70, so 70 + columnas x anchoColumna has to equal izqPromocion: 70 + 20 x
  // 9.6 = 262 on A4 and 70 + 30 x 10.5 = 385 on A3.
  double anchoColumna;         // subject names and grades of the list
  double izqPromocion, anchoPromocion, izqMarca;
  double anchoResumen, anchoCargo;
  RejillaFirmas firmas;
  FirmasPor firmasPor;
  FirmasPor firmasComplementaria;
  double sumaAltura, divisorAltura;  // summary height (N + suma) / divisor x 15 + 40
  double sumaComplementaria;
  const char* tramoFecha;
};

// The constructor picks the table of measures with this test, so it must agree with tipoCuarto:
// kind 17 is both the end of this range and the fourth course of kA3.
bool EsActaEsoGrande(int tipo) { return tipo >= 14 && tipo <= 17; }

namespace {

// The mark a cell holds when the pupil does not take the subject. It is compared as a whole text,
// so a cell with a different mark would go on to be judged as a grade.
const QString kNoCursa3 = QStringLiteral(":::");


// The widths depend on each other: 20 subject boxes of 13.6 fill the 272 of anchoCaja, and the
// promotion boxes end there too (210 + 35 = 245, 245 + 27 = 272). Changing one means changing its
// neighbours.
const TActaEso::Diseno kA4{
    rp::PaperSize::A4, 20, 5, 10, 7, 280, 140, 200, 140, 180, 272, 35, {45, 35, 175, 5}, 35,
    {35, 70, 105, 140, 175}, 210, 35, 245, 27, 13.6, 272, 202, 60, 9.6, 262, 10, 273, 280, 55,
    RejillaFirmas{30, 15, 5, 56, 55, 70}, FirmasPor::Asignatura, FirmasPor::Profesor, 2, 5, 7,
    "  ____________________________________________ "};
// The same sums for A3: 30 boxes of 13 fill 390, and 290 + 50 = 340, 340 + 50 = 390. The
// initialisers are positional, so a field added to Diseno needs its value at the same place in
// both tables.
const TActaEso::Diseno kA3{
    rp::PaperSize::A3, 30, 17, 12, 8, 395, 185, 300, 200, 300, 390, 40, {45, 40, 250, 5}, 50,
    {40, 90, 140, 190, 240}, 290, 50, 340, 50, 13, 280, 325.5, 70, 10.5, 385, 10.5, 396, 390, 65,
    RejillaFirmas{30, 15, 6, 66, 65, 70}, FirmasPor::Profesor, FirmasPor::Asignatura, 8, 6, 2,
    "  ____________________________________________  "};

QString Numero(int n) { return QString::number(n); }

}  // namespace

// Goes once through the rows and does not change them. `columnas` sizes the two per-subject
// vectors, so a caller may read them only up to that column, at index column - 1.
EstadisticaEso ContarActaEso(const MarcoActa& marco, int columnas) {
  const DatosActa& d = marco.datos();
  EstadisticaEso e;
  e.aprobados = QVector<int>(columnas, 0);
  e.suspensos = QVector<int>(columnas, 0);
  for (const FilaActa& fila : marco.Filas()) {
    ++e.alumnos;
    // Failed subjects of this pupil alone; it starts again at 0 for each row and later picks the
    // promotion class.
    int suspensos = 0;
    for (int i = 1; i <= columnas; ++i) {
      // Columns without a subject code and subjects marked as not scoring are left out. A subject
      // beyond the end of AsigPuntua counts as scoring, as the default is true.
      if (d.asignatura(i).isEmpty() || !d.AsigPuntua.value(i - 1, true)) continue;
      const QString nota = fila.value(CampoCelda("JUNI", i));
      // Not taken, exempt, validated or not graded: neither passed nor failed.
      if (nota.isEmpty() || nota == kNoCursa3 || nota == kExenta || nota == kConvalidada) continue;
      // An unknown text is only noted here; it still goes on to the pass test below, so it is
      // counted as well as reported.
      if (!marco.Notas().porAbreviatura(QStringLiteral("1"), nota))
        e.desconocidas << QStringLiteral("«%1» (%2, %3)").arg(nota, Quien(fila), d.asignatura(i));
      if (marco.NotaAprobada(nota, false)) {
        ++e.aprobados[i - 1];
      } else {
        ++e.suspensos[i - 1];
        ++suspensos;
      }
    }
    const QString promo = fila.value(QStringLiteral("PROMO"));
    // One decision in the whole group is enough to turn this on, and later rows without a decision
    // do not turn it off again.
    e.hayPromocion = e.hayPromocion || promo == QLatin1String("S") || promo == QLatin1String("N");
    if (promo == QLatin1String("S")) {
      ++e.promocionan;
      // The last class takes four or more: a promoted pupil with 2 failed subjects goes to index
      // 2, one with 6 goes to index 4.
      ++e.promocionanConSuspensos[std::min(suspensos, 4)];
    } else if (promo == QLatin1String("N")) {
      // Pupils with neither "S" nor "N" are in neither total, so the two together can be less than
      // `alumnos`.
      ++e.noPromocionan;
    }
  }
  return e;
}

// d_ refers to one of the two constant tables, which live as long as the program, so nothing is
// copied. The notices go to the frame at once and are printed ahead of those added while building.
TActaEso::TActaEso(const data::Databases& bases, const DatosActa& datos, int ano,
                   const QStringList& avisos)
    : d_(EsActaEsoGrande(datos.TipoActa) ? kA3 : kA4),
      marco_(std::make_unique<MarcoActa>(bases, datos, QStringLiteral("ACTAESO"), ano)) {
  for (const QString& a : avisos) marco_->Aviso(a);
}

TActaEso::~TActaEso() = default;

// Values of `areas` outside 0 to 2 build nothing. The frame must still be here: once Soltar has
// handed it over, marco_ is empty and neither branch can run.
void TActaEso::ConstruirActa(int areas) {
  if (areas == 2)
    ConstruirActaComplementaria(*marco_, d_.firmasComplementaria, d_.sumaComplementaria);
  else if (areas == 0 || areas == 1)
    ConstruirRegistro(areas);
}

void TActaEso::ConstruirRegistro(int areas) {
  MarcoActa& m = *marco_;
  const DatosActa& datos = m.datos();
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  // True for kind 5 on A4 and 17 on A3. It switches the promotion captions and the wording of the
  // decision together, so both must depend on this one flag.
  const bool cuarto = datos.TipoActa == d_.tipoCuarto;
  const int N = d_.columnas;
  m.Papel(d_.papel, true);

  // Subjects beyond the printed columns would be missing from an official record.
  if (datos.NumAsig > N)
    m.Aviso(QStringLiteral("asignaturas sin columna (caben %1): %2")
                .arg(N)
                .arg(datos.AsigActa.mid(N).join(QStringLiteral(", "))));
  // Counted with the same N that the title band loops over, which keeps the index i - 1 inside
  // both vectors.
  estadistica_ = ContarActaEso(m, N);
  for (const QString& t : estadistica_.desconocidas)
    m.Aviso(QStringLiteral("calificación que no está en la escala del nivel, contada como "
                           "suspensa: %1").arg(t));

  // The field turns the stored decision into its printed text: "S" becomes SI in the fourth course
  // and P in the others, "N" becomes NO or NP, and anything else prints blank. `cuarto` is
  // captured by value because the frame keeps the function beyond this call.
  m.CampoCalculado(QStringLiteral("PROMOCALC"), [cuarto](const FilaActa& f) {
    const QString p = f.value(QStringLiteral("PROMO"));
    if (p == QLatin1String("S")) return cuarto ? QStringLiteral("SI") : QStringLiteral("P");
    if (p == QLatin1String("N")) return cuarto ? QStringLiteral("NO") : QStringLiteral("NP");
    return QString();
  });

  // Title band.
  m.Banda(rp::BandKind::Title, 100);
  // T2 to T5 name the first to the fourth course.
  const QString curso = T(QStringLiteral("T%1").arg(datos.TipoActa - d_.tipoCuarto + 5));
  const double lt = d_.letraTitulo, lc = d_.letraCabeceras;
  const EstadisticaEso& e = estadistica_;
  // Without a promotion decision (a record of an evaluation before the last) the promotion boxes
  // stay blank: zeros there would read as a result.
  const auto promocion = [&](int n) { return e.hayPromocion ? Numero(n) : QString(); };
  // Boxes are top, left, width, height. Neighbours share their border: most draw only top and left
  // ("TL") and the box at the right edge adds "R". From 40 down the rows follow without gaps, and
  // the notes T29 and T30 end at 99, inside the 100 of the band.
  const Etiqueta titulo[] = {
      {T("T1"), {1, 0, d_.anchoT1, 5}, kCentro, lt},
      {curso, {10, 1, 100, 5}, kIzquierda, lt},
      {T("T6") + u' ' + datos.Grupo, {10, d_.izqGrupo, 60, 5}, kIzquierda, lt},
      {T("T7") + QStringLiteral(" %1/%2").arg(m.ano()).arg(m.ano() + 1), {10, d_.izqAno, 80, 5},
       kIzquierda, lt},
      {T("T8") + u' ' + m.Centro("NOMBRE"), {20, 1, d_.anchoCentro, 5}, kIzquierda, lt},
      {T("T9") + u' ' + m.Centro("CIUDAD"), {20, 140, d_.anchoCentro, 5}, kIzquierda, lt},
      {T("T10") + u' ' + m.Centro("DIRECCION"), {30, 1, d_.anchoCentro, 5}, kIzquierda, lt},
      {T("T11") + u' ' + m.Centro("DP"), {30, 140, d_.anchoCentro, 5}, kIzquierda, lt},
      {T("T12") + u' ' + m.Centro("PROVINCIA"), {30, d_.izqProvincia, 100, 5}, kIzquierda, lt},
      {T("T13"), {40, 0, d_.anchoCaja, 5}, kCentro, 8, "TLR"},
      {T("T14"), {45, 0, d_.anchoAlumnos, 10}, kCentro, 8, "TL", true},
      {cuarto ? T("T15") : T("T16"), d_.promocionPorSuspensos, kCentro, 8, "TL", true},
      {T("T17"), {50, d_.izqClases[0], d_.anchoClase, 5}, kCentro, 8, "TL", true},
      {T("T18"), {50, d_.izqClases[1], d_.anchoClase, 5}, kCentro, 8, "TL", true},
      {T("T19"), {50, d_.izqClases[2], d_.anchoClase, 5}, kCentro, 8, "TL", true},
      {T("T20"), {50, d_.izqClases[3], d_.anchoClase, 5}, kCentro, 8, "TL", true},
      {T("T21"), {50, d_.izqClases[4], d_.anchoClase, 5}, kCentro, lc, "TL", true},
      {cuarto ? T("T22") : T("T23"), {45, d_.izqPromocionan, d_.anchoPromocionan, 10}, kCentro, lc,
       "TLR"},
      {cuarto ? T("T24") : T("T25"), {45, d_.izqNoPromocionan, d_.anchoNoPromocionan, 10}, kCentro,
       lc, "TLR"},
      {Numero(e.alumnos), {55, 0, d_.anchoAlumnos, 5}, kCentro, 8, "TL"},
      {promocion(e.promocionanConSuspensos[0]), {55, d_.izqClases[0], d_.anchoClase, 5}, kCentro, 8,
       "TL"},
      {promocion(e.promocionanConSuspensos[1]), {55, d_.izqClases[1], d_.anchoClase, 5}, kCentro, 8,
       "TL"},
      {promocion(e.promocionanConSuspensos[2]), {55, d_.izqClases[2], d_.anchoClase, 5}, kCentro, 8,
       "TL"},
      {promocion(e.promocionanConSuspensos[3]), {55, d_.izqClases[3], d_.anchoClase, 5}, kCentro, 8,
       "TL"},
      {promocion(e.promocionanConSuspensos[4]), {55, d_.izqClases[4], d_.anchoClase, 5}, kCentro, 8,
       "TL"},
      {promocion(e.promocionan), {55, d_.izqPromocionan, d_.anchoPromocionan, 5}, kCentro, 8, "TL"},
      {promocion(e.noPromocionan), {55, d_.izqNoPromocionan, d_.anchoNoPromocionan, 5}, kCentro, 8,
       "TLR"},
      {T("T26"), {60, 0, d_.anchoCaja, 5}, kCentro, 8, "TLR"},
      {T("T29"), {91, 0, d_.anchoNotas, 4}, kIzquierda, 8},
      {T("T30"), {95, 0, d_.anchoNotas, 4}, kIzquierda, 8},
  };
  for (const Etiqueta& et : titulo) m.PonerEtiqueta(et);
  // Each subject box splits into a passed and a failed half: on A4 w is 13.6 and h 6.8, so the
  // third subject starts at 27.2 and its failed half at 34.
  const double w = d_.anchoAsignaturaCaja, h = w / 2;
  // Runs over the N columns and not just the subjects, so that columns without a subject still
  // draw their frame, with blank counts instead of zeros. A subject that does not score has a code
  // and therefore prints 0 in both halves.
  for (int i = 1; i <= N; ++i) {
    const QString asig = datos.asignatura(i);
    const bool ultima = i == N;
    const double x = w * (i - 1);
    const bool hay = !asig.isEmpty();
    const Etiqueta celdas[] = {
        // The name wraps inside its 15 mm box, as in the column header: on one line a long
        // name would show only its middle.
        {hay ? m.NombreAsignatura(asig) : QString(), {65, x, w, 15}, kCentro, 8,
         ultima ? "TLR" : "TL", true},
        {T("T27"), {80, x, h, 5}, kCentro, 8, "TL"},
        {T("T28"), {80, x + h, h, 5}, kCentro, 8, ultima ? "TLR" : "TL"},
        {hay ? Numero(e.aprobados[i - 1]) : QString(), {85, x, h, 5}, kCentro, 8, "TBL"},
        {hay ? Numero(e.suspensos[i - 1]) : QString(), {85, x + h, h, 5}, kCentro, 8,
         ultima ? "TBLR" : "TBL"},
    };
    for (const Etiqueta& et : celdas) m.PonerEtiqueta(et);
  }

  // Column header.
  m.Banda(rp::BandKind::ColumnHeader, 20);
  // Shared by the header names and the grade cells below, which both start at 70 + c x (i - 1); a
  // different width in either would put the grades under the wrong name.
  const double c = d_.anchoColumna;
  const Etiqueta cabecera[] = {
      {T("T31"), {0, 0, 70, 5}, kCentro, 8, "TBL"},
      {T("T32"), {0, 70, d_.anchoT32, 5}, kCentro, 8, "TBL"},
      {T("T33"), {5, 0, 10, 15}, kCentro, 8, "TBL", true},
      {T("T34"), {5, 10, d_.anchoT34, 15}, kCentro, 8, "TBL"},
      {cuarto ? T("T35") : T("T36"), {0, d_.izqPromocion, d_.anchoPromocion, 20}, kCentro, 8,
       "TBLR"},
  };
  for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
  for (int i = 1; i <= N; ++i)
    m.PonerEtiqueta({datos.asignatura(i).isEmpty() ? QString()
                                                   : m.NombreAsignatura(datos.asignatura(i)),
                     {5, 70 + c * (i - 1), c, 15}, kCentro, 7, "TBL", true});

  // One line per pupil.
  m.Banda(rp::BandKind::Detail, 5);
  // Size and lines apply to the fields placed from here on. The cells draw bottom and left only,
  // each closed by the next one, and the promotion column switches to "BLR" to close the row.
  m.TamanoLetra = 9;
  m.Lineas("BL");
  // The cells are 4.7 high in a band of 5, and the number (0 to 10) and the name (10 to 70) lead
  // up to the first grade at 70.
  m.PonerNumeroFila(kCentro, 4.7, 10, 0, 0);
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 4.7, 60, 0, 10);
  for (int i = 1; i <= N; ++i) m.PonerCampo(CampoCelda("JUNI", i), kCentro, false, 4.7, c, 0, 70 + c * (i - 1));
  m.Lineas("BLR");
  m.PonerCampo(QStringLiteral("PROMOCALC"), kCentro, false, 4.7, d_.anchoPromocion, 0,
               d_.izqPromocion);
  // The lines are switched off because the next field stands outside the table frame: it prints
  // cell 50, beyond the 20 or 30 subject columns, at 273 on A4, where the promotion column has
  // ended at 272.
  m.Lineas("");
  m.PonerCampo(CampoCelda("JUNI", 50), kIzquierda, false, 4.7, 5, 0, d_.izqMarca);

  // Summary: observations, place and date, signatures, warnings.
  const double alto = (datos.NumAsig + d_.sumaAltura) / d_.divisorAltura * 15 + 40;
  // A starting height that grows with the subjects: 10 of them give (10 + 2) / 5 x 15 + 40 = 76 on
  // A4 and (10 + 8) / 6 x 15 + 40 = 85 on A3. The added term is a double, so the division keeps
  // its fraction.
  m.Banda(rp::BandKind::Summary, alto);
  const QString fecha = QStringLiteral("___________________________________________________, "
                                       "_____________ ") +
                        T("T38") + QString::fromLatin1(d_.tramoFecha) + T("T38") +
                        QStringLiteral("  _________________");
  // With `areas` 1 the line at 17 carries the text T43 and loses its rule; otherwise it is one
  // more empty ruled line for observations.
  const Etiqueta resumen[] = {
      {T("T37"), {5, 0.1, d_.anchoResumen, 5}, kIzquierda, 8, "B"},
      {QString(), {11, 0, d_.anchoResumen, 5}, kIzquierda, 8, "B"},
      {areas == 1 ? T("T43") : QString(), {17, 0, d_.anchoResumen, 5}, kIzquierda, 8,
       areas == 1 ? "" : "B"},
      {fecha, {25, 1, d_.anchoResumen, 5}, kCentro, 8},
  };
  for (const Etiqueta& et : resumen) m.PonerEtiqueta(et);
  m.TamanoLetra = 7;
  RejillaFirmas rejilla = d_.firmas;
  // Returns how far down the signatures reach, which is known only after placing them. The caption
  // keys are not in numerical order: T41 goes before T40.
  const double fondo = m.Firmas(rejilla, d_.firmasPor, N, T("T39"), T("T41"), T("T40"), T("T42"));
  // The band keeps its computed height unless the signatures need more. The notices get the same
  // depth, so they start below both.
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), d_.anchoResumen);
}

// Also used by the June and September record. It looks up its texts in the frame's own section, so
// the frame must have been made with ACTAESO. The page is A4 and the measures are those of kA4,
// whatever the record kind.
void ConstruirActaComplementaria(MarcoActa& m, FirmasPor firmas, double suma) {
  const DatosActa& datos = m.datos();
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  m.Papel(rp::PaperSize::A4, true);
  // Pupils who take none of the areas have no place on this record, nor in the work table.
  m.QuitarFilas([&](const FilaActa& f) {
    for (int i = 1; i <= datos.NumAsig; ++i)
      if (f.value(CampoCelda("JUNI", i)) != kNoCursa3) return false;
    return true;
  });
  if (datos.NumAsig > 6)
    m.Aviso(QStringLiteral("áreas sin columna (caben 6): %1")
                .arg(datos.AsigActa.mid(6).join(QStringLiteral(", "))));

  m.Banda(rp::BandKind::Title, 50);
  const Etiqueta titulo[] = {
      {T("T1"), {1, 0, 280, 5}, kCentro, 10},
      {T("T44") + u' ' + datos.Grupo + u' ' + T("T45"), {10, 0, 280, 5}, kIzquierda, 10},
      {T("T7") + QStringLiteral(" %1/%2").arg(m.ano()).arg(m.ano() + 1), {20, 0, 80, 5},
       kIzquierda, 10},
      {T("T8") + u' ' + m.Centro("NOMBRE"), {30, 1, 140, 5}, kIzquierda, 10},
      {T("T9") + u' ' + m.Centro("CIUDAD"), {30, 140, 140, 5}, kIzquierda, 10},
      {T("T10") + u' ' + m.Centro("DIRECCION"), {40, 1, 140, 5}, kIzquierda, 10},
      {T("T11") + u' ' + m.Centro("DP"), {40, 140, 140, 5}, kIzquierda, 10},
      {T("T12") + u' ' + m.Centro("PROVINCIA"), {40, 180, 100, 5}, kIzquierda, 10},
  };
  for (const Etiqueta& et : titulo) m.PonerEtiqueta(et);

  m.Banda(rp::BandKind::ColumnHeader, 20);
  const Etiqueta cabecera[] = {
      {T("T31"), {0, 0, 70, 5}, kCentro, 8, "TBLR"},
      {T("T46"), {0, 70, 150, 5}, kCentro, 8, "TBLR"},
      {T("T33"), {5, 0, 10, 15}, kCentro, 8, "TBLR", true},
      {T("T34"), {5, 10, 60, 15}, kCentro, 8, "TBLR"},
  };
  for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
  // The left edge is 45 + 25p: 70 for the first area and 195 for the sixth, which ends at 220,
  // just where the T46 heading (70 + 150) ends.
  for (int p = 1; p <= 6; ++p)
    m.PonerEtiqueta({datos.asignatura(p).isEmpty() ? QString()
                                                   : m.NombreAsignatura(datos.asignatura(p)),
                     {5, 45.0 + 25 * p, 25, 15}, kCentro, 7, "TBLR", true});

  m.Banda(rp::BandKind::Detail, 5);
  m.TamanoLetra = 9;
  m.Lineas("BLR");
  m.PonerNumeroFila(kCentro, 4.7, 10, 0, 0);
  // The name leaves out its right line because the first area, back on "BLR", draws that border.
  m.Lineas("BL");
  m.PonerCampo(QStringLiteral("NOMBRE"), kIzquierda, false, 4.7, 60, 0, 10);
  m.Lineas("BLR");
  for (int p = 1; p <= 6; ++p) m.PonerCampo(CampoCelda("JUNI", p), kCentro, false, 4.7, 25, 0, 45.0 + 25 * p);

  // `suma` comes from the caller: six areas with 7 give (6 + 7) / 5 x 15 + 40 = 79, with 2 they
  // give 64.
  const double alto = (datos.NumAsig + suma) / 5.0 * 15 + 40;
  m.Banda(rp::BandKind::Summary, alto);
  const QString fecha = QStringLiteral("___________________________________________________, "
                                       "_____________ ") +
                        T("T38") + QString::fromLatin1(kA4.tramoFecha) + T("T38") +
                        QStringLiteral("  _________________");
  const Etiqueta resumen[] = {
      {T("T37"), {5, 0.1, 280, 5}, kIzquierda, 8, "B"},
      {QString(), {11, 0, 280, 5}, kIzquierda, 8, "B"},
      {QString(), {17, 0, 280, 5}, kIzquierda, 8, "B"},
      {fecha, {25, 1, 280, 5}, kCentro, 8},
  };
  for (const Etiqueta& et : resumen) m.PonerEtiqueta(et);
  m.TamanoLetra = 7;
  // Takes the grid of kA4 and 20, its number of columns, not the six areas printed above. `firmas`
  // comes from the caller because the records that share this layout differ in it.
  const double fondo = m.Firmas(kA4.firmas, firmas, 20, T("T39"), T("T41"),
                                T("T40"), T("T42"));
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), 280);
}

}  // namespace tav::records
