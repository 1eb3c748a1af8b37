/*
 * Keeps a pupil's enrolment consistent with his level, course and option: the subjects the plan
 * offers, the ones he takes and the ones still pending from the year before. It works on three
 * datasets handed in by the caller, which must all stand on the same pupil. Code lists held in
 * memory mirror their rows and decide whether a subject is added, so CargarAlumno has to run for a
 * pupil before the buttons are used. Changing an identity field empties the enrolment after one
 * question, while deleting a single subject passes through the beforeDelete hook; both routes
 * remove grades and absences through Cascada.
 */
#include "pupils/ficha/AsignaturasAlumno.h"

#include <QSet>
#include <memory>
#include <vector>

#include "pupils/ficha/TEligeComunesDualList.h"
#include "pupils/ficha/TEligeOptativasDualList.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using tav::data::Condition;
using tav::data::TableDataset;
using tav::data::ValidationError;

const QString AsignaturasAlumno::MensajeDefinirIdentidad =
    QStringLiteral("Antes de matricular defina el NIVEL, el CURSO y la OPCIÓN");
const QString AsignaturasAlumno::MensajeConNotasOFaltas =
    QStringLiteral("Imposible cambiar de Nivel, Curso y Opción: alumno con Notas y/o Faltas");
const QString AsignaturasAlumno::MensajeBorrarAsignatura =
    QStringLiteral("Borrar una asignatura suprime también sus notas y faltas");
const QString AsignaturasAlumno::MensajeAnuladoBorrado = QStringLiteral("Anulado el borrado");

namespace {

const QString kNivel = QStringLiteral("NIVEL");
const QString kCurso = QStringLiteral("CURSO");
const QString kOpcion = QStringLiteral("OPCION");
const QString kExped = QStringLiteral("EXPED");
const QString kAsig = QStringLiteral("ASIG");

// The codes of the ASIG column of a dataset's rows.
QStringList codigos(const TableDataset& ds) {
  // Row order is kept and a code found on two rows appears twice. Blanks are trimmed because the
  // lists are later compared with trimmed codes.
  QStringList out;
  ds.forEachRow([&] {
    out << data::text(ds, kAsig).trimmed();
    return true;
  });
  return out;
}

// The grades and absences a subject of a pupil takes with it when it goes. Both tables are opened
// before anything is deleted, so that a table that cannot be opened stops the deletion untouched.
class Cascada {
 public:
  explicit Cascada(const common::ContextoPrincipal& p)
      : faltas_(data::openTable(p.Bases, data::kTavDatos, QStringLiteral("FALTASA"), kExped,
                                data::Access::Writable)),
        notas_(data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOT"), kExped,
                               data::Access::Writable)) {}

  // Deletes the rows of one subject for one pupil, first in FALTASA and then in ALUMNOT. Calling
  // it again for the same subject finds nothing left and does no harm.
  void borrar(const QString& exped, const QString& asig) {
    for (TableDataset* ds : {faltas_.get(), notas_.get()}) {
      ds->setRange(exped, exped);
      ds->first();
      while (!ds->isEmpty() && !ds->eof()) {
        // The cursor advances only when the row is kept: after a removal the following row takes
        // its place, and calling next() as well would skip it.
        if (data::text(*ds, kAsig).trimmed() == asig)
          ds->remove();
        else if (!ds->next())
          break;
      }
      ds->cancelRange();
    }
  }

 private:
  std::unique_ptr<TableDataset> faltas_, notas_;
};

// A grade row's subject, grade and course, of the previous year's ALUMNOT or ALUMNOTP.
struct NotaAnterior {
  // curso stays empty when the table it was read from has no CURSO field.
  QString asig, nota, curso;
};

