/*
 * Runs a dialog in which the pupils' table is the master and DISCIPLI and ALUMASG follow it by
 * EXPED, so moving to another pupil changes the incidents and subjects that the bound controls
 * show. Successful searches and moves end in AlumnoMostrado, which rebuilds what depends on the
 * pupil: the subject list, name, photo, summary and buttons. Posting or deleting an incident
 * recounts the summary through the dataset's own handlers, so the buttons that store need not do
 * it. Printing goes through a work table, TempDis, filled just before the report is launched. The
 * disciplinary-files form receives its pupil and file number through the shared context, which is
 * cleared once it closes.
 */
#include "absences/TDisciplinaForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "absences/TMotivosFaltasForm.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using data::TableDataset;
using ui::NavButton;

namespace {

using tav::core::u;

QLabel* etiqueta(const QString& texto, QWidget* padre) { return new QLabel(texto, padre); }

}  // namespace

// The tables are opened and linked before any widget is made, because ConstruirIncidencias binds
// its controls to them. The panels are hidden last, and stay so until AlumnoMostrado has a pupil
// to show.
TDisciplinaForm::TDisciplinaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : FormularioPorAlumno(principal, parent, QStringLiteral("EXPED")) {
  setObjectName(QStringLiteral("DisciplinaForm"));
  setWindowTitle(QStringLiteral("Disciplina de alumnos"));
  wwAlumnosTable->setObjectName(QStringLiteral("wwAlumnosTable"));
  // The last argument opens the table read only: DISCIPLI alone is written here, while ALUMASG and
  // ASIGNOM only feed the subject list and the subject names.
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    auto* ds = TableDataset::openOn(&Principal.Bases, this, base, QLatin1String(tabla),
                                    QLatin1String(tag), {.readOnly = lectura});
    return ds;
  };
  wwDisciplinaTable = abre(data::kTavDatos, "DISCIPLI", "EXPED", false);
  wwDisciplinaTable->setObjectName(QStringLiteral("wwDisciplinaTable"));
  wwAlumAsigTable = abre(data::kTavDatos, "ALUMASG", "EXPED", true);
  wwAsigNomTable = abre(data::kTavDatos, "ASIGNOM", "COD", true);
  const QStringList porExped{QStringLiteral("EXPED")};
  // With this link the dataset holds only the incidents of the pupil on show. The rest of the
  // class relies on it: isEmpty() means "this pupil has no incidents", and the summary counts his
  // alone.
  wwDisciplinaTable->setMaster(wwAlumnosTable, porExped, porExped);
  wwAlumAsigTable->setMaster(wwAlumnosTable, porExped, porExped);

  // Because the day is required, an incident whose FECHA is null cannot be a stored one;
  // BitBtn1Click uses that to tell that there is no incident to write on.
  wwDisciplinaTable->field(QStringLiteral("FECHA"))->setRequired(true);
  wwDisciplinaTable->field(QStringLiteral("FECHA"))->setDisplayLabel(QStringLiteral("Día"));
  // Hour and minutes with the colon stored: "9:05" or "10:20".
  wwDisciplinaTable->field(QStringLiteral("HORA"))->setEditMask(QStringLiteral("[#]#:##"));
  wwDisciplinaTable->field(QStringLiteral("COMENTARIO"))
      ->setDisplayLabel(QStringLiteral("Detalles..."));
  // Gives a new incident everything it needs to be posted as it stands: the three marks start as
  // false rather than null, and the required day is today. BotonGuardarClick depends on this when
  // it appends and posts in one go.
  wwDisciplinaTable->onNewRecord = [](TableDataset& ds) {
    for (const char* marca : {"EXPEDIENTE", "COMISION_D", "CONSEJO_E"})
      ds.field(QString::fromLatin1(marca))->setValue(false);
    ds.field(QStringLiteral("FECHA"))->setValue(QDate::currentDate());
  };
  wwDisciplinaTable->afterPost = [this](TableDataset&) {
    RecontarResumen();
    ActivarIniciarExpediente();
  };
  // A deletion changes the counts too, and deleting the last incident must disable the button that
  // starts a file from it.
  wwDisciplinaTable->afterDelete = wwDisciplinaTable->afterPost;

  // The form's own MostrarDialogo is looked up at each call, not copied here, so a replacement
  // assigned after construction also serves the navigator's searches.
  Navegador().MostrarDialogo = [this](QDialog& d) {
    return MostrarDialogo ? MostrarDialogo(d) : d.exec();
  };

  auto* cuerpo = new QVBoxLayout(this);
  // The pupils' bar gets the moving buttons only; inserting, deleting and posting belong to
  // DBNavigator2, which works on the incidents.
  cuerpo->addWidget(CrearBarraAlumno(
      {.nombreAleatoria = QStringLiteral("BotonBuscarAlumno"),
       .botones = int(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last)}));
  DBNavigator1 = wwDBNavigator1;
  cuerpo->addWidget(CrearPanelAlumno(PanelAlumnoDisciplina()));
  ConstruirIncidencias();
  cuerpo->addWidget(PanelIncidencias, 1);
  // The hidden state of PanelAlumno doubles as the sign that no pupil has been shown yet:
  // AlumnoMovido ignores moves while it lasts.
  ui::showControls({PanelAlumno, PanelIncidencias, DBNavigator1}, false);
  BotonIniciarExpediente->setEnabled(false);
  resize(900, 640);
}

