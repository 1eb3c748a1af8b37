/*
 * Prepares the work table's rows of a primary group and lays them out with the group's totals, a
 * legend and two signatures. ConstruirActa first has ReescribirFilas turn codes into printed texts
 * and count the pupils, then saves the rows and fills the bands; the title needs those counts, so
 * it comes after. Captions are fetched by number through T or Rotulo, which can write a missing
 * one to the settings, so building the record may change the installation's texts. Each object
 * builds one record, since the counters are not reset.
 */
#include "records/ActaPrimaria.h"

#include "data/Rows.h"

namespace tav::records {

namespace rp = report;

namespace {

// The captions' defaults, key T1 first.
const char* const kTextos[] = {
    "EDUCACIÓN PRIMARIA",
    "Reales Decretos 1006/1.991 del 14 de Junio y 1344/1.991 del 6 de Septiembre)",
    "ACTA DE EVALUACIÓN FINAL DEL PRIMER CICLO",
    "ACTA DE EVALUACIÓN FINAL DEL SEGUNDO CICLO",
    "ACTA DE EVALUACIÓN FINAL DEL TERCER CICLO",
    "CURSO ACADÉMICO: ",
    "GRUPO: ",
    "CENTRO: ",
    "LOCALIDAD: ",
    "DIRECCIÓN: ",
    "C.P.: ",
    "PROVINCIA: ",
    "Nº TOTAL DE ALUMNOS/AS: ",
    "PROMOCIONAN: ",
    "NO PROMOCIONAN: ",
    "AREAS DE CONOCIMIENTO",
    "D.P.",
    "Nº",
    "APELLIDOS Y NOMBRE",
    "P.A. = Progresa Adecuadamente",
    "N.M. = Necesita Mejorar",
    "M.A. = Medidas Adoptadas",
    "D.P. = Decisión sobre la Promoción",
    "(RE = Refuerzo educativo/AC = Adaptación Curricular)",
    "(P = Promociona / NP = No Promociona)",
    "ENMIENDAS",
    "de",
    "Vº Bº El Director",
    "Fdo:",
    "El Tutor/a",
};

// Knowledge areas printed; area n starts at 105 + 15 (n - 1).
constexpr int kAreas = 11;
// The right edge of the promotion column: it starts at 255 and is 17 wide, 255 + 17 = 272.
constexpr double kAncho = 272;

const QString kSeis = QStringLiteral("      ");

}  // namespace

TActaPrimaria::TActaPrimaria(const data::Databases& bases, const DatosActa& datos, int ano,
                             const QStringList& avisos)
    : bases_(bases),
      textos_(common::AjustesPrograma::de(bases, common::kTextosIni)),
      marco_(std::make_unique<MarcoActa>(bases, datos, kSeccionPrimaria, ano)) {
  for (const QString& a : avisos) marco_->Aviso(a);
}

TActaPrimaria::~TActaPrimaria() = default;

// The test is whether the key exists, not whether its text is empty: a caption the school has
// blanked stays blank and is not overwritten. For a missing key both entries are written in one
// apply, and the default is returned without reading the file again.
QString TActaPrimaria::TextoDeActaConDefecto(const QString& clave, const QString& defecto) {
  const auto lectura = textos_.lectura();
  if (lectura.valueExists(kSeccionPrimaria, clave))
    return lectura.readString(kSeccionPrimaria, clave);
  textos_.apply({core::IniFile::Change::write(kSeccionPrimaria, clave, defecto),
                 core::IniFile::Change::write(kSeccionPrimaria, clave + QStringLiteral("DEF"),
                                              defecto)});
  return defecto;
}

// numero counts from 1 and has to lie between 1 and 30, the entries of kTextos: T(16) reads key
// T16 and has kTextos[15] as its default. The order of that array therefore fixes the meaning of
// the keys in the file.
QString TActaPrimaria::T(int numero) {
  return TextoDeActaConDefecto(QStringLiteral("T%1").arg(numero),
                               QString::fromUtf8(kTextos[numero - 1]));
}

// Gives the same text on the first run, when the default "GRUPO: " comes back with its blank, and
// later, when the file gives "GRUPO:". An emptied caption stays empty, without a lone blank.
QString TActaPrimaria::Rotulo(int numero) {
  // A caption before a value ends in a blank; the file keeps none at the end of a text.
  const QString t = T(numero);
  return t.isEmpty() || t.endsWith(u' ') ? t : t + u' ';
}

// Changes the rows in place, so it must run once: a second pass would count the pupils again and
// find no "S" left to count. Values of PROMO other than "S" and "N" stay as they are, but their
// pupils still count in alumnos_. With 25 rows, 20 of them "S", 4 "N" and 1 blank, the title shows
// 25, 20 and 25 - 20 = 5.
void TActaPrimaria::ReescribirFilas() {
  QHash<QString, QString> consejos;
  auto consejo = data::openTable(bases_, data::kTavDatos, QStringLiteral("CONSEJO"),
                                 QStringLiteral("CODIGO"));
  // Loaded once into a hash, so that each pupil costs a look-up and not a search of the table. If
  // a code came twice, the later description would replace the earlier.
  for (data::TableDataset& r : data::walkPrefix(*consejo, QStringLiteral("CODIGO"), {}))
    consejos.insert(data::text(r, QStringLiteral("CODIGO")),
                    data::text(r, QStringLiteral("DESCRIPCIO")));
  for (FilaActa& f : marco_->Filas()) {
    ++alumnos_;
    QString& promo = f[QStringLiteral("PROMO")];
    if (promo == QLatin1String("S")) {
      promo = QStringLiteral("P.");
      ++promocionan_;
    } else if (promo == QLatin1String("N")) {
      promo = QStringLiteral("N.P.");
    }
    // A code the council table does not have prints as it is.
    QString& c = f[QStringLiteral("CONSEJO")];
    if (!c.isEmpty()) c = consejos.value(c, c);
  }
}

void TActaPrimaria::ConstruirActa() {
  MarcoActa& m = *marco_;
  const DatosActa& datos = m.datos();
  m.Papel(rp::PaperSize::A4, true);
  // mid skips the first eleven subjects: with 13, the notice names the twelfth and the thirteenth.
  if (datos.NumAsig > kAreas)
    m.Aviso(QStringLiteral("áreas sin columna (caben %1): %2")
                .arg(kAreas)
                .arg(datos.AsigActa.mid(kAreas).join(QStringLiteral(", "))));
  // Before GuardarFilas, so that the saved rows already hold the printed texts, and before the
  // title, which reads both counters.
  ReescribirFilas();
  m.GuardarFilas();

  // Title band. Only the title of the record's own cycle is read.
  const int ciclo = std::clamp(datos.TipoActa - 22, 0, 2);
  const QString n = QString::number(alumnos_), p = QString::number(promocionan_);
  m.Banda(rp::BandKind::Title, 50);
  // Each box is top, left, width, height, unlike the loose arguments of PonerCampo below, which go
  // height, width, top, left. Kind 23 gives ciclo 1 and so the text T4; the clamp keeps the choice
  // within T3 to T5. As T writes what it does not find, the keys of the other two cycles are not
  // created here.
  const Etiqueta titulo[] = {
      {T(1), {1, 0, kAncho, 6}, kCentro, 12},
      {T(2), {6, 0, kAncho, 4}, kCentro, 7},
      {T(3 + ciclo), {15, 0, kAncho, 5}, kCentro, 10},
      {Rotulo(6) + QStringLiteral("%1/%2").arg(m.ano()).arg(m.ano() + 1), {20, 0, kAncho, 5}, kCentro,
       10},
      {Rotulo(7) + datos.Grupo, {20, 180, 60, 5}, kIzquierda, 10},
      {Rotulo(8) + m.Centro("NOMBRE") + kSeis + kSeis + QStringLiteral("  ") + Rotulo(9) +
           m.Centro("CIUDAD"),
       {25, 0, kAncho, 5}, kCentro, 10},
      {Rotulo(10) + m.Centro("DIRECCION") + kSeis + Rotulo(11) + m.Centro("DP") + kSeis + Rotulo(12) +
           m.Centro("PROVINCIA"),
       {35, 0, kAncho, 5}, kCentro, 10},
      {Rotulo(13) + n + kSeis + Rotulo(14) + p + kSeis + Rotulo(15) + QString::number(alumnos_ - promocionan_),
       {40, 0, kAncho, 5}, kCentro, 10},
  };
  for (const Etiqueta& e : titulo) m.PonerEtiqueta(e);

  // Column header, on every page, also one that holds only the summary.
  rp::Band& banda = m.Banda(rp::BandKind::ColumnHeader, 20);
  banda.beforePrint = nullptr;
  banda.everyPage = true;
  // The band's 20 is split into a top strip of 5 and boxes of 15 under it; the "M.A." and T17
  // boxes take the full height.
  const Etiqueta cabecera[] = {
      {QString(), {0, 0, kAncho, 20}, kCentro, 8, "TBR"},
      {QStringLiteral(" "), {0, 0, 10, 5}, kCentro, 8, "BL"},
      {QString(), {0, 10, 80, 5}, kCentro, 8, "BL"},
      {QStringLiteral("M.A."), {0, 90, 15, 20}, kCentro, 8, "BLR"},
      {T(16), {0, 105, 150, 5}, kCentro, 8, "BL"},
      {T(17), {0, 255, 17, 20}, kCentro, 8, "BL", true},
      {T(18), {5, 0, 10, 15}, kCentro, 8, "BL"},
      {T(19), {5, 10, 80, 15}, kCentro, 8, "BL"},
  };
  for (const Etiqueta& e : cabecera) m.PonerEtiqueta(e);
  // The areas' names on as many lines as their boxes hold, a little smaller when a word of one
  // would not fit the width.
  QStringList areas;
  // Columns without a subject get an empty name, so the list has kAreas entries and the loop that
  // draws the boxes can index it up to the last.
  for (int i = 1; i <= kAreas; ++i)
    areas << (datos.asignatura(i).isEmpty() ? QString() : m.NombreAsignatura(datos.asignatura(i)));
  const double letraAreas = std::max(m.LetraQueCabe(areas, 15, "L", 7, 5, true), 5.0);
  for (int i = 1; i <= kAreas; ++i)
    m.PonerEtiqueta({areas[i - 1], {5, 105 + 15.0 * (i - 1), 15, 15}, kCentro, letraAreas, "BL",
                     true});

  // One line per pupil; the band draws its own bottom and right lines.
  m.Banda(rp::BandKind::Detail, 5);
  m.PonerEtiqueta({QString(), {0, 0, kAncho, 5}, kIzquierda, 9, "BR"});
  m.TamanoLetra = 9;
  m.Lineas("L");
  // The fields repeat the left edges and widths of the header's boxes (0, 10, 90, 105 and on,
  // 255); a column moved in one band has to be moved in the other.
  m.PonerNumeroFila(kCentro, 5, 10, 0, 0);
  m.PonerCampo(QStringLiteral("NOMBREC"), kIzquierda, false, 5, 80, 0, 10);
  m.PonerCampo(QStringLiteral("CONSEJO"), kCentro, false, 5, 15, 0, 90);
  for (int i = 1; i <= kAreas; ++i)
    m.PonerCampo(QStringLiteral("JUNI%1").arg(i), kCentro, false, 5, 15, 0, 105 + 15.0 * (i - 1));
  m.PonerCampo(QStringLiteral("PROMO"), kCentro, false, 5, 17, 0, 255);

  m.Banda(rp::BandKind::PageFooter, 12);
  const Etiqueta pie[] = {
      {T(20), {1, 0, 60, 5}, kIzquierda, 8},    {T(21), {1, 60, 60, 5}, kIzquierda, 8},
      {T(22), {1, 120, 80, 5}, kIzquierda, 8},  {T(23), {1, 200, 70, 5}, kIzquierda, 8},
      {T(24), {6, 120, 80, 5}, kIzquierda, 8},  {T(25), {6, 200, 70, 5}, kIzquierda, 8},
  };
  for (const Etiqueta& e : pie) m.PonerEtiqueta(e);

  // Summary: corrections, place and date, the director's and the tutor's signatures.
  const double alto = 40;
  m.Banda(rp::BandKind::Summary, alto);
  const QString de = T(27);
  const Etiqueta resumen[] = {
      {T(26), {2, 0.1, 280, 5}, kIzquierda, 8, "B"},
      {QString(), {8, 0, 280, 5}, kIzquierda, 8, "B"},
      {QStringLiteral("___________________________________________________, _____________ ") + de +
           QStringLiteral("  ____________________________________________  ") + de +
           QStringLiteral("  _________________"),
       {15, 1, 280, 5}, kCentro, 8},
  };
  for (const Etiqueta& e : resumen) m.PonerEtiqueta(e);
  m.TamanoLetra = 7;
  const QString director = T(28), fdo = T(29), tutor = T(30);
  // Firmas gives back how far down the signatures reach. The band grows to that when it is more
  // than 40, and the notices start at the same height: 46 gives 46 for both, 35 leaves 40.
  const double fondo = m.Firmas(RejillaFirmas{20, 15, 2, 100, 55, 55}, FirmasPor::Profesor, 0,
                                director, tutor, fdo, QString());
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), 280);
}

}  // namespace tav::records