// The rows of one pupil under the extraordinary evaluation, or under the ordinary one when the
// extraordinary has none.
std::vector<NotaAnterior> notasAnteriores(const common::ContextoPrincipal& p, const QString& carpeta,
                                         const QString& tabla, const QString& exped,
                                         const QString& evalE, const QString& evalO) {
  // The key is the number padded to six and then the evaluation, so number 1234 is looked up as
  // "1234" plus two blanks plus the evaluation key.
  auto ds = data::openTable(p.Bases, carpeta, tabla, QStringLiteral("EXPEDEVAL"));
  const bool conCurso = ds->findField(kCurso) != nullptr;
  for (const QString& eval : {evalE, evalO}) {
    // A blank evaluation key means the level has no such evaluation; without this test the filter
    // would be built from the pupil's number alone.
    if (eval.isEmpty()) continue;
    ds->setFilter(Condition::equal(QStringLiteral("EXPEDEVAL"),
                                   common::Clipper::PadR(exped, 6) + eval));
    std::vector<NotaAnterior> out;
    ds->forEachRow([&] {
      out.push_back({data::text(*ds, kAsig).trimmed(),
                     data::text(*ds, QStringLiteral("NOT1")).trimmed(),
                     conCurso ? data::text(*ds, kCurso).trimmed() : QString()});
      return true;
    });
    // The two evaluations are never mixed: a single extraordinary row is enough for the ordinary
    // ones to be left unread.
    if (!out.empty()) return out;
  }
  return {};
}

}  // namespace

AsignaturasAlumno::AsignaturasAlumno(common::ContextoPrincipal& principal,
                                     data::TableDataset& alumnos, data::TableDataset& asignaturas,
                                     data::TableDataset& pendientes, QWidget* owner)
    : principal_(principal),
      alumnos_(alumnos),
      asignaturas_(asignaturas),
      pendientes_(pendientes),
      owner_(owner) {
  elegirComunes_ = [this](QWidget* o, const QStringList& c) {
    return TEligeComunesDualList::Elegir(principal_, o, c);
  };
  elegirOptativas_ = [this](QWidget* o, const QStringList& c) {
    return TEligeOptativasDualList::Elegir(principal_, o, c);
  };
  // Each validator copies campo, since the loop variable refers to a temporary list that is gone
  // by the time a field changes.
  for (const QString& campo : {kNivel, kCurso, kOpcion})
    alumnos_.field(campo)->addValidator(
        [this, campo](data::Field& f) { CambioIdentidad(campo, f.asString().trimmed()); });
  asignaturas_.beforeDelete = [this](TableDataset&) { AntesDeBorrarAsignatura(); };
  // The handler is a lambda with no receiver object, so Qt cannot cut the connection by itself;
  // the handle is kept for the destructor to do it.
  movido_ = QObject::connect(&alumnos_, &TableDataset::scrolled, [this] { RecordarIdentidad(); });
  // The row that is already current has caused no scroll, so its values are taken here.
  RecordarIdentidad();
}

AsignaturasAlumno::~AsignaturasAlumno() { QObject::disconnect(movido_); }

// Takes the values CambioIdentidad compares against. They must be those of the current row, or
// moving to another pupil would make an untouched field look changed and ask to delete his
// subjects.
void AsignaturasAlumno::RecordarIdentidad() {
  if (!alumnos_.isActive()) return;
  nivel_ = Valor(kNivel);
  curso_ = Valor(kCurso);
  opcion_ = Valor(kOpcion);
}

QString AsignaturasAlumno::Valor(const QString& campo) const {
  return data::text(alumnos_, campo).trimmed();
}

QString AsignaturasAlumno::Expediente() const { return Valor(kExped); }

// Refills every list from the current rows, so the subject and pending datasets must already show
// this pupil when it is called.
void AsignaturasAlumno::CargarAlumno() {
  RecordarIdentidad();
  CargarListasCurso();
  CargarAsignaturasAlumno();
  CargarPendientesAlumno();
}

