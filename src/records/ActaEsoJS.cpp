/*
 * Builds the ESO record that shows June and September grades side by side, or hands over to the
 * complementary record of the areas. Each ConstruirActa makes a new frame with the text section
 * its choice needs. For the joint record Contar goes first: it fills the statistics and also
 * rewrites the rows, reducing grades to their number and setting the advice code and the promotion
 * text. Only then are the bands laid out, as the title prints the counts and the detail prints the
 * rewritten fields.
 */
#include "records/ActaEsoJS.h"

#include "data/Rows.h"
#include "records/ActaEso.h"
#include "records/TablaActa.h"
#include "report/Format.h"

namespace tav::records {

namespace rp = report;

namespace {

QString Numero(int n) { return QString::number(n); }

}  // namespace

// Sorts a reduced grade into the five rows of the distribution: 0 for NP and 0 to 4, 1 for 5, 2
// for 6, 3 for 7 and 8, 4 for 9 and 10. The result is used as an index, and -1 means the grade is
// not counted.
int CategoriaNota(const QString& nota) {
  // Tested before the conversion, which would refuse the letters and return -1.
  if (nota == QLatin1String("NP")) return 0;
  bool ok = false;
  const int n = nota.toInt(&ok);
  // Empty text fails the conversion as well, so a blank cell ends here.
  if (!ok || n < 0 || n > 10) return -1;
  if (n <= 4) return 0;
  if (n == 5) return 1;
  if (n == 6) return 2;
  if (n <= 8) return 3;
  return 4;
}

// The marks that stand in a cell in place of a grade. Contar also uses this to leave them
// unreduced, so that they print as they are.
bool SinCalificacion(const QString& t) {
  return t == kNoCursa || t == kExenta || t == kConvalidada;
}

// Decides on both calls together and may add notices to the frame, so calling it twice for one
// subject repeats them. It needs the grades as stored, because it looks them up in the level's
// scale before Contar reduces them to a number.
bool AsignaturaSuspensa(MarcoActa& m, const FilaActa& f, const QString& asig, const QString& j,
                        const QString& s) {
  // The June cell alone decides this: with a mark there, September is not looked at.
  if (SinCalificacion(j)) return false;
  // Both cells must be empty. A blank June with a September grade goes on and is judged by
  // September.
  if (j.isEmpty() && s.isEmpty()) {
    m.Aviso(QStringLiteral("asignatura sin calificar, no se cuenta como suspensa: %1, %2")
                .arg(Quien(f), asig));
    return false;
  }
  // Each grade is checked by itself, so an unknown June text is reported even when September is
  // passed.
  for (const QString& t : {j, s})
    if (!t.isEmpty() && !m.Notas().porAbreviatura(QStringLiteral("1"), t))
      m.Aviso(QStringLiteral("calificación que no está en la escala del nivel, contada como "
                             "suspensa: «%1» (%2, %3)").arg(t, Quien(f), asig));
  // Failed only if neither grade passes: a passed September makes up for a failed June.
  return !m.NotaAprobada(j, false) && !m.NotaAprobada(s, false);
}

// Other values, the empty one included, come back unchanged. Counting has to compare the stored
// code before this text replaces it.
QString TextoPromocion(const QString& promo) {
  if (promo == QLatin1String("S")) return QStringLiteral("SI");
  if (promo == QLatin1String("L")) return QStringLiteral("SI-Ley");
  if (promo == QLatin1String("N")) return QStringLiteral("NO");
  return promo;
}

// Takes the number out of a grade text: "Nt 8" gives "8", "np" gives "NP", and a text without
// digits gives an empty string, which the caller reports.
QString ReducirNota(const QString& texto) {
  const QString t = texto.toUpper();
  if (t == QLatin1String("NP")) return t;
  // Looked for before single digits, since the loop below would return "1" for a 10.
  if (t.contains(QLatin1String("10"))) return QStringLiteral("10");
  for (QChar c : t)
    if (c.isDigit()) return QString(c);
  return {};
}

// Only keeps what is needed to build. The frame has to wait for ConstruirActa, because its text
// section depends on `areas`; the notices are stored for the same reason.
TActaEsoJS::TActaEsoJS(const data::Databases& bases, const DatosActa& datos, int ano,
                       const QStringList& avisos)
    : bases_(bases), datos_(datos), ano_(ano), avisos_(avisos) {}

TActaEsoJS::~TActaEsoJS() = default;

void TActaEsoJS::ConstruirActa(int areas) {
  // The complementary record is that of the ESO records, with their texts.
  marco_ = std::make_unique<MarcoActa>(
      bases_, datos_, areas == 2 ? QStringLiteral("ACTAESO") : QStringLiteral("ACTAESOJS"), ano_);
  // Repeated for each new frame, as the notices belong to the frame and not to this class.
  for (const QString& a : avisos_) marco_->Aviso(a);
  if (areas == 2)
    ConstruirActaComplementaria(*marco_, FirmasPor::Profesor, 7);
  else
    ConstruirActaJunioSeptiembre();
}

// Works on each row in two steps: failed subjects are judged on the stored grades first, then the
// cells are overwritten with the reduced ones and counted. The other order would look up bare
// numbers in the scale.
void TActaEsoJS::Contar() {
  MarcoActa& m = *marco_;
  const DatosActa& d = m.datos();
  EstadisticaEsoJS& e = estadistica_;
  // One entry per printed column, each with five counters at zero, so that n - 1 and a category
  // from 0 to 4 are valid indexes below.
  e.junio = e.septiembre = QVector<std::array<int, 5>>(kColumnas, std::array<int, 5>{});
  auto alumnos = data::openTable(bases_, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("EXPED"));
  for (FilaActa& f : m.Filas()) {
    ++e.alumnos;
    // Stays false for a pupil without a record in ALUMNOS. If several records share the EXPED, the
    // last one read decides, while each with a BAJA text adds to the withdrawals.
    bool diversificacion = false;
    for (data::TableDataset& a :
         data::walk(*alumnos, QStringLiteral("EXPED"), f.value(QStringLiteral("EXPED")))) {
      if (!data::text(a, QStringLiteral("BAJA")).isEmpty()) ++e.bajas;
      diversificacion = a.field(QStringLiteral("DIVERSIFIC"))->asBoolean();
    }
    int suspensos = 0;
    for (int n = 1; n <= kColumnas; ++n) {
      if (d.asignatura(n).isEmpty() || !d.AsigPuntua.value(n - 1, true)) continue;
      if (AsignaturaSuspensa(m, f, d.asignatura(n), f.value(CampoCelda("JUNI", n)),
                             f.value(CampoCelda("SEPT", n))))
        ++suspensos;
    }
    // Read here, before the end of the loop replaces the code by its text. Whatever is neither "S"
    // nor "L", a blank included, is counted in `otros`.
    const QString promo = f.value(QStringLiteral("PROMO"));
    const bool s = promo == QLatin1String("S"), l = promo == QLatin1String("L");
    if (s) ++e.promocionan;
    else if (l) ++e.promocionanPorLey;
    else ++e.otros;
    // Counts all pupils, promoted or not, with 4 standing for four or more.
    ++e.porSuspensos[std::min(suspensos, 4)];
    // The order sets the priority, as a later line overwrites an earlier one: a pupil of
    // diversification promoted with no failed subject gets "1" and then "3". Someone promoted by
    // "L" with failed subjects and no diversification matches none, and the field keeps its value.
    if (suspensos == 0) f[QStringLiteral("CONSEJO")] = QStringLiteral("1");
    if (suspensos > 0 && s) f[QStringLiteral("CONSEJO")] = QStringLiteral("2");
    if (diversificacion && (s || l)) f[QStringLiteral("CONSEJO")] = QStringLiteral("3");

    // Grades reduced to their number, and counted.
    for (int n = 1; n <= kColumnas; ++n)
      for (const char* celda : {"JUNI", "SEPT"}) {
        // A reference, so the assignment below changes the cell of the row itself, which is what
        // the detail band prints.
        QString& t = f[CampoCelda(celda, n)];
        if (t.isEmpty() || SinCalificacion(t)) continue;
        // `t` still holds the stored text while the notice is written, so the notice can quote it;
        // afterwards a grade without a number becomes blank.
        const QString reducida = ReducirNota(t);
        if (reducida.isEmpty())
          m.Aviso(QStringLiteral("calificación sin número, no se imprime: «%1» (%2, %3)")
                      .arg(t, Quien(f), d.asignatura(n)));
        t = reducida;
        const int c = CategoriaNota(reducida);
        // The first letter of the cell name picks June or September. Subjects that do not score
        // are counted here too, unlike in the failed subjects above.
        if (c >= 0) ++(celda[0] == 'J' ? e.junio : e.septiembre)[n - 1][size_t(c)];
      }
    f[QStringLiteral("PROMO")] = TextoPromocion(promo);
  }
  // Only columns with a subject code divide the means, so empty columns do not lower them.
  int conCodigo = 0;
  for (int n = 1; n <= kColumnas; ++n) conCodigo += d.asignatura(n).isEmpty() ? 0 : 1;
  // The mean per subject of each category. Category 0 adds up September alone, the others June and
  // September: 30 in June and 10 in September over 10 subjects give 4. The divisor is at least 1,
  // so a record without subjects gives 0.
  for (int c = 0; c < 5; ++c) {
    int suma = 0;
    for (int n = 0; n < kColumnas; ++n)
      suma += e.septiembre[n][size_t(c)] + (c == 0 ? 0 : e.junio[n][size_t(c)]);
    e.medias[size_t(c)] = double(suma) / std::max(conCodigo, 1);
  }
}

void TActaEsoJS::ConstruirActaJunioSeptiembre() {
  MarcoActa& m = *marco_;
  const DatosActa& d = m.datos();
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  m.Papel(rp::PaperSize::A4, true);
  if (d.NumAsig > kColumnas)
    m.Aviso(QStringLiteral("asignaturas sin columna (caben %1): %2")
                .arg(kColumnas)
                .arg(d.AsigActa.mid(kColumnas).join(QStringLiteral(", "))));
  // Has to come before any band, since the labels take the counts as text. GuardarFilas follows it
  // so that what is kept are the rewritten rows.
  Contar();
  m.GuardarFilas();
  const EstadisticaEsoJS& e = estadistica_;

  m.Banda(rp::BandKind::Title, 100);
  // Kind 25 gives T2 and 28 gives T5; kinds outside that range are held at the nearest of the two,
  // so the key stays among the four course texts.
  const QString curso = T(QStringLiteral("T%1").arg(std::clamp(d.TipoActa - 23, 2, 5)));
  // The statistics boxes run on without gaps: 30 + 4 x 25 = 130, then 155, 245 and the edge at
  // 272. The total under T22 joins both ways of being promoted, "S" and "L", while the box at 105
  // shows "L" alone.
  const Etiqueta titulo[] = {
      {T("T1"), {1, 0, 280, 5}, kCentro, 10},
      {u' ' + T("T7") + QStringLiteral("%1/%2").arg(m.ano()).arg(m.ano() + 1), {1, 220, 52, 5},
       kIzquierda, 10},
      {curso, {10, 1, 100, 5}, kIzquierda, 10},
      {u' ' + T("T6") + d.Grupo, {10, 150, 30, 5}, kCentro, 10, "TBLR"},
      {T("T8") + m.Centro("NOMBRE"), {16, 1, 120, 5}, kIzquierda, 10},
      {T("T9") + m.Centro("CIUDAD"), {16, 120, 70, 5}, kIzquierda, 10},
      {T("T10") + m.Centro("DIRECCION"), {22, 1, 120, 5}, kIzquierda, 10},
      {T("T11") + m.Centro("DP"), {22, 120, 30, 5}, kIzquierda, 10},
      {T("T12") + m.Centro("PROVINCIA"), {22, 150, 40, 5}, kIzquierda, 10},
      {T("T13"), {5, 200, 70, 8}, kCentro, 10, "TLR"},
      {QStringLiteral("  01:________________________________"), {12, 200, 70, 8}, kIzquierda, 10,
       "LR"},
      {QStringLiteral("  02:________________________________"), {20, 200, 70, 8}, kIzquierda, 10,
       "BLR"},
      {T("T14"), {30, 0, 272, 5}, kCentro, 10, "TBLR"},
      {T("T15"), {35, 0, 20, 12}, kCentro, 7, "BLR", true},
      {T("T16"), {47, 0, 20, 4}, kCentro, 7, "BLR", true},
      {Numero(e.alumnos), {35, 20, 10, 12}, kCentro, 7, "BR"},
      {Numero(e.bajas), {47, 20, 10, 4}, kCentro, 7, "BR"},
      {T("T17"), {35, 30, 100, 4}, kCentro, 7, "BR", true},
      {T("T18"), {39, 30, 25, 8}, kCentro, 7, "BR", true},
      {T("T19"), {39, 55, 25, 8}, kCentro, 7, "BR", true},
      {T("T20"), {39, 80, 25, 8}, kCentro, 7, "BR", true},
      {T("T21"), {39, 105, 25, 8}, kCentro, 7, "BR", true},
      {Numero(e.porSuspensos[0]), {47, 30, 25, 4}, kCentro, 7, "BR"},
      {Numero(e.porSuspensos[1]), {47, 55, 25, 4}, kCentro, 7, "BR"},
      {Numero(e.porSuspensos[2]), {47, 80, 25, 4}, kCentro, 7, "BR"},
      {Numero(e.promocionanPorLey), {47, 105, 25, 4}, kCentro, 7, "BR"},
      {T("T22"), {35, 130, 25, 12}, kCentro, 7, "BR", true},
      {Numero(e.promocionan + e.promocionanPorLey), {47, 130, 25, 4}, kCentro, 7, "BR"},
      {T("T23"), {35, 155, 90, 4}, kCentro, 7, "BR", true},
      {T("T24"), {39, 155, 45, 8}, kCentro, 7, "BR", true},
      {T("T25"), {39, 200, 45, 8}, kCentro, 7, "BR", true},
      {Numero(e.porSuspensos[3]), {47, 155, 45, 4}, kCentro, 7, "BR"},
      {Numero(e.porSuspensos[4]), {47, 200, 45, 4}, kCentro, 7, "BR"},
      {T("T26"), {35, 245, 27, 12}, kCentro, 7, "BR", true},
      {Numero(e.otros), {47, 245, 27, 4}, kCentro, 7, "BR"},
      {T("T27"), {51, 0, 272, 5}, kCentro, 10},
      {T("T28"), {56, 0, 30, 8}, kCentro, 7, "TBL", true},
      {T("T29"), {64, 0, 30, 4}, kCentro, 7, "BL", true},
      {T("T30"), {56, 250, 22, 12}, kCentro, 7, "TBLR", true},
      {T("T38") + QStringLiteral("    ") + T("T39") + QStringLiteral("    ") + T("T40"),
       {89, 0, 272, 3}, kCentro, 6, "", true},
      {T("T41"), {92, 0, 272, 3}, kCentro, 6, "", true},
      {T("T42"), {95, 0, 272, 5}, kCentro, 10, "", true},
  };
  for (const Etiqueta& et : titulo) m.PonerEtiqueta(et);
  // The grade distribution: a row per category, a June and a September half per subject.
  for (int c = 0; c < 5; ++c) {
    // Five rows of 4 from 69 to 89, where the notes start. Their captions are T33 to T37 in the
    // order of CategoriaNota, so a change of categories must be made in both places.
    const double top = 69 + 4 * c;
    const char* lineas = c == 0 ? "TBL" : "BL";
    m.PonerEtiqueta({T(QStringLiteral("T%1").arg(33 + c)), {top, 0, 30, 4}, kCentro, 7, lineas,
                     true});
    m.PonerEtiqueta({rp::formatNumber(e.medias[size_t(c)], 2, false), {top, 250, 22, 4}, kCentro,
                     7, c == 0 ? "TBLR" : "BLR", true});
  }
  for (int n = 1; n <= kColumnas; ++n) {
    // Subject columns are 11 wide from 30, so the third starts at 52. The means stand at 250,
    // which leaves room for 20 columns.
    const double x = 30 + 11.0 * (n - 1);
    const bool hay = !d.asignatura(n).isEmpty();
    m.PonerEtiqueta({m.CodigoActa(d.asignatura(n)), {56, x, 11, 8}, kCentro, 7, "TBL", true});
    m.PonerEtiqueta({T("T31"), {64, x, 5.5, 4}, kCentro, 7, "BL", true});
    m.PonerEtiqueta({T("T32"), {64, x + 5.5, 5.5, 4}, kCentro, 7, "BL", true});
    for (int c = 0; c < 5; ++c) {
      const double top = 69 + 4 * c;
      const char* lineas = c == 0 ? "TBL" : "BL";
      // Columns without a subject keep their cells but stay blank, as a 0 would read as a count.
      m.PonerEtiqueta({hay ? Numero(e.junio[n - 1][size_t(c)]) : QString(), {top, x, 5.5, 4},
                       kCentro, 7, lineas, true});
      m.PonerEtiqueta({hay ? Numero(e.septiembre[n - 1][size_t(c)]) : QString(),
                       {top, x + 5.5, 5.5, 4}, kCentro, 7, lineas, true});
    }
  }

  m.Banda(rp::BandKind::ColumnHeader, 12);
  const Etiqueta cabecera[] = {
      {T("T43"), {0, 0, 72, 4}, kCentro, 7, "TBLR"},
      {T("T44"), {4, 0, 10, 7.9}, kCentro, 7, "BLR"},
      {T("T45"), {4, 10, 62, 7.9}, kCentro, 7, "BR"},
      {T("T46"), {0, 252, 20, 8}, kCentro, 7, "TBR"},
      {T("T47"), {8, 252, 12, 3.9}, kCentro, 7, "BR"},
      {QStringLiteral("(a)"), {8, 264, 8, 3.9}, kCentro, 7, "BR"},
  };
  for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);
  for (int n = 1; n <= kColumnas; ++n) {
    // The first column starts at 72, where the T43 heading ends, and each is split into two halves
    // of 4.5 for June and September.
    const double x = 63 + 9.0 * n;
    m.PonerEtiqueta({m.CodigoActa(d.asignatura(n)), {0, x, 9, 8}, kCentro, 7, "TBR", true});
    m.PonerEtiqueta({T("T31"), {8, x, 4.5, 3.9}, kCentro, 7, "BR", true});
    m.PonerEtiqueta({T("T32"), {8, x + 4.5, 4.5, 3.9}, kCentro, 7, "BR", true});
  }

