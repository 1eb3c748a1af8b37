/*
 * Lets the user choose a group and prepares its absence sheets for preview or printing. Preparar
 * calls PrepararHojas, which gathers the selection and loads subjects and pupils into the data
 * module, then builds the sheet data from them. The model and the fortnight are protected members,
 * so a derived dialog changes the sheet by setting them and reuses the rest.
 */
#include "TFormHojasFalt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "SeleccionGrupo.h"
#include "TDM.h"
#include "dbf/Errors.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

const QString kAtencion = QStringLiteral("Atención");

QLabel* rotulo(QWidget* padre, const QString& texto) {
  auto* l = new QLabel(texto, padre);
  l->setStyleSheet(QStringLiteral("color: blue"));
  return l;
}

}  // namespace

TFormHojasFalt::TFormHojasFalt(TDM& dm, const data::Databases& bases, const SharedSettings& ajustes,
                               QWidget* owner)
    : TFormHojasFalt(dm, bases, ajustes, owner,
                     QStringLiteral("Imprimir hojas de faltas para scanner (mensual)"),
                     ModeloFaltas::Mensual) {}

// The settings are copied, so later changes to the caller's settings do not reach an open dialog;
// the data module is held by reference.
TFormHojasFalt::TFormHojasFalt(TDM& dm, const data::Databases& bases, const SharedSettings& ajustes,
                               QWidget* owner, const QString& titulo, ModeloFaltas modelo)
    : DialogoHojas(owner), Modelo(modelo), dm_(dm), ajustes_(ajustes) {
  setWindowTitle(titulo);
  EditTurno = new QLineEdit(this);
  EditTurno->setObjectName(QStringLiteral("EditTurno"));
  EditTurno->setMaxLength(4);
  CBNiveles = ComboEditable(this, "CBNiveles", 5);
  CBCurso = ComboEditable(this, "CBCurso", 3);
  CBGrupo = ComboEditable(this, "CBGrupo", 2);
  QHBoxLayout* botones = CrearBotones(BImprimir, BVistaPrevia, BCancelar);
  Seleccion = new SeleccionGrupo(bases, EditTurno, CBNiveles, CBCurso, CBGrupo, this);

  auto* campos = new QFormLayout();
  campos->addRow(rotulo(this, QStringLiteral("Turno:")), EditTurno);
  campos->addRow(rotulo(this, QStringLiteral("Nivel:")), CBNiveles);
  campos->addRow(rotulo(this, QStringLiteral("Curso:")), CBCurso);
  campos->addRow(rotulo(this, QStringLiteral("Grupo:")), CBGrupo);
  Capa = new QVBoxLayout(this);
  Capa->addLayout(campos);
  Capa->addLayout(botones);
}

// The selection must be in the data module before the two loads, which take no group argument and
// work from it.
bool TFormHojasFalt::GatherAbsenceSelection() {
  SheetSelection& s = dm_.Seleccion;
  Seleccion->CopiarA(s);
  // dm_.Seleccion is shared with the other sheet dialogs. Evaluations and grade columns left there
  // by the grades dialog are cleared, since absence sheets have none.
  s.EvaluacionActual.clear();
  s.EvaluacionAnterior.clear();
  dm_.ColumnasNota = {};
  if (!dm_.LoadCourseSubjects()) return false;
  // The pupils are those of ALUMNOS with this shift, level, course and group (the data module
  // filters by field values, never by a text made of them).
  try {
    return dm_.LoadGroupPupils(true);
  } catch (const dbf::DbfError&) {
    // Only a table error is turned into a message and a false result; other exceptions go on to
    // the caller.
    ui::messageBox(this, QStringLiteral("No se pueden abrir los alumnos del curso."), kAtencion, ui::Icon::None,
                   ui::Button::Ok);
    return false;
  }
}

std::shared_ptr<DatosHojasFaltas> TFormHojasFalt::PrepararHojas() {
  // A virtual call: the fortnightly dialog sets Quincena inside it, so Quincena must not be read
  // before this line.
  if (!GatherAbsenceSelection()) return nullptr;
  const PreparacionFaltas p =
      PrepararHojasFaltas(dm_, Modelo, Quincena, PaginaDeHojas(ajustes_),
                          MedidasMarco::desde(ajustes_.AnchoMarco, ajustes_.AltoMarco));
  // A refusal comes back as null Datos with its reason in Rechazo; the null is then returned as it
  // is.
  if (!p.Datos) ui::messageBox(this, p.Rechazo, kAtencion, ui::Icon::Warning, ui::Button::Ok);
  return p.Datos;
}

// Loading and messages happen now, while the pages are made when the returned function is called.
// The lambda shares ownership of the data, so it does not depend on the dialog still existing. An
// empty function means there is nothing to print.
std::function<report::Document()> TFormHojasFalt::Preparar() {
  const auto d = PrepararHojas();
  if (!d) return {};
  return [d] { return PaginasHojasFaltas(d); };
}

}  // namespace tav::reader
