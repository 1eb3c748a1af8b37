/*
 * Shows the visits of one pupil and the attendees of the visit selected, through a chain of linked
 * tables: moving the pupil table changes the visits, and moving the visits changes the attendees.
 * Table handlers fill in the keys and remove dependent rows, so the grids and navigators need no
 * such logic themselves. Printing copies the pupil and the visits into two temporary tables of the
 * workstation and then launches the template. Edits still open in the visits grid must be stored
 * before that copy, since it reads the table and not the cells.
 */
#include "pupils/oficina/TVisitasForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/oficina/Visitas.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using ui::NavButton;

TVisitasForm::TVisitasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : VisitasAlumnoBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasForm"));
  setWindowTitle(QStringLiteral("Visitas/Entrevistas Padres"));
  wwVisitasTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("VISITAS"), QStringLiteral("EXPED"));
  wwAsistentesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                           QStringLiteral("ASISTENT"), QStringLiteral("NUM_VISITA"));
  // First link of the chain, on the pupil's EXPED; the next call adds the second, on NUM_VISITA.
  // Each detail table is opened on the index of its linking field, so index and link have to be
  // changed together.
  wwVisitasTable->setMaster(wwAlumnosTable, {QStringLiteral("EXPED")}, {QStringLiteral("EXPED")});
  wwAsistentesTable->setMaster(wwVisitasTable, {QStringLiteral("NUM_VISITA")},
                               {QStringLiteral("NUM_VISITA")});
  wwVisitasTable->field(QStringLiteral("DIA"))->setRequired(true);
  // Exped() is called when the handler runs, not here, so a visit is completed with the pupil
  // shown at that moment.
  visitas::NumerarAlPostear(*wwVisitasTable, [this](TableDataset& ds) {
    visitas::CompletarVisita(ds, Exped(), visitas::kSinHoraVisitas);
  });
  // The attendees go first, while the visit's row can still supply its number; deleted afterwards,
  // they would be left without a visit. The refresh makes the attendee grid drop the rows, which
  // were removed outside its own dataset.
  wwVisitasTable->beforeDelete = [this](TableDataset& ds) {
    visitas::BorrarAsistentes(Principal.Bases, ds.field(QStringLiteral("NUM_VISITA"))->asInteger());
    wwAsistentesTable->refresh();
  };
  // Both keys are rewritten on each post from the pupil shown and the current visit, so an
  // attendee row cannot be stored here under another visit. The visits table must therefore stand
  // on the right row when an attendee is posted.
  wwAsistentesTable->beforePost = [this](TableDataset& ds) {
    ds.field(QStringLiteral("EXPED"))->setValue(Exped());
    ds.field(QStringLiteral("NUM_VISITA"))
        ->setValue(wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->value());
  };

  wwDBGridVisitas = new ui::DbGrid(this);
  wwDBGridVisitas->setObjectName(QStringLiteral("wwDBGridVisitas"));
  wwDBGridVisitas->setDataset(wwVisitasTable);
  wwDBGridVisitas->setColumns(
      {{.field = QStringLiteral("DIA"), .title = QStringLiteral("Día"), .width = 11},
       {.field = QStringLiteral("NUM_VISITA"), .title = QStringLiteral("Nº Vis."), .width = 6,
        .readOnly = true},
       {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .width = 6,
        .mask = QStringLiteral("[{#, }#:##]")},
       {.field = QStringLiteral("ID_DESPACHO"), .title = QStringLiteral("Desp."), .width = 5},
       {.field = QStringLiteral("SOLICITANTE"), .title = QStringLiteral("Solicitante"),
        .width = 11, .editor = GridColumn::Editor::PickList, .pickList = [] {
          QList<QPair<QString, QString>> l;
          // Solicitantes yields code then text, while the pick list wants the text shown first and
          // the stored code second, hence the swap. The relations of the attendee grid are built
          // the same way.
          for (const auto& [codigo, texto] : visitas::Solicitantes()) l << qMakePair(texto, codigo);
          return l;
        }()},
       {.field = QStringLiteral("RESULTADO"), .title = QStringLiteral("Contenido / Resultado"),
        .width = 40, .editor = GridColumn::Editor::Memo}});
  DBNavigator2 = new ui::DbNavigator(this);
  DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
  // There is no insert button, as this form does not create visits. The attendees' navigator also
  // lacks post and cancel, since both columns of that grid are read-only.
  DBNavigator2->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                           NavButton::Delete | NavButton::Post | NavButton::Cancel |
                           NavButton::Refresh);
  DBNavigator2->setDataset(wwVisitasTable);

  wwDBGridAsistentes = new ui::DbGrid(this);
  wwDBGridAsistentes->setObjectName(QStringLiteral("wwDBGridAsistentes"));
  wwDBGridAsistentes->setDataset(wwAsistentesTable);
  QList<QPair<QString, QString>> relaciones;
  for (const auto& [codigo, texto] : visitas::Solicitantes()) relaciones << qMakePair(texto, codigo);
  wwDBGridAsistentes->setColumns(
      {{.field = QStringLiteral("NOMBRE"), .title = QStringLiteral("Nombre"), .width = 36,
        .readOnly = true},
       {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Relación"), .width = 11,
        .readOnly = true, .editor = GridColumn::Editor::PickList, .pickList = relaciones}});
  DBNavigator3 = new ui::DbNavigator(this);
  DBNavigator3->setObjectName(QStringLiteral("DBNavigator3"));
  DBNavigator3->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                           NavButton::Delete);
  DBNavigator3->setDataset(wwAsistentesTable);

  BotonGuardar = new QPushButton(QStringLiteral("Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonGuardar->setToolTip(QStringLiteral("Almacenar los cambios introducidos"));
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  auto* ayuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  ayuda->setObjectName(QStringLiteral("BotonAyuda"));
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TVisitasForm::BotonGuardarClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);

  auto* visitasCaja = new QVBoxLayout;
  visitasCaja->addWidget(new QLabel(QStringLiteral("Visitas / Entrevistas"), this));
  visitasCaja->addWidget(DBNavigator2, 0, Qt::AlignLeft);
  visitasCaja->addWidget(wwDBGridVisitas, 1);
  auto* asistentesCaja = new QVBoxLayout;
  asistentesCaja->addWidget(new QLabel(QStringLiteral("Asistentes"), this));
  asistentesCaja->addWidget(DBNavigator3, 0, Qt::AlignLeft);
  asistentesCaja->addWidget(wwDBGridAsistentes, 1);
  auto* centro = new QHBoxLayout;
  centro->addLayout(visitasCaja, 3);
  centro->addLayout(asistentesCaja, 2);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCerrar2);
  pie->addWidget(ayuda);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  // The base class builds the bar and hands it to this function, which adds the print button;
  // BotonImprimir has no value until it has run.
  layout->addWidget(CrearBarraAlumno([this](QWidget* barra, QHBoxLayout* fila) {
    BotonImprimir = ui::speedButton(
        barra, QStyle::SP_FileIcon,
        QStringLiteral("Imprimir la relación de visitas relacionadas con el alumno seleccionado"),
        QStringLiteral("BotonImprimir"));
    ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                       &TVisitasForm::BotonImprimirClick);
    fila->addWidget(BotonImprimir);
  }));
  layout->addWidget(CrearPanelAlumno({}));
  layout->addLayout(centro, 1);
  layout->addLayout(pie);
  resize(1000, 640);
}

