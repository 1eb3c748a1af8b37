/*
 * Lays out a record with one grade per pending subject. The constructor fixes the grade switches
 * and creates the MarcoActa; ConstruirActa then drops the rows with nothing to print, registers
 * the computed fields and fills the bands from title to closing block. The column count N and the
 * single grade kind serve header, cells and notices alike, so that they agree. Soltar empties
 * marco_, so the other methods have to be called before it.
 */
#include "records/ActaPend.h"

#include "records/ActaBup.h"
#include "records/TablaActa.h"

namespace tav::records {

namespace rp = report;

namespace {

// The measures of the pending-subjects record (millimetres).
constexpr double kAltoTitulo = 40;
constexpr double kAltoCabecera = 25.2;
constexpr double kAltoTituloNota = 6;
constexpr double kPasoFirmas = 16;
// The builder cuts a pending subject's grade at this width.
constexpr int kAnchoNota = 3;

}  // namespace

// The blanks that pad a short group are cut ("A " gives "A"); a key of nine characters or fewer
// gives an empty text.
QString GrupoDeFila(const FilaActa& fila) {
  return fila.value(QStringLiteral("TNCG")).mid(9, 2).trimmed();
}

TActaPend::TActaPend(const data::Databases& bases, const DatosActa& datos, int ano,
                     const QStringList& avisos) {
  // One grade per pending subject: that of grade kind 1, whatever the dialog's switches say.
  DatosActa d = datos;
  d.NotaI = true;
  d.NotaII = d.NotaIII = false;
  marco_ = std::make_unique<MarcoActa>(bases, d, QStringLiteral("ACTAPEND"), ano);
  for (const QString& a : avisos) marco_->Aviso(a);
}

TActaPend::~TActaPend() = default;

void TActaPend::ConstruirActa() {
  MarcoActa& m = *marco_;
  const DatosActa& d = m.datos();
  const auto T = [&](const char* clave) { return m.TextoDeActa(QString::fromLatin1(clave)); };
  const int N = std::min(d.NumAsig, ColumnasPropias(Disposicion::Pendientes));

  // Only the pupils with some subject of the record pending.
  m.QuitarFilas([N](const FilaActa& f) {
    for (int n = 1; n <= N; ++n)
      if (f.value(CampoCelda("JUNI", n)) != kNoCursa) return false;
    // Reached when every column holds kNoCursa, and also when N is 0: a record without subjects
    // keeps no rows.
    return true;
  });

  const QVector<int> tipos{1};
  const AnchosColumnas anchos = AnchosDeColumnas(m.Informe().page, N, 1);

  m.Banda(rp::BandKind::Title, kAltoTitulo);
  CabeceraDeClase(m);
  m.PonerEtiqueta(T("T7") + u' ' + d.CursoPend, kIzquierda, false, 5, 200, 25, 0);
  const QString fecha = FechaDeActa(d.FechaEval);
  // The T9 caption is printed even when no date follows it; the date needs both a description that
  // is not blank and a date text.
  m.PonerEtiqueta(
      T("T8") + u' ' + d.DescEvalJunio + QStringLiteral("      ") + T("T9") +
          (d.DescEvalJunio.trimmed().isEmpty() || fecha.isEmpty() ? QString() : u' ' + fecha),
      kIzquierda, false, 5, 200, 30, 0);

  m.Banda(rp::BandKind::ColumnHeader, kAltoCabecera);
  m.TamanoLetra = 8;
  m.Lineas("TBL");
  m.PonerEtiqueta(T("T10"), kCentro, true, 25, 10, 0, 0);
  m.PonerEtiqueta(T("T11"), kCentro, false, 25, 60, 0, 10);
  m.PonerEtiqueta(T("T12"), kCentro, false, 25, 10, 0, 70);
  CabeceraDeNotas(m, N, tipos, anchos, kAltoTituloNota);
  // The grade titles, 6 high under names 20 high, end below the band's 25.2: the band holds them.
  m.Informe().columnHeader->height = std::max(kAltoCabecera, 20 + kAltoTituloNota);

  m.CampoCalculado(QStringLiteral("GRUPO"), &GrupoDeFila);
  // n is captured by value, since each column's function needs its own number. m refers to the
  // MarcoActa object itself, which stays where it is when Soltar hands over its pointer.
  for (int n = 1; n <= N; ++n)
    m.CampoCalculado(CampoNota(n, 1), [&m, n](const FilaActa& f) {
      const QString actual = f.value(CampoCelda("JUNI", n));
      if (EsMarcaDeCelda(actual)) return actual;
      return TextoNota(m.datos(), m.Notas(), actual, f.value(CampoCelda("SEPT", n)), 1, kAnchoNota);
    });
  // SEPT holds the earlier grade here. Cells with a mark in JUNI are passed over because they
  // print the mark and no grade; the others can give one notice per pupil and subject.
  for (const FilaActa& f : m.Filas())
    for (int n = 1; n <= N; ++n) {
      if (EsMarcaDeCelda(f.value(CampoCelda("JUNI", n)))) continue;
      const QString aviso =
          AvisoNotaAnterior(d, m.Notas(), f.value(CampoCelda("SEPT", n)), 1, kAnchoNota);
      if (!aviso.isEmpty())
        m.Aviso(QStringLiteral("calificación anterior que no está en la escala del nivel, %1 "
                               "(%2, %3)")
                    .arg(aviso, Quien(f), d.asignatura(n)));
    }

  m.Banda(rp::BandKind::Detail, 5);
  m.TamanoLetra = 9;
  m.Lineas("BL");
  m.PonerNumeroFila(kCentro, 4.7, 10, 0, 0);
  m.TamanoLetra = 8;
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 4.7, 60, 0, 10);
  m.PonerCampo(QStringLiteral("GRUPO"), kCentro, false, 4.7, 10, 0, 70);
  CeldasDeNotas(m, N, tipos, anchos);
  AvisarNotasCortadas(m, N, tipos, anchos);

  CierreDeActa(m, d.Firmas, 13, kPasoFirmas, true, N);
}

}  // namespace tav::records
