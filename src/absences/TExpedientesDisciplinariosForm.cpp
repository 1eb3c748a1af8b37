/*
 * Shows, edits and prints the disciplinary files of one pupil at a time. The files are a detail of
 * the pupils' table joined by EXPED, so whatever moves the pupil changes the files on show. A
 * search button or a hand-over through EntregaExpedientes picks the pupil; MostrarAlumno then
 * fills the head of the form, and PonerCuenta keeps the count that its callers use to show or hide
 * the file panel. Saving works on the current row of wwExpedientesTable, and printing copies that
 * row into a one-row temporary table before the report is launched.
 */
#include "absences/TExpedientesDisciplinariosForm.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "absences/Disciplina.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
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

}  // namespace

// The order of the steps matters: the table is opened and given its rules before any control is
// bound to it, and the controls exist before the last lines hide them.
TExpedientesDisciplinariosForm::TExpedientesDisciplinariosForm(common::ContextoPrincipal& principal,
                                                               QWidget* parent)
    : FormularioPorAlumno(principal, parent, QStringLiteral("EXPED")) {
  setObjectName(QStringLiteral("ExpedientesDisciplinariosForm"));
  setWindowTitle(QStringLiteral("Expedientes Disciplinarios"));
  wwAlumnosTable->setObjectName(QStringLiteral("wwAlumnosTable"));
  wwExpedientesTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                            QStringLiteral("EXPEDIEN"), QStringLiteral("EXPED"));
  wwExpedientesTable->setObjectName(QStringLiteral("wwExpedientesTable"));
  const QStringList porExped{QStringLiteral("EXPED")};
  // With the join in place recordCount() gives the files of the pupil on show, which is what every
  // recount below relies on.
  wwExpedientesTable->setMaster(wwAlumnosTable, porExped, porExped);
  wwExpedientesTable->field(QStringLiteral("DIA_INCIDE"))->setRequired(true);
  wwExpedientesTable->field(QStringLiteral("DIA_INCIDE"))
      ->setDisplayLabel(QStringLiteral("Fecha incidente"));
  wwExpedientesTable->field(QStringLiteral("PROPUESTA"))
      ->setDisplayLabel(u("Propuesta de Resolución"));
  wwExpedientesTable->field(QStringLiteral("RESOL_CE"))
      ->setDisplayLabel(u("Resolución del Consejo Escolar"));
  wwExpedientesTable->field(QStringLiteral("D_INCULPAD"))
      ->setDisplayLabel(u("Declaración del inculpado"));
  NumerarExpedientes(*wwExpedientesTable, Principal.Bases);
  // Inserting from the navigator and appending in BotonGuardarClick both pass here. The new row is
  // counted before it is stored, and the panel, hidden for a pupil without files, appears so that
  // the row can be filled in.
  wwExpedientesTable->afterInsert = [this](TableDataset&) {
    PonerCuenta(Cuenta_ + 1);
    Draw3D3->setVisible(true);
  };
  wwExpedientesTable->afterDelete = [this](TableDataset&) { PonerCuenta(Cuenta_ - 1); };
  // A cancelled insert has already been added to the count while a cancelled edit has not, so the
  // table is asked again instead of subtracting one.
  wwExpedientesTable->afterCancel = [this](TableDataset&) {
    PonerCuenta(wwExpedientesTable->recordCount());
  };

  // The form's own MostrarDialogo is looked up when a dialog is shown, not now, so a function
  // assigned after construction still takes effect.
  Navegador().MostrarDialogo = [this](QDialog& d) {
    return MostrarDialogo ? MostrarDialogo(d) : d.exec();
  };

  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addWidget(CrearBarraAlumno(
      {.nombreAleatoria = QStringLiteral("BotonBuscarAlumno"),
       .ordenes = false,
       .extra = [this](QWidget* barra, QHBoxLayout* fila) {
         // DBNavigator1 is created inside this callback, so it is unset until CrearBarraAlumno has
         // run it; the showControls call at the end depends on that.
         DBNavigator1 = new ui::DbNavigator(barra);
         DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
         DBNavigator1->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                                  NavButton::Last | NavButton::Insert | NavButton::Delete |
                                  NavButton::Post | NavButton::Cancel);
         DBNavigator1->setDataset(wwExpedientesTable);
         fila->addWidget(DBNavigator1);
       }}));
  cuerpo->addWidget(CrearPanelAlumno(PanelAlumnoDisciplina()));
  Label6 = new QLabel(PanelAlumno);
  Label6->setObjectName(QStringLiteral("Label6"));
  LineaPanel(Label6);
  ConstruirExpediente();
  cuerpo->addWidget(Draw3D3, 1);
  // Nothing about a pupil is visible until MostrarAlumno shows the panel and the navigator;
  // Draw3D3 waits until there is a file or one is inserted.
  ui::showControls({PanelAlumno, Draw3D3, DBNavigator1}, false);
  resize(860, 600);
}

