/*
 * Sets up the shared code-table form for the MOTIVOS table and gives it two ways of working. The
 * definition built here goes to the base class, whose widgets the constructor then renames,
 * extends or hides according to the mode. In picker mode the outcome travels through
 * NumeroElegido, which the caller reads after the form closes; in maintenance mode it stays 0.
 */
#include "absences/TMotivosFaltasForm.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "absences/Disciplina.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using tav::ui::NavButton;

namespace {

// Built by a function because the base class needs it complete in the initializer list, before the
// constructor body runs.
common::DefinicionFamilia definicion() {
  common::DefinicionFamilia d;
  d.objeto = QStringLiteral("MotivosFaltasForm");
  d.titulo = QStringLiteral("Descripción de Faltas de Disciplina");
  d.tabla = QStringLiteral("MOTIVOS");
  d.orden = QStringLiteral("ID");
  // ID has no column here, so the user cannot type or change it in the grid.
  d.columnas = {{.field = QStringLiteral("DESCRIPCIO"),
                 .title = QStringLiteral("Descripción "),
                 .width = 70,
                 .editor = tav::ui::GridColumn::Editor::Memo}};
  d.botones = NavButton::First | NavButton::BackPage | NavButton::Prior | NavButton::Next |
              NavButton::ForwardPage | NavButton::Last | NavButton::Insert | NavButton::Delete |
              NavButton::Post | NavButton::Cancel;
  d.pagina = 13;
  d.plantilla = QStringLiteral("MOTIVOSF.TLD");
  d.guardar = common::GuardarFamilia::Cierra;
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.contextoAyuda = 81200;
  d.alto = 520;
  return d;
}

}  // namespace

// The base constructor has run when the body starts, so its table, grid, buttons and layouts can
// be used at once.
TMotivosFaltasForm::TMotivosFaltasForm(common::ContextoPrincipal& principal, QWidget* parent,
                                       Modo modo)
    : TFamiliaCodigosForm(principal, definicion(), parent), Modo_(modo) {
  setProperty("Tag", int(modo));
  BotonCancelar->setObjectName(QStringLiteral("BotonCerrar"));
  // Done before the user can insert a row, because a row gets its ID on being saved: with 41 as
  // the highest, the next is 42.
  NumerarMotivos(*Tabla, Principal.Bases);

  // Rows of double height: a description reads as two lines.
  Rejilla->verticalHeader()->setDefaultSectionSize(2 * Rejilla->fontMetrics().height() + 6);

  BotonSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"), this);
  BotonSeleccionar->setObjectName(QStringLiteral("BotonSeleccionar"));
  BotonSeleccionar->setAutoDefault(false);
  tav::ui::connectGuarded(BotonSeleccionar, &QPushButton::clicked, this,
                          &TMotivosFaltasForm::SeleccionarClick);
  // Goes in just before the last item of the bar: with 5 items the index is 4, and the former last
  // item moves to 5.
  BarraSuperior->insertWidget(BarraSuperior->count() - 1, BotonSeleccionar);

  NotaEditar = new QLabel(
      QStringLiteral("Haga un doble clic sobre el Cuadro de Contenido para editar el texto"), this);
  NotaGravedad = new QLabel(QStringLiteral("La valoración de la gravedad de las Faltas se "
                                           "efectúa al imputársela a un alumno/a."),
                            this);
  NotaSeleccionar = new QLabel(
      QStringLiteral("Sitúese sobre el Tipo de Falta deseado y pulse el Botón 'Seleccionar'"),
      this);
  for (QLabel* nota : {NotaEditar, NotaGravedad, NotaSeleccionar}) nota->setWordWrap(true);
  // The indexes must rise one by one, since each insertion pushes later items down; this keeps the
  // notes together in the order of the three calls.
  Cuerpo->insertWidget(2, NotaEditar);
  Cuerpo->insertWidget(3, NotaGravedad);
  Cuerpo->insertWidget(4, NotaSeleccionar);

  const bool seleccion = modo == Modo::Seleccion;
  NotaSeleccionar->setVisible(seleccion);
  NotaGravedad->setVisible(!seleccion);
  // The print button may be absent, hence the null test.
  if (BotonImprimir) BotonImprimir->setVisible(!seleccion);
}

// In maintenance mode, or with an empty catalogue, the number is left as it is and the form
// closes. As it is accepted in those cases too, the caller has to look at NumeroElegido and not
// just at the dialog result.
void TMotivosFaltasForm::SeleccionarClick() {
  if (Modo_ == Modo::Seleccion && Tabla->isActive() && !Tabla->isEmpty()) {
    // The grid's open editor is committed first, then the row. If either fails the form stays open
    // with nothing chosen. ID is read after this, because a new row has no number until it is
    // saved.
    if (!Rejilla->commitEdit() || !tav::ui::commitEdits(Tabla)) return;
    Tabla->checkBrowseMode();
    NumeroElegido = Tabla->field(QStringLiteral("ID"))->asInteger();
  }
  accept();
}

void TMotivosFaltasForm::CancelarClick() {
  // Cleared before the base class closes the form, so that the caller finds 0.
  NumeroElegido = 0;
  TFamiliaCodigosForm::CancelarClick();
}

void TMotivosFaltasForm::ImprimirClick() {
  if (Tabla->isEmpty()) {
    tav::ui::showMessage(this, QStringLiteral("No hay descripciones de faltas que imprimir"));
    return;
  }
  TFamiliaCodigosForm::ImprimirClick();
}

}  // namespace tav::absences
