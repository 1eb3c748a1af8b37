/*
 * Supplies the calculated values printed beside a pupil's own fields. The constructor reads the
 * school's row once and opens the tables the options call for; Valores then searches those tables
 * by key for one pupil and returns a map from field name to text. BuscarUltimaEvaluacion writes
 * the last evaluation's name and date into the selection, from which Valores copies them, so it
 * has to run before Valores for those two fields to be filled. PeriodoFaltas works on its own,
 * with the same evaluation look-up.
 */
#include "CamposAlumno.h"

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include <optional>

namespace tav::designer {

namespace {

// The school's fields and the CENTRO field each is read from.
const std::vector<std::pair<QString, QString>>& CamposCentro() {
  static const std::vector<std::pair<QString, QString>> campos = {
      {QStringLiteral("NOMBRE_CENTRO"), QStringLiteral("NOMBRE")},
      {QStringLiteral("DIRECCION_CENTRO"), QStringLiteral("DIRECCION")},
      {QStringLiteral("DP_CENTRO"), QStringLiteral("DP")},
      {QStringLiteral("CIUDAD_CENTRO"), QStringLiteral("CIUDAD")},
      {QStringLiteral("PROVINCIA_CENTRO"), QStringLiteral("PROVINCIA")},
      {QStringLiteral("TELEFONO_CENTRO"), QStringLiteral("TELEFONO")},
      {QStringLiteral("NIF_CENTRO"), QStringLiteral("NIF")},
      {QStringLiteral("FAX"), QStringLiteral("FAX")},
      {QStringLiteral("E_MAIL"), QStringLiteral("E_MAIL")},
      {QStringLiteral("DIRECTOR"), QStringLiteral("DIRECTOR")},
      {QStringLiteral("JEFE_DE_ESTUDIOS"), QStringLiteral("JESTUDIOS")},
      {QStringLiteral("SECRETARIO"), QStringLiteral("SECRETARIO")}};
  return campos;
}

// The absence fields and the TEMPFA1 count each shows.
const std::vector<std::pair<QString, QString>>& CamposFaltas() {
  // Each pair serves twice: the first name puts the field in the list of calculated fields, and
  // the second is read from the pupil's row in Valores. A pair added here therefore reaches both,
  // provided TEMPFA1 has the column.
  static const std::vector<std::pair<QString, QString>> campos = {
      {QStringLiteral("FALTAS"), QStringLiteral("FALT")},
      {QStringLiteral("FALTAS_JUSTIF"), QStringLiteral("FALTJUST")},
      {QStringLiteral("RETRASOS"), QStringLiteral("RET")},
      {QStringLiteral("EXPULSIONES"), QStringLiteral("EXP")},
      {QStringLiteral("FALTAS_TOT"), QStringLiteral("FALTT")},
      {QStringLiteral("FALTAS_JUSTIF_TOT"), QStringLiteral("FALTJUSTT")},
      {QStringLiteral("RETRASOS_TOT"), QStringLiteral("RETT")},
      {QStringLiteral("EXPULSIONES_TOT"), QStringLiteral("EXPT")}};
  return campos;
}

// The first row of a code table whose CODIGO is `codigo`: its DESCRIPCIO, empty when none.
QString Descripcion(data::TableDataset& tabla, const QString& codigo) {
  for (data::TableDataset& r : data::walk(tabla, QStringLiteral("CODIGO"), codigo))
    return data::text(r, QStringLiteral("DESCRIPCIO"));
  return {};
}

// The row of EVALUACI of the level's evaluation `clave`, and its date in EVALDATE for the course.
struct Evaluacion {
  bool existe = false;
  QString descripcion;
  // Empty when the evaluation exists but no date was found for the course, so callers test it
  // apart from `existe`.
  std::optional<QDate> fecha;
};

// Two look-ups in turn: the level's evaluation first, then its date for the course. EVALDATE is
// not opened at all when the first finds nothing.
Evaluacion BuscarEvaluacion(const common::ContextoPrincipal& principal, const QString& nivel,
                            const QString& curso, const QString& clave) {
  Evaluacion e;
  auto evaluaci = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("EVALUACI"),
                                  QStringLiteral("NIVELCLAVE"));
  for (data::TableDataset& r : data::walk(*evaluaci, QStringLiteral("NIVELCLAVE"),
                                          nivel.leftJustified(5, u' ') + clave)) {
    e.existe = true;
    e.descripcion = data::text(r, QStringLiteral("DESCRIPCIO"));
    break;
  }
  if (!e.existe) return e;
  auto evaldate = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("EVALDATE"),
                                  QStringLiteral("NIVEVALCUR"));
  // The key joins fixed-width parts, so the level is padded to 5 characters and the evaluation to
  // 3 before the course: level "ESO", evaluation "2" and course "1" give "ESO  2  1". Without the
  // padding the later parts would shift to the left.
  const QString clave2 = nivel.leftJustified(5, u' ') + clave.leftJustified(3, u' ') + curso;
  for (data::TableDataset& r : data::walk(*evaldate, QStringLiteral("NIVEVALCUR"), clave2)) {
    e.fecha = r.field(QStringLiteral("FECHA"))->asDate();
    break;
  }
  return e;
}

}  // namespace