// Builds the incident panel: list, navigator and summary on the left, the fields of the current
// incident on the right. It must run after the datasets are open, and it creates the labels and
// the button that the afterPost handler updates, so no incident may be posted before it has
// finished.
void TDisciplinaForm::ConstruirIncidencias() {
  PanelIncidencias = new QWidget(this);
  PanelIncidencias->setObjectName(QStringLiteral("PanelIncidencias"));
  auto* fila = new QHBoxLayout(PanelIncidencias);

  // The list of incidents by day and hour.
  auto* izquierda = new QVBoxLayout;
  auto* nota = etiqueta(QStringLiteral("Seleccione la fecha de la incidencia que desee editar"),
                        PanelIncidencias);
  nota->setWordWrap(true);
  izquierda->addWidget(nota);
  wwDBGrid1 = new ui::DbGrid(PanelIncidencias);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(wwDisciplinaTable);
  wwDBGrid1->setColumns(
      {{.field = QStringLiteral("FECHA"), .title = u("Día"), .width = 11},
       {.field = QStringLiteral("HORA"), .title = QStringLiteral("Hora"), .width = 6}});
  wwDBGrid1->setFixedWidth(210);
  izquierda->addWidget(wwDBGrid1, 1);
  DBNavigator2 = new ui::DbNavigator(PanelIncidencias);
  DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
  DBNavigator2->setButtons(NavButton::Insert | NavButton::Delete | NavButton::Post |
                           NavButton::Cancel);
  DBNavigator2->setDataset(wwDisciplinaTable);
  izquierda->addWidget(DBNavigator2);
  auto* resumen = new QGroupBox(QStringLiteral("Resumen"), PanelIncidencias);
  auto* lineas = new QGridLayout(resumen);
  int n = 0;
  // Each pair carries a caption and the address of the member that will hold its label, so the
  // loop both creates the label and fills the member. The row number advances only after the
  // second cell: caption and count share row 0, then 1, then 2. The members have no value until
  // the loop has run, which is why the object names are set after it.
  for (auto [texto, valor] :
       {std::pair{"Faltas Leves .....", &LevesLabel}, std::pair{"Faltas Graves....", &GravesLabel},
        std::pair{"Expedientes.......", &ExpedientesLabel}}) {
    lineas->addWidget(etiqueta(u(texto), resumen), n, 0);
    *valor = etiqueta(QStringLiteral("0"), resumen);
    (*valor)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineas->addWidget(*valor, n++, 1);
  }
  LevesLabel->setObjectName(QStringLiteral("LevesLabel"));
  GravesLabel->setObjectName(QStringLiteral("GravesLabel"));
  ExpedientesLabel->setObjectName(QStringLiteral("ExpedientesLabel"));
  izquierda->addWidget(resumen);
  fila->addLayout(izquierda);

  // The incident.
  auto* derecha = new QGridLayout;
  FechaEdit = new ui::DbDateEdit(PanelIncidencias);
  FechaEdit->setObjectName(QStringLiteral("FechaEdit"));
  FechaEdit->setField(wwDisciplinaTable, QStringLiteral("FECHA"));
  HoraEdit = new ui::DbEdit(PanelIncidencias);
  HoraEdit->setObjectName(QStringLiteral("HoraEdit"));
  HoraEdit->setField(wwDisciplinaTable, QStringLiteral("HORA"));
  HoraEdit->setFixedWidth(70);
  auto* cuando = new QHBoxLayout;
  cuando->addWidget(etiqueta(u("Día"), PanelIncidencias));
  cuando->addWidget(FechaEdit);
  cuando->addWidget(etiqueta(QStringLiteral("Hora"), PanelIncidencias));
  cuando->addWidget(HoraEdit);
  cuando->addStretch();
  derecha->addLayout(cuando, 0, 0, 1, 2);

  wwDBProfesComboBox = new ui::DbComboBox(PanelIncidencias);
  wwDBProfesComboBox->setObjectName(QStringLiteral("wwDBProfesComboBox"));
  wwDBProfesComboBox->setField(wwDisciplinaTable, QStringLiteral("PROFESOR"));
  // The teachers are loaded once, as they do not depend on the pupil. The subject combo further
  // down gets no items here, since CrearListaAsignaturas fills it for each pupil shown.
  wwDBProfesComboBox->setItems(ListaProfesores(Principal.Bases));
  wwDBProfesComboBox->setAllowClear(true);
  derecha->addWidget(etiqueta(QStringLiteral("Profesor/a"), PanelIncidencias), 1, 0);
  derecha->addWidget(wwDBProfesComboBox, 1, 1);
  wwDBAsigComboBox = new ui::DbComboBox(PanelIncidencias);
  wwDBAsigComboBox->setObjectName(QStringLiteral("wwDBAsigComboBox"));
  wwDBAsigComboBox->setField(wwDisciplinaTable, QStringLiteral("ASIGNATUR"));
  wwDBAsigComboBox->setAllowClear(true);
  derecha->addWidget(etiqueta(QStringLiteral("Asignatura"), PanelIncidencias), 2, 0);
  derecha->addWidget(wwDBAsigComboBox, 2, 1);

  DescripcionMemo = new ui::DbMemo(PanelIncidencias);
  DescripcionMemo->setObjectName(QStringLiteral("DescripcionMemo"));
  DescripcionMemo->setField(wwDisciplinaTable, QStringLiteral("DESCRIPCIO"));
  SancionMemo = new ui::DbMemo(PanelIncidencias);
  SancionMemo->setObjectName(QStringLiteral("SancionMemo"));
  SancionMemo->setField(wwDisciplinaTable, QStringLiteral("SANCION"));
  auto* descripcion = new QHBoxLayout;
  descripcion->addWidget(etiqueta(u("Descripción de la incidencia"), PanelIncidencias));
  descripcion->addStretch();
  BitBtn1 = new QPushButton(u("Descripción"), PanelIncidencias);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  // This button changes stored data, since its handler posts the chosen description at once, so it
  // is marked as a writing control.
  ui::setWritesData(BitBtn1);
  descripcion->addWidget(BitBtn1);
  derecha->addLayout(descripcion, 3, 0, 1, 2);
  derecha->addWidget(DescripcionMemo, 4, 0, 1, 2);
  derecha->addWidget(etiqueta(u("Medidas adoptadas o sanción propuesta"), PanelIncidencias), 5, 0,
                     1, 2);
  derecha->addWidget(SancionMemo, 6, 0, 1, 2);

  wwDBComboBox1 = new ui::DbComboBox(PanelIncidencias);
  wwDBComboBox1->setObjectName(QStringLiteral("wwDBComboBox1"));
  wwDBComboBox1->setField(wwDisciplinaTable, QStringLiteral("GRAVEDAD"));
  ui::ChoiceList gravedades;
  // Each choice pairs the text for the list with the code kept in GRAVEDAD; LlenarTempDis later
  // turns that code into the wording for print.
  for (const Gravedad& g : Gravedades()) gravedades.append({g.lista, g.codigo});
  wwDBComboBox1->setItems(gravedades);
  derecha->addWidget(etiqueta(u("Consideración"), PanelIncidencias), 7, 0);
  derecha->addWidget(wwDBComboBox1, 7, 1);

  auto* documentos = new QGroupBox(QStringLiteral("Documentos"), PanelIncidencias);
  auto* docs = new QGridLayout(documentos);
  int columna = 0;
  // The field name gives both the binding and the object name, so COMISION_D yields
  // "COMISION_DCheckBox". The boxes take columns 0, 1 and 2 of the first row.
  for (const auto& [campo, titulo] :
       {std::pair{"COMISION_D", " C. de Convivencia"}, std::pair{"CONSEJO_E", " Consejo Escolar"},
        std::pair{"EXPEDIENTE", " E. Disciplinario"}}) {
    auto* marca = new ui::DbCheckBox(u(titulo), documentos);
    marca->setObjectName(QString::fromLatin1(campo) + QStringLiteral("CheckBox"));
    marca->setField(wwDisciplinaTable, QString::fromLatin1(campo));
    docs->addWidget(marca, 0, columna++);
  }
  ComboBoxImpresion = new QComboBox(documentos);
  ComboBoxImpresion->setObjectName(QStringLiteral("ComboBoxImpresion"));
  // The position in this list is the document's identity: BotonImprimirClick passes it to
  // PlantillaDisciplina and compares it with kPrimerDocumentoDeTodas. Sorting or filtering the
  // combo would print the wrong document.
  ComboBoxImpresion->addItems(DocumentosDisciplina(Principal.PathDatos));
  // No document is chosen beforehand, so the index can be -1 when printing is asked for, and
  // BotonImprimirClick has to test for it.
  ComboBoxImpresion->setCurrentIndex(-1);
  BotonImprimir = new QPushButton(QStringLiteral("  &Imprimir"), documentos);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  docs->addWidget(ComboBoxImpresion, 1, 0, 1, 2);
  docs->addWidget(BotonImprimir, 1, 2);
  derecha->addWidget(documentos, 8, 0, 1, 2);

  auto* botones = new QHBoxLayout;
  BotonTotales = new QPushButton(QStringLiteral("&detalles"), PanelIncidencias);
  BotonTotales->setObjectName(QStringLiteral("BotonTotales"));
  BotonExpediente =
      new QPushButton(QStringLiteral(" &Expedientes Disciplinarios "), PanelIncidencias);
  BotonExpediente->setObjectName(QStringLiteral("BotonExpediente"));
  BotonIniciarExpediente = new QPushButton(QStringLiteral("I&niciar Exp."), PanelIncidencias);
  BotonIniciarExpediente->setObjectName(QStringLiteral("BotonIniciarExpediente"));
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), PanelIncidencias);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonGuardar->setDefault(true);
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), PanelIncidencias);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  for (QPushButton* b :
       {BotonTotales, BotonExpediente, BotonIniciarExpediente, BotonGuardar, BotonCerrar2})
    botones->addWidget(b);
  derecha->addLayout(botones, 9, 0, 1, 2);
  derecha->setColumnStretch(1, 1);
  fila->addLayout(derecha, 1);

  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TDisciplinaForm::BotonGuardarClick);
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TDisciplinaForm::BitBtn1Click);
  ui::connectGuarded(BotonTotales, &QPushButton::clicked, this,
                     &TDisciplinaForm::BotonTotalesClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TDisciplinaForm::BotonImprimirClick);
  ui::connectGuarded(BotonIniciarExpediente, &QPushButton::clicked, this,
                     &TDisciplinaForm::BotonIniciarExpedienteClick);
  ui::connectGuarded(BotonExpediente, &QPushButton::clicked, this,
                     &TDisciplinaForm::BotonExpedienteClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
}

