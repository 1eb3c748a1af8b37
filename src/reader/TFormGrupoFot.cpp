/*
 * Asks which group a photo page belongs to and the number of its first pupil. The constructor
 * fills the fields from the data module's last selection, SeleccionGrupo ties the shift, level,
 * course and group controls together, and BOKClick checks the number and copies the answer into
 * Eleccion. The caller reads Eleccion after the dialog is accepted.
 */
#include "TFormGrupoFot.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "LecturaFotos.h"
#include "SeleccionGrupo.h"
#include "TDM.h"
#include "core/UserError.h"
#include "ui/Forms.h"

namespace tav::reader {

TFormGrupoFot::TFormGrupoFot(TDM& dm, const data::Databases& bases, QWidget* owner)
    : QDialog(owner) {
  setWindowTitle(QStringLiteral("Grupo de las fotos"));
  setSizeGripEnabled(true);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setPlainText(
      QStringLiteral("Debido a la imposibilidad de reconocer marcas en dibujos en Color o en \n"
                     "escala de grises, es necesario responder correctamente a las preguntas \n"
                     "formuladas abajo, \n"
                     "\n"
                     "¡Atención! Datos incorrectos producirán una asignación errónea de las "
                     "fotos."));
  EditTurno = new QLineEdit(this);
  EditTurno->setObjectName(QStringLiteral("EditTurno"));
  CBNiveles = ComboEditable(this, "CBNiveles", 5);
  CBCurso = ComboEditable(this, "CBCurso", 3);
  CBGrupo = ComboEditable(this, "CBGrupo", 2);
  // The number starts at 1 each time the dialog is built; unlike the group, it is not carried over
  // from the page before.
  EditPrimerAlumno = new QLineEdit(QStringLiteral("1"), this);
  EditPrimerAlumno->setObjectName(QStringLiteral("EditPrimerAlumno"));
  BOK = new QPushButton(QStringLiteral("OK"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BCancelar->setObjectName(QStringLiteral("BCancelar"));
  // Takes pointers to the shift edit and the three combos, so it can be created only after them.
  Seleccion = new SeleccionGrupo(bases, EditTurno, CBNiveles, CBCurso, CBGrupo, this);

  const SheetSelection& anterior = dm.Seleccion;
  // An empty level means that there is no earlier selection to show, and the fields stay as
  // SeleccionGrupo left them.
  if (!anterior.Nivel.isEmpty()) {
    EditTurno->setText(anterior.Turno);
    // setEditText shows the stored value even if the combo's list does not contain it.
    CBNiveles->setEditText(anterior.Nivel);
    CBCurso->setEditText(anterior.Curso);
    CBGrupo->setEditText(anterior.Grupo);
  }

  auto* campos = new QFormLayout();
  campos->addRow(QStringLiteral("Turno:"), EditTurno);
  campos->addRow(QStringLiteral("Nivel:"), CBNiveles);
  campos->addRow(QStringLiteral("Curso:"), CBCurso);
  campos->addRow(QStringLiteral("Grupo:"), CBGrupo);
  campos->addRow(QStringLiteral("Nº del primer alumno de la hoja:"), EditPrimerAlumno);
  auto* botones = new QHBoxLayout();
  botones->addStretch();
  botones->addWidget(BOK);
  botones->addWidget(BCancelar);
  auto* capa = new QVBoxLayout(this);
  capa->addWidget(Memo1);
  capa->addLayout(campos);
  capa->addLayout(botones);
  ui::makeOkButton(this, BOK, [this] { BOKClick(); });
  // Closing without OK leaves the page unread.
  ui::makeCancelButton(this, BCancelar);
}

void TFormGrupoFot::BOKClick() {
  // Checked before anything is copied, so a refused number leaves Eleccion as it was.
  if (!NumeroPrimerAlumno(EditPrimerAlumno->text()))
    throw core::UserError(TextoNumeroPrimerAlumnoIncorrecto());
  // A local selection receives the fields, so this method does not alter the data module's own
  // one.
  SheetSelection s;
  Seleccion->CopiarA(s);
  // The first number is kept as text without its outer blanks: " 31 " is passed on as "31".
  Eleccion = GrupoFotos{s.Turno, s.Nivel, s.Curso, s.Grupo, EditPrimerAlumno->text().trimmed()};
}

}  // namespace tav::reader