void BuscarUltimaEvaluacion(const common::ContextoPrincipal& principal, SeleccionInforme& s) {
  if (!s.HayEvaluacion()) return;
  const Evaluacion e = BuscarEvaluacion(principal, s.Nivel, s.Curso, s.UltimaEvaluacion());
  if (!e.existe) return;
  // The name is replaced even when the evaluation has no date; the date already in the selection
  // then stays.
  s.NombreUltimaEval = e.descripcion.left(25);
  if (e.fecha) s.FechaUltimaEval = e.fecha->toString(QStringLiteral("dd/MM/yyyy")).left(25);
}


std::pair<QDate, QDate> PeriodoFaltas(const common::ContextoPrincipal& principal,
                                      const SeleccionInforme& s, const QDate& hoy) {
  QDate desde(1901, 1, 1), hasta = hoy;
  bool anterior = false;
  // With two slots dated 20 December and 15 March, the first pass sets the end to 20 December and
  // keeps the 1901 start; the second moves the start to 20 December and the end to 15 March. With
  // no slot filled the period runs from 1901 to `hoy`.
  for (const QString& slot : s.Evaluaciones) {
    const QString clave = slot.trimmed();
    if (clave.isEmpty()) continue;
    const Evaluacion e = BuscarEvaluacion(principal, s.Nivel, s.Curso, clave);
    if (!e.existe) continue;
    // Must come before `hasta` changes below, since the new start is the end reached by the
    // previous slot.
    if (anterior) desde = hasta;
    anterior = true;
    if (e.fecha) hasta = *e.fecha;
  }
  return {desde, hasta};
}

const std::vector<CampoCalculado>& CamposCalculadosAlumno() {
  // Built on the first call and shared afterwards. 2 name fields, 8 absence counts, 12 school
  // fields, 2 of the last evaluation and 4 decisions make the 28.
  static const std::vector<CampoCalculado> campos = [] {
    std::vector<CampoCalculado> c;
    c.push_back({QStringLiteral("NOMBRE_APELLIDOS_ALUMNO"), 50});
    c.push_back({QStringLiteral("TUTOR"), 50});
    for (const auto& f : CamposFaltas()) c.push_back({f.first, 50});
    for (const auto& f : CamposCentro()) c.push_back({f.first, 50});
    c.push_back({QStringLiteral("FEC_ULT_EVAL"), 25});
    c.push_back({QStringLiteral("NOM_ULT_EVAL"), 25});
    c.push_back({QStringLiteral("CLAVE_PROMOCION"), 50});
    c.push_back({QStringLiteral("TEXTO_PROMOCION"), 50});
    c.push_back({QStringLiteral("CLAVE_CONSEJO_ORIENTADOR"), 50});
    c.push_back({QStringLiteral("TEXTO_CONSEJO_ORIENTADOR"), 50});
    return c;
  }();
  return campos;
}

struct CamposAlumno::Impl {
  // A reference, so the selection must outlive this object; changes made to its evaluation name or
  // date after construction are seen by the next Valores.
  const SeleccionInforme& s;
  QHash<QString, QString> centro;
  // A null pointer marks a table the run doesn't use. `alumobs`, `promo` and `consejo` are opened
  // together, so testing the first covers all three.
  std::unique_ptr<data::TableDataset> faltas, profesor, alumobs, promo, consejo;
};

