/*
 * Shows the pupils of a chosen level and course in a grid where only the group can be typed, and
 * saves each row through one guarded path. NivelBoxChange refills the courses, BitBtn2Click
 * filters ALUMNOS by both choices, and the grid edits that dataset directly. Two handlers set on
 * the dataset do the rest: onCalcFields builds the name and subject texts of a row, and beforePost
 * either refuses the change or rewrites the pupil's keys.
 */
#include "pupils/matricula/TAsignarGrupoForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/matricula/MatriculaAlumnos.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"

namespace tav::pupils {

using data::Condition;
using data::TableDataset;
using ui::NavButton;

namespace {}  // namespace

TAsignarGrupoForm::TAsignarGrupoForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("AsignarGrupoForm"));
  setWindowTitle(QStringLiteral("Asignar Grupo"));
  resize(820, 560);

  wwAlumnosTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("ALUMNOS"), QStringLiteral("AAN"));
  // Opened on the EXPED index because the range set in onCalcFields is a range of that key.
  wwAlumAsigTable =
      TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("ALUMASG"),
                           QStringLiteral("EXPED"), {.readOnly = true});
  // Set on the fields themselves, so the grid columns over NIVEL, CURSO, OPCION and REPITE need no
  // readOnly mark of their own. GRUPO is left out and stays open to typing.
  for (const char* campo :
       {"NIVEL", "CURSO", "OPCION", "REPITE", "EXPED", "APELLIDO1", "APELLIDO2", "NOMBRE"})
    wwAlumnosTable->field(QString::fromLatin1(campo))->setReadOnly(true);
  wwAlumnosTable->ensureCalculatedField(QStringLiteral("nombrecompleto"), dbf::FieldType::Character,
                                        45);
  wwAlumnosTable->ensureCalculatedField(QStringLiteral("AlumAsig"), dbf::FieldType::Character, 40);
  wwAlumnosTable->onCalcFields = [this](TableDataset& ds) {
    ds.field(QStringLiteral("nombrecompleto"))
        ->setValue(NombreCompleto(data::text(ds, "APELLIDO1").trimmed(),
                                  data::text(ds, "APELLIDO2").trimmed(),
                                  data::text(ds, "NOMBRE").trimmed()));
    const QString exped = data::text(ds, "EXPED").trimmed();
    // The same key as lower and upper bound leaves just this pupil's subject rows. Each calculated
    // row moves this range, so wwAlumAsigTable can't be used to hold a position for anything else.
    wwAlumAsigTable->setRange(exped, exped);
    QStringList asig;
    wwAlumAsigTable->forEachRow([&] {
      asig << data::text(*wwAlumAsigTable, "ASIG").trimmed();
      // Returning true carries the walk on to the next subject.
      return true;
    });
    ds.field(QStringLiteral("AlumAsig"))
        ->setValue(asig.isEmpty() ? QStringLiteral("???")
                                  : asig.join(QStringLiteral(", ")) + QStringLiteral(", "));
  };
  // Hooked to the dataset rather than to a button, so the check applies to a post from the
  // navigator as well as from BotonGuardarClick.
  wwAlumnosTable->beforePost = [this](TableDataset& ds) {
    if (TieneNotasOFaltas(Principal.PathDatos, data::text(ds, "EXPED").trimmed())) {
      // The typed group is dropped before the throw, so the refused row does not stay in edit; the
      // exception then stops the post.
      ds.cancel();
      throw data::ValidationError(
          QStringLiteral("Alumnos con Notas y/o Faltas. Use la Opción Cambio de Grupo"));
    }
    // Runs once the check has passed and before the row is written, so the new group and the keys
    // built from it are saved together.
    common::EscribeClavesAlumno(ds);
  };

  NivelBox = new QComboBox(this);
  NivelBox->setObjectName(QStringLiteral("NivelBox"));
  // The blank first entry stands for no level chosen, which BitBtn2Click ignores.
  NivelBox->addItem(QString());
  NivelBox->addItems(NivelesDe(Principal.PathDatos));
  CursoBox = new QComboBox(this);
  CursoBox->setObjectName(QStringLiteral("CursoBox"));
  BitBtn2 = new QPushButton(QStringLiteral("Mostrar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Connected after NivelBox is filled and CursoBox exists, since the slot uses CursoBox and would
  // otherwise run during the filling.
  ui::connectGuarded(NivelBox, &QComboBox::currentTextChanged, this,
                     &TAsignarGrupoForm::NivelBoxChange);
  ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TAsignarGrupoForm::BitBtn2Click);

  Nota = new QLabel(QStringLiteral("No podrá cambiar de Grupo a un alumno si ya tiene Notas y/o "
                                   "faltas. Utilice la Opción 'CAMBIO DE GRUPO' "),
                    this);
  Nota->setWordWrap(true);

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(wwAlumnosTable);
  wwDBGrid1->setColumns(
      {{.field = QStringLiteral("nombrecompleto"),
        .title = QStringLiteral("nombre"),
        .width = 34,
        .readOnly = true},
       {.field = QStringLiteral("NIVEL"), .title = QStringLiteral("Nivel")},
       {.field = QStringLiteral("CURSO"), .title = QStringLiteral("Curso")},
       {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Grupo"), .upperCase = true},
       {.field = QStringLiteral("AlumAsig"),
        .title = QStringLiteral("Asignaturas en matrícula"),
        .width = 28,
        .readOnly = true},
       {.field = QStringLiteral("OPCION"), .title = QStringLiteral("Opc.")},
       {.field = QStringLiteral("REPITE"), .title = QStringLiteral("Repite")}});
  wwDBGrid1->setFixedColumns(3);
  Navegador = new ui::DbNavigator(this);
  Navegador->setDataset(wwAlumnosTable);
  // Only moving, posting and cancelling are offered, so pupils can't be added or deleted from this
  // bar.
  Navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                        NavButton::Post | NavButton::Cancel);

  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  BotonCerrar->setToolTip(QStringLiteral("Volver al Menú Principal"));
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TAsignarGrupoForm::BotonGuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                     &TAsignarGrupoForm::BotonCancelarClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Nivel"), this));
  arriba->addWidget(NivelBox);
  arriba->addWidget(new QLabel(QStringLiteral("Curso"), this));
  arriba->addWidget(CursoBox);
  arriba->addWidget(BitBtn2);
  arriba->addStretch();
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(Navegador);
  abajo->addStretch();
  abajo->addWidget(BotonGuardar);
  abajo->addWidget(BotonCancelar);
  abajo->addWidget(BotonCerrar);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(arriba);
  todo->addWidget(Nota);
  todo->addWidget(wwDBGrid1, 1);
  todo->addLayout(abajo);
}