// Takes ownership of the dialog, which must have been created with new and must not be used after
// the call. A caller that needs something from it has to read it before it is deleted, as
// BitBtn1Click does with its own version of these two paths.
int TDisciplinaForm::Mostrar(QDialog* dialogo) {
  if (!MostrarDialogo) return ui::execAndDelete(dialogo);
  std::unique_ptr<QDialog> propio(dialogo);
  return MostrarDialogo(*dialogo);
}

void TDisciplinaForm::FormActivate() {
  RecontarResumen();
  // Coming back from a print must not search again: without this test the activation would move
  // away from the pupil and the incident being worked on. The summary and the button are refreshed
  // either way.
  if (!Imprimiendo) {
    if (!Principal.ExpedActual.trimmed().isEmpty())
      BotonBuscarClick();
    else if (BuscarPorNombreAlAbrir())
      AlumnoMostrado();
    wwDBGrid1->setFocus();
  }
  // Comes after the search, because choosing a pupil changes the set of incidents and with it
  // which one is the last.
  wwDisciplinaTable->last();
  ActivarIniciarExpediente();
}

void TDisciplinaForm::BotonBuscarClick() {
  if (!Principal.ExpedActual.trimmed().isEmpty() || PorEntrega) {
    // A pupil handed over: the form stays on him for the rest of its life.
    PorEntrega = true;
    FijarAlumno();
    // findKey looks in the active tag, so the tag by number is needed for the search. Once the
    // pupil is found, TNCGAAN is put back so that the navigator moves in that order again.
    wwAlumnosTable->setTagName(QStringLiteral("EXPED"));
    if (!wwAlumnosTable->findKey(Principal.ExpedActual.trimmed())) {
      ui::showMessage(this, QStringLiteral("Alumno No encontrado"));
      return;
    }
    wwAlumnosTable->setTagName(QStringLiteral("TNCGAAN"));
  } else if (!Navegador().BusquedaAleatoria()) {
    // No pupil was chosen, so the one on show and his incident are left untouched.
    return;
  }
  AlumnoMostrado();
}