CamposAlumno::CamposAlumno(const common::ContextoPrincipal& principal, const SeleccionInforme& s,
                           bool conFaltas)
    : d_(new Impl{s, {}, {}, {}, {}, {}, {}}) {
  const data::Databases& bases = principal.Bases;
  {
    // Read once, as the school is the same for every pupil; with no row in CENTRO the map stays
    // empty and so do the school's fields.
    auto centro = data::openTable(bases, data::kTavDatos, QStringLiteral("CENTRO"));
    if (centro->first() && !centro->eof())
      for (const auto& [campo, origen] : CamposCentro())
        d_->centro.insert(campo, data::text(*centro, origen).left(50));
  }
  // The workstation folder this installation is set up with, wherever it lies.
  if (conFaltas)
    d_->faltas = data::openTable(bases, data::kTavTerminal, QStringLiteral("TEMPFA1"),
                                 QStringLiteral("EXPED"));
  d_->profesor =
      data::openTable(bases, data::kTavDatos, QStringLiteral("PROFESOR"), QStringLiteral("TNCG"));
  if (s.HayEvaluacion()) {
    d_->alumobs = data::openTable(bases, data::kTavDatos, QStringLiteral("ALUMOBS"),
                                  QStringLiteral("EXPEDEVAL"));
    d_->promo =
        data::openTable(bases, data::kTavDatos, QStringLiteral("PROMO"), QStringLiteral("CODIGO"));
    d_->consejo = data::openTable(bases, data::kTavDatos, QStringLiteral("CONSEJO"),
                                  QStringLiteral("CODIGO"));
  }
}

// Defined here because the unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
CamposAlumno::~CamposAlumno() = default;

QHash<QString, QString> CamposAlumno::Valores(const CampoAlumno& campo) {
  QHash<QString, QString> v;
  // Every field gets an entry first, so a look-up that fails below leaves an empty text rather
  // than a missing key.
  for (const CampoCalculado& c : CamposCalculadosAlumno()) v.insert(c.Nombre, QString());
  for (auto it = d_->centro.cbegin(); it != d_->centro.cend(); ++it) v[it.key()] = it.value();
  v[QStringLiteral("FEC_ULT_EVAL")] = d_->s.FechaUltimaEval.left(25);
  v[QStringLiteral("NOM_ULT_EVAL")] = d_->s.NombreUltimaEval.left(25);

  // The name as it is addressed: name, form of address when the table has one, surnames; a part
  // left empty adds no blank.
  QStringList partes;
  // "Ana", an empty TTO, "Ruiz" and "Gil" give "Ana Ruiz Gil".
  for (const char* f : {"NOMBRE", "TTO", "APELLIDO1", "APELLIDO2"}) {
    const QString t = TextoCampo(campo, QString::fromLatin1(f)).trimmed();
    if (!t.isEmpty()) partes << t;
  }
  v[QStringLiteral("NOMBRE_APELLIDOS_ALUMNO")] = partes.join(u' ').left(50);

  const QString exped = TextoCampo(campo, QStringLiteral("EXPED")).trimmed();
  // A pupil without a row in TEMPFA1 keeps empty counts, not "0". A count of 3.0 is written "3".
  if (d_->faltas)
    for (data::TableDataset& r : data::walk(*d_->faltas, QStringLiteral("EXPED"), exped)) {
      for (const auto& [nombre, origen] : CamposFaltas())
        v[nombre] = QString::number(r.field(origen)->asFloat());
      break;
    }

  // Unlike the evaluation keys, this one joins its trimmed parts without padding: "M", "ESO", "1"
  // and "A" give "MESO1A".
  QString tncg;
  for (const char* f : {"TURNO", "NIVEL", "CURSO", "GRUPO"})
    tncg += TextoCampo(campo, QString::fromLatin1(f)).trimmed();
  for (data::TableDataset& r : data::walk(*d_->profesor, QStringLiteral("TNCG"), tncg.left(30))) {
    v[QStringLiteral("TUTOR")] = data::text(r, QStringLiteral("NOMBRE")).left(50);
    break;
  }

  if (d_->alumobs) {
    // The pupil's number is padded to 6 characters before the evaluation: "1234" and "2" give
    // "1234  2".
    const QString clave = exped.leftJustified(6, u' ') + d_->s.UltimaEvaluacion();
    for (data::TableDataset& r : data::walk(*d_->alumobs, QStringLiteral("EXPEDEVAL"), clave)) {
      // The codes are printed as they stand and also serve as keys to their descriptions; a code
      // missing from its table still prints, with an empty text beside it.
      const QString promo = data::text(r, QStringLiteral("PROMO")).left(30);
      const QString consejo = data::text(r, QStringLiteral("CONSEJO")).left(30);
      v[QStringLiteral("CLAVE_PROMOCION")] = promo;
      v[QStringLiteral("TEXTO_PROMOCION")] = Descripcion(*d_->promo, promo).left(50);
      v[QStringLiteral("CLAVE_CONSEJO_ORIENTADOR")] = consejo;
      v[QStringLiteral("TEXTO_CONSEJO_ORIENTADOR")] = Descripcion(*d_->consejo, consejo).left(50);
      break;
    }
  }
  return v;
}

}  // namespace tav::designer