  m.Banda(rp::BandKind::Detail, 4);
  m.TamanoLetra = 8;
  m.Lineas("BL");
  m.PonerNumeroFila(kCentro, 4, 10, 0, 0);
  // The name ends where the first grade begins (71.8), not 72 wide over it.
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 4, 61.8, 0, 10);
  for (int n = 1; n <= kColumnas; ++n) {
    // The same step of 9 as in the header keeps each pair of grades under its subject: the third
    // starts at 89.8, below the header cell at 90.
    const double x = 71.8 + 9.0 * (n - 1);
    m.PonerCampo(CampoCelda("JUNI", n), kCentro, false, 4, 4.5, 0, x);
    m.PonerCampo(CampoCelda("SEPT", n), kCentro, false, 4, 4.5, 0, x + 4.5);
  }
  m.PonerCampo(QStringLiteral("PROMO"), kCentro, false, 4, 12, 0, 252);
  // Only the last column draws its right line; the cells before it are closed by their neighbour.
  m.Lineas("BLR");
  m.PonerCampo(QStringLiteral("CONSEJO"), kCentro, false, 4, 8, 0, 264);

  // Ten subjects give (10 + 2) / 5 x 15 + 40 = 76. This is only the starting height, as the
  // signatures may need more.
  const double alto = (d.NumAsig + 2) / 5.0 * 15 + 40;
  m.Banda(rp::BandKind::Summary, alto);
  const QString fecha = QStringLiteral("___________________________________________________, "
                                       "_____________ ") +
                        T("T57") +
                        QStringLiteral("  ____________________________________________  ") +
                        T("T57") + QStringLiteral("  _________________");
  const Etiqueta resumen[] = {
      {T("T38") + QStringLiteral("          ") + T("T39") + QStringLiteral("          ") +
           T("T48"),
       {0, 0, 272, 3}, kCentro, 6},
      {T("T49") + T("T50"), {3, 0, 272, 3}, kCentro, 6},
      {T("T51"), {8, 0, 272, 4}, kIzquierda, 8, "B"},
      {QString(), {12, 0, 272, 4}, kIzquierda, 8, "B"},
      {QString(), {16, 0, 272, 4}, kIzquierda, 8, "B"},
      {fecha, {20, 0, 272, 4}, kCentro, 8},
  };
  for (const Etiqueta& et : resumen) m.PonerEtiqueta(et);
  m.TamanoLetra = 7;
  // The grid begins with 24, the depth at which the date line ends (20 + 4); moving that line
  // means changing this value too.
  const double fondo = m.Firmas(RejillaFirmas{24, 15, 5, 56, 55, 70}, FirmasPor::Profesor,
                                kColumnas, T("T58"), T("T59"), T("T60"), T("T61"));
  // Set after the signatures are placed, because their depth is known only then. The notices start
  // below whichever is deeper.
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), 272);
}

}  // namespace tav::records