// The flag lives in the shared context and outlasts the form. Left set, it would send the next
// opening from the main window into the hand-over branch of FormActivate, without the name search.
TExpedientesDisciplinariosForm::~TExpedientesDisciplinariosForm() {
  Principal.Estado<EntregaExpedientes>().DesdeDisciplina = false;
}

// Builds Draw3D3, the panel of one file, as a two-column grid whose rows are handed out in order.
// Its fields are bound to wwExpedientesTable, so they follow the current row without further code.
void TExpedientesDisciplinariosForm::ConstruirExpediente() {
  Draw3D3 = new QWidget(this);
  Draw3D3->setObjectName(QStringLiteral("Draw3D3"));
  auto* rejilla = new QGridLayout(Draw3D3);
  TableDataset* e = wwExpedientesTable;

  auto* datos = new QHBoxLayout;
  auto* edad = new ui::DbEdit(Draw3D3);
  edad->setObjectName(QStringLiteral("EdadEdit"));
  edad->setField(e, QStringLiteral("EDAD"));
  edad->setReadOnly(true);
  edad->setFixedWidth(40);
  datos->addWidget(new QLabel(QStringLiteral("edad"), Draw3D3));
  datos->addWidget(edad);
  for (const auto& [campo, titulo] :
       {std::pair{"DIA_INCIDE", "Fecha incidente"}, std::pair{"FECHA_INI", "Inicio Expediente"},
        std::pair{"FECHA_FIN", "Fin Expediente"}}) {
    auto* fecha = new ui::DbDateEdit(Draw3D3);
    fecha->setObjectName(QString::fromLatin1(campo) + QStringLiteral("Edit"));
    fecha->setField(e, QString::fromLatin1(campo));
    datos->addWidget(new QLabel(u(titulo), Draw3D3));
    datos->addWidget(fecha);
  }
  datos->addStretch();
  rejilla->addLayout(datos, 0, 0, 1, 2);

  wwDBProfesComboBox = new ui::DbComboBox(Draw3D3);
  wwDBProfesComboBox->setObjectName(QStringLiteral("wwDBProfesComboBox"));
  wwDBProfesComboBox->setField(e, QStringLiteral("INSTRUCTOR"));
  wwDBProfesComboBox->setItems(ListaProfesores(Principal.Bases));
  wwDBProfesComboBox->setAllowClear(true);
  rejilla->addWidget(new QLabel(QStringLiteral("Instructor/a"), Draw3D3), 1, 0);
  rejilla->addWidget(wwDBProfesComboBox, 1, 1);

  // Each memo takes two rows, its label and its box: 2 and 3 for the first, 4 and 5 for the
  // second. That leaves row 6 for the documents and row 7 for the buttons.
  int fila = 2;
  for (const auto& [campo, titulo] :
       {std::pair{"DESCRIPCIO", "Descripción"}, std::pair{"MED_PROV", "Medidas provisionales"}}) {
    auto* memo = new ui::DbMemo(Draw3D3);
    memo->setObjectName(QString::fromLatin1(campo) + QStringLiteral("Memo"));
    memo->setField(e, QString::fromLatin1(campo));
    rejilla->addWidget(new QLabel(u(titulo), Draw3D3), fila++, 0, 1, 2);
    rejilla->addWidget(memo, fila++, 0, 1, 2);
  }

  auto* documentos = new QGroupBox(QStringLiteral("Documentos"), Draw3D3);
  auto* docs = new QHBoxLayout(documentos);
  DocumentosExpedienteComboBox = new QComboBox(documentos);
  DocumentosExpedienteComboBox->setObjectName(QStringLiteral("DocumentosExpedienteComboBox"));
  DocumentosExpedienteComboBox->addItems(DocumentosExpediente(Principal.PathDatos));
  // A combo box selects its first item when items are added to an empty one. Clearing the choice
  // makes the user pick a document, and BotonImprimirClick tests for this -1.
  DocumentosExpedienteComboBox->setCurrentIndex(-1);
  BotonImprimir = new QPushButton(QStringLiteral("  &Imprimir"), documentos);
  BotonImprimir->setObjectName(QStringLiteral("BotonImprimir"));
  docs->addWidget(DocumentosExpedienteComboBox, 1);
  docs->addWidget(BotonImprimir);
  rejilla->addWidget(documentos, fila++, 0, 1, 2);

  auto* botones = new QHBoxLayout;
  auto memo = [&](const char* texto, const char* nombre, const char* campo) {
    auto* b = new QPushButton(u(texto), Draw3D3);
    b->setObjectName(QString::fromLatin1(nombre));
    // The click handler runs long after this function has returned, so it keeps its own copy of
    // the field name and looks the field up on the row that is current at that moment.
    const QString c = QString::fromLatin1(campo);
    ui::connectGuarded(b, &QPushButton::clicked, this,
                       [this, c] { ui::editMemo(this, wwExpedientesTable->field(c)); });
    botones->addWidget(b);
    return b;
  };
  BotonTotales = memo(" &Propuesta Resolución", "BotonTotales", "PROPUESTA");
  BitBtn1 = memo(" &Resolución C.Escolar", "BitBtn1", "RESOL_CE");
  BitBtn2 = memo("&Declaración Inculpado", "BitBtn2", "D_INCULPAD");
  botones->addStretch();
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), Draw3D3);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonGuardar->setDefault(true);
  BotonCerrar2 = new QPushButton(QStringLiteral("&Cerrar"), Draw3D3);
  BotonCerrar2->setObjectName(QStringLiteral("BotonCerrar2"));
  botones->addWidget(BotonGuardar);
  botones->addWidget(BotonCerrar2);
  rejilla->addLayout(botones, fila, 0, 1, 2);
  rejilla->setColumnStretch(1, 1);

  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TExpedientesDisciplinariosForm::BotonGuardarClick);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TExpedientesDisciplinariosForm::BotonImprimirClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
}

