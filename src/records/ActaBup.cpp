/*
 * Lays out the record of a group's grades band by band on a MarcoActa: title, column header, one
 * detail line per pupil and a closing summary. ConstruirActa settles the subject columns and grade
 * kinds, derives the column widths from the page, and registers one calculated field per subject
 * and kind that picks between the current and the previous grade. Header, cells and width check
 * then share those same columns, kinds and widths, so they stay aligned. Warnings gather on the
 * MarcoActa along the way and are placed by CierreDeActa, which therefore has to run last.
 */
#include "records/ActaBup.h"

#include <cmath>

#include "records/TablaActa.h"
#include "report/TextMeasure.h"

namespace tav::records {

namespace rp = report;

namespace {

// The number and name columns before the first subject.
constexpr double kIzquierdaNotas = 80;
// The width of a grade kind's column in the current and in the previous evaluation's cells of
// the general layout (record kind 1).
constexpr int kAnchoActual = 5;
constexpr int kAnchoAnterior = 3;

// The measures of the configurable record (millimetres).
constexpr double kAltoTitulo = 35;
// Holds the 20 of the subject names plus the 5 of the grade kind titles, with 0.2 to spare.
constexpr double kAltoCabecera = 25.2;
constexpr double kPasoFirmas = 15;

// The grade of kind k in subject n's cells of the general layout for record kind 1: the
// current evaluation's in columns of 5, the previous one's in columns of 3.
QString Actual(const FilaActa& f, int n, int k) {
  // Both n and k count from 1: kind 2 is characters 5 to 9 of the cell. A cell too short for the
  // kind gives an empty text.
  return f.value(CampoCelda("JUNI", n)).mid((k - 1) * kAnchoActual, kAnchoActual);
}
QString Anterior(const FilaActa& f, int n, int k) {
  // Kind 2 is characters 3 to 5 here. The previous grade may have lost its end to this width,
  // which is why it is looked up through NotaDeCelda.
  return f.value(CampoCelda("SEPT", n)).mid((k - 1) * kAnchoAnterior, kAnchoAnterior);
}

}  // namespace

QString FechaDeActa(const QDate& f) {
  return f.isValid() ? QStringLiteral("%1/%2/%3").arg(f.day()).arg(f.month()).arg(f.year())
                     : QString();
}

// Leaves the font at 10 and the frame lines off; ConstruirActa relies on both for the evaluation
// line it places next, at 25, below the three lines at 10, 15 and 20.
void CabeceraDeClase(MarcoActa& m) {
  const DatosActa& d = m.datos();
  const auto T = [&](const char* clave) { return m.TextoDeActa(QString::fromLatin1(clave)); };
  m.Lineas("");
  m.TamanoLetra = 12;
  m.PonerEtiqueta(T("T1"), kIzquierda, false, 5, 100, 0, 0);
  m.TamanoLetra = 10;
  const QString sangria = QStringLiteral("     ");
  const QString lineas[] = {
      T("T2") + u' ' + m.Centro(QStringLiteral("NOMBRE")),
      m.Centro(QStringLiteral("CIUDAD")) + QStringLiteral("   (") +
          m.Centro(QStringLiteral("PROVINCIA")) + u')',
      T("T3") + u' ' + d.Turno + sangria + T("T4") + u' ' + d.Nivel + sangria + T("T5") + u' ' +
          d.Curso + sangria + T("T6") + u' ' + d.Grupo,
  };
  for (int i = 0; i < 3; ++i) m.PonerEtiqueta(lineas[i], kIzquierda, false, 5, 200, 10 + 5 * i, 0);
}

// On a page 297 wide with side margins of 10, ten subjects get (297 - 20 - 80) / 10 = 19.7 each,
// and two grade kinds 9.85 each.
AnchosColumnas AnchosDeColumnas(const rp::PageSetup& pagina, int asignaturas, int tipos) {
  AnchosColumnas a;
  if (asignaturas <= 0) return a;
  a.asignatura =
      (pagina.width() - pagina.margins.right - pagina.margins.left - kIzquierdaNotas) / asignaturas;
  a.nota = a.asignatura / std::max(tipos, 1);
  return a;
}

// A page 210 wide gives 190 / 62, so 3 columns; one 297 wide gives 277 / 62, so 4. The minimum of
// 2 also keeps the row count in CierreDeActa from dividing by zero.
int ColumnasDeFirmas(const rp::PageSetup& pagina) {
  return std::max(2, int(std::floor((pagina.width() - 20) / 62)));
}

const EscalaNotas::Nota* NotaDeCelda(const EscalaNotas& escala, int tipo, const QString& texto,
                                     int ancho) {
  const QString t = QString::number(tipo);
  // The exact abbreviation goes first, so a short grade that also begins longer ones is not taken
  // for ambiguous.
  if (const EscalaNotas::Nota* n = escala.porAbreviatura(t, texto)) return n;
  // A shorter text was not cut: the scale does not have it.
  if (texto.isEmpty() || texto.size() < ancho) return nullptr;
  const EscalaNotas::Nota* hallada = nullptr;
  for (const EscalaNotas::Nota& n : escala.notas()) {
    if (n.tipo != t || n.abrev.left(ancho) != texto) continue;
    // Callers only need to know whether the grade passed, so several candidates that agree on it
    // are good enough and the first in scale order stands for them.
    if (hallada && hallada->aprobada != n.aprobada) return nullptr;
    if (!hallada) hallada = &n;
  }
  return hallada;
}

bool EsMarcaDeCelda(const QString& texto) {
  return texto == kNoCursa || texto == kExenta || texto == kConvalidada;
}

QString TextoNota(const DatosActa& d, const EscalaNotas& escala, const QString& actual,
                  const QString& anterior, int tipo, int ancho) {
  const QString nota = actual.trimmed().toUpper();
  const QString previa = anterior.trimmed();
  // NotasActuales overrules the other two modes. A mark in the previous cell is no grade, so it
  // never replaces or annuls the current one.
  if (d.NotasActuales || previa.isEmpty() || EsMarcaDeCelda(previa)) return nota;
  const EscalaNotas::Nota* n = NotaDeCelda(escala, tipo, previa, ancho);
  // This mode is tested before the annulling one and wins if both are on. A previous grade known
  // to have failed leaves the current one in place.
  if (d.NotasAprobadasAnt) return (n ? n->aprobada : true) ? previa.toLower() : nota;
  if (d.AnularAprobadasAnt) return n && n->aprobada ? QStringLiteral("...") : nota;
  return nota;
}

// Its conditions mirror those of TextoNota; a change to which previous grades are looked at there
// has to be made here too, or the warnings stop matching what is printed.
QString AvisoNotaAnterior(const DatosActa& d, const EscalaNotas& escala, const QString& anterior,
                          int tipo, int ancho) {
  const QString previa = anterior.trimmed();
  if (d.NotasActuales || previa.isEmpty() || EsMarcaDeCelda(previa) ||
      NotaDeCelda(escala, tipo, previa, ancho))
    return {};
  return d.NotasAprobadasAnt ? QStringLiteral("«%1» impresa como aprobada").arg(previa)
                             : QStringLiteral("«%1» no anula la calificación actual").arg(previa);
}

QVector<int> TiposDeNota(const DatosActa& d) {
  QVector<int> tipos;
  if (d.NotaI) tipos << 1;
  if (d.NotaII) tipos << 2;
  if (d.NotaIII) tipos << 3;
  // The list is never empty, so a subject always has at least one grade column.
  if (tipos.isEmpty()) tipos << 1;
  return tipos;
}

// There is no separator, but the kind is a single digit, so the last digit is the kind: NOTA111 is
// subject 11, kind 1.
QString CampoNota(int n, int k) { return QStringLiteral("NOTA%1%2").arg(n).arg(k); }

void CabeceraDeNotas(MarcoActa& m, int columnas, const QVector<int>& tipos, const AnchosColumnas& a,
                     double altoTitulo) {
  m.TamanoLetra = 8;
  for (int n = 1; n <= columnas; ++n) {
    const double x = kIzquierdaNotas + (n - 1) * a.asignatura;
    // Each subject draws its left line only, which also closes the one before; the last has no
    // neighbour and draws its own right line.
    m.Lineas(n == columnas ? "TBLR" : "TBL");
    m.PonerEtiqueta(m.NombreAsignatura(m.datos().asignatura(n)), kCentro, true, 20, a.asignatura, 0,
                    x);
    // Columns go by position in the list, not by kind: with kinds 1 and 3 on, N3 takes the second
    // column.
    for (int i = 0; i < tipos.size(); ++i)
      m.PonerEtiqueta(QStringLiteral("N%1").arg(tipos[i]), kCentro, false, altoTitulo, a.nota, 20,
                      x + i * a.nota);
  }
}

void CeldasDeNotas(MarcoActa& m, int columnas, const QVector<int>& tipos, const AnchosColumnas& a) {
  m.TamanoLetra = 8;
  for (int n = 1; n <= columnas; ++n) {
    m.Lineas(n == columnas ? "BLR" : "BL");
    // The same sum as in CabeceraDeNotas; the two must change together or the grades drift from
    // their titles.
    const double x = kIzquierdaNotas + (n - 1) * a.asignatura;
    for (int i = 0; i < tipos.size(); ++i)
      m.PonerCampo(CampoNota(n, tipos[i]), kCentro, false, 4.7, a.nota, 0, x + i * a.nota);
  }
}

// Evaluates the calculated grade fields, so they must be registered first. It measures at size 8,
// the size CeldasDeNotas prints with.
void AvisarNotasCortadas(MarcoActa& m, int columnas, const QVector<int>& tipos,
                         const AnchosColumnas& a) {
  const rp::TextMeasure medida;
  rp::FontSpec letra;
  letra.size = 8;
  // The frame's line on the left (and on the right of the last subject) narrows the text.
  const double cabe = a.nota - 1;
  int cortadas = 0;
  QStringList ejemplos;
  for (const FilaActa& f : m.Filas())
    for (int n = 1; n <= columnas; ++n)
      for (int k : tipos) {
        const QString texto = m.Calculado(CampoNota(n, k), f);
        if (texto.isEmpty() || medida.widthMm(letra, texto) <= cabe) continue;
        // Every cut grade is counted, but only the first three are quoted.
        if (++cortadas <= 3)
          ejemplos << QStringLiteral("«%1» (%2, %3)").arg(texto, Quien(f), m.datos().asignatura(n));
      }
  if (cortadas > 0)
    m.Aviso(QStringLiteral("%1 calificaciones no caben en sus columnas de %2 mm, como %3; use un "
                           "papel mayor o la orientación horizontal")
                .arg(cortadas)
                .arg(a.nota, 0, 'f', 1)
                .arg(ejemplos.join(QStringLiteral(", "))));
}

void CierreDeActa(MarcoActa& m, bool conFirmas, int c, double paso, bool paraFirmar, int columnas) {
  // Keys are relative to c: with 11, T(0) is T11 and T(8) is T19.
  const auto T = [&](int k) { return m.TextoDeActa(QStringLiteral("T%1").arg(c + k)); };
  const double ancho = m.Informe().page.width() - 20;
  if (!conFirmas) {
    // Only the warnings, which an official record never leaves out.
    m.Banda(rp::BandKind::Summary, 0);
    m.PonerAvisos(0, ancho);
    // With no warnings to show, the band just opened is dropped again.
    if (m.Avisos().isEmpty()) m.Informe().summary.reset();
    return;
  }
  const int P = ColumnasDeFirmas(m.Informe().page);
  int asignaturas = 0;
  for (int i = 1; i <= columnas; ++i) asignaturas += m.datos().asignatura(i).isEmpty() ? 0 : 1;
  // Rounds up: 10 subjects in 4 columns make 3 rows, and 3 x 15 + 40 gives a band of 85. The
  // director's row is not counted, so the signatures can end lower than this.
  const int R = (asignaturas + P - 1) / P;
  const double alto = R * paso + 40;
  m.Banda(rp::BandKind::Summary, alto);
  m.TamanoLetra = 8;
  m.Lineas("");
  const QVector<FilaActa>& filas = m.Filas();
  // An empty record prints a count of 0 with blank names; first() and last() must not be called on
  // an empty list.
  const QString primero =
      filas.isEmpty() ? QString() : filas.first().value(QStringLiteral("NOMBRE"));
  const QString ultimo = filas.isEmpty() ? QString() : filas.last().value(QStringLiteral("NOMBRE"));
  m.PonerEtiqueta(
      QStringList{T(0), QString::number(filas.size()), T(1), primero, T(2), ultimo}.join(u' '),
      kIzquierda, false, 5, 250, 5, 0);
  m.Lineas("B");
  m.PonerEtiqueta(T(3), kIzquierda, false, 5, ancho, 11, 0);
  // Empty texts with a bottom line: ruled space to write the observations in.
  m.PonerEtiqueta(QString(), kIzquierda, false, 5, ancho, 17, 0);
  m.PonerEtiqueta(QString(), kIzquierda, false, 5, ancho, 23, 0);
  m.Lineas("");
  m.PonerEtiqueta(QStringLiteral("____________________________________________, _____________ ") +
                      T(4) + QStringLiteral("  ________________________________________  ") + T(4) +
                      QStringLiteral("  _____________"),
                  kIzquierda, false, 5, ancho, 32, 1);
  m.TamanoLetra = 7;
  // The director and the tutor on the first row, the subjects from the next one on.
  RejillaFirmas rejilla{40, paso, P, 62, 60, 60};
  rejilla.primeraAsignatura = P;
  rejilla.paraFirmar = paraFirmar;
  // The tutor's title, T(7), goes before the signature's prefix, T(6): the arguments do not follow
  // the order of the keys.
  const double fondo = m.Firmas(rejilla, FirmasPor::Asignatura, columnas, T(5), T(7), T(6), T(8));
  // The band holds its lowest signature line rather than leaving it over whatever follows.
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), ancho);
}

