/*
 * Builds the dialog that lists visits between two dates and supplies the parts its base class
 * leaves open. A change in either date box re-applies the base filter, which calls back into Desde
 * and Hasta for the rows it tests, so the boxes themselves hold the range and no copy is kept.
 * Printing is driven by the base, which asks first for the header table and then for the rows.
 */
#include "pupils/TVisitasEntreFechasForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using visitas::abre;
using visitas::boton;
using visitas::kCalculados;
using visitas::kCamposAlumno;
using visitas::Tabla;

// ---- between two dates ----

TVisitasEntreFechasForm::TVisitasEntreFechasForm(common::ContextoPrincipal& principal,
                                                 QWidget* parent)
    : TVisitasFechasBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasEntreFechasForm"));
  setWindowTitle(QStringLiteral("Visitas entre Fechas"));
  DesdeFecha = new ui::DateLineEdit(this);
  DesdeFecha->setObjectName(QStringLiteral("DesdeFecha"));
  HastaFecha = new ui::DateLineEdit(this);
  HastaFecha->setObjectName(QStringLiteral("HastaFecha"));
  // Both boxes share one handler, since a change at either end means testing the whole range
  // again. editingFinished fires on Return or loss of focus, so typing does not re-read the rows
  // at each keystroke.
  for (ui::DateLineEdit* e : {DesdeFecha, HastaFecha}) {
    connect(e, &ui::DateLineEdit::datePicked, this, [this] { DesdeFechaChange(); });
    connect(e, &QLineEdit::editingFinished, this, [this] { DesdeFechaChange(); });
  }
  const QDate hoy = QDate::currentDate();
  // Opened on 17 May, the range runs from 1 May to 17 May.
  DesdeFecha->setDate(QDate(hoy.year(), hoy.month(), 1));
  HastaFecha->setDate(hoy);
  auto col = [](const char* campo, const char* titulo, int ancho) {
    return GridColumn{.field = QLatin1String(campo), .title = QString::fromUtf8(titulo),
                      .width = ancho, .readOnly = true};
  };
  // The pick list takes text first and code second, the reverse of SolicitantesAgenda, so the
  // pairs are swapped.
  QList<QPair<QString, QString>> solicitantes;
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    solicitantes << qMakePair(texto, codigo);
  GridColumn solicitante = col("SOLICITANTE", "Solicitante", 11);
  solicitante.editor = GridColumn::Editor::PickList;
  solicitante.pickList = solicitantes;
  Rejilla->setColumns({col("DIA", "Día", 10), col("HORA", "Hora", 5), col("NUM_VISITA", "Vis.", 5),
                       solicitante, col("EXPED", "Exped.", 6), col("Turno", "T.", 2),
                       col("NIVEL", "Nivel", 5), col("Curso", "Cur.", 4), col("Grupo", "Gr.", 3),
                       col("NomAlumno", "Alumno/a", 34)});
  auto* navegador = new ui::DbNavigator(this);
  navegador->setObjectName(QStringLiteral("DBNavigator1"));
  navegador->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                        ui::NavButton::Last);
  navegador->setDataset(wwVisitasTable);
  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Desde"), this));
  arriba->addWidget(DesdeFecha);
  arriba->addWidget(new QLabel(QStringLiteral("Hasta"), this));
  arriba->addWidget(HastaFecha);
  arriba->addSpacing(12);
  arriba->addWidget(navegador);
  arriba->addStretch();
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(CrearBarra(QStringLiteral("Imprimir la relación de visitas entre las fechas")));
  l->addLayout(arriba);
  l->addWidget(Rejilla, 1);
  l->addLayout(pie);
  resize(900, 560);
  // Filtering waits until here because its callback reads both date boxes, which do not exist
  // while the base constructor runs.
  Filtrar();
  ui::onActivate(this, [this] { FormActivate(); });
}

QDate TVisitasEntreFechasForm::Desde() const { return DesdeFecha->date(); }
QDate TVisitasEntreFechasForm::Hasta() const { return HastaFecha->date(); }

// Activation puts the range back to the current month up to today, dropping dates chosen before.
void TVisitasEntreFechasForm::FormActivate() {
  const QDate hoy = QDate::currentDate();
  DesdeFecha->setDate(QDate(hoy.year(), hoy.month(), 1));
  HastaFecha->setDate(hoy);
  DesdeFechaChange();
}

void TVisitasEntreFechasForm::DesdeFechaChange() { Filtrar(); }

// Writes a single header row with both dates. The table is created before it is opened, and the
// local handle is destroyed on return, before the base launches the report.
void TVisitasEntreFechasForm::CrearTabla0() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViF0"));
  Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViF0"), {}, false);
  t->append();
  t->field(QStringLiteral("DESDE"))->setValue(DesdeFecha->date());
  t->field(QStringLiteral("HASTA"))->setValue(HastaFecha->date());
  t->post();
}

// The final true adds the attendees' names to each row.
void TVisitasEntreFechasForm::CrearTabla1() {
  EscribirVisitas(QStringLiteral("TempViF1"), visitas::Impreso::Fechas, true);
}

}  // namespace tav::pupils