// The refresh does not depend on how the search ended: the tag is set to TNCGAAN and the current
// pupil is shown again in any case.
void TDisciplinaForm::BotonBusquedaSecuencialClick() {
  Navegador().BusquedaSecuencial();
  wwAlumnosTable->setTagName(QStringLiteral("TNCGAAN"));
  AlumnoMostrado();
}

// Cancelled, the pupil shown stays.
void TDisciplinaForm::BotonBuscarPorNombreClick() {
  if (Navegador().BuscarPorNombre()) AlumnoMostrado();
}

// The pupil navigator's moves; before a pupil is shown (the hand-over still to be read) the
// pupils' own settling down is not a move.
void TDisciplinaForm::AlumnoMovido() {
  // isHidden() tells whether the panel itself was hidden, whereas isVisible() would also be false
  // while the form is not yet on the screen, and moves made then would be lost.
  if (!PanelAlumno->isHidden()) AlumnoMostrado();
}

// What every search and every move of the pupils ends with.
void TDisciplinaForm::AlumnoMostrado() {
  // With no pupils there is nothing to show, and the panels keep the state they had.
  if (wwAlumnosTable->isEmpty()) return;
  // The pupils' table must already stand on the new pupil here, since the subject list, the
  // number, the name and the summary are all read from it or from the tables linked to it.
  CrearListaAsignaturas();
  Principal.ExpedActual = Alumno("EXPED");
  MostrarSinAlumno(false);
  NombreLabel->setText(NombreAlumno());
  AjustarFoto();
  ui::showControls({PanelAlumno, PanelIncidencias}, true);
  DBNavigator1->setVisible(true);
  RecontarResumen();
  ActivarIniciarExpediente();
}

