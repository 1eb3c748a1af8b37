/*
 * Lets the user choose the evaluation, the date and, optionally, a class for a reading of grades.
 * The constructor fills the evaluation list from the data module's TEval table and gives the class
 * edits to SeleccionGrupo. OK runs BOKClick, which copies the choices into plain fields; the
 * caller takes them from there before the dialog is deleted.
 */
#include "TFormLeerNotas.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AjustesLumio.h"
#include "SeleccionGrupo.h"
#include "TDM.h"
#include "data/Rows.h"
#include "dbf/Errors.h"
#include "ui/Forms.h"

namespace tav::reader {

TFormLeerNotas::TFormLeerNotas(TDM& dm, const data::Databases& bases, QWidget* owner)
    : QDialog(owner) {
  setWindowTitle(QStringLiteral("Leer notas"));
  CBEval = ComboEditable(this, "CBEval", 3);
  // Every evaluation code of every level, once, in CLAVE order.
  QStringList claves;
  try {
    dm.TEval->open();
    for (bool hay = dm.TEval->first(); hay; hay = dm.TEval->next())
      claves << data::text(*dm.TEval, QStringLiteral("CLAVE"));
    // The table belongs to the data module, not to this dialog, so both the normal and the error
    // path close it. After an error the codes gathered so far still go into the list.
    dm.TEval->close();
  } catch (const dbf::DbfError&) {
    dm.TEval->close();
  }
  // Levels can share a code: rows 1EV, 1EV, 2EV leave 1EV, 2EV, since the first of each is kept
  // and the order holds.
  claves.removeDuplicates();
  CBEval->addItems(claves);
  DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(kFormatoFechaLumio);
  DateTimePicker1->setCalendarPopup(true);
  EditTurno = new QLineEdit(this);
  EditTurno->setObjectName(QStringLiteral("EditTurno"));
  CBNiveles = ComboEditable(this, "CBNiveles", 5);
  CBCurso = ComboEditable(this, "CBCurso", 3);
  CBGrupo = ComboEditable(this, "CBGrupo", 2);
  // Takes the four edits by pointer, so they must exist before this line.
  Seleccion = new SeleccionGrupo(bases, EditTurno, CBNiveles, CBCurso, CBGrupo, this);
  BOK = new QPushButton(QStringLiteral("OK"), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BOK->setDefault(true);
  BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BCancelar->setObjectName(QStringLiteral("BCancelar"));
  auto* campos = new QFormLayout();
  campos->addRow(QStringLiteral("Evaluación:"), CBEval);
  campos->addRow(QStringLiteral("Fecha:"), DateTimePicker1);
  auto* antiguas =
      new QGroupBox(QStringLiteral("Grupo de las hojas que no lo llevan impreso"), this);
  auto* clase = new QFormLayout(antiguas);
  clase->addRow(QStringLiteral("Turno:"), EditTurno);
  clase->addRow(QStringLiteral("Nivel:"), CBNiveles);
  clase->addRow(QStringLiteral("Curso:"), CBCurso);
  clase->addRow(QStringLiteral("Grupo:"), CBGrupo);
  auto* botones = new QHBoxLayout();
  botones->addStretch();
  botones->addWidget(BOK);
  botones->addWidget(BCancelar);
  auto* capa = new QVBoxLayout(this);
  capa->addLayout(campos);
  capa->addWidget(antiguas);
  capa->addLayout(botones);
  ui::makeOkButton(this, BOK, [this] { BOKClick(); });
  ui::makeCancelButton(this, BCancelar);
}

void TFormLeerNotas::BOKClick() {
  // Trimmed before it is cut: " 1EV" gives "1EV", while cutting first would lose the V.
  Evaluacion = CBEval->currentText().trimmed().left(3);
  Fecha = DateTimePicker1->date();
  // Emptied first, so that nothing from an earlier press of OK is left.
  Clase = {};
  Seleccion->CopiarA(Clase);
}

}  // namespace tav::reader
