/*
 * Lays out the record of a course with option letters A to D: one line per pupil with the
 * compulsory subjects, the language, four option subjects, the global mark and the advice. The
 * constructor loads the subject codes, the wording of the global mark and the advice texts into a
 * shared Calculo. ConstruirActa then drops the pupils who have no place on the record, registers
 * the calculated fields as callbacks on that Calculo, and places the bands from title to summary.
 * The callbacks run when the report asks for a field, so Calculo and the frame it points to must
 * still exist then.
 */
#include "records/ActaCou.h"

#include <algorithm>

#include "common/AjustesPrograma.h"
#include "data/Rows.h"
#include "records/TablaActa.h"
#include "report/Format.h"

namespace tav::records {

namespace rp = report;

// Each row gives the settings key, a label and the default code. The keys must match the names put
// together in materia and LeerCodigosCou ("Asig21", "Idioma1"): a key spelt differently raises no
// error, it just yields an empty code, which counts as a subject nobody takes.
const QVector<ClaveCou>& ClavesCou() {
  static const QVector<ClaveCou> claves{
      {"Asig11", "1.1 - Literatura", "LI"},
      {"Asig13", "1.3 - Historia del M.C.", "HMC"},
      {"Asig14", "1.4 - Latín", "LA"},
      {"Asig15", "1.5 - Griego", "GR"},
      {"Asig16", "1.6 - Historia del arte", "AR"},
      {"Asig17", "1.7 - Matemáticas 2", "MA2"},
      {"Asig21", "2.1 - Matemáticas", "MA"},
      {"Asig22", "2.2 - Física", "FI"},
      {"Asig23", "2.3 - Química", "QU"},
      {"Asig24", "2.4 - Biología", "BI"},
      {"Asig25", "2.5 - Geología", "GL"},
      {"Asig26", "2.6 - Dibujo técnico", "DT"},
      {"Lengua", "Lengua", "LE"},
      {"Filosofía", "Filosofía", "FL"},
      {"Idioma1", "Idiomas", "FR"},
      {"Idioma2", "Idiomas", "IN"},
      {"Idioma3", "Idiomas", "AL"},
      {"Idioma4", "Idiomas", "IT"},
  };
  return claves;
}

// Block 2, number 1 looks up "Asig21". A number with no key, such as 1.2 or 2.7, gives an empty
// string, and callers rely on that to pass over gaps in the numbering.
QString CodigosCou::materia(int bloque, int k) const {
  return porClave.value(QStringLiteral("Asig%1%2").arg(bloque).arg(k));
}

CodigosCou LeerCodigosCou(const common::AjustesPrograma& ajustes) {
  const auto ini = ajustes.lectura();
  CodigosCou c;
  for (const ClaveCou& k : ClavesCou()) {
    // The table holds accented keys as UTF-8 bytes; decoding them any other way would break the
    // later lookup of "Filosofía".
    const QString clave = QString::fromUtf8(k.clave);
    // Codes are cut to five characters, so a subject whose code in the list is longer can never
    // match.
    c.porClave.insert(clave,
                      ini.readString(kSeccionCou, clave, QString::fromUtf8(k.defecto)).left(5));
  }
  c.lengua = c.porClave.value(QStringLiteral("Lengua"));
  c.filosofia = c.porClave.value(QStringLiteral("Filosofía"));
  for (int i = 1; i <= 4; ++i) c.idiomas << c.porClave.value(QStringLiteral("Idioma%1").arg(i));
  return c;
}

namespace {

const QString kSinMateria = QStringLiteral("::: -- :::");

// The compulsory subjects of each option letter: block and number of each.
struct OpcionCou {
  QChar letra;
  int bloque;
  int primera, segunda;
};
// Option A prints 2.1 and 2.2 as its first two subjects, option C prints 1.7 and then 1.3. The
// block also limits where the two further subjects are looked for.
const OpcionCou kOpciones[] = {{u'A', 2, 1, 2}, {u'B', 2, 3, 4}, {u'C', 1, 7, 3}, {u'D', 1, 1, 3}};

// The district of the current school year: the one the program started on (the first current
// row of the workstation's list of school years). A list that cannot be read leaves the district
// blank on the record.
QString Distrito(const data::Databases& bases) {
  try {
    auto configur = data::openTable(bases, data::kTavTerminal, QStringLiteral("CONFIGUR"));
    // When no row is flagged as current the loop runs out and the blank return at the end applies.
    for (bool hay = configur->first(); hay && !configur->eof(); hay = configur->next())
      if (configur->field(QStringLiteral("ACTUAL"))->asBoolean())
        return data::text(*configur, QStringLiteral("DISTRITO"));
  } catch (const std::exception&) {
  }
  return {};
}

}  // namespace

struct TActaCou::Calculo {
  // A plain pointer, not an owner: the frame holds the callbacks and the callbacks hold this
  // struct, so an owning pointer here would close a cycle that is never freed.
  const MarcoActa* marco;
  CodigosCou codigos;
  // Kept in the order read, since Tramo takes the first band that fits.
  QVector<TramoGlobal> tramos;
  QHash<QString, QString> consejos;  // CONSEJO by CODIGO