// Rebuilds the offer from the plan rows of level plus course, reading the column of the pupil's
// option. The lists are emptied first, so each early return leaves nothing on offer instead of the
// previous pupil's subjects.
void AsignaturasAlumno::CargarListasCurso() {
  comunes_.clear();
  marcas_.clear();
  optativas_.clear();
  const QString clave = Valor(kNivel) + Valor(kCurso);
  if (clave.isEmpty()) return;
  const QString opcion = Valor(kOpcion);
  // With no option yet the lists are filled from OPC_A, although the buttons still refuse to enrol
  // until an option is set.
  const QString columna = QStringLiteral("OPC_") + (opcion.isEmpty() ? QStringLiteral("A") : opcion);
  auto plan = data::openTable(principal_.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                              QStringLiteral("ORDEN"));
  if (!plan->findField(columna)) return;  // an option letter the plan has no column for
  plan->setFilter(Condition::equal(QStringLiteral("NIV_CUR"), clave));
  plan->forEachRow([&] {
    const QString celda = data::text(*plan, columna).trimmed();
    const QString codigo = data::text(*plan, QStringLiteral("CODASIG")).trimmed();
    const QString marca = celda.toUpper();
    if (marca == u"O" || marca == u"E" || marca == u"M") {
      optativas_ << codigo;
    } else if (marca == u"C") {
      // comunes_ and marcas_ grow together, because MarcaComun pairs them by position. The mark is
      // stored with its original case: "C" and "c" both make a subject common, but BotonComunes
      // treats them differently.
      comunes_ << codigo;
      marcas_ << celda;
    }
    return true;
  });
}

void AsignaturasAlumno::CargarAsignaturasAlumno() { asignaturasAlumno_ = codigos(asignaturas_); }

void AsignaturasAlumno::CargarPendientesAlumno() { pendientesAlumno_ = codigos(pendientes_); }

QString AsignaturasAlumno::MarcaComun(const QString& codigo) const {
  const int i = comunes_.indexOf(codigo);
  return i < 0 ? QString() : marcas_[i];
}

// Reports the first blank field in the order level, course, option, so with course and option both
// blank the answer is Curso.
CampoIdentidad AsignaturasAlumno::IdentidadIncompleta() const {
  if (Valor(kNivel).isEmpty()) return CampoIdentidad::Nivel;
  if (Valor(kCurso).isEmpty()) return CampoIdentidad::Curso;
  if (Valor(kOpcion).isEmpty()) return CampoIdentidad::Opcion;
  return CampoIdentidad::Ninguno;
}

CampoIdentidad AsignaturasAlumno::GuardaMatricula() {
  const CampoIdentidad falta = IdentidadIncompleta();
  if (falta != CampoIdentidad::Ninguno) ui::showMessage(owner_, MensajeDefinirIdentidad);
  return falta;
}

// Absences are tried first because one key lookup settles them. Grades are keyed by pupil and
// evaluation, so each evaluation of EVALUACI is tried in turn until one has a row.
bool AsignaturasAlumno::TieneNotasOFaltas() const {
  const QString exped = Expediente();
  if (exped.isEmpty()) return false;
  auto faltas =
      data::openTable(principal_.Bases, data::kTavDatos, QStringLiteral("FALTASA"), kExped);
  if (faltas->findKey(exped)) return true;
  auto evaluaciones = data::openTable(principal_.Bases, data::kTavDatos, QStringLiteral("EVALUACI"),
                                      QStringLiteral("CLAVE"));
  auto notas = data::openTable(principal_.Bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                               QStringLiteral("EXPEDEVAL"));
  const QString prefijo = common::Clipper::PadR(exped, 6);
  bool hay = false;
  evaluaciones->forEachRow([&] {
    hay = notas->findKey(prefijo + data::text(*evaluaciones, QStringLiteral("CLAVE")).trimmed());
    // Returning false ends the walk, so hay keeps the hit instead of being overwritten by the next
    // evaluation.
    return !hay;
  });
  return hay;
}

// With cajaConValor false the change is allowed without opening any table.
bool AsignaturasAlumno::PuedeCambiarIdentidad(bool cajaConValor) {
  if (cajaConValor && TieneNotasOFaltas()) {
    ui::showMessage(owner_, MensajeConNotasOFaltas);
    return false;
  }
  return true;
}

