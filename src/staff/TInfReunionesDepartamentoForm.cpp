/*
 * Shows and prints the meeting day and hour of the departments that teachers belong to. The
 * constructor does the data work: it collects the department codes found in PROFESOR, copies the
 * matching DPTOS rows to the scratch table TempIRD, and then opens that table for the grid.
 * Printing launches the report without rebuilding anything, so it shows the data as they were when
 * the dialog was created.
 */
#include "staff/TInfReunionesDepartamentoForm.h"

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
#include "data/Rows.h"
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

// ---- Reuniones de departamento ----

TInfReunionesDepartamentoForm::TInfReunionesDepartamentoForm(common::ContextoPrincipal& principal,
                                                             QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InfReunionesDepartamentoForm"));
  setWindowTitle(QStringLiteral("Reuniones de Departamento"));
  // A department shows as soon as any teacher, of whatever year, names it.
  QSet<QString> nombrados;
  {
    auto profesores = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("PROFESOR"));
    profesores->forEachRow([&] {
      // The set holds each code once, however many teachers share it. A teacher without a
      // department adds the empty text, which matches only a DPTOS row with an empty CODIGO.
      nombrados.insert(data::text(*profesores, QStringLiteral("DEPARTAMEN")));
      return true;
    });
  }
  {
    // The block closes both tables before TempIRD is opened again below for the grid.
    auto filas = RecreaTabla(
        Principal.Bases,
        {QStringLiteral("TempIRD"), Campos(QStringLiteral("CODIGO C5, DPTO C50, DIA C10, HORA C5")),
         {QStringLiteral("DPTO")}});
    auto dptos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("DPTOS"),
                                 QStringLiteral("DPTO"));
    dptos->forEachRow([&] {
      // DEPARTAMEN in PROFESOR holds a department's code, not its name, so it is matched with
      // CODIGO.
      if (nombrados.contains(data::text(*dptos, QStringLiteral("CODIGO")))) {
        dbf::Record fila = filas->blank();
        CopiaCampos(*dptos, fila,
                    {QStringLiteral("CODIGO"), QStringLiteral("DPTO"), QStringLiteral("DIA"),
                     QStringLiteral("HORA")});
        filas->append(fila);
      }
      return true;
    });
  }
  // Opened on the DPTO tag, so the grid runs by department name.
  TablaRD = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempIRD"),
                            QStringLiteral("DPTO"));
  auto* cuerpo = new QVBoxLayout(this);
  DBGrid1 = new ui::DbGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setDataset(TablaRD.get());
  DBGrid1->setColumns({Columna("DPTO", 50, QStringLiteral("Departamento")),
                       Columna("DIA", 10, u("Día")), Columna("HORA", 5, QStringLiteral("Hora"))});
  cuerpo->addWidget(DBGrid1, 1);
  auto* botones = new QHBoxLayout;
  BotonImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  botones->addStretch();
  botones->addWidget(BotonImprimir);
  botones->addWidget(BotonCerrar);
  cuerpo->addLayout(botones);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TInfReunionesDepartamentoForm::BotonImprimirClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  resize(620, 460);
}

// TablaRD is a member and is destroyed right after this body, whereas the grid is a child widget
// that QWidget's destructor deletes later. Without the reset the grid would outlive its table.
TInfReunionesDepartamentoForm::~TInfReunionesDepartamentoForm() {
  // The grid lets go of the scratch table before the table goes.
  DBGrid1->setDataset(nullptr);
}

void TInfReunionesDepartamentoForm::BotonImprimirClick() {
  TablaRD->disableControls();
  // The local object turns the controls on again on leaving the method, also when launching the
  // report throws.
  struct Vuelta {
    TableDataset* ds;
    ~Vuelta() { ds->enableControls(); }
  } vuelta{TablaRD.get()};
  Principal.Servicios().LanzarInforme(QStringLiteral("Inf_PRD.TLP"));
}

}  // namespace tav::staff
