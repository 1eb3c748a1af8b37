/*
 * Counts the absence hours of a selection of teachers into a work table and shows them by month,
 * with column totals. Contar turns the combos into a filter on wwProfesTable, goes through each
 * teacher's FALTASP rows, writes TempEFP1 and adds up totales_, from which PintaSubTotales makes
 * the grid's footers. The grid points at wwEstad1Tabla without owning it, so it must be detached
 * before that dataset is freed, both at a new count and at the end. Printing needs a finished
 * count, and its button is enabled accordingly.
 */
#include "staff/TFaltasProfesEvolucionForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/CalculosPersonal.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

// Marks the "all departments" entry in the list of codes. Contar compares against it and then adds
// no department condition, so it is not itself used as a filter value.
const QString kTodos = QStringLiteral("$$$$$$");
// Indexed by calendar month less one, whatever order the columns are shown in: month 9 takes entry
// 8, "Sep.".
const char* const kMesesCortos[] = {"Ene.", "Feb.", "Mar.", "Abr.", "May.", "Jun.",
                                    "Jul.", "Ago",  "Sep.", "Oct.", "Nov.", "Dic."};

QComboBox* Combo(QWidget* padre, const char* nombre, bool editable, const QStringList& items) {
  auto* box = new QComboBox(padre);
  box->setObjectName(QLatin1String(nombre));
  box->setEditable(editable);
  box->addItems(items);
  // QComboBox selects the first item by itself when items are added to an empty box. Clearing that
  // leaves the text blank, which is how Contar notices that nothing has been chosen.
  box->setCurrentIndex(-1);
  if (editable) box->setEditText(QString());
  box->setMinimumWidth(140);
  return box;
}

}  // namespace

TFaltasProfesEvolucionForm::TFaltasProfesEvolucionForm(common::ContextoPrincipal& principal,
                                                       QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("FaltasProfesEvolucionForm"));
  setWindowTitle(u("Ausencias de Profesores. Evolución mensual"));
  wwProfesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                       QStringLiteral("PROFESOR"), QStringLiteral("CLAVE"),
                                       {.readOnly = true});
  wwProfesTable->setObjectName(QStringLiteral("wwProfesTable"));
  Departamentos = LeeDepartamentos(Principal.Bases);
  // Names and codes run in parallel, and the combo's index is used to look up the code, so
  // whatever is put in front of one list must go in front of the other.
  Departamentos.nombres.prepend(QStringLiteral("TODOS LOS DEPARTAMENTOS"));
  Departamentos.codigos.prepend(kTodos);

  auto* cuerpo = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  cuerpo->addLayout(barra);
  // A drop-down list only: the kind of hours is one of its items, never a text typed in.
  wwTipoDBComboBox = Combo(this, "wwTipoDBComboBox", false,
                           {QStringLiteral("Lectivas"), QStringLiteral("Lectivas + Cargos"),
                            QStringLiteral("Complementarias"), QStringLiteral("Todas")});
  // Stores position plus one, from 1 for "Lectivas" to 4 for "Todas"; Contar converts it to
  // TipoHoras. Reordering the items would therefore change what is counted.
  for (int i = 0; i < wwTipoDBComboBox->count(); ++i) wwTipoDBComboBox->setItemData(i, i + 1);
  AnadeEtiquetado(barra, QStringLiteral("Tipo de horas"), wwTipoDBComboBox);
  DptosBoxEdit = Combo(this, "DptosBoxEdit", false, Departamentos.nombres);
  DptosBoxEdit->setMinimumWidth(220);
  // The first department after "all"; with none, all of them.
  DptosBoxEdit->setCurrentIndex(Departamentos.nombres.size() > 1 ? 1 : 0);
  AnadeEtiquetado(barra, QStringLiteral("Departamento"), DptosBoxEdit);
  const CombosSeleccion combos = CreaCombosSeleccion(this, barra);
  Titulares = combos.Titulares;
  Situacion = combos.Situacion;
  barra->addStretch();
  BotonContar = ui::speedButton(this, QStyle::SP_BrowserReload, QStringLiteral("Calcular"),
                                QStringLiteral("BotonContar"));
  BotonContar->setText(QStringLiteral("C&alcular"));
  BotonImprimir = ui::speedButton(this, QStyle::SP_FileDialogDetailedView,
                                  QStringLiteral("Imprimir"), QStringLiteral("BotonImprimir"));
  BotonImprimir->setText(QStringLiteral("Imprimir"));
  BotonSalir = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                               QStringLiteral("BotonSalir"));
  for (QToolButton* b : {BotonContar, BotonImprimir})
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  barra->addWidget(BotonContar);
  barra->addWidget(BotonImprimir);
  barra->addWidget(BotonSalir);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(0, 0, 0, 0);
  RecuentosDBGrid = new ui::DbGrid(Panel1);
  RecuentosDBGrid->setObjectName(QStringLiteral("RecuentosDBGrid"));
  RecuentosDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  panel->addWidget(RecuentosDBGrid);
  cuerpo->addWidget(Panel1, 1);

  ui::connectGuarded(BotonContar, &QToolButton::clicked, this,
                     &TFaltasProfesEvolucionForm::BotonContarClick);
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TFaltasProfesEvolucionForm::BotonImprimirClick);
  connect(BotonSalir, &QToolButton::clicked, this, &QDialog::reject);
  // Nothing has been counted yet, so there is no TempEFP1 of this form's making to print.
  BotonImprimir->setEnabled(false);
  RecuentosDBGrid->hide();
  Panel1->hide();
  resize(900, 560);
}