// Negative counts are held at 0, so the decrement in afterDelete cannot go below it. One file
// reads "1 Expediente" with aleatoria set and "1 Expedientes" without it; zero reads "sin
// Expedientes" either way.
void TExpedientesDisciplinariosForm::PonerCuenta(int cuenta, bool aleatoria) {
  Cuenta_ = std::max(cuenta, 0);
  if (Cuenta_ == 0)
    Label6->setText(QStringLiteral("sin Expedientes"));
  else
    Label6->setText(QString::number(Cuenta_) + (aleatoria && Cuenta_ == 1
                                                    ? QStringLiteral(" Expediente")
                                                    : QStringLiteral(" Expedientes")));
}

void TExpedientesDisciplinariosForm::MostrarAlumno() {
  ExpedAlumno = Alumno("EXPED");
  MostrarSinAlumno(false);
  NombreLabel->setText(NombreAlumno());
  AjustarFoto();
  ui::showControls({PanelAlumno}, true);
  DBNavigator1->setVisible(true);
}

// The result of findKey is not looked at: with an unknown number, the pupil the table is then on
// is shown. The files are counted only after that move, since they depend on the pupil.
void TExpedientesDisciplinariosForm::FormActivate() {
  const EntregaExpedientes& entrega = Principal.Estado<EntregaExpedientes>();
  if (entrega.DesdeDisciplina) {
    PonerCuenta(0);
    if (!Principal.ExpedActual.trimmed().isEmpty())
      wwAlumnosTable->findKey(Principal.ExpedActual.trimmed());
    MostrarAlumno();
    PonerCuenta(wwExpedientesTable->recordCount());
    Draw3D3->setVisible(Cuenta_ > 0);
    wwExpedientesTable->first();
    const QString buscado = entrega.NumeroExpediente.trimmed();
    if (!buscado.isEmpty()) {
      // Forward to the file handed over; the last one when it is not there.
      while (wwExpedientesTable->field(QStringLiteral("EXPED_NUM"))->asString().trimmed() !=
                 buscado &&
             wwExpedientesTable->next()) {
      }
    }
  } else if (!Imprimiendo && BuscarPorNombreAlAbrir()) {
    // Reached only when the name search returned true; a false result leaves the form as it
    // stands.
    TrasBusqueda(false);
  }
}

