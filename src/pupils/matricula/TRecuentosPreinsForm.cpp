/*
 * Shows the applications counted by school of origin in a grid whose columns depend on the data.
 * The constructor has the count table made, opens it read-only and builds one column for each
 * shift-level-course returned; FormActivate then shows either the grid or a notice that there is
 * nothing. The table lives as long as the form, and on both ways out it is closed before it is
 * removed.
 */
#include "pupils/matricula/TRecuentosPreinsForm.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "pupils/matricula/Preinscripcion.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::pupils {

using ui::NavButton;

TRecuentosPreinsForm::TRecuentosPreinsForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("RecuentosPreinsForm"));
  setWindowTitle(QStringLiteral("Solicitudes de Plaza"));
  auto* cuerpo = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  barra->addStretch(1);
  BotonSalir = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                               QStringLiteral("BotonSalir"));
  barra->addWidget(BotonSalir);
  cuerpo->addLayout(barra);
  LabelSinSolicitudes = new QLabel(QStringLiteral("NO EXISTEN SOLICITUDES DE PLAZA"), this);
  LabelSinSolicitudes->setAlignment(Qt::AlignCenter);
  LabelSinSolicitudes->setVisible(false);
  cuerpo->addWidget(LabelSinSolicitudes);

  // FormCreate: the count, then its grid.
  const QVector<ColumnaRecuento> columnas = CreaRecuentoPreinscripcion(Principal);
  // Can be opened only after CreaRecuentoPreinscripcion has made the table, and is ordered by
  // school.
  RecuentoTable = data::TableDataset::openOn(&Principal.Bases, this, QStringLiteral("TavTerminal"),
                                             kTablaRecuento, QStringLiteral("COLEGIO"),
                                             {.readOnly = true});
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setDataset(RecuentoTable);
  // The school and the total are fixed, and between them goes one column per entry of columnas,
  // with Campo as the field read and TNC as the heading. Two combinations give four columns.
  QList<ui::GridColumn> cols = {{.field = "COLEGIO", .title = "Centro", .width = 40,
                                 .readOnly = true}};
  for (const ColumnaRecuento& c : columnas)
    cols << ui::GridColumn{.field = c.Campo, .title = c.TNC, .width = 6, .readOnly = true};
  cols << ui::GridColumn{.field = "TOTAL", .title = "Total", .width = 6, .readOnly = true};
  Rejilla->setColumns(cols);
  cuerpo->addWidget(Rejilla, 1);

  Panel = new QWidget(this);
  auto* fila = new QHBoxLayout(Panel);
  Navegador = new ui::DbNavigator(Panel);
  Navegador->setDataset(RecuentoTable);
  Navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last);
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), Panel);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  fila->addWidget(Navegador);
  fila->addStretch(1);
  fila->addWidget(BotonCancelar);
  cuerpo->addWidget(Panel);

  connect(BotonCancelar, &QPushButton::clicked, this, &TRecuentosPreinsForm::BotonCerrarClick);
  connect(BotonSalir, &QToolButton::clicked, this, &TRecuentosPreinsForm::BotonCerrarClick);
  auto* ayuda = new QShortcut(QKeySequence::HelpContents, this);
  connect(ayuda, &QShortcut::activated, this,
          [this] { common::MostrarAyuda(this, Principal, ContextoAyuda); });
  ui::onActivate(this, [this] { FormActivate(); });
  // Called directly as well, so that the right controls are visible before the form is first
  // activated.
  FormActivate();
  resize(720, 460);
}

// Covers a form destroyed without its buttons being used. After BotonCerrarClick both steps run a
// second time.
TRecuentosPreinsForm::~TRecuentosPreinsForm() {
  if (RecuentoTable) RecuentoTable->close();
  BorraRecuentoPreinscripcion(Principal);
}

// The notice and the grid exclude each other. The panel goes with the grid, so an empty count
// leaves BotonSalir as the button to close with.
void TRecuentosPreinsForm::FormActivate() {
  const bool hay = !RecuentoTable->isEmpty();
  LabelSinSolicitudes->setVisible(!hay);
  Rejilla->setVisible(hay);
  Panel->setVisible(hay);
}

// The dataset lets go of the table before it is removed; the dialog is rejected last, once the
// cleaning is done.
void TRecuentosPreinsForm::BotonCerrarClick() {
  RecuentoTable->close();
  BorraRecuentoPreinscripcion(Principal);
  reject();
}

}  // namespace tav::pupils