// The unique_ptr member is destroyed before the QWidget base deletes its children, so without this
// the grid would outlive its dataset and keep pointing at it.
TFaltasProfesEvolucionForm::~TFaltasProfesEvolucionForm() { RecuentosDBGrid->setDataset(nullptr); }

void TFaltasProfesEvolucionForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous event comes from the window system, as when a minimised window is restored; the
  // focus is then left where the user had it.
  if (!e->spontaneous()) wwTipoDBComboBox->setFocus();
}

void TFaltasProfesEvolucionForm::BotonContarClick() {
  common::EjecutarEnEspera(Principal, [this](common::TWaitForm& espera) {
    // The phase runs to 100 because Contar reports its progress as a percentage.
    espera.Fase(QString(), 100);
    Contar();
  });
}

// Rebuilds the work table from the present choices. The old result is hidden and released first,
// and the grid and the print button return at the very end, so an exception on the way leaves
// neither on offer.
void TFaltasProfesEvolucionForm::Contar() {
  RecuentosDBGrid->hide();
  // The kind of hours starts with nothing selected, so a first click without choosing it ends
  // here.
  if (wwTipoDBComboBox->currentText().isEmpty() || DptosBoxEdit->currentText().isEmpty()) {
    ui::showMessage(this, QStringLiteral("Datos incompletos"));
    return;
  }
  const auto tipo = TipoHoras(wwTipoDBComboBox->currentData().toInt());
  Panel1->hide();
  // Order matters: the grid lets go of the dataset, then the dataset is freed, and only then can
  // TempEFP1 be made again below.
  RecuentosDBGrid->setDataset(nullptr);
  wwEstad1Tabla.reset();
  BotonImprimir->setEnabled(false);

  // The parts are joined with "and": the current school year's condition, the department unless
  // all are wanted, and the choice of Titulares and Situacion.
  std::vector<Condition> partes{CondicionCursoActual()};
  const QString dpto = Departamentos.codigos.value(DptosBoxEdit->currentIndex());
  if (dpto != kTodos) partes.push_back(Condition::equal(QStringLiteral("DEPARTAMEN"), dpto));
  partes.push_back(CondicionTitularesSituacion(Titulares->currentText(), Situacion->currentText()));
  wwProfesTable->setFilter(Condition::all(partes));

  // M1 to M12 are calendar months, so M1 is January even though the grid may show another month
  // first.
  QString campos = QStringLiteral("CLAVE C4, NOMBRE C40, F_TOTALES I");
  for (int m = 1; m <= 12; ++m) campos += QStringLiteral(", M%1 I").arg(m);
  totales_ = {};
  {
    // The enclosing block ends the life of lineas and faltas as well as of the busy cursor, so the
    // table being written is released before it is opened again for the grid.
    ui::HourglassCursor reloj;
    // The NOMBRE tag made here is the one the table is reopened with below; CLAVE alone would not
    // do.
    auto lineas = RecreaTabla(Principal.Bases, {QStringLiteral("TempEFP1"), Campos(campos),
                                                {QStringLiteral("CLAVE"), QStringLiteral("NOMBRE")}});
    auto faltas = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("FALTASP"),
                                  QStringLiteral("CLAVE"));
    const int n = wwProfesTable->recordCount();
    int hechos = 0;
    wwProfesTable->forEachRow([&] {
      // WaitForm is null when Contar runs outside the wait window. Otherwise the third teacher of
      // eight reports 100 * 3 / 8, which is 37 in whole numbers; the test on n keeps a zero count
      // from dividing.
      if (Principal.WaitForm) Principal.WaitForm->Paso(n ? 100 * ++hechos / n : 0);
      const QString clave = data::text(*wwProfesTable, QStringLiteral("CLAVE"));
      faltas->setRange(clave, clave);
      // Slot 0 is the teacher's total and slots 1 to 12 the months. An absence of 3 hours in
      // October and one of 2 in January give horas[0] = 5, horas[10] = 3 and horas[1] = 2.
      std::array<int, 13> horas{};
      bool alguna = false;
      faltas->forEachRow([&] {
        const QDate fecha = faltas->field(QStringLiteral("FECHA"))->asDate();
        // An invalid date has month 0, so its hours would be added twice to the total in slot 0
        // and to no month.
        if (!fecha.isValid()) return true;
        alguna = true;
        // Each absence is brought to whole hours before it is added, so the twelve months add up
        // exactly to the total.
        const int h = HorasDeFalta(tipo, faltas->field(QStringLiteral("LECTIVAS"))->asFloat(),
                                   faltas->field(QStringLiteral("CARGOS"))->asFloat(),
                                   faltas->field(QStringLiteral("COMPLEMENT"))->asFloat());
        horas[0] += h;
        horas[fecha.month()] += h;
        return true;
      });
      // A teacher without a dated absence gets no line. One whose absences come to 0 hours does,
      // since the test is on dates and not on hours.
      if (!alguna) return true;
      dbf::Record r = lineas->blank();
      r.setValue(QStringLiteral("CLAVE"), clave);
      r.setValue(QStringLiteral("NOMBRE"), data::text(*wwProfesTable, QStringLiteral("NOMBRE")));
      r.setValue(QStringLiteral("F_TOTALES"), horas[0]);
      for (int m = 1; m <= 12; ++m) r.setValue(QStringLiteral("M%1").arg(m), horas[m]);
      lineas->append(r);
      for (int i = 0; i < 13; ++i) totales_[i] += horas[i];
      return true;
    });
  }
  wwEstad1Tabla = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempEFP1"),
                                  QStringLiteral("NOMBRE"));
  RecuentosDBGrid->setDataset(wwEstad1Tabla.get());
  PintaSubTotales();
  Panel1->show();
  RecuentosDBGrid->show();
  BotonImprimir->setEnabled(true);
}

