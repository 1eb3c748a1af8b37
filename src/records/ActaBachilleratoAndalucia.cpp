#include "records/ActaBachilleratoAndalucia.h"

#include "data/Rows.h"
#include "records/ActaBachillerato.h"
#include "records/TablaActa.h"
#include "report/Format.h"
#include "ui/MessageBox.h"

namespace tav::records {

namespace rp = report;

namespace {

// A field of the detail band: its box (top 0, the band's height) and its lines.
struct Celda {
  QString campo;
  double left, width;
  int alinea;
  const char* lineas;
};

// Subject columns whose cells the rows rewrite and the averages count.
constexpr int kColumnasContadas = 20;
// Teachers signing, by subject column.
constexpr int kColumnasFirmadas = 18;
// Width of the record's lines: the last column ends there.
constexpr double kAncho = 272;
// The grade cells: a subject's June and September halves, a pending subject's.
constexpr double kAnchoNota = 4.75;
constexpr double kAnchoNotaPendiente = 5.25;
// Their font, and the smallest it may shrink to so that every grade fits its cell.
constexpr double kLetraNotas = 9;
constexpr double kLetraMinima = 6;

}  // namespace

// What differs between the two courses (millimetres, points).
struct TActaBachilleratoAndalucia::Diseno {
  bool segundo;
  const char* caption;
  const char* titulo;
  int letrasCodigo;        // of the official record code
  int columnas;            // subject columns printed
  double primeraColumna;   // left of column 1; each further one 10.5 to its right
  QVector<Etiqueta> cabecera;
  QVector<Celda> celdasFijas;  // the detail's fields besides the row number, name and subjects
  QVector<Etiqueta> pie;
};

namespace {

const QString kCalificacion = QStringLiteral("CALIFICACIÓN POR MATERIA");
const QString kRelacion = QStringLiteral("RELACIÓN ALFABÉTICA DE ALUMNOS");
const QString kNoMatriculado = QStringLiteral("X: No matriculado en esta asignatura");
const QString kAprobadoAnterior = QStringLiteral("ACA: Aprobado curso anterior");

const TActaBachilleratoAndalucia::Diseno kPrimero{
    false,
    "Acta de 1º de Bachillerato",
    "ACTA DE EVALUACIÓN FINAL DEL PRIMER CURSO",
    4,
    18,
    70,
    {
        {QStringLiteral(" "), {0, 0, 10, 5}, kCentro, 8, "BL"},
        {kRelacion, {0, 10, 60, 5}, kCentro, 8, "BL"},
        {kCalificacion, {0, 70, 189, 5}, kCentro, 8, "BL"},
        {QStringLiteral("PROMO- CIÓN"), {0, 259, 13, 20}, kCentro, 8, "BL", true},
        {QStringLiteral("Nº"), {5, 0, 10, 10}, kCentro, 8, "BL"},
        {QStringLiteral("APELLIDOS Y NOMBRE"), {5, 10, 60, 10}, kCentro, 8, "BL"},
        {QString(), {15, 0, 10, 4.7}, kCentro, 7, "L"},
        {QString(), {15, 10, 60, 4.7}, kCentro, 7, "L"},
    },
    {{QStringLiteral("PROMO"), 259, 13, kCentro, "L"}},
    {
        {kNoMatriculado, {1, 0, 100, 5}, kIzquierda, 8},
        {kAprobadoAnterior, {1, 100, 100, 5}, kIzquierda, 8},
    },
};

// The second course prints the first two pending subjects between the name and the subjects;
// its subject grades end at 248.5, where the proposal for the degree starts.
const TActaBachilleratoAndalucia::Diseno kSegundo{
    true,
    "Acta de 2º de Bachillerato",
    "ACTA DE EVALUACIÓN FINAL DEL SEGUNDO CURSO",
    6,
    15,
    91,
    {
        {QStringLiteral(" "), {0, 0, 10, 5}, kCentro, 8, "BL"},
        {kRelacion, {0, 10, 60, 5}, kCentro, 8, "BL"},
        {kCalificacion, {0, 70, 178.5, 5}, kCentro, 8, "BL"},
        {QStringLiteral("PRO- PUESTA DE TITULO"), {0, 248.5, 9, 20}, kCentro, 6, "BL", true},
        {QStringLiteral("MEDIAS FINALES"), {0, 257.5, 14, 15}, kCentro, 6, "BL", true},
        {QStringLiteral("Nº"), {5, 0, 10, 10}, kCentro, 6, "BL"},
        {QStringLiteral("APELLIDOS Y NOMBRE"), {5, 10, 60, 10}, kCentro, 6, "BL"},
        {QStringLiteral("PENDIENTES"), {5, 70, 21, 10}, kCentro, 6, "BL"},
        {QString(), {15, 0, 10, 4.7}, kCentro, 7, "L"},
        {QString(), {15, 10, 60, 4.7}, kCentro, 7, "L"},
        {QStringLiteral("O"), {15, 70, 5.25, 4.7}, kCentro, 7, "L"},
        {QStringLiteral("E"), {15, 75.25, 5.25, 4.7}, kCentro, 7, "L"},
        {QStringLiteral("O"), {15, 80.5, 5.25, 4.7}, kCentro, 7, "L"},
        {QStringLiteral("E"), {15, 85.75, 5.25, 4.7}, kCentro, 7, "L"},
        {QStringLiteral("A"), {15, 257.5, 7.5, 4.7}, kCentro, 7, "L"},
        {QStringLiteral("B"), {15, 265, 7.5, 4.7}, kCentro, 7, "L"},
    },
    {
        {QStringLiteral("JUNI41"), 70, kAnchoNotaPendiente, kCentro, "L"},
        {QStringLiteral("SEPT41"), 75.25, kAnchoNotaPendiente, kCentro, "L"},
        {QStringLiteral("JUNI42"), 80.5, kAnchoNotaPendiente, kCentro, "L"},
        {QStringLiteral("SEPT42"), 85.75, kAnchoNotaPendiente, kCentro, "L"},
        {QStringLiteral("PROMO"), 248.5, 9, kCentro, "L"},
        {QStringLiteral("MEDCONRELCALC"), 257.5, 7.5, kCentro, "L"},
        {QStringLiteral("MEDSINRELCALC"), 265, 7.5, kCentro, "L"},
    },
    {
        {QStringLiteral("A: Contabilizando la Religión"), {1, 0, 60, 5}, kIzquierda, 8},
        {QStringLiteral("B: Sin contabilizar la Religión"), {1, 60, 60, 5}, kIzquierda, 8},
        {kNoMatriculado, {1, 120, 60, 5}, kIzquierda, 8},
        {kAprobadoAnterior, {1, 180, 60, 5}, kIzquierda, 8},
    },
};

// Cells of pending subjects the second course prints (JUNI41, JUNI42).
constexpr int kPendientesImpresas = 2;

}  // namespace

TActaBachilleratoAndalucia::TActaBachilleratoAndalucia(const data::Databases& bases,
                                                       const DatosActa& datos, int ano,
                                                       const QStringList& avisos)
    : d_(datos.TipoActa == 21 ? kSegundo : kPrimero),
      bases_(bases),
      marco_(std::make_unique<MarcoActa>(bases, datos, QString::fromUtf8(d_.caption), ano)) {
  for (const QString& a : avisos) marco_->Aviso(a);
}

TActaBachilleratoAndalucia::~TActaBachilleratoAndalucia() = default;

void TActaBachilleratoAndalucia::ReescribirFilas() {
  for (FilaActa& f : marco_->Filas()) {
    ++alumnos_;
    QString& promo = f[QStringLiteral("PROMO")];
    if (promo == QLatin1String("S")) {
      promo = QStringLiteral("SI");
      ++promocionan_;
    } else if (promo == QLatin1String("N")) {
      promo = QStringLiteral("NO");
    }
    for (int n = 1; n <= kColumnasContadas; ++n)
      for (const char* celda : {"JUNI", "SEPT"}) {
        QString& t = f[CampoCelda(celda, n)];
        if (t == kNoCursa) t = QStringLiteral("X");
      }
  }
}

void TActaBachilleratoAndalucia::ConstruirActa(
    const std::function<void(const QString&)>& mensaje) {
  MarcoActa& m = *marco_;
  const DatosActa& datos = m.datos();
  if (d_.segundo) {
    if (mensaje) mensaje(kAvisoNotaMediaAnterior);
    else ui::showMessage(nullptr, kAvisoNotaMediaAnterior);
  }
  m.Papel(rp::PaperSize::A4, true);
  if (datos.NumAsig > d_.columnas)
    m.Aviso(QStringLiteral("asignaturas sin columna (caben %1): %2")
                .arg(d_.columnas)
                .arg(datos.AsigActa.mid(d_.columnas).join(QStringLiteral(", "))));
  if (d_.segundo)
    for (const FilaActa& f : m.Filas()) {
      QStringList fuera;
      for (int n = kPrimeraCeldaPendiente + kPendientesImpresas;
           n < kPrimeraCeldaPendiente + kCeldasPendientes; ++n)
        if (!f.value(CampoCelda("JUNI", n)).isEmpty() || !f.value(CampoCelda("SEPT", n)).isEmpty())
          fuera << QString::number(n - kPrimeraCeldaPendiente + 1);
      if (!fuera.isEmpty())
        m.Aviso(QStringLiteral("%1: pendientes sin columna (caben %2): nº %3")
                    .arg(Quien(f))
                    .arg(kPendientesImpresas)
                    .arg(fuera.join(QStringLiteral(", "))));
    }
  ReescribirFilas();
  m.GuardarFilas();

  if (d_.segundo) {
    const QHash<QString, CursoAnterior> anteriores = CursosAnteriores(bases_, m.Filas());
    const MarcoActa* marco = &m;
    const auto media = [marco, anteriores](bool conReligion) {
      return [marco, anteriores, conReligion](const FilaActa& f) {
        const CursoAnterior a = anteriores.value(f.value(QStringLiteral("EXPED")));
        const MediasBachillerato md = CalcularMedias(*marco, f, kColumnasContadas, a.media,
                                                     a.asignaturas, a.religion, kMediasAndalucia);
        if (!md.calculadas) return QString();
        return rp::formatNumber(conReligion ? md.conReligion : md.sinReligion,
                                kMediasAndalucia.decimales, false);
      };
    };
    m.CampoCalculado(QStringLiteral("MEDCONRELCALC"), media(true));
    m.CampoCalculado(QStringLiteral("MEDSINRELCALC"), media(false));
  }

  // Title band.
  QString modalidad;
  if (!datos.Opcion.isEmpty()) {
    auto modal = data::openTable(bases_, data::kTavDatos, QStringLiteral("MODAL"),
                                 QStringLiteral("NIVCUROPC"));
    for (data::TableDataset& r : data::walk(*modal, QStringLiteral("NIVCUROPC"),
                                            datos.Nivel + datos.Curso + datos.Opcion)) {
      modalidad = data::text(r, QStringLiteral("MODALIDAD"));
      break;
    }
  }
  const QString n = QString::number(alumnos_), p = QString::number(promocionan_);
  m.Banda(rp::BandKind::Title, 50);
  QVector<Etiqueta> titulo{
      {QStringLiteral("BACHILLERATO"), {1, 0, kAncho, 6}, kCentro, 12},
      {QStringLiteral("R.D. 1178/1992, de 2 de Octubre y D. 126/1994, de 7 de Junio)"),
       {6, 0, kAncho, 4}, kCentro, 7},
      {QString::fromUtf8(d_.titulo), {15, 0, 135, 5}, kIzquierda, 10},
      {QStringLiteral("CURSO ACADÉMICO: %1/%2").arg(m.ano()).arg(m.ano() + 1), {20, 0, 100, 5},
       kIzquierda, 10},
      {QStringLiteral("GRUPO: ") + datos.Grupo, {20, 140, 60, 5}, kIzquierda, 10},
      {QStringLiteral("MODALIDAD: ") + modalidad, {25, 140, 120, 5}, kIzquierda, 10},
      {QStringLiteral("CENTRO: ") + m.Centro("NOMBRE"), {30, 0, 135, 5}, kIzquierda, 10},
      {QStringLiteral("LOCALIDAD: ") + m.Centro("CIUDAD"), {30, 140, 100, 5}, kIzquierda, 10},
      {QStringLiteral("DOMICILIO: ") + m.Centro("DIRECCION"), {35, 0, 135, 5}, kIzquierda, 10},
      {QStringLiteral("C.P.: ") + m.Centro("DP"), {35, 140, 30, 5}, kIzquierda, 10},
      {QStringLiteral("PROVINCIA: ") + m.Centro("PROVINCIA"), {35, 200, 72, 5}, kIzquierda, 10},
  };
  if (d_.segundo)
    titulo << Etiqueta{QStringLiteral("Nº TOTAL DE ALUMNOS/AS: ") + n, {40, 0, 95, 5},
                       kIzquierda, 10}
           << Etiqueta{QStringLiteral("Nº TOTAL DE ALUMNOS/AS PROPUESTOS PARA LA EXPEDICIÓN "
                                      "DEL TÍTULO: ") + p,
                       {40, 100, 140, 5}, kIzquierda, 10};
  else
    titulo << Etiqueta{QStringLiteral("Nº TOTAL DE ALUMNOS/AS: ") + n, {40, 0, 135, 5},
                       kIzquierda, 10}
           << Etiqueta{QStringLiteral("PROMOCIONAN: ") + p, {40, 140, 60, 5}, kIzquierda, 10}
           << Etiqueta{QStringLiteral("NO PROMOCIONAN: ") + QString::number(alumnos_ - promocionan_),
                       {40, 200, 72, 5}, kIzquierda, 10};
  for (const Etiqueta& e : titulo) m.PonerEtiqueta(e);

  Cabecera();

  // One line per pupil; the band draws its own bottom and right lines.
  m.Banda(rp::BandKind::Detail, 5);
  m.PonerEtiqueta({QString(), {0, 0, kAncho, 5}, kIzquierda, 9, "BR"});
  m.TamanoLetra = 9;
  m.Lineas("L");
  m.PonerNumeroFila(kCentro, 5, 10, 0, 0);
  // As wide as its heading: the first subject column starts at 70.
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 5, 60, 0, 10);
  QVector<Celda> celdas = d_.celdasFijas;
  for (int i = 1; i <= d_.columnas; ++i) {
    const double x = d_.primeraColumna + 10.5 * (i - 1);
    celdas << Celda{CampoCelda("JUNI", i), x, kAnchoNota, kCentro, "L"}
           << Celda{CampoCelda("SEPT", i), x + kAnchoNota, kAnchoNota, kCentro, "LR"};
  }
  const double letraNotas = LetraDeLasNotas();
  for (const Celda& c : celdas) {
    m.TamanoLetra = c.width <= kAnchoNotaPendiente ? letraNotas : 9;
    m.Lineas(c.lineas);
    m.PonerCampo(c.campo, c.alinea, false, 5, c.width, 0, c.left);
  }