TActaBup::TActaBup(const data::Databases& bases, const DatosActa& datos, int ano,
                   const QStringList& avisos) {
  DatosActa d = datos;
  // Without a grade kind switched on the record prints the first.
  if (!d.NotaI && !d.NotaII && !d.NotaIII) d.NotaI = true;
  // Built from the adjusted copy, so that everything reading datos() sees the grade kind switched
  // on above.
  marco_ = std::make_unique<MarcoActa>(bases, d, QStringLiteral("ACTABUP"), ano);
  for (const QString& a : avisos) marco_->Aviso(a);
}

TActaBup::~TActaBup() = default;

int TActaBup::Columnas() const {
  // Cells 41 to 50 of the general layout carry the pupil's pending subjects.
  return std::min(marco_->datos().NumAsig, ColumnasPropias(Disposicion::General));
}

void TActaBup::ConstruirActa() {
  MarcoActa& m = *marco_;
  const DatosActa& d = m.datos();
  const auto T = [&](const char* clave) { return m.TextoDeActa(QString::fromLatin1(clave)); };
  const int N = Columnas();
  if (d.NumAsig > N)
    m.Aviso(QStringLiteral("asignaturas sin columna (caben %1): %2")
                .arg(N)
                .arg(d.AsigActa.mid(N, d.NumAsig - N).join(QStringLiteral(", "))));
  const QVector<int> tipos = TiposDeNota(d);
  const AnchosColumnas anchos = AnchosDeColumnas(m.Informe().page, N, int(tipos.size()));

  m.Banda(rp::BandKind::Title, kAltoTitulo);
  CabeceraDeClase(m);
  // Without an evaluation description the date is left out as well, even if there is one.
  m.PonerEtiqueta(T("T7") + u' ' + d.DescEvalJunio + QStringLiteral("      ") + T("T8") + u' ' +
                      (d.DescEvalJunio.trimmed().isEmpty() ? QString() : FechaDeActa(d.FechaEval)),
                  kIzquierda, false, 5, 200, 25, 0);

  m.Banda(rp::BandKind::ColumnHeader, kAltoCabecera);
  m.TamanoLetra = 8;
  m.Lineas("TBL");
  m.PonerEtiqueta(T("T9"), kCentro, true, 25, 10, 0, 0);
  m.PonerEtiqueta(T("T10"), kCentro, false, 25, 70, 0, 10);
  CabeceraDeNotas(m, N, tipos, anchos, 5);

  // The grade of each switched-on kind of each subject, as the grade mode shows it. A mark of
  // the builder stands in every cell of its subject.
  for (int n = 1; n <= N; ++n)
    for (int k : tipos)
      m.CampoCalculado(CampoNota(n, k), [&m, n, k](const FilaActa& f) {
        // The whole cell is compared before it is cut into kinds. The function holds the MarcoActa
        // and not this object, so it still works after Soltar has handed the record over.
        const QString celda = f.value(CampoCelda("JUNI", n));
        if (EsMarcaDeCelda(celda)) return celda;
        return TextoNota(m.datos(), m.Notas(), Actual(f, n, k), Anterior(f, n, k), k,
                         kAnchoAnterior);
      });
  for (const FilaActa& f : m.Filas())
    for (int n = 1; n <= N; ++n)
      for (int k : tipos) {
        // The field prints the mark without looking at the previous grade, so there is nothing to
        // warn about.
        if (EsMarcaDeCelda(f.value(CampoCelda("JUNI", n)))) continue;
        const QString aviso = AvisoNotaAnterior(d, m.Notas(), Anterior(f, n, k), k, kAnchoAnterior);
        if (!aviso.isEmpty())
          m.Aviso(QStringLiteral("calificación anterior que no está en la escala del nivel, %1 "
                                 "(%2, %3, N%4)")
                      .arg(aviso, Quien(f), d.asignatura(n))
                      .arg(k));
      }

  m.Banda(rp::BandKind::Detail, 5);
  m.TamanoLetra = 9;
  m.Lineas("BL");
  // The number's 10 and the name's 70 add up to the 80 where the grade columns begin.
  m.PonerNumeroFila(kCentro, 4.7, 10, 0, 0);
  m.TamanoLetra = 8;
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 4.7, 70, 0, 10);
  CeldasDeNotas(m, N, tipos, anchos);
  AvisarNotasCortadas(m, N, tipos, anchos);

  // Every warning has to be in by now: without signatures the band is dropped when there are none.
  // The closing texts start at T11, after the T1 to T10 used above.
  CierreDeActa(m, d.Firmas, 11, kPasoFirmas, false, N);
}

}  // namespace tav::records