// Adds one row for the current pupil; an empty div leaves the DIV field unset.
void AsignaturasAlumno::AnadirAsignatura(const QString& codigo, const QString& tipo,
                                         const QString& div) {
  asignaturas_.append();
  asignaturas_.field(kExped)->setValue(Expediente());
  asignaturas_.field(kAsig)->setValue(codigo);
  asignaturas_.field(QStringLiteral("TIPO"))->setValue(tipo);
  if (!div.isEmpty()) asignaturas_.field(QStringLiteral("DIV"))->setValue(div);
  asignaturas_.post();
  // Noted only after the post, so a row that fails to save is not taken for an enrolled subject.
  // The buttons' loops rely on this to avoid adding a code twice in one go.
  asignaturasAlumno_ << codigo;
}

// Returns the field that is missing, or Ninguno when the enrolment could go ahead, including when
// the plan offers no common subjects.
CampoIdentidad AsignaturasAlumno::BotonComunes() {
  const CampoIdentidad falta = GuardaMatricula();
  if (falta != CampoIdentidad::Ninguno || comunes_.isEmpty()) return falta;
  asignaturas_.checkBrowseMode();
  for (const QString& codigo : elegirComunes_(owner_, comunes_)) {
    if (asignaturasAlumno_.contains(codigo)) continue;
    // The case of the plan's mark decides the row: "C" gives type C with division "#", while "c"
    // gives type O with no division.
    if (MarcaComun(codigo) == u"C")
      AnadirAsignatura(codigo, QStringLiteral("C"), QStringLiteral("#"));
    else
      AnadirAsignatura(codigo, QStringLiteral("O"), {});
  }
  return CampoIdentidad::Ninguno;
}

CampoIdentidad AsignaturasAlumno::BotonOptativas() {
  const CampoIdentidad falta = GuardaMatricula();
  if (falta != CampoIdentidad::Ninguno || optativas_.isEmpty()) return falta;
  asignaturas_.checkBrowseMode();
  const OptativasElegidas elegidas = elegirOptativas_(owner_, optativas_);
  if (!elegidas.optativas.isEmpty()) {
    // The type of an optional subject is its mark in the plan under the pupil's option.
    auto plan = data::openTable(principal_.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                QStringLiteral("NIVCURASIG"));
    // The option cannot be blank here, as GuardaMatricula has already turned that case away.
    const QString columna = QStringLiteral("OPC_") + Valor(kOpcion);
    const QString curso = Valor(kNivel) + Valor(kCurso);
    for (const QString& codigo : elegidas.optativas) {
      if (asignaturasAlumno_.contains(codigo)) continue;
      // The dash remains when the plan has no row for the subject or no column for the option.
      // Otherwise the mark is used in capitals, so a cell "m" gives type M.
      QString tipo = QStringLiteral("-");
      if (plan->findKey(curso + codigo) && plan->findField(columna))
        tipo = data::text(*plan, columna).trimmed().toUpper();
      AnadirAsignatura(codigo, tipo, {});
    }
  }
  // Specific subjects get type E without consulting the plan. They come second, so a code chosen
  // in both lists is added once, with the type found above.
  for (const QString& codigo : elegidas.especificas)
    if (!asignaturasAlumno_.contains(codigo)) AnadirAsignatura(codigo, QStringLiteral("E"), {});
  return CampoIdentidad::Ninguno;
}