TVisitasForm::~TVisitasForm() = default;

// When there is no pupil to stand on, it returns without filling the panel.
void TVisitasForm::FormActivate() {
  if (!PosicionarEntregado()) return;
  MostrarAlumno();
}

// commitEdit first moves the text of an open cell into the row; if that is refused, nothing is
// stored. The visit is posted before the attendee because the attendee's handler copies the
// visit's number.
void TVisitasForm::BotonGuardarClick() {
  if (!wwDBGridVisitas->commitEdit()) return;
  for (TableDataset* t : {wwVisitasTable, wwAsistentesTable})
    if (t->isEditing()) t->post();
}

// Writes the single row that describes the pupil for the printed list. The name is cut to 50
// characters and the class data are copied as text from the pupil's current row.
void TVisitasForm::CrearTabla0() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViA0"));
  auto t = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempViA0"), {},
                           data::Access::Writable);
  t->append();
  t->field(QStringLiteral("NOMBRE"))->setValue(NombreAlumno().left(50));
  for (const char* campo : {"TURNO", "NIVEL", "CURSO", "GRUPO", "EXPED"})
    t->field(QLatin1String(campo))->setValue(data::text(*wwAlumnosTable, campo));
  t->post();
}

// Writes one row for each visit of the current pupil; the master link already limits the loop to
// those. Codes are turned into printable text here, so the template does not have to look them up.
void TVisitasForm::CrearTabla1() {
  visitas::CrearTabla(Principal.Bases, QStringLiteral("TempViA1"));
  auto t = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempViA1"),
                           QStringLiteral("DIA"), data::Access::Writable);
  // The loop moves the same table that the grid shows. The position is kept so that the user ends
  // on the visit he was on, with its attendees beside it; 0 means there is no position to return
  // to.
  const std::uint32_t aqui = wwVisitasTable->bookmark();
  wwVisitasTable->forEachRow([&] {
    const TableDataset& v = *wwVisitasTable;
    const int numero = v.field(QStringLiteral("NUM_VISITA"))->asInteger();
    t->append();
    t->field(QStringLiteral("NUM_VISITA"))->setValue(numero);
    t->field(QStringLiteral("DIA"))->setValue(v.field(QStringLiteral("DIA"))->value());
    t->field(QStringLiteral("HORA"))->setValue(data::text(v, "HORA"));
    t->field(QStringLiteral("ID_DESPACHO"))
        ->setValue(QString::number(v.field(QStringLiteral("ID_DESPACHO"))->asInteger()));
    t->field(QStringLiteral("SOLICITANTE"))
        ->setValue(
            visitas::TextoSolicitante(data::text(v, "SOLICITANTE"), visitas::Impreso::Alumno));
    // Names are fetched by visit number, independently of the attendee grid. Three names of 40, 40
    // and 30 characters with two separators of 2 make 114, of which the first 100 are kept.
    t->field(QStringLiteral("ASISTENTES"))
        ->setValue(visitas::NombresAsistentes(Principal.Bases, numero)
                       .join(QStringLiteral("; "))
                       .left(100));
    t->field(QStringLiteral("RESULTADO"))->setValue(v.field(QStringLiteral("RESULTADO"))->value());
    t->post();
    return true;
  });
  if (aqui) wwVisitasTable->gotoBookmark(aqui);
}

// Stores the open visit first, so that the paper shows what is on the screen, and stops if the
// cell is refused. Both temporary tables must be filled before the template is launched. The
// hourglass lasts until the method returns.
void TVisitasForm::BotonImprimirClick() {
  if (!wwDBGridVisitas->commitEdit()) return;
  if (wwVisitasTable->isEditing()) wwVisitasTable->post();
  ui::HourglassCursor reloj;
  CrearTabla0();
  CrearTabla1();
  Principal.Servicios().LanzarInforme(kPlantillaVisitasAlumno);
}

}  // namespace tav::pupils