void TDisciplinaForm::CrearListaAsignaturas() {
  ui::ChoiceList lista;
  wwAlumAsigTable->forEachRow([&] {
    const QString asig = wwAlumAsigTable->field(QStringLiteral("ASIG"))->asString().trimmed();
    // Returning true goes on to the next row; a blank code is passed over, not taken as the end.
    if (asig.isEmpty()) return true;
    const QVariant nombre =
        wwAsigNomTable->lookup(QStringLiteral("COD"), asig, QStringLiteral("ASIGNATURA"));
    lista.append({(nombre.isNull() ? QStringLiteral("???") : nombre.toString().trimmed()) +
                      QLatin1Char('\t') + asig,
                  asig});
    return true;
  });
  wwDBAsigComboBox->setItems(lista);
}

// Counts again from the table instead of adjusting the previous figures, so it is right after an
// insertion, an edit, a deletion or a change of pupil. The result is kept in Resumen_, which
// Resumen() hands out, and the labels are written from it.
void TDisciplinaForm::RecontarResumen() {
  Resumen_ = ContarResumen(*wwDisciplinaTable);
  LevesLabel->setText(QString::number(Resumen_.Leves));
  GravesLabel->setText(QString::number(Resumen_.Graves));
  ExpedientesLabel->setText(QString::number(Resumen_.Expedientes));
}

void TDisciplinaForm::ActivarIniciarExpediente() {
  BotonIniciarExpediente->setEnabled(!wwDisciplinaTable->isEmpty());
}