  m.Banda(rp::BandKind::PageFooter, 10);
  for (const Etiqueta& e : d_.pie) m.PonerEtiqueta(e);

  Resumen();
}

double TActaBachilleratoAndalucia::LetraDeLasNotas() {
  MarcoActa& m = *marco_;
  QStringList notas;
  for (const FilaActa& f : m.Filas())
    for (const char* celda : {"JUNI", "SEPT"}) {
      for (int i = 1; i <= d_.columnas; ++i) notas << f.value(CampoCelda(celda, i));
      if (d_.segundo)
        for (int i = 0; i < kPendientesImpresas; ++i)
          notas << f.value(CampoCelda(celda, kPrimeraCeldaPendiente + i));
    }
  // The cells are narrow: a record whose grades are words rather than figures, or that marks
  // exempt and validated subjects, prints them all a little smaller instead of cutting them.
  // The September half has lines on both sides: the narrowest.
  const double puntos = m.LetraQueCabe(notas, kAnchoNota, "LR", kLetraNotas, kLetraMinima);
  if (puntos > 0) return puntos;
  QStringList anchas;
  for (const QString& t : notas)
    if (m.LetraQueCabe({t}, kAnchoNota, "LR", kLetraMinima, kLetraMinima) == 0)
      anchas << QStringLiteral("«%1»").arg(t);
  anchas.removeDuplicates();
  m.Aviso(QStringLiteral("calificaciones que no caben en su casilla: %1")
              .arg(anchas.join(QStringLiteral(", "))));
  return kLetraMinima;
}