void TAsignarGrupoForm::NivelBoxChange() {
  // Read before clear() empties the box, so that the same course can be chosen again under the new
  // level.
  const QString curso = CursoBox->currentText();
  CursoBox->clear();
  CursoBox->addItem(QString());
  CursoBox->addItems(CursosDe(Principal.PathDatos, NivelBox->currentText()));
  // findText gives -1 when the new level lacks the course, and max turns that into 0, the blank
  // entry. With courses 1 and 2, a former "2" is found at index 2 and stays chosen.
  CursoBox->setCurrentIndex(std::max(0, CursoBox->findText(curso)));
}

void TAsignarGrupoForm::BitBtn2Click() {
  const QString nivel = NivelBox->currentText().trimmed(),
                curso = CursoBox->currentText().trimmed();
  if (nivel.isEmpty() || curso.isEmpty()) return;
  // Any edit in progress has to be settled before the filter changes which rows are in view.
  wwAlumnosTable->checkBrowseMode();
  // GRUPO takes no part in the condition, so a pupil stays in the list after his group is changed.
  wwAlumnosTable->setFilter(Condition::equal(QStringLiteral("NIVEL"), nivel) &&
                            Condition::equal(QStringLiteral("CURSO"), curso) &&
                            Condition::equal(QStringLiteral("ANO"), Principal.Ano));
  wwAlumnosTable->first();
}

void TAsignarGrupoForm::BotonGuardarClick() {
  // Text still in the open cell editor must reach the dataset before isEditing() is asked; if the
  // grid can't commit it, nothing is posted.
  if (!wwDBGrid1->commitEdit()) return;
  if (wwAlumnosTable->isEditing()) wwAlumnosTable->post();
}

void TAsignarGrupoForm::BotonCancelarClick() {
  // Drops the unsaved changes of the current row only; rows already posted keep their new group.
  if (wwAlumnosTable->isEditing()) wwAlumnosTable->cancel();
}

}  // namespace tav::pupils