// Adds to the pending subjects those the pupil failed last year and those already pending then.
// Everything is read from the previous year's folder before the first row is appended, so each
// message leaves the pending rows untouched.
void AsignaturasAlumno::BotonPendientes() {
  const auto mensaje = [this](const char* texto) {
    ui::showMessage(owner_, QString::fromUtf8(texto));
  };
  auto cursos = data::openTable(principal_.Bases, data::kTavTerminal, QStringLiteral("CONFIGUR"),
                                QStringLiteral("ANO"));
  cursos->setFilter(Condition::equal(QStringLiteral("ID_CENTRO"), principal_.IdCentro));
  bool actual = false, anterior = false;
  QString carpeta;
  cursos->forEachRow([&] {
    const int ano = cursos->field(QStringLiteral("ANO"))->asInteger();
    if (ano == principal_.Ano) actual = true;
    // With current year 2024 this picks the row whose ANO is 2023; if several match, the first one
    // gives the folder.
    if (ano + 1 == principal_.Ano && !anterior) {
      anterior = true;
      carpeta = data::text(*cursos, QStringLiteral("PATHDATOS")).trimmed();
    }
    return true;
  });
  if (!actual) return mensaje("ERROR: No encuentro curso actual");
  if (!anterior) return mensaje("No existe curso anterior");

  // The evaluations and failing grades are those of the pupil's level now, whatever level he
  // was in that year.
  const QString nivel = Valor(kNivel);
  const QString evalO = common::Clipper::EvalKeyByType(principal_.Bases, carpeta, nivel,
                                                       QStringLiteral("O"));
  const QString evalE = common::Clipper::EvalKeyByType(principal_.Bases, carpeta, nivel,
                                                       QStringLiteral("E"));
  // Only the ordinary evaluation is required. An empty evalE is accepted, as notasAnteriores skips
  // it.
  if (evalO.isEmpty()) return mensaje("Evaluaciones del curso anterior mal definidas");

  const QString exped = Expediente();
  QString cursoAnterior;
  {
    auto alumnos = data::openTable(principal_.Bases, carpeta, QStringLiteral("ALUMNOS"), kExped);
    if (exped.isEmpty() || !alumnos->findKey(exped))
      return mensaje("No existen datos de este Alumno en el curso anterior");
    cursoAnterior = data::text(*alumnos, kCurso).trimmed();
  }

  // Collects the grade codes of this level that do not count as a pass; a candidate's NOT1 is
  // looked up in this set.
  QSet<QString> suspensos;
  {
    auto notas = data::openTable(principal_.Bases, carpeta, QStringLiteral("NOTAS"),
                                 QStringLiteral("CLAVE"));
    notas->setFilter(Condition::equal(QStringLiteral("NIVTIP"), nivel + QStringLiteral("1")));
    notas->forEachRow([&] {
      if (!notas->field(QStringLiteral("APROBADA"))->asBoolean())
        suspensos.insert(data::text(*notas, QStringLiteral("CLAVE")).trimmed());
      return true;
    });
  }

  std::vector<NotaAnterior> candidatas;
  const bool repite = alumnos_.field(QStringLiteral("REPITE"))->asBoolean();
  // Last year's own subjects become pending only if he moved on. From course 1 to 2 without
  // repeating, his failed subjects are carried with course 1; a repeater takes them again, so only
  // older pending ones are considered.
  if (!repite && Valor(kCurso) != cursoAnterior) {
    for (NotaAnterior n :
         notasAnteriores(principal_, carpeta, QStringLiteral("ALUMNOT"), exped, evalE, evalO)) {
      n.curso = cursoAnterior;
      candidatas.push_back(n);
    }
  }
  for (const NotaAnterior& n :
       notasAnteriores(principal_, carpeta, QStringLiteral("ALUMNOTP"), exped, evalE, evalO))
    candidatas.push_back(n);

  pendientes_.checkBrowseMode();
  for (const NotaAnterior& n : candidatas) {
    // pendientesAlumno_ grows inside the loop, so a subject in both grade tables is added once,
    // with last year's course, and pressing the button again adds nothing.
    if (!suspensos.contains(n.nota) || pendientesAlumno_.contains(n.asig)) continue;
    pendientes_.append();
    pendientes_.field(kExped)->setValue(exped);
    pendientes_.field(kAsig)->setValue(n.asig);
    pendientes_.field(kCurso)->setValue(n.curso);
    pendientes_.post();
    pendientesAlumno_ << n.asig;
  }
}