void TActaBachilleratoAndalucia::Cabecera() {
  MarcoActa& m = *marco_;
  const DatosActa& datos = m.datos();
  // On every page, also one that holds only the summary.
  rp::Band& banda = m.Banda(rp::BandKind::ColumnHeader, 20);
  banda.beforePrint = nullptr;
  banda.everyPage = true;
  m.PonerEtiqueta({QString(), {0, 0, kAncho, 20}, kCentro, 8, "TBR"});
  for (const Etiqueta& e : d_.cabecera) m.PonerEtiqueta(e);
  QStringList codigos;
  for (int i = 1; i <= d_.columnas; ++i) {
    const QString asig = datos.asignatura(i);
    const QString codigo = m.CodigoActa(asig).left(d_.letrasCodigo);
    codigos << (codigo.isEmpty() ? asig : codigo);
  }
  // The codes a little smaller when one would not fit its column; a subject's own code, which
  // may be longer, goes on to a second line rather than be cut.
  const double letra = std::max(m.LetraQueCabe(codigos, 9.5, "LR", 7, 6), 6.0);
  for (int i = 1; i <= d_.columnas; ++i) {
    const double x = d_.primeraColumna + 10.5 * (i - 1);
    m.PonerEtiqueta({codigos[i - 1], {5, x, 9.5, 10}, kCentro, letra, "BLR", true});
    m.PonerEtiqueta({QStringLiteral("O"), {15, x, 4.75, 4.7}, kCentro, 7, "L"});
    m.PonerEtiqueta({QStringLiteral("E"), {15, x + 4.75, 4.75, 4.7}, kCentro, 7, "LR"});
  }
}

