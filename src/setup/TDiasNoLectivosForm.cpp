/*
 * Lets the user edit the non-school periods in a grid, together with the dates and weekend flags
 * of the current school year. The base form works on NOLECT as described by `definicion()`, while
 * the constructor adds `Configur`, a second dataset holding the year's row, and binds the extra
 * controls to it. Saving and cancelling therefore run the base step first and then treat
 * `Configur` separately. A successful save also copies the first school day into `Principal`,
 * which the rest of the program shares.
 */
#include "setup/TDiasNoLectivosForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbLink.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::GuardarFamilia;
using common::TFamiliaCodigosForm;

using tav::data::Condition;
using tav::data::TableDataset;

namespace {

// A free function, because the base constructor needs its result before any member of this form
// exists.
DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("DiasNoLectivosForm");
  d.titulo = QStringLiteral("Días No lectivos");
  d.tabla = QStringLiteral("NOLECT");
  d.orden = QStringLiteral("DESDENL");
  d.columnas = {
      {.field = QStringLiteral("DESDENL"), .title = QStringLiteral("desde"), .width = 11},
      {.field = QStringLiteral("HASTANL"), .title = QStringLiteral("hasta"), .width = 11},
      {.field = QStringLiteral("TEXTONL"), .title = QStringLiteral("descripción"), .width = 40}};
  d.plantilla = QStringLiteral("NOLECTIV.TLD");
  d.guardar = GuardarFamilia::Permanece;
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.alto = 440;
  return d;
}

}  // namespace

TDiasNoLectivosForm::TDiasNoLectivosForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  const QStringList etiquetas{QStringLiteral("desde"), QStringLiteral("hasta"),
                              QStringLiteral("descripción")};
  const QStringList campos{QStringLiteral("DESDENL"), QStringLiteral("HASTANL"),
                           QStringLiteral("TEXTONL")};
  // The two lists are paired by index, so they must keep the same length and order: for i = 1,
  // HASTANL gets the label "hasta".
  for (int i = 0; i < campos.size(); ++i) {
    Tabla->field(campos[i])->setRequired(true);
    Tabla->field(campos[i])->setDisplayLabel(etiquetas[i]);
  }

  // The year's row, by the workstation folder's path. Filtering on the year as well as on the
  // centre keeps the form on that one row, even when the table is opened again read-only.
  Configur = new TableDataset(&Principal.Bases, this);
  Configur->setObjectName(QStringLiteral("Configur"));
  Configur->setDatabaseName(Principal.PathTerminal);
  Configur->setTableName(QStringLiteral("CONFIGUR"));
  Configur->setTagName(QStringLiteral("ANO"));
  Configur->setFilter(Condition::equal(QStringLiteral("ID_CENTRO"), Principal.IdCentro) &&
                      Condition::equal(QStringLiteral("ANO"), Principal.Ano));
  Configur->open();
  // The year is passed as the key, which fits the ANO tag selected before opening. The result
  // decides whether the group below is enabled.
  const bool hayCurso = Configur->findKey(Principal.Ano);

  GrupoCurso = new QGroupBox(QStringLiteral("Curso %1").arg(Principal.Ano), this);
  InicioEdit = new tav::ui::DbDateEdit(GrupoCurso);
  InicioEdit->setObjectName(QStringLiteral("InicioEdit"));
  InicioEdit->setField(Configur, QStringLiteral("DIAINICIO"));
  FinalEdit = new tav::ui::DbDateEdit(GrupoCurso);
  FinalEdit->setObjectName(QStringLiteral("FinalEdit"));
  FinalEdit->setField(Configur, QStringLiteral("DIAFINAL"));
  SabadosCheck = new tav::ui::DbCheckBox(QStringLiteral("Sábados lectivos"), GrupoCurso);
  SabadosCheck->setField(Configur, QStringLiteral("SABADOLECT"));
  DomingosCheck = new tav::ui::DbCheckBox(QStringLiteral("Domingos lectivos"), GrupoCurso);
  DomingosCheck->setField(Configur, QStringLiteral("DOMINGOLEC"));
  auto* fechas = new QFormLayout;
  fechas->addRow(QStringLiteral("Inicio de Curso"), InicioEdit);
  fechas->addRow(QStringLiteral("Final de Curso"), FinalEdit);
  auto* marcas = new QVBoxLayout;
  marcas->addWidget(SabadosCheck);
  marcas->addWidget(DomingosCheck);
  // Giving the group box to this layout installs it there. The two inner layouts are created
  // without a parent and get their owner when they are added.
  auto* fila = new QHBoxLayout(GrupoCurso);
  fila->addLayout(fechas);
  fila->addSpacing(24);
  fila->addLayout(marcas);
  fila->addStretch();
  // Without the year's row there is nothing to edit: typing would start a new, incomplete row.
  GrupoCurso->setEnabled(hayCurso);
  // Inserting at count - 1 puts the group just before the last item of the body: with three items
  // it goes in at index 2.
  Cuerpo->insertWidget(Cuerpo->count() - 1, GrupoCurso);
}

void TDiasNoLectivosForm::GuardarClick() {
  TFamiliaCodigosForm::GuardarClick();
  if (!Configur->isActive()) return;
  if (!tav::ui::commitEdits(Configur)) return;
  // Nothing is posted when the row has no pending edit, and `DiaInicio` then stays as it was. It
  // also keeps its old value if the post throws.
  if (!Configur->isEditing()) return;
  Configur->post();
  // The program counts school days from the new first day from now on.
  Principal.DiaInicio = Configur->field(QStringLiteral("DIAINICIO"))->asDate();
}

void TDiasNoLectivosForm::CancelarClick() {
  TFamiliaCodigosForm::CancelarClick();
  if (Configur->isEditing()) Configur->cancel();
}

}  // namespace tav::setup