// An empty pupils' table leaves everything untouched. Otherwise the pupil is shown first and the
// "no files" message comes last, so the user reads it with the name already on screen.
void TExpedientesDisciplinariosForm::TrasBusqueda(bool aleatoria) {
  if (wwAlumnosTable->isEmpty()) return;
  wwAlumnosTable->setTagName(QStringLiteral("TNCGAAN"));
  MostrarAlumno();
  const int cuenta = wwExpedientesTable->recordCount();
  PonerCuenta(cuenta, aleatoria);
  Draw3D3->setVisible(cuenta > 0);
  if (cuenta == 0) ui::showMessage(this, QStringLiteral("Alumno sin Expedientes Disciplinarios"));
}

void TExpedientesDisciplinariosForm::BotonBuscarClick() {
  if (Navegador().BusquedaAleatoria()) TrasBusqueda(true);
}

// The outcome of this search is not tested, so the pupil the table ends on is shown again whatever
// happened.
void TExpedientesDisciplinariosForm::BotonBusquedaSecuencialClick() {
  Navegador().BusquedaSecuencial();
  TrasBusqueda(false);
}

// Cancelled, the pupil shown stays.
void TExpedientesDisciplinariosForm::BotonBuscarPorNombreClick() {
  if (Navegador().BuscarPorNombre()) TrasBusqueda(false);
}

// Works in three cases: a row already being edited is stored as it is, an existing row is first
// put into edit, and with no row at all one is appended.
void TExpedientesDisciplinariosForm::BotonGuardarClick() {
  if (!ui::commitEdits(wwExpedientesTable)) return;
  if (!wwExpedientesTable->isEditing()) {
    if (wwExpedientesTable->isEmpty())
      wwExpedientesTable->append();
    else
      wwExpedientesTable->edit();
  }
  // Marks the row as changed even when no field was touched, so that pressing the button on an
  // untouched file still goes through post.
  wwExpedientesTable->markModified();
  wwExpedientesTable->post();
  // Appending has already raised the count through afterInsert, so the stored rows are counted
  // afresh rather than adding one again.
  PonerCuenta(wwExpedientesTable->recordCount());
}

// The index in the combo box chooses the template in PlantillaExpediente, so both must keep the
// same order of documents.
void TExpedientesDisciplinariosForm::BotonImprimirClick() {
  const int posicion = DocumentosExpedienteComboBox->currentIndex();
  if (posicion < 0) {
    ui::showMessage(
        this, QStringLiteral("Seleccione previamente el documento que desea Ver/Editar/imprimir"));
    return;
  }
  // From here on FormActivate no longer opens the name search when the form becomes active again,
  // unless a pupil is handed over.
  Imprimiendo = true;
  wwExpedientesTable->checkBrowseMode();
  // A document of no file would be an empty page: say so instead.
  if (wwExpedientesTable->isEmpty()) {
    ui::showMessage(this, u("El alumno/a no tiene expedientes que imprimir"));
    return;
  }
  // The report gets its data through Temp_Exp, in the terminal's own database, with the row posted
  // and the table closed before the launch.
  CrearTablaTemp_Exp(Principal.Bases);
  TableDataset temp(&Principal.Bases);
  temp.setDatabaseName(data::kTavTerminal);
  temp.setTableName(QStringLiteral("Temp_Exp"));
  temp.open();
  temp.append();
  auto poner = [&](const char* campo, const QVariant& v) {
    temp.field(QString::fromLatin1(campo))->setValue(v);
  };
  auto valor = [&](const char* campo) {
    return wwExpedientesTable->field(QString::fromLatin1(campo))->value();
  };
  for (const char* campo : {"EXPED", "EXPED_NUM", "NUMERO", "EDAD", "DIA_INCIDE", "FECHA_INI",
                            "FECHA_FIN", "DESCRIPCIO", "MED_PROV", "PROPUESTA", "RESOL_CE"})
    poner(campo, valor(campo));
  poner("ALUMNO", NombreLabel->text());
  for (const char* campo : {"TURNO", "NIVEL", "CURSO", "GRUPO", "SEXO"})
    poner(campo, Alumno(campo));
  // The file stores the instructor's code; the document needs the name, so it is looked up here.
  poner("INSTRUCTOR", NombreProfesor(Principal.Bases, valor("INSTRUCTOR").toString()));
  temp.post();
  temp.close();
  Principal.Servicios().LanzarInforme(PlantillaExpediente(posicion));
}

}  // namespace tav::absences