// Brings the dataset to an editing state by one of three ways before posting: no incident and no
// edit appends a new one, an incident at rest is put in edit, and an edit already under way is
// simply continued. The post then recounts the summary through afterPost.
void TDisciplinaForm::BotonGuardarClick() {
  // What is still being typed in a control has to reach the record first; if it is refused,
  // nothing is stored.
  if (!ui::commitEdits(wwDisciplinaTable)) return;
  if (wwDisciplinaTable->isEmpty() && !wwDisciplinaTable->isEditing())
    wwDisciplinaTable->append();
  else if (!wwDisciplinaTable->isEditing())
    wwDisciplinaTable->edit();
  // Makes the record count as changed even when the user typed nothing, as with an incident just
  // appended whose values all come from onNewRecord.
  wwDisciplinaTable->markModified();
  wwDisciplinaTable->post();
}

void TDisciplinaForm::BitBtn1Click() {
  // An empty day outside an edit means there is no current incident, so one is started to receive
  // the description. This happens before the catalogue opens: if nothing is chosen there, the new
  // record stays in edit, to be stored or cancelled with DBNavigator2.
  if (wwDisciplinaTable->field(QStringLiteral("FECHA"))->isNull() &&
      !wwDisciplinaTable->isEditing())
    wwDisciplinaTable->append();
  auto* motivos = new TMotivosFaltasForm(Principal, this, TMotivosFaltasForm::Modo::Seleccion);
  // Zero stands for "nothing chosen", so closing the catalogue without a choice leaves a value
  // that the test below rejects.
  motivos->NumeroElegido = 0;
  int elegido = 0;
  if (MostrarDialogo) {
    std::unique_ptr<TMotivosFaltasForm> propio(motivos);
    MostrarDialogo(*motivos);
    elegido = motivos->NumeroElegido;
  } else {
    // The choice is read in the callback, while the catalogue form still exists; after the call it
    // has been deleted.
    ui::execAndDelete(motivos, [&](TMotivosFaltasForm& f) { elegido = f.NumeroElegido; });
  }
  if (elegido < 1) return;
  auto catalogo = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("MOTIVOS"),
                                  QStringLiteral("ID"));
  if (!catalogo->findKey(elegido)) return;
  if (!wwDisciplinaTable->isEditing()) wwDisciplinaTable->edit();
  // The chosen text replaces the whole description, including anything typed before, and is posted
  // immediately without waiting for "Guardar".
  wwDisciplinaTable->field(QStringLiteral("DESCRIPCIO"))
      ->setValue(catalogo->field(QStringLiteral("DESCRIPCIO"))->value());
  wwDisciplinaTable->post();
}

void TDisciplinaForm::BotonTotalesClick() {
  ui::editMemo(this, wwDisciplinaTable->field(QStringLiteral("COMENTARIO")));
}

// Fills TempDis with the rows a document prints: each incident of the pupil when todas is true,
// otherwise the current one. With no incidents no row is copied. Codes are turned into readable
// text on the way, so the teacher, the subject and the gravity arrive as they should be printed.
void TDisciplinaForm::LlenarTempDis(bool todas) {
  CrearTablaTemporal(Principal.Bases);
  TableDataset temp(&Principal.Bases);
  temp.setDatabaseName(data::kTavTerminal);
  temp.setTableName(QStringLiteral("TempDis"));
  temp.open();
  const TableDataset& d = *wwDisciplinaTable;
  // Copies whichever incident DISCIPLI stands on. It takes no row as argument, so the same code
  // serves the current incident and the walk, where forEachRow places the dataset on each row in
  // turn.
  auto copiar = [&] {
    auto valor = [&](const char* campo) { return d.field(QString::fromLatin1(campo))->value(); };
    auto poner = [&](const char* campo, const QVariant& v) {
      temp.field(QString::fromLatin1(campo))->setValue(v);
    };
    temp.append();
    // These values come from the pupils' table, not from the incident, so the document shows the
    // pupil's present group.
    for (const char* campo : {"EXPED", "TURNO", "NIVEL", "CURSO", "GRUPO", "SEXO"})
      poner(campo, Alumno(campo));
    poner("ALUMNO", NombreLabel->text());
    poner("PROFESOR", NombreProfesor(Principal.Bases, valor("PROFESOR").toString()));
    const QString asig = valor("ASIGNATUR").toString().trimmed();
    const QVariant nombre =
        wwAsigNomTable->lookup(QStringLiteral("COD"), asig, QStringLiteral("ASIGNATURA"));
    poner("ASIGNATUR", nombre.isNull() ? asig : nombre.toString().trimmed());
    for (const char* campo : {"FECHA", "HORA", "DESCRIPCIO", "SANCION", "COMISION_D", "CONSEJO_E",
                              "EXPEDIENTE", "COMENTARIO"})
      poner(campo, valor(campo));
    poner("GRAVEDAD", GravedadImpresa(valor("GRAVEDAD").toString()));
    temp.post();
  };
  if (todas) {
    d.forEachRow([&] {
      copiar();
      return true;
    });
  } else if (!d.isEmpty()) {
    copiar();
  }
}