  // The last place of the subject list holding `codigo`; 0 when none.
  int Lugar(const QString& codigo) const;
  bool Aprobada(const QString& nota) const;
  QString Tramo(double media) const;
  bool CursaAsignatura(const FilaActa& fila, const QString& codigo) const;
  QString TextoNota(const FilaActa& fila, const QString& codigo) const;
  QHash<QString, QString> CalcularCampos(const FilaActa& fila) const;
};

// Everything the calculated fields need from tables and settings is read here once; the
// calculation itself works from memory and the row it is given.
TActaCou::TActaCou(const data::Databases& bases, const DatosActa& datos, int ano,
                   const QStringList& avisos)
    : bases_(bases),
      marco_(std::make_unique<MarcoActa>(bases, datos, QStringLiteral("ACTACOU"), ano)),
      calculo_(std::make_shared<Calculo>()) {
  for (const QString& a : avisos) marco_->Aviso(a);
  calculo_->marco = marco_.get();
  calculo_->codigos = LeerCodigosCou(common::AjustesPrograma::de(bases, common::kTav32Ini));
  // The wording of a global mark: the level's own rows of kind 1 that are not a numeric code,
  // in the order of the scale.
  auto notas = data::openTable(bases, data::kTavDatos, QStringLiteral("NOTAS"),
                               QStringLiteral("NIVTIPCLAV"));
  for (data::TableDataset& r :
       data::walkPrefix(*notas, QStringLiteral("NIVTIPCLAV"), datos.Nivel + u'1')) {
    // The prefix is level and kind run together, which does not show where the level ends: level
    // "X" with kind 1 gives "X1", also the start of a level named "X1". Comparing both fields
    // keeps out such rows.
    if (data::text(r, QStringLiteral("NIVEL")) != datos.Nivel ||
        data::text(r, QStringLiteral("TIPO")) != QLatin1String("1"))
      continue;
    const QString clave = data::text(r, QStringLiteral("CLAVE"));
    if (clave.size() == 1 && clave[0].isDigit()) continue;
    calculo_->tramos << TramoGlobal{clave, data::text(r, QStringLiteral("DESCRIPCIO")),
                                    r.field(QStringLiteral("MINIMO"))->asFloat(),
                                    r.field(QStringLiteral("MAXIMO"))->asFloat()};
  }
  auto consejo =
      data::openTable(bases, data::kTavDatos, QStringLiteral("CONSEJO"), QStringLiteral("CODIGO"));
  // The empty prefix walks the whole table. If a code appears twice, the later row replaces the
  // earlier one.
  for (data::TableDataset& r : data::walkPrefix(*consejo, QStringLiteral("CODIGO"), {}))
    calculo_->consejos.insert(data::text(r, QStringLiteral("CODIGO")),
                              data::text(r, QStringLiteral("DESCRIPCIO")));
}

TActaCou::~TActaCou() = default;

// These public methods hand over to Calculo, the same code the report's callbacks run, so a direct
// call and a printed cell agree.
const CodigosCou& TActaCou::Codigos() const { return calculo_->codigos; }
QString TActaCou::TextoNota(const FilaActa& fila, const QString& codigo) const {
  return calculo_->TextoNota(fila, codigo);
}
bool TActaCou::CursaAsignatura(const FilaActa& fila, const QString& codigo) const {
  return calculo_->CursaAsignatura(fila, codigo);
}
QHash<QString, QString> TActaCou::CalcularCampos(const FilaActa& fila) const {
  return calculo_->CalcularCampos(fila);
}

int TActaCou::Calculo::Lugar(const QString& codigo) const {
  const DatosActa& d = marco->datos();
  int lugar = 0;
  // Without this check an unset code would match a place whose subject is blank. Places count from
  // 1, which leaves 0 free to mean none.
  if (codigo.isEmpty()) return 0;
  for (int n = 1; n <= d.NumAsig; ++n)
    if (d.asignatura(n) == codigo) lugar = n;
  return lugar;
}

// A grade passes when there is one and the scale does not fail it: an empty cell is no grade.
bool TActaCou::Calculo::Aprobada(const QString& nota) const {
  return !nota.isEmpty() && marco->NotaAprobada(nota, true);
}

// The first evaluation's cell alone decides: whatever differs from kNoCursa counts as taken, a
// cell still without a grade included.
bool TActaCou::Calculo::CursaAsignatura(const FilaActa& fila, const QString& codigo) const {
  if (codigo.isEmpty()) return false;
  const DatosActa& d = marco->datos();
  for (int n = 1; n <= d.NumAsig; ++n)
    if (d.asignatura(n) == codigo && fila.value(CampoCelda("JUNI", n)) != kNoCursa) return true;
  return false;
}

// With a passing "NT" in the first evaluation, NotasAprobadasAnt gives "nt" and AnularAprobadasAnt
// gives "..."; under either, a pupil who did not pass gets the second evaluation's grade in
// capitals. With neither set, the evaluation of the record decides. If both are set, the first one
// tested wins.
QString TActaCou::Calculo::TextoNota(const FilaActa& fila, const QString& codigo) const {
  const DatosActa& d = marco->datos();
  // A code that is not in the list leaves both grades empty, and every branch below then returns
  // an empty text.
  const int n = Lugar(codigo);
  const QString juni = n ? fila.value(CampoCelda("JUNI", n)) : QString();
  const QString sept = n ? fila.value(CampoCelda("SEPT", n)) : QString();
  if (d.NotasAprobadasAnt) return Aprobada(juni) ? juni.toLower() : sept.toUpper();
  if (d.AnularAprobadasAnt) return Aprobada(juni) ? QStringLiteral("...") : sept.toUpper();
  return d.EvalSeptiembre.trimmed().isEmpty() ? juni.toUpper() : sept.toUpper();
}

// The lower limit belongs to the band and the upper one does not: with bands 5 to 7 and 7 to 9, a
// mean of 7 falls in the second. A mean outside every band gives an empty text.
QString TActaCou::Calculo::Tramo(double media) const {
  for (const TramoGlobal& t : tramos)
    if (t.minimo <= media && t.maximo > media) return t.descripcion;
  return {};
}

// Works out all the fields of one row together, and each callback picks its own by name. A field
// not set here comes out blank.
QHash<QString, QString> TActaCou::Calculo::CalcularCampos(const FilaActa& fila) const {
  const DatosActa& d = marco->datos();
  const CodigosCou& c = codigos;
  QHash<QString, QString> out;
  const auto materia = [&](int bloque, int k) {
    return QStringLiteral("%1.%2 -- ").arg(bloque).arg(k) + TextoNota(fila, c.materia(bloque, k));
  };
  out[QStringLiteral("LENGUA")] = TextoNota(fila, c.lengua);
  out[QStringLiteral("FILO")] = TextoNota(fila, c.filosofia);
  QString idioma = kSinMateria;
  // There is no break, so if a pupil takes two of the languages, the later one in the list is
  // printed.
  for (const QString& codigo : c.idiomas)
    if (CursaAsignatura(fila, codigo))
      idioma = codigo + QStringLiteral(" -- ") + TextoNota(fila, codigo);
  out[QStringLiteral("IDIOMA")] = idioma;

  const QString opcion = fila.value(QStringLiteral("OPC")).toUpper();
  // Just the first letter counts. An empty option becomes a null character, which matches no row
  // of kOpciones, so AS1 to AS4 stay unset, without the placeholder.
  const QChar letra = opcion.isEmpty() ? QChar() : opcion[0];
  for (const OpcionCou& o : kOpciones) {
    if (o.letra != letra) continue;
    out[QStringLiteral("AS1")] = materia(o.bloque, o.primera);
    out[QStringLiteral("AS2")] = materia(o.bloque, o.segunda);
    QStringList optativas;
    // Looks through the block in number order, leaving out the two compulsory subjects, and stops
    // at two finds. For option A it tries 2.3 to 2.7; 2.7 has no code and so is never taken.
    for (int k = 1; k <= 7 && optativas.size() < 2; ++k)
      if (k != o.primera && k != o.segunda && CursaAsignatura(fila, c.materia(o.bloque, k)))
        optativas << materia(o.bloque, k);
    out[QStringLiteral("AS3")] = optativas.value(0, kSinMateria);
    out[QStringLiteral("AS4")] = optativas.value(1, kSinMateria);
  }

  // The global mark: only for a pupil who has passed every subject taken, in either evaluation,
  // and takes the seven subjects of the course. A taken subject without any grade is not passed.
  int cursadas = 0;
  double suma = 0;
  bool todoAprobado = true;
  for (int n = 1; n <= d.NumAsig; ++n) {
    const QString juni = fila.value(CampoCelda("JUNI", n)), sept = fila.value(CampoCelda("SEPT", n));
    if (juni == kNoCursa) continue;
    ++cursadas;
    // The better of the two evaluations counts: 3 and then 6 adds 6.
    const double valor = std::max(marco->ValorNota(juni), marco->ValorNota(sept));
    if (valor >= 0) suma += valor;
    if (!Aprobada(juni) && !Aprobada(sept)) todoAprobado = false;
  }
  // Exactly seven: six or eight subjects give no global mark. Seven grades adding up to 45 give 45
  // / 7 = 6.428..., printed with two decimals, while Tramo receives the unrounded mean.
  if (todoAprobado && cursadas == 7) {
    const double media = suma / cursadas;
    out[QStringLiteral("GLOBALNUM")] = rp::formatNumber(media, 2, false);
    out[QStringLiteral("GLOBALTEXT")] = Tramo(media);
    // The pupil's code is stripped of spaces and cut to ten characters before the lookup. With no
    // code the record's general advice is used; a code missing from the table prints blank.
    const QString consejo = fila.value(QStringLiteral("CONSEJO")).remove(u' ').left(10);
    out[QStringLiteral("CONSEJOCALC")] = consejo.isEmpty() ? d.Consejo : consejos.value(consejo);
  }
  return out;
}

void TActaCou::Filtrar() {
  const DatosActa& d = marco_->datos();
  if (d.EvalSeptiembre.trimmed().isEmpty()) return;
  // Pupils who passed every subject they take in the first evaluation are not on the record of
  // the second.
  QVector<FilaActa>& filas = marco_->Filas();
  // One taken subject not passed is enough to keep the pupil, and an empty grade is not a pass. A
  // pupil who takes none of the subjects is removed as well. The remaining rows keep their order.
  filas.erase(std::remove_if(filas.begin(), filas.end(),
                             [&](const FilaActa& f) {
                               for (int n = 1; n <= d.NumAsig; ++n) {
                                 const QString juni = f.value(CampoCelda("JUNI", n));
                                 if (juni != kNoCursa && !calculo_->Aprobada(juni)) return false;
                               }
                               return true;
                             }),
              filas.end());
}

// The rows are filtered first, so the warnings concern pupils who stay on the record. Labels and
// fields go into the band opened last, and the letter size set on the frame holds until it is
// changed.
void TActaCou::ConstruirActa() {
  MarcoActa& m = *marco_;
  const DatosActa& datos = m.datos();
  const auto T = [&](const QString& clave) { return m.TextoDeActa(clave); };
  Filtrar();
  // A grade text the scale lacks passes on this record: the school is told which.
  for (const FilaActa& f : m.Filas())
    for (int n = 1; n <= datos.NumAsig; ++n)
      for (const char* e : {"JUNI", "SEPT"}) {
        const QString nota = f.value(CampoCelda(e, n));
        // Blank, not taken, exempt and validated cells have a meaning of their own without being
        // in the scale, so they raise no warning.
        if (nota.isEmpty() || nota == kNoCursa || nota == kExenta || nota == kConvalidada ||
            m.Notas().porAbreviatura(QStringLiteral("1"), nota))
          continue;
        m.Aviso(QStringLiteral("calificación que no está en la escala del nivel, contada como "
                               "aprobada: «%1» (%2, %3)")
                    .arg(nota, Quien(f), datos.asignatura(n)));
      }
  for (const char* campo : {"LENGUA", "IDIOMA", "FILO", "AS1", "AS2", "AS3", "AS4", "GLOBALNUM",
                            "GLOBALTEXT", "CONSEJOCALC"}) {
    const QString nombre = QString::fromLatin1(campo);
    // Both captures are copies: the callback outlives this loop, and its share of Calculo keeps
    // the data alive even after this object is gone.
    m.CampoCalculado(nombre, [calculo = calculo_, nombre](const FilaActa& f) {
      return calculo->CalcularCampos(f).value(nombre);
    });
  }
  m.Papel(rp::PaperSize::A4, true);

  // Title band.
  m.Banda(rp::BandKind::Title, 60);
  // A record of the year 2004 shows "2004/2005".
  const QString curso = QStringLiteral("%1/%2").arg(m.ano()).arg(m.ano() + 1);
  const QString rayas =
      T("T7") + QStringLiteral("  ___________________ ") + T("T8") + QStringLiteral(" _____ ") +
      T("T8") + QStringLiteral(" ____________________ ") + T("T8") + QStringLiteral(" ______");
  // The four numbers of a label are top, left, width and height.
  const Etiqueta titulo[] = {
      {T("T1"), {1, 0, 280, 5}, kCentro, 12},
      {T("T2") + u' ' + datos.Grupo, {10, 1, 100, 5}, kIzquierda, 12},
      {T("T3"), {20, 1, 50, 5}, kIzquierda, 10},
      {Distrito(bases_), {20, 50, 50, 5}, kIzquierda, 10},
      {T("T4"), {25, 1, 50, 5}, kIzquierda, 10},
      {m.Centro(QStringLiteral("NOMBRE")), {25, 50, 50, 5}, kIzquierda, 10},
      {T("T5"), {30, 1, 50, 5}, kIzquierda, 10},
      {m.Centro(QStringLiteral("CIUDAD")), {30, 50, 50, 5}, kIzquierda, 10},
      {T("T6"), {35, 1, 50, 5}, kIzquierda, 10},
      {curso, {35, 50, 50, 5}, kIzquierda, 10},
      {rayas, {50, 0, 280, 5}, kIzquierda, 8},
      {T("T9"), {55, 0, 280, 5}, kIzquierda, 8},
      {T("T10"), {0, 212, 70, 5}, kIzquierda, 8},
  };
  for (const Etiqueta& et : titulo) m.PonerEtiqueta(et);
  // Texts T11 to T18, one under another from top 5 to top 40.
  for (int k = 0; k < 8; ++k)
    m.PonerEtiqueta(
        {T(QStringLiteral("T%1").arg(11 + k)), {5.0 + 5 * k, 212, 60, 4}, kIzquierda, 8, "B"});

  // Column header.
  m.Banda(rp::BandKind::ColumnHeader, 10.2);
  m.LineaAlPie();
  // The boxes span groups of detail columns: T22 runs from 90 to 125 over LENGUA, IDIOMA and FILO,
  // T24 from 135 to 195 over AS1 to AS4. The labels without borders are the second line of heading
  // inside those boxes.
  const Etiqueta cabecera[] = {
      {T("T19"), {0, 0, 5, 10}, kCentro, 8, "TBL", true},
      {T("T20"), {0, 5, 20, 10}, kCentro, 8, "TBL", true},
      {T("T21"), {0, 25, 65, 10}, kCentro, 8, "TBL"},
      {T("T22"), {0, 90, 35, 10}, kCentro, 8, "TBL"},
      {T("T23"), {0, 125, 10, 10}, kCentro, 8, "TBL"},
      {T("T24"), {0, 135, 60, 10}, kCentro, 8, "TBL"},
      {T("T25"), {0, 195, 40, 10}, kCentro, 8, "TBL"},
      {T("T26"), {0, 235, 37, 10}, kCentro, 8, "TBLR"},
      {T("T27"), {5, 91, 10, 4}, kIzquierda, 7},
      {T("T28"), {5, 100, 15, 4}, kCentro, 7},
      {T("T29"), {5, 115, 10, 4}, kIzquierda, 7},
      {T("T30"), {5, 136, 29, 4}, kCentro, 7},
      {T("T31"), {5, 165, 29, 4}, kCentro, 7},
  };
  for (const Etiqueta& et : cabecera) m.PonerEtiqueta(et);

  // One line per pupil.
  m.Banda(rp::BandKind::Detail, 5);
  m.TamanoLetra = 9;
  m.Lineas("BL");
  m.PonerNumeroFila(kCentro, 4.7, 5, 0, 0);
  m.TamanoLetra = 8;
  // Each column starts where the one before ends (5 + 20 = 25, 25 + 65 = 90), so changing a width
  // means moving the columns after it and the header boxes above.
  const struct {
    const char* campo;
    double izquierda, ancho;
    int alinea;
  } detalle[] = {{"DNI", 5, 20, kIzquierda},       {"NOMBREC", 25, 65, kIzquierda},
                 {"LENGUA", 90, 10, kCentro},      {"IDIOMA", 100, 15, kCentro},
                 {"FILO", 115, 10, kCentro},       {"OPC", 125, 10, kCentro},
                 {"AS1", 135, 15, kCentro},        {"AS2", 150, 15, kCentro},
                 {"AS3", 165, 15, kCentro},        {"AS4", 180, 15, kCentro},
                 {"GLOBALNUM", 195, 10, kCentro},  {"GLOBALTEXT", 205, 30, kCentro},
                 {"CONSEJOCALC", 235, 37, kCentro}};
  for (const auto& c : detalle) {
    // Columns draw their left and bottom edges; the last one also draws the right edge that closes
    // the row.
    m.Lineas(QString::fromLatin1(c.campo) == QLatin1String("CONSEJOCALC") ? "BLR" : "BL");
    // The measures go in as height, width, top, left, a different order from that of the labels.
    m.PonerCampo(QString::fromLatin1(c.campo), c.alinea, false, 4.7, c.ancho, 0, c.izquierda);
  }

  // Summary: count, observations, place and date, and the signatures, which go on in further
  // rows of five as far as the subjects need; the band grows to hold them.
  const double alto = (datos.NumAsig + 2) / 5.0 * 15 + 40;
  // A first estimate of the height: 8 subjects give 10 / 5 * 15 + 40 = 70. The division is not
  // rounded to whole rows, so the figure is corrected once the signatures are placed.
  m.Banda(rp::BandKind::Summary, alto);
  const QString fecha =
      QStringLiteral("___________________________________________________, _____________ ") +
      T("T8") + QStringLiteral("  ____________________________________________  ") + T("T8") +
      QStringLiteral("  _________________");
  // The two labels without text are there for their bottom border, which rules further lines for
  // observations.
  const Etiqueta resumen[] = {
      {T("T32"), {5, 0, 280, 5}, kIzquierda, 8},
      {T("T33"), {10, 39, 250, 5}, kIzquierda, 8},
      {m.LineaRecuento(QStringLiteral("T34"), QStringLiteral("T35"), QStringLiteral("T36")),
       {15, 0, 250, 5},
       kIzquierda,
       8},
      {T("T37"), {25, 0.1, 280, 5}, kIzquierda, 8, "B"},
      {QString(), {31, 0, 280, 5}, kIzquierda, 8, "B"},
      {QString(), {37, 0, 280, 5}, kIzquierda, 8, "B"},
      {fecha, {45, 1, 280, 5}, kCentro, 8},
  };
  for (const Etiqueta& et : resumen) m.PonerEtiqueta(et);
  m.TamanoLetra = 7;
  const double fondo = m.Firmas(RejillaFirmas{50, 15, 5, 56, 55, 70}, FirmasPor::Asignatura,
                                datos.NumAsig, T("T38"), T("T40"), T("T39"), T("T41"));
  // Firmas returns how far down the signatures reach, known only after placing them. The band
  // takes the larger figure, and the notices start from that same depth so as not to overlap the
  // signatures.
  m.Informe().summary->height = std::max(alto, fondo);
  m.PonerAvisos(std::max(alto, fondo), 280);
}

}  // namespace tav::records
