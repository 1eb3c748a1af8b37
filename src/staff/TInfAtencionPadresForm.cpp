/*
 * Lists the teachers with their hours for parents and pupils, for one department or with no
 * department chosen, and prints them grouped by department. A change in the department box runs
 * seleccionar(), which applies the condition from CondicionPropia() through the base form and
 * shows either the grid or a message. Printing filters the same teachers' table by one department
 * after another, copies the rows to a temporary table, launches the report and then puts the
 * screen's filter back.
 */
#include "staff/TInfAtencionPadresForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::CompareOp;
using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

}  // namespace

// ---- Atención a padres ----

TInfAtencionPadresForm::TInfAtencionPadresForm(common::ContextoPrincipal& principal,
                                               QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("InfAtencionPadresForm"),
                         u("Horario de los profesores para atención a padres y alumnos"),
                         Curso::Siempre) {
  Departamentos = LeeDepartamentos(Principal.Bases);
  DptosBoxEdit = ComboDepartamentos(this, Departamentos, true);
  // The box starts empty, which CondicionPropia() takes as no choice of department.
  DptosBoxEdit->setCurrentIndex(-1);
  DptosBoxEdit->setEditText(QString());
  auto* fila = new QHBoxLayout;
  AnadeEtiquetado(fila, QStringLiteral("Departamento"), DptosBoxEdit);
  Barra->insertLayout(0, fila);
  NumeroLabel = new QLabel(this);
  NumeroLabel->setObjectName(QStringLiteral("NumeroLabel"));
  NumeroLabel->hide();
  // Counted from the end, so three items of the bar stay after the label: with 7 items it goes in
  // at index 4.
  Barra->insertWidget(Barra->count() - 3, NumeroLabel);
  connect(DptosBoxEdit, &QComboBox::currentTextChanged, this, [this] {
    // Iniciado is set at the end of the constructor, so a change of text while the form is being
    // built starts no selection.
    if (Iniciado) ui::guarded(this, [this] { seleccionar(); });
  });
  AnadeColumnasTutoria(*wwProfesTable);
  const QString horario = u("Horario de Atención");
  wwProfesDBGrid->setColumns(
      {Columna("CLAVE", 4, u("Cód.")), Columna("NOMBRE", 35, QStringLiteral("Nombre")),
       Columna("DEPARTAMEN", 6, QStringLiteral("Dpto.")),
       Columna("CARGO", 6, QStringLiteral("Cargo")), Columna("tutoria", 10, u("Tutoría")),
       Columna("Aten_Alu", 15, QStringLiteral("a Alumnos"), horario),
       Columna("Aten_Pad", 15, QStringLiteral("a Padres"), horario)});
  Pie->setText(QStringLiteral("No es posible modificar los datos presentados"));
  resize(820, 560);
  Iniciado = true;
}

Condition TInfAtencionPadresForm::CondicionPropia() const {
  const QString texto = DptosBoxEdit->currentText();
  // A typed text that names no department has no code: it finds the teachers without one.
  if (texto.isEmpty()) return {};
  return Igual("DEPARTAMEN", Departamentos.codigoDe(texto));
}

// The grid is hidden first and comes back only when MuestraNumero returns true; otherwise it stays
// hidden behind the message.
void TInfAtencionPadresForm::seleccionar() {
  wwProfesDBGrid->hide();
  TListadoProfesores::seleccionar();
  if (MuestraNumero(NumeroLabel, *wwProfesTable))
    wwProfesDBGrid->show();
  else
    ui::showMessage(this, kNoHayEnDpto);
}

// Prints by department whatever the box says: the filter joins the common condition with each
// listed code and leaves out CondicionPropia(). A teacher whose code is not in the list is
// therefore not copied.
void TInfAtencionPadresForm::BotonImprimirClick() {
  static const TablaTemporal tabla{
      QStringLiteral("TempIAte"),
      Campos(QStringLiteral("DPTO C5, DPTO_NOM C35, DEPARTAMEN C35, NOMBRE C45, CARGO C5, "
                            "CLAVE C4, TUTORIA C15, TUT_PADRES C20, TUT_ALUM C20")),
      {QStringLiteral("DPTO_NOM"), QStringLiteral("DPTO")}};
  SinRejilla([&] {
    auto filas = RecreaTabla(Principal.Bases, tabla);
    // The codes and names are parallel lists: the same index gives the code to filter by and the
    // name to print.
    for (int i = 0; i < Departamentos.codigos.size(); ++i) {
      wwProfesTable->setFilter(CondicionComun() && Igual("DEPARTAMEN", Departamentos.codigos[i]));
      CopiaProfesores(*filas, [&](dbf::Record& fila) {
        FilaDepartamento(*wwProfesTable, Departamentos.nombres[i],
                         {QStringLiteral("NOMBRE"), QStringLiteral("CARGO"), QStringLiteral("CLAVE")},
                         fila);
      });
    }
    // Lets go of the temporary table before the report is launched; in the other order the report
    // would start with the table still held here.
    filas.reset();
    Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PAte.TLP"));
  });
  // The loop leaves the filter of the last department on the table; without this line the grid
  // would go on showing that one.
  wwProfesTable->setFilter(CondicionComun() && CondicionPropia());
}

}  // namespace tav::staff
