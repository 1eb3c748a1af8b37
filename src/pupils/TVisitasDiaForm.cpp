/*
 * Shows the visits of one day, with the details and attendees of the current visit, and writes the
 * tables for that day's printout. A change of date goes through FechaChange, which filters the
 * visits again and then emits scrolled; that signal refills the detail labels and re-reads the
 * attendees. Desde and Hasta both give the date in Fecha, so the range is a single day.
 */
#include "pupils/TVisitasDiaForm.h"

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

// ---- the day ----

TVisitasDiaForm::TVisitasDiaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TVisitasFechasBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasDiaForm"));
  setWindowTitle(QStringLiteral("Visitas en el Dia"));
  Fecha = new ui::DateLineEdit(this);
  Fecha->setObjectName(QStringLiteral("Fecha"));
  Fecha->setDate(QDate::currentDate());
  connect(Fecha, &ui::DateLineEdit::datePicked, this, [this] { FechaChange(); });
  // Covers a date typed by hand. The signal also comes when the edit loses the focus, so
  // FechaChange can run with the date unchanged.
  connect(Fecha, &QLineEdit::editingFinished, this, [this] { FechaChange(); });

  Rejilla->setColumns(
      {{.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .width = 6,
        .readOnly = true},
       {.field = QStringLiteral("ID_DESPACHO"), .title = QStringLiteral("Desp."), .width = 5,
        .readOnly = true}});
  // The current visit's fields.
  auto* datos = new QGridLayout;
  struct Dato {
    const char* campo;
    const char* titulo;
  };
  // SOLICITANTE must stay first, because refrescaDatos translates the value at index 0 from code
  // to text.
  const Dato lista[] = {{"SOLICITANTE", "Solicitante"}, {"EXPED", "Nº Exped."},
                        {"Turno", "Turno"},             {"NIVEL", "Nivel"},
                        {"Curso", "Curso"},             {"Grupo", "Grupo"},
                        {"NomAlumno", "Alumno/a"},      {"NUM_VISITA", "Nº Visita"}};
  int fila = 0;
  QHash<QString, QString> solicitantes;
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda()) solicitantes.insert(codigo, texto);
  QList<QLabel*> valores;
  for (const Dato& d : lista) {
    datos->addWidget(new QLabel(QString::fromUtf8(d.titulo), this), fila, 0);
    auto* v = new QLabel(this);
    v->setObjectName(QStringLiteral("Dato") + QLatin1String(d.campo));
    v->setFrameShape(QFrame::StyledPanel);
    v->setMinimumWidth(200);
    datos->addWidget(v, fila++, 1);
    valores << v;
  }
  // Captures copies of the labels, the field list and the code lookup, because the signals call it
  // after the constructor's locals are gone. An empty visits table blanks the labels.
  auto refrescaDatos = [this, valores, lista, solicitantes] {
    for (int i = 0; i < valores.size(); ++i) {
      QString s;
      if (!wwVisitasTable->isEmpty()) {
        s = wwVisitasTable->field(QLatin1String(lista[i].campo))->asString().trimmed();
        // The lookup uses the trimmed code; a code it does not contain leaves the label empty.
        if (i == 0) s = solicitantes.value(s);
      }
      valores[i]->setText(s);
    }
  };
  wwAsistentesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                           QStringLiteral("ASISTENT"), QStringLiteral("CLAVE_PROF"),
                                           {.readOnly = true});
  // Keeps the attendees whose NUM_VISITA equals that of the current visit: on visit 12, only rows
  // with 12 pass. With no visits, no attendee passes.
  wwAsistentesTable->setFilterCallback([this](TableDataset& ds) {
    return !wwVisitasTable->isEmpty() &&
           ds.field(QStringLiteral("NUM_VISITA"))->asInteger() ==
               wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger();
  });
  connect(wwVisitasTable, &TableDataset::scrolled, this, [this, refrescaDatos] {
    refrescaDatos();
    // The filter depends on the cursor of another table, so the attendees have to be re-read when
    // the current visit changes.
    wwAsistentesTable->refresh();
    wwAsistentesTable->first();
  });
  // A change of data refreshes only the labels; the attendees are re-read on scrolled.
  connect(wwVisitasTable, &TableDataset::dataChanged, this, refrescaDatos);
  RejillaAsistentes = new ui::DbGrid(this);
  RejillaAsistentes->setObjectName(QStringLiteral("RejillaAsistentes"));
  RejillaAsistentes->setDataset(wwAsistentesTable);
  RejillaAsistentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The pairs hold the text first and the code second, the reverse of the solicitantes lookup
  // above.
  QList<QPair<QString, QString>> relaciones;
  for (const auto& [codigo, texto] : visitas::SolicitantesAgenda())
    relaciones << qMakePair(texto, codigo);
  RejillaAsistentes->setColumns(
      {{.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 30,
        .readOnly = true},
       {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Relación"), .width = 11,
        .readOnly = true, .editor = GridColumn::Editor::PickList, .pickList = relaciones}});
  BitBtn1 = boton(this, QStringLiteral("Resultado"), "BitBtn1");
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TVisitasDiaForm::BitBtn1Click);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(new QLabel(QStringLiteral("Fecha"), this));
  arriba->addWidget(Fecha);
  arriba->addStretch();
  auto* derecha = new QVBoxLayout;
  derecha->addLayout(datos);
  derecha->addWidget(new QLabel(QStringLiteral("Asistentes a la reunión"), this));
  derecha->addWidget(RejillaAsistentes, 1);
  derecha->addWidget(BitBtn1, 0, Qt::AlignLeft);
  auto* centro = new QHBoxLayout;
  centro->addWidget(Rejilla, 1);
  centro->addLayout(derecha, 2);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(CrearBarra(QStringLiteral("Imprimir la relación de visitas del día seleccionado")));
  l->addLayout(arriba);
  l->addLayout(centro, 1);
  l->addLayout(pie);
  resize(820, 560);
  // Must come after Fecha is created, since Desde and Hasta read it; at this point it holds
  // today's date.
  Filtrar();
  ui::onActivate(this, [this] { FormActivate(); });
}