void TDisciplinaForm::BotonImprimirClick() {
  Imprimiendo = true;
  // Settles any edit under way before the copy, so that the document is made from the record as it
  // is stored.
  wwDisciplinaTable->checkBrowseMode();
  const int posicion = ComboBoxImpresion->currentIndex();
  // Documents from kPrimerDocumentoDeTodas onwards cover the pupil's whole list of incidents;
  // those before it deal with the current one only.
  LlenarTempDis(posicion >= kPrimerDocumentoDeTodas);
  if (posicion < 0) {
    ui::showMessage(this, QStringLiteral("Seleccione previamente el documento a imprimir"));
    return;
  }
  // A document over no incident would be an empty page: say so instead.
  if (wwDisciplinaTable->isEmpty()) {
    ui::showMessage(this, u("El alumno/a no tiene incidencias que imprimir"));
    return;
  }
  Principal.Servicios().LanzarInforme(PlantillaDisciplina(posicion));
}

// Gathers the pupil's data from his record and the day, description and sanction from the current
// incident, then passes them to IniciarExpediente with today's date. The key it returns is the
// file the next form opens on, here without the read-only rule.
void TDisciplinaForm::BotonIniciarExpedienteClick() {
  if (wwDisciplinaTable->isEmpty()) return;
  // An incident still in edit is settled first, because the values below are read from the current
  // record.
  wwDisciplinaTable->checkBrowseMode();
  auto valor = [&](const char* campo) {
    return wwDisciplinaTable->field(QString::fromLatin1(campo))->value();
  };
  IncidenteParaExpediente i;
  i.exped = Alumno("EXPED");
  i.alumno = NombreLabel->text();
  i.turno = Alumno("TURNO");
  i.nivel = Alumno("NIVEL");
  i.curso = Alumno("CURSO");
  i.grupo = Alumno("GRUPO");
  i.fecha = valor("FECHA").toDate();
  i.descripcion = valor("DESCRIPCIO").toString();
  i.sancion = valor("SANCION").toString();
  const QString clave = IniciarExpediente(Principal.Bases, i, QDate::currentDate());
  AbrirExpedientes(clave, false);
}

// Opens the files without naming one, and with the access level of this form applied to the one it
// opens.
void TDisciplinaForm::BotonExpedienteClick() { AbrirExpedientes(QString(), true); }

void TDisciplinaForm::AbrirExpedientes(const QString& numero, bool soloLectura) {
  Principal.ExpedActual = Alumno("EXPED");
  Principal.Estado<EntregaExpedientes>() = {true, numero};
  // Clears the hand-over on each way out: no factory, no form, an exception or the normal close.
  // Otherwise a later form would find a pupil and a file number that were not meant for it. It has
  // to live until Mostrar returns, so that the data lasts as long as the dialog is open.
  struct Limpieza {
    common::ContextoPrincipal& p;
    ~Limpieza() {
      p.ExpedActual.clear();
      p.Estado<EntregaExpedientes>() = {};
    }
  } limpieza{Principal};
  // The form is created by its registered name, so this code needs no knowledge of its class. If
  // nothing is registered, or the factory gives no form, the method ends without opening anything.
  const auto fabrica =
      Principal.Formularios.fabrica(QStringLiteral("TExpedientesDisciplinariosForm"));
  if (!fabrica) return;
  QDialog* form = fabrica(Principal, this);
  if (!form) return;
  // The level comes from this form's "Tag" property, and one that was never set reads as 0. It is
  // applied before the form is shown.
  if (soloLectura) common::SoloLectura(property("Tag").toInt(), form);
  Mostrar(form);
}

}  // namespace tav::absences