void AsignaturasAlumno::BorrarAsignatura() {
  if (!asignaturas_.isEmpty()) asignaturas_.remove();
}

// Runs as the dataset's beforeDelete hook while the row is still current, which is why its code
// can be read here. Cancel is the default button, and refusing throws before any grade or absence
// is touched.
void AsignaturasAlumno::AntesDeBorrarAsignatura() {
  // A change of level, course or option asked once and deletes the grades itself.
  if (borrandoAlumno_ || cambiando_) return;
  if (ui::messageBox(owner_, MensajeBorrarAsignatura, QStringLiteral("Atención"), ui::Icon::Warning,
                     ui::Button::Ok | ui::Button::Cancel, ui::Button::Cancel) != ui::Button::Ok)
    throw ValidationError(MensajeAnuladoBorrado);
  const QString asig = data::text(asignaturas_, kAsig).trimmed();
  Cascada(principal_).borrar(Expediente(), asig);
  asignaturasAlumno_.removeOne(asig);
}

void AsignaturasAlumno::CambioIdentidad(const QString& campo, const QString& nuevo) {
  QString& anterior = campo == kNivel ? nivel_ : campo == kCurso ? curso_ : opcion_;
  // Compares with the remembered value, so setting a field to what it already held, blanks aside,
  // asks nothing and deletes nothing.
  if (nuevo == anterior) return;
  BorrarTodasLasAsignaturas();  // throws when refused: the field keeps its old value
  // Updated only once the deletion has succeeded; after a refusal the old value stays remembered
  // and a new attempt asks again.
  anterior = nuevo;
  CargarListasCurso();
}

// Every subject of the pupil goes, with its grades and absences, after one question: the rows
// are counted and the tables opened first, so that a refusal or a table that cannot be opened
// leaves everything as it was.
void AsignaturasAlumno::BorrarTodasLasAsignaturas() {
  // A subject row still being inserted is dropped, so that it is neither saved nor counted in the
  // question.
  if (asignaturas_.state() == data::DatasetState::Insert) asignaturas_.cancel();
  asignaturas_.checkBrowseMode();
  const QStringList codigosAlumno = Expediente().isEmpty() ? QStringList() : codigos(asignaturas_);
  if (codigosAlumno.isEmpty()) {
    asignaturasAlumno_.clear();
    return;
  }
  // One row reads "la asignatura"; seven read "las 7 asignaturas".
  const QString cuantas = codigosAlumno.size() == 1
                              ? QStringLiteral("la asignatura")
                              : QStringLiteral("las %1 asignaturas").arg(codigosAlumno.size());
  const QString pregunta =
      QStringLiteral("Cambiar el Nivel, el Curso o la Opción borra %1 del alumno con sus notas y "
                     "faltas.\n¿Desea continuar?")
          .arg(cuantas);
  if (ui::messageBox(owner_, pregunta, QStringLiteral("Atención"), ui::Icon::Warning,
                     ui::Button::Ok | ui::Button::Cancel, ui::Button::Cancel) != ui::Button::Ok)
    throw ValidationError(MensajeAnuladoBorrado);

  Cascada cascada(principal_);
  const QString exped = Expediente();
  // Silences AntesDeBorrarAsignatura, which would otherwise ask again for each row removed below.
  // It must be reset on failure too, or later single deletions would go through with no question
  // and leave their grades behind.
  cambiando_ = true;
  try {
    asignaturas_.disableControls();
    for (const QString& asig : codigosAlumno) cascada.borrar(exped, asig);
    // Removes every row the dataset shows, so it must be limited to the current pupil. Grades and
    // absences go before the subject rows that name them.
    asignaturas_.first();
    while (!asignaturas_.isEmpty()) asignaturas_.remove();
  } catch (...) {
    cambiando_ = false;
    asignaturas_.enableControls();
    throw;
  }
  cambiando_ = false;
  asignaturas_.enableControls();
  asignaturasAlumno_.clear();
}

}  // namespace tav::pupils