QDate TVisitasDiaForm::Desde() const { return Fecha->date(); }
QDate TVisitasDiaForm::Hasta() const { return Fecha->date(); }

// Puts the day back to today, dropping a date chosen before, and calls FechaChange directly
// instead of relying on the signals of the edit.
void TVisitasDiaForm::FormActivate() {
  Fecha->setDate(QDate::currentDate());
  FechaChange();
}

void TVisitasDiaForm::FechaChange() {
  Filtrar();
  // Emitted by hand so that the labels and attendees follow the new filter even if filtering
  // reports no cursor move.
  emit wwVisitasTable->scrolled();
}

void TVisitasDiaForm::BitBtn1Click() {
  // With no visits there is no current row from which to read RESULTADO.
  if (wwVisitasTable->isEmpty()) return;
  MostrarResultado(this, QStringLiteral("Resultado de la Visita"),
                   wwVisitasTable->field(QStringLiteral("RESULTADO"))->asString());
}

// The table has to be created before it can be opened. It gets a single row, which holds the day
// on show.
void TVisitasDiaForm::CrearTabla0() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViD0"));
  Tabla t = abre(Principal, data::kTavTerminal, QStringLiteral("TempViD0"), {}, false);
  t->append();
  t->field(QStringLiteral("FECHA"))->setValue(Fecha->date());
  t->post();
}

// The visits go to a table of their own, apart from the date row in TempViD0.
void TVisitasDiaForm::CrearTabla1() {
  EscribirVisitas(QStringLiteral("TempViD1"), visitas::Impreso::Carta, false);
}

}  // namespace tav::pupils