void TActaBachilleratoAndalucia::Resumen() {
  MarcoActa& m = *marco_;
  const double alto = (m.datos().NumAsig + 7) / 5.0 * 15 + 30;
  m.Banda(rp::BandKind::Summary, alto);
  const Etiqueta resumen[] = {
      {QStringLiteral("MODIFICACIONES"), {2, 0.1, 280, 5}, kIzquierda, 8, "B"},
      {QString(), {8, 0, 280, 5}, kIzquierda, 8, "B"},
      {QStringLiteral("___________________________________________________, _____________ de  "
                      "____________________________________________  de  _________________"),
       {15, 1, 280, 5}, kCentro, 8},
  };
  for (const Etiqueta& e : resumen) m.PonerEtiqueta(e);
  m.TamanoLetra = 7;
  // Director, tutor, then the teachers of each subject, five to a row from the third place of
  // the first; more teachers than the band was drawn for go on in further rows and the band grows.
  const double fondo =
      m.Firmas(RejillaFirmas{20, 15, 5, 56, 55, 70}, FirmasPor::Profesor, kColumnasFirmadas,
               QStringLiteral("Vº Bº El/La Director/a"), QStringLiteral("El/La Tutor/a"),
               QStringLiteral("Fdo:"), QStringLiteral("El Prof. de"));
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), 280);
}

}  // namespace tav::records
