/*
 * Sets up the base code-table form for the subject table ASIGNOM and adds a filter by period type
 * and a button leading to the hour groups. The public constructor opens GR_HORAS first and passes
 * it to the private one, which hands it to the base as the source of the GRUPO drop-down and then
 * hooks its own checks onto the base's table. The checked radio button is shared state:
 * MostrarClick filters both tables by it, and BeforePost takes the type of the row being saved
 * from it. BeforeDelete can stop a deletion by throwing.
 */
#include "setup/TAsignaturasForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include "common/CodigosValidos.h"
#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "setup/PlanEstudios.h"
#include "setup/TGruposHorasDOCForm.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::setup {

using common::CompruebaCodigoNuevo;
using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::GuardarFamilia;
using common::TFamiliaCodigosForm;

using tav::data::Condition;
using tav::data::Field;
using tav::data::TableDataset;

namespace {

// The drop-down of hour groups needs its dataset before the base form builds the grid; it is
// opened first and handed over.
TableDataset* abrirGrupos(ContextoPrincipal& p) {
  // Opened without an owner because the form does not exist yet; the private constructor adopts
  // the dataset with setParent.
  auto* ds = TableDataset::openOn(&p.Bases, nullptr, tav::data::kTavDatos,
                                  QStringLiteral("GR_HORAS"), QStringLiteral("GRUPO"));
  ds->setObjectName(QStringLiteral("GruposHoras"));
  return ds;
}

// The TIPO pick list pairs the words shown with the letters stored: choosing "Complem." puts "C"
// in the row. These are the letters that BeforePost writes and MostrarClick filters on, so a
// change here must be made there too. GRUPO shows and stores the same field of grupos, and a
// filter set on that dataset also narrows the groups on offer.
DefinicionFamilia definicion(TableDataset* grupos) {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("AsignaturasForm");
  d.titulo = QStringLiteral("Asignaturas y otros Periodos lectivos/complementarios");
  d.tabla = QStringLiteral("ASIGNOM");
  d.orden = QStringLiteral("COD");
  d.columnas = {
      {.field = QStringLiteral("COD"),
       .title = QStringLiteral("Código"),
       .width = 6,
       .upperCase = true,
       .mask = QStringLiteral("&[!][!][!]")},
      {.field = QStringLiteral("CODLARGO"), .title = QStringLiteral("Código~largo"), .width = 9},
      {.field = QStringLiteral("ASIGNATURA"),
       .title = QStringLiteral("Nombre Asignatura/Actividad"),
       .width = 45,
       .upperCase = true,
       .mask = QStringLiteral("!*99[!]")},
      {.field = QStringLiteral("TIPO"),
       .title = QStringLiteral("Tipo de~Periodo"),
       .width = 9,
       .editor = tav::ui::GridColumn::Editor::PickList,
       .pickList = {{QStringLiteral("Lectivo"), QStringLiteral("L")},
                    {QStringLiteral("Complem."), QStringLiteral("C")}}},
      {.field = QStringLiteral("GRUPO"),
       .title = QStringLiteral("Grupo~D.O.C."),
       .width = 7,
       .editor = tav::ui::GridColumn::Editor::Lookup,
       .lookupDataset = grupos,
       .lookupKeyField = QStringLiteral("GRUPO"),
       .lookupDisplayField = QStringLiteral("GRUPO")}};
  d.plantilla = QStringLiteral("ASIGNOM.TLD");
  d.guardar = GuardarFamilia::Permanece;
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.contextoAyuda = TAsignaturasForm::ContextoAyuda;
  d.alto = 440;
  return d;
}

}  // namespace

// Delegating lets one pointer reach both the base form's definition and the member GruposHoras.
TAsignaturasForm::TAsignaturasForm(ContextoPrincipal& principal, QWidget* parent)
    : TAsignaturasForm(principal, abrirGrupos(principal), parent) {}