// Describes the columns anew after each count, because the footers are fixed texts taken from
// totales_ and not sums the grid makes.
void TFaltasProfesEvolucionForm::PintaSubTotales() {
  QList<ui::GridColumn> columnas{{.field = QStringLiteral("NOMBRE"),
                                  .title = QStringLiteral("Profesor"),
                                  .width = 40}};
  for (int orden = 1; orden <= 12; ++orden) {
    // Position in the grid and calendar month are different numbers. Field, title and footer all
    // go by mes, so they stay together whatever order MesDeOrden gives.
    const int mes = MesDeOrden(orden);
    columnas.append({.field = QStringLiteral("M%1").arg(mes),
                     .title = QLatin1String(kMesesCortos[mes - 1]),
                     .width = 4,
                     .group = QStringLiteral("meses"),
                     .footer = ui::GridColumn::Footer::Text,
                     .footerText = QString::number(totales_[mes])});
  }
  columnas.append({.field = QStringLiteral("F_TOTALES"),
                   .title = QStringLiteral("Totales"),
                   .width = 6,
                   .footer = ui::GridColumn::Footer::Text,
                   .footerText = QString::number(totales_[0])});
  RecuentosDBGrid->setColumns(columnas);
  RecuentosDBGrid->refreshFooter();
}

void TFaltasProfesEvolucionForm::BotonImprimirClick() {
  auto cabecera = RecreaTabla(
      Principal.Bases,
      {QStringLiteral("TempEFP0"),
       Campos(QStringLiteral("PROFESORES C20, SITUACION C20, DPTO C40, TIPO C40")),
       {}});
  dbf::Record r = cabecera->blank();
  r.setValue(QStringLiteral("PROFESORES"), Titulares->currentText());
  r.setValue(QStringLiteral("SITUACION"), Situacion->currentText());
  r.setValue(QStringLiteral("DPTO"), DptosBoxEdit->currentText());
  r.setValue(QStringLiteral("TIPO"), wwTipoDBComboBox->currentText());
  cabecera->append(r);
  // Lets go of the table, with its single row written, before the report that reads it is
  // launched.
  cabecera.reset();
  Principal.Servicios().LanzarInforme(QStringLiteral("EvoFaltP.TSF"));
}

}  // namespace tav::staff