TAsignaturasForm::TAsignaturasForm(ContextoPrincipal& principal, TableDataset* grupos,
                                   QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(grupos), parent), GruposHoras(grupos) {
  GruposHoras->setParent(this);  // a child like the form's other tables, for SoloLectura
  // One button under two names: the base's cancel button gets a second pointer and a new object
  // name, so a search for a child by name must use "BotonCerrar".
  BotonCerrar = BotonCancelar;
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));

  // CODLARGO is the one column left out, so a row can be saved without a long code.
  for (const char* campo : {"COD", "ASIGNATURA", "TIPO", "GRUPO"})
    Tabla->field(QString::fromLatin1(campo))->setRequired(true);
  // The definition sets no clave, so the check for a repeated code is attached here.
  Tabla->field(QStringLiteral("COD"))->addValidator([this](Field& f) {
    wwAsignaturasTableCODValidate(f);
  });
  Tabla->beforePost = [this](TableDataset&) { BeforePost(); };
  Tabla->beforeDelete = [this](TableDataset&) { BeforeDelete(); };

  MostrarRadioGroup = new QGroupBox(QStringLiteral("Mostrar"), this);
  MostrarRadioGroup->setObjectName(QStringLiteral("MostrarRadioGroup"));
  MostrarBotones = new QButtonGroup(this);
  auto* fila = new QHBoxLayout(MostrarRadioGroup);
  const QStringList items = {QStringLiteral("Todos los tipos"), QStringLiteral("Periodos Lectivos"),
                             QStringLiteral("P. Complementarios")};
  // The index becomes the button's id, and MostrarClick and BeforePost test for 1 and 2.
  // Reordering the texts above without changing those tests would store the wrong letter.
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i], MostrarRadioGroup);
    MostrarBotones->addButton(r, i);
    fila->addWidget(r);
  }
  MostrarBotones->button(0)->setChecked(true);
  tav::ui::connectGuarded(MostrarBotones, &QButtonGroup::idClicked, this,
                          &TAsignaturasForm::MostrarClick);
  BotonGrupos = new QPushButton(QStringLiteral("Grupos D.O.C"), this);
  BotonGrupos->setObjectName(QStringLiteral("BotonGrupos"));
  tav::ui::connectGuarded(BotonGrupos, &QPushButton::clicked, this, &TAsignaturasForm::GruposClick);
  auto* barra = new QHBoxLayout;
  barra->addWidget(MostrarRadioGroup, 1);
  barra->addWidget(BotonGrupos);
  Cuerpo->insertLayout(1, barra);
}

void TAsignaturasForm::wwAsignaturasTableCODValidate(Field& campo) {
  // An empty code is left to the required rule set in the constructor.
  if (campo.isNull()) return;
  // As the mask stores it: a lower-case letter is taken upper-cased, anything else is checked.
  CompruebaCodigoNuevo(*Tabla, QStringLiteral("COD"), campo.normalisedText(),
                       QStringLiteral("YA EXISTE OTRA ASIGNATURA CON IGUAL CÓDIGO"));
}

// With the list limited to one type, the row takes that type whatever was entered, so it still
// belongs to the list after saving. Under "Periodos Lectivos", a row changed to "C" goes back to
// "L". With item 0 the user's own choice stands.
void TAsignaturasForm::BeforePost() {
  const int item = MostrarBotones->checkedId();
  if (item == 1) Tabla->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("L"));
  if (item == 2) Tabla->field(QStringLiteral("TIPO"))->setValue(QStringLiteral("C"));
}

void TAsignaturasForm::MostrarClick(int item) {
  // Matters when the method is called from code: BeforePost reads the checked button, so the
  // button must agree with the filter. Since setChecked emits no idClicked, this does not call the
  // method again.
  if (MostrarBotones->checkedId() != item) MostrarBotones->button(item)->setChecked(true);
  // Both tables have a TIPO field. Filtering the groups as well means that a teaching period is
  // offered only teaching groups.
  for (TableDataset* ds : {Tabla, GruposHoras}) {
    if (item == 1)
      ds->setFilter(Condition::equal(QStringLiteral("TIPO"), QStringLiteral("L")));
    else if (item == 2)
      ds->setFilter(Condition::equal(QStringLiteral("TIPO"), QStringLiteral("C")));
    else
      ds->clearFilter();
    ds->first();
  }
}

void TAsignaturasForm::GruposClick() {
  tav::ui::execAndDelete(new TGruposHorasDOCForm(Principal, this));
}

// A subject that names an area takes the area with it: the area goes first, so that a failure
// leaves at worst a subject without its area, never an area without its subject.
void TAsignaturasForm::BeforeDelete() {
  const QString codigo = Tabla->field(QStringLiteral("COD"))->asString().trimmed();
  // In the table AREAS, the field AREAS holds the code of the subject that defines the area.
  const Condition delArea = Condition::equal(QStringLiteral("AREAS"), codigo);
  if (codigo.isEmpty() || tav::data::countOf(Principal.Bases, tav::data::kTavDatos,
                                             QStringLiteral("AREAS"), delArea) == 0)
    return;
  // Cancel is the default answer. The hook returns nothing, so throwing is its way to keep the
  // subject; a plain return lets the deletion go on.
  if (tav::ui::messageBox(
          this,
          QStringLiteral(
              "La asignatura que va a borrar define un ÁREA y\n\rsu eliminación supone la "
              "supresión del Área.\n\r¿Está seguro de querer borrarla?"),
          QStringLiteral("Borrado de un ÁREA"), tav::ui::Icon::Warning,
          tav::ui::Button::Ok | tav::ui::Button::Cancel,
          tav::ui::Button::Cancel) != tav::ui::Button::Ok)
    throw tav::data::ValidationError(QStringLiteral("Borrado de Asignatura cancelado"));
  BorrarFilas(Principal.Bases, QStringLiteral("AREAS"), delArea);
}

}  // namespace tav::setup
