/*
 * Runs the entry form for place applications, with every data control bound to one PETICION
 * dataset. The constructor opens the tables, hangs the field rules on the dataset, builds the
 * panels and pages, connects the buttons and then hides the data controls. The first activation
 * runs the search, which positions the dataset on an application and shows the controls. From
 * there changes are stored by the save button or by leaving a score box, and the hooks set on the
 * dataset check the DNI and derive the keys whichever control made the change.
 */
#include "pupils/matricula/TPreinscripcionForm.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "pupils/matricula/Preinscripcion.h"
#include "pupils/matricula/PreinscripcionUi.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbLink.h"
#include "ui/DbNavigator.h"
#include "ui/FilterDialog.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;

namespace {

// BotonBuscarAlumnoClick uses this list twice, to offer the fields and to blank their lines, so a
// field added here is both searchable and reset before the next search.
const QStringList kCamposBusqueda = {
    QStringLiteral("NUMERO"),    QStringLiteral("APELLIDO1"), QStringLiteral("APELLIDO2"),
    QStringLiteral("NOMBRE"),    QStringLiteral("DNI"),       QStringLiteral("TURNO"),
    QStringLiteral("NIVEL"),     QStringLiteral("CURSO")};

// Each pair is the text shown followed by the value stored: {"Pasaporte", "2"} shows Pasaporte and
// keeps 2 in the field. The texts go through fromUtf8 because several carry accents.
ui::ChoiceList pares(std::initializer_list<std::pair<const char*, const char*>> l) {
  ui::ChoiceList out;
  for (const auto& [mostrado, guardado] : l)
    out << qMakePair(QString::fromUtf8(mostrado), QString::fromUtf8(guardado));
  return out;
}

// The wording itself is what the field stores, so changing a text here leaves rows saved with the
// old one without a matching entry.
ui::ChoiceList iguales(std::initializer_list<const char*> l) {
  ui::ChoiceList out;
  for (const char* v : l) out << qMakePair(QString::fromUtf8(v), QString::fromUtf8(v));
  return out;
}

// The data controls of the form's fields: an edit, a date, a drop-down of fixed values or of
// another table's rows.
struct Controles {
  // First parent of each control made here. The callers pass the form, and the grid layout in
  // rejilla then moves the control into its box, which owns it from that point.
  QWidget* padre;
  TableDataset* tabla;

  // The object name is "Edit" plus the field, such as EditDNI, so two edits on one field under the
  // same form would share a name. CrearProcedencia gives the score boxes other names afterwards.
  ui::DbEdit* edit(const char* campo, bool mayusculas = false) const {
    auto* e = new ui::DbEdit(padre);
    e->setObjectName(QStringLiteral("Edit") + QString::fromLatin1(campo));
    e->setField(tabla, QString::fromLatin1(campo));
    e->setUpperCase(mayusculas);
    return e;
  }
  ui::DbDateEdit* fecha(const char* campo) const {
    auto* e = new ui::DbDateEdit(padre);
    e->setField(tabla, QString::fromLatin1(campo));
    return e;
  }
  // Clearing is allowed so that a value chosen by mistake can be taken out again and not just
  // swapped for another one.
  ui::DbComboBox* lista(const char* campo, const ui::ChoiceList& valores) const {
    auto* c = new ui::DbComboBox(padre);
    c->setField(tabla, QString::fromLatin1(campo));
    c->setItems(valores);
    c->setAllowClear(true);
    return c;
  }
  // The same column of the other table serves as key and as text shown, so the user sees exactly
  // what the field will hold.
  ui::DbLookupCombo* busca(const char* campo, TableDataset* origen, const char* clave) const {
    auto* c = new ui::DbLookupCombo(padre);
    c->setField(tabla, QString::fromLatin1(campo));
    c->setLookup(origen, QString::fromLatin1(clave), QString::fromLatin1(clave));
    c->setAllowClear(true);
    return c;
  }
};

// The labelled controls of a box in `columnas` columns.
void rejilla(QGroupBox* caja, std::initializer_list<std::pair<const char*, QWidget*>> l,
             int columnas) {
  auto* g = new QGridLayout(caja);
  int i = 0;
  // Each entry takes two grid columns, label then control. With columnas = 3 the fifth entry has i
  // = 4, so it goes to row 4 / 3 = 1, with its label in column (4 % 3) * 2 = 2 and its control in
  // column 3. columnas must not be zero, since it divides.
  for (const auto& [etiqueta, w] : l) {
    g->addWidget(new QLabel(QString::fromUtf8(etiqueta), caja), i / columnas, (i % columnas) * 2);
    g->addWidget(w, i / columnas, (i % columnas) * 2 + 1);
    ++i;
  }
}

}  // namespace

// The order of the steps matters. AbrirTablas comes first because the rules and the controls use
// its datasets, CrearPaneles must run before its three boxes are added to the layout, Conectar
// needs the buttons made by CrearBarra and CrearPie, and QuitarControles needs every control it
// hides to exist.
TPreinscripcionForm::TPreinscripcionForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("PreinscripcionForm"));
  setWindowTitle(QStringLiteral("Solicitud de Plaza"));
  AbrirTablas();
  ReglasDeCampos();
  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addLayout(CrearBarra());
  CrearPaneles();
  cuerpo->addWidget(PanelIdentidad);
  cuerpo->addWidget(PanelSolicitud);
  cuerpo->addWidget(PanelSituacion);
  // Made before the two pages because CrearFiliacion and CrearProcedencia use it as the parent of
  // their boxes.
  Paginas = new QTabWidget(this);
  Paginas->addTab(CrearFiliacion(), QStringLiteral("Datos de Filiación"));
  Paginas->addTab(CrearProcedencia(), QStringLiteral("Procedencia/Baremación"));
  cuerpo->addWidget(Paginas, 1);
  cuerpo->addLayout(CrearPie());
  Conectar();
  QuitarControles();
  resize(900, 700);
}

// ---- the constructor's steps ----

// The applications (PETICION) and the tables their look-ups read.
void TPreinscripcionForm::AbrirTablas() {
  const QString datos = QStringLiteral("TavDatos");
  // The one table of the form that is opened for writing. It starts in DNI order and changes to
  // TNCAAN order at the end of the first search.
  wwSolicitudesTable = TableDataset::openOn(&Principal.Bases, this, datos,
                                            QStringLiteral("PETICION"), QStringLiteral("DNI"));
  // The look-up tables just feed the drop-downs and the country code, so they are opened
  // read-only.
  const auto consulta = [&](const char* tabla, const char* orden) {
    return TableDataset::openOn(&Principal.Bases, this, datos, QString::fromLatin1(tabla),
                                QString::fromLatin1(orden), {.readOnly = true});
  };
  NivelesTable = consulta("NIVELES", "NIVELES");
  PaisesTable = consulta("PAISES", "PAIS");
  ViasTable = consulta("VIASTIPO", "CODIGO");
  ColegiosTable = consulta("COLEGIOS", "NOMBRE");
}

// The rules of the fields.
void TPreinscripcionForm::ReglasDeCampos() {
  TableDataset& s = *wwSolicitudesTable;
  // DNI is left out of the required fields because wwSolicitudesTableBeforePost supplies one when
  // it is blank.
  for (const char* campo : {"APELLIDO1", "APELLIDO2", "NOMBRE", "NIVEL", "CURSO"})
    s.field(QString::fromLatin1(campo))->setRequired(true);
  // Mask, upper limit and label of each score come from kApartados, so a change to the scale is
  // made there and reaches both the check and the page built by CrearProcedencia.
  for (const Apartado& a : kApartados) {
    data::Field* f = s.field(QString::fromLatin1(a.Campo));
    f->setEditMask(QString::fromLatin1(a.Mascara));
    f->addValidator(&data::Field::checkMask);
    f->setMinMax(0, a.Maximo);
    f->setDisplayLabel(QString::fromUtf8(a.Titulo));
  }
  s.field(QStringLiteral("TOTAL"))->setEditMask(QStringLiteral("[#][#][;,#[#]]"));
  // The check hangs on the field and not on the edit box, so a value refused here is refused from
  // whichever control it comes.
  s.field(QStringLiteral("DNI"))->onValidate = [this](data::Field& f) {
    wwSolicitudesTableDNIValidate(f.asString());
  };
  s.field(QStringLiteral("NACION"))->onChange = [this](data::Field&) {
    wwNacionDBLookupComboChange();
  };
  // The keys are derived at the last moment before a row is stored, when all the fields they are
  // built from have their final values.
  s.beforePost = [this](TableDataset& ds) { wwSolicitudesTableBeforePost(ds); };
}

// The common bar with the two searches and the print in front.
QLayout* TPreinscripcionForm::CrearBarra() {
  // The common bar also creates the close button and hands it back through the pointer, so
  // BotonCerrar has no value before this call.
  auto* barra = BarraPreinscripcion(this, Principal, ContextoAyuda, &BotonCerrar);
  BotonBuscarAlumno =
      ui::speedButton(this, QStyle::SP_FileDialogContentsView,
                      QStringLiteral("Búsqueda aleatoria de un alumno/a"),
                      QStringLiteral("BotonBuscarAlumno"));
  SpeedButton1 = ui::speedButton(this, QStyle::SP_FileDialogListView,
                                 QStringLiteral("Búsqueda secuencial de un alumno/a"),
                                 QStringLiteral("SpeedButton1"));
  SpeedButton3 = ui::speedButton(this, QStyle::SP_DialogSaveButton, QStringLiteral("Imprimir"),
                                 QStringLiteral("SpeedButton3"));
  // Each button is inserted at position 0 and pushes the earlier ones to the right, so the reverse
  // order here gives random search, sequential search, print from left to right.
  barra->insertWidget(0, SpeedButton3);
  barra->insertWidget(0, SpeedButton1);
  barra->insertWidget(0, BotonBuscarAlumno);
  return barra;
}

// The applicant, the application and its state.
void TPreinscripcionForm::CrearPaneles() {
  const Controles c{this, wwSolicitudesTable};
  PanelIdentidad = new QGroupBox(this);
  rejilla(PanelIdentidad,
          {{"Nombre", c.edit("NOMBRE", true)},
           {"Apellido 1º", c.edit("APELLIDO1", true)},
           {"Apellido 2º", c.edit("APELLIDO2", true)},
           {"DNI", c.edit("DNI", true)},
           {"Tipo Doc.",
            c.lista("TIPODOC", pares({{"DNI", "1"},
                                    {"Pasaporte", "2"},
                                    {"Tarjeta de Residente Comunitario", "3"},
                                    {"Permiso de Residencia y Trabajo", "4"},
                                    {"Nº de Identificación de Extranjero", "5"}}))},
           {"Tto.", c.lista("TTO", iguales({"De", "Del", "De la", "De los", "De las"}))}},
          3);
  PanelSolicitud = new QGroupBox(this);
  rejilla(PanelSolicitud,
          {{"Fecha ", c.fecha("FESOLICIT")},
           {"Nº Solicitud", c.edit("NUMERO")},
           {"Turno", c.edit("TURNO", true)},
           {"Nivel", c.busca("NIVEL", NivelesTable, "NIVELES")},
           {"Curso", c.edit("CURSO", true)},
           {"Año", c.edit("ANNO")},
           {"Proceso", c.lista("PROCESO", pares({{"ADSCRIPCIÓN", "A"}, {"LIBRE ELECCIÓN", "L"}}))}},
          4);
  PanelSituacion = new QGroupBox(this);
  // The check box carries its own caption, which is why its entry in the grid below has an empty
  // label.
  auto* transferida = new ui::DbCheckBox(QStringLiteral("Transferida a Matrícula"), this);
  transferida->setField(wwSolicitudesTable, QStringLiteral("TRANSFER"));
  rejilla(PanelSituacion,
          {{"Situación", c.lista("ADMITIDO", pares({{"ADMITIDO", "A"}, {"L. ESPERA", "E"}}))},
           {"nº Orden", c.edit("NUM_ORDEN")},
           {"", transferida}},
          3);
}

// The page of the applicant's particulars, address and parents.
QWidget* TPreinscripcionForm::CrearFiliacion() {
  const Controles c{this, wwSolicitudesTable};
  auto* filiacion = new QGroupBox(Paginas);
  auto* sexo = new ui::DbRadioGroup(QString(), this);
  sexo->setField(wwSolicitudesTable, QStringLiteral("SEXO"));
  sexo->setItems(pares({{"Hombre", "H"}, {"Mujer", "M"}}), 2);
  // Some labels repeat with different fields behind them: the first "Provincia" is that of the
  // birthplace (PROVNATDE) and the second that of the address (PROVINCIA), and "Tto." is P_TTO for
  // the father and M_TTO for the mother. The position in the list is what tells them apart on
  // screen.
  rejilla(filiacion,
          {{"Sexo", sexo},
           {"F.Nacimiento", c.fecha("FENAC")},
           {"Natural de", c.edit("NATDE", true)},
           {"Provincia", c.edit("PROVNATDE", true)},
           {"Nacionalidad", c.busca("NACION", PaisesTable, "PAIS")},
           {"Cód. País", c.edit("CODIGOPAIS")},
           {"Tipo vía", c.busca("TIPOVIA", ViasTable, "CODIGO")},
           {"Dirección", c.edit("DIRECCION", true)},
           {"Nº", c.edit("NUM_VIA")},
           {"Vivienda",
            c.lista("VIVIENDA",
                  iguales({"Escalera", "Bloque", "Chalet", "Portal", "Edificio", "Fase"}))},
           {"Nº Viv.", c.edit("NUM_VIV")},
           {"Piso", c.edit("PISO")},
           {"Puerta", c.edit("PUERTA")},
           {"Urbanización", c.edit("URBA", true)},
           {"Distrito", c.edit("DISTRITO", true)},
           {"Localidad", c.edit("LOCALIDAD", true)},
           {"Provincia", c.edit("PROVINCIA", true)},
           {"C.P.", c.edit("CP")},
           {"Teléfono", c.edit("TELEFONO")},
           {"Nombre del padre", c.edit("NOMPADRE", true)},
           {"Tto.", c.edit("P_TTO")},
           {"Apellidos", c.edit("APELLPADRE", true)},
           {"Profesión", c.edit("PROFPADRE", true)},
           {"DNI", c.edit("DNIPADRE", true)},
           {"Teléfono", c.edit("TFNOPADRE")},
           {"Nombre de la madre", c.edit("NOMMADRE", true)},
           {"Tto.", c.edit("M_TTO")},
           {"Apellidos", c.edit("APELLMADRE", true)},
           {"Profesión", c.edit("PROFMADRE", true)},
           {"DNI", c.edit("DNIMADRE", true)},
           {"Teléfono", c.edit("TFNOMADRE")}},
          3);
  return filiacion;
}

// The page of the points and the school the applicant comes from.
QWidget* TPreinscripcionForm::CrearProcedencia() {
  const Controles c{this, wwSolicitudesTable};
  auto* procedencia = new QGroupBox(Paginas);
  auto* puntos = new QGroupBox(QStringLiteral("Baremación"), procedencia);
  auto* g = new QGridLayout(puntos);
  // Six is the size of the Apartados array in the header, and kApartados must have at least as
  // many entries. The total goes into row 6, just below the last score.
  for (int i = 0; i < 6; ++i) {
    Apartados[i] = c.edit(kApartados[i].Campo);
    // Replaces the name given by edit(): the boxes become wwDBEdit9 to wwDBEdit14 for i from 0 to
    // 5.
    Apartados[i]->setObjectName(QStringLiteral("wwDBEdit%1").arg(9 + i));
    g->addWidget(new QLabel(QString::fromUtf8(kApartados[i].Titulo), puntos), i, 0);
    g->addWidget(Apartados[i], i, 1);
    connect(Apartados[i], &QLineEdit::editingFinished, this, [this, i] {
      // A read-only user leaving a box has changed nothing: no post to refuse.
      if (!wwSolicitudesTable->canModify()) return;
      // The text must reach its field before the sum, because SumaApartados reads the dataset and
      // not the boxes. When the commit fails, nothing is added up or stored. The guard is there
      // because storing the row can throw, and an exception must not leave a Qt slot.
      if (Apartados[i]->commit()) ui::guarded(this, [this] { wwDBEdit9Exit(); });
    });
  }
  auto* total = c.edit("TOTAL");
  // The total is written by wwDBEdit9Exit from the six scores; a figure typed here would be lost
  // at the next change of a score.
  total->setReadOnly(true);
  g->addWidget(new QLabel(QStringLiteral("Ptos. Totales"), puntos), 6, 0);
  g->addWidget(total, 6, 1);
  auto* otros = new QGroupBox(QStringLiteral("Procedencia"), procedencia);
  rejilla(otros,
          {{"Nivel actual", c.busca("NIVEL_HOY", NivelesTable, "NIVELES")},
           {"Curso actual", c.edit("CURSO_HOY", true)},
           {"Centro Procedencia", c.busca("CENTROPROC", ColegiosTable, "NOMBRE")},
           {"Observaciones", c.edit("OBS1")}},
          1);
  auto* fila = new QHBoxLayout(procedencia);
  fila->addWidget(puntos);
  fila->addWidget(otros, 1);
  return procedencia;
}

// The navigator works on the same dataset as the panels, so moving with it changes the application
// shown in all of them at once. Of the two buttons, just the one that saves is marked as writing
// data.
QLayout* TPreinscripcionForm::CrearPie() {
  Navegador = new ui::DbNavigator(this);
  Navegador->setDataset(wwSolicitudesTable);
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  ui::setWritesData(BotonGuardar);
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  auto* pie = new QHBoxLayout;
  pie->addWidget(Navegador);
  pie->addStretch(1);
  pie->addWidget(BotonGuardar);
  pie->addWidget(BotonCancelar);
  return pie;
}

// The handlers are connected through the guarded form because they can throw, for instance the
// ValidationError of the DNI check, and Qt does not allow exceptions to escape from a slot.
void TPreinscripcionForm::Conectar() {
  ui::connectGuarded(BotonBuscarAlumno, &QToolButton::clicked, this,
                     &TPreinscripcionForm::BotonBuscarAlumnoClick);
  ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this,
                     &TPreinscripcionForm::SpeedButton1Click);
  ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this,
                     &TPreinscripcionForm::SpeedButton3Click);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TPreinscripcionForm::BotonGuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                     &TPreinscripcionForm::BotonCancelarClick);
  // FormActivate: the first showing runs the search, which shows the data controls.
  ui::onActivate(this, [this] {
    // Closing the search dialog activates the form again. The flag is therefore set before the
    // search starts; set afterwards, that second activation could open the search once more.
    if (Buscado) return;
    Buscado = true;
    ui::guarded(this, [this] { BotonBuscarAlumnoClick(); });
  });
}

// The bar at the top is not in the list, so the searches, the print and the close button remain
// within reach while the data controls are hidden.
void TPreinscripcionForm::QuitarControles() {
  ui::showControls({PanelIdentidad, PanelSolicitud, PanelSituacion, Paginas, Navegador,
                    BotonGuardar, BotonCancelar},
                   false);
}

// The list must match that of QuitarControles: a control hidden there and missing here would never
// be shown again.
void TPreinscripcionForm::PonerControles() {
  ui::showControls({PanelIdentidad, PanelSolicitud, PanelSituacion, Paginas, Navegador,
                    BotonGuardar, BotonCancelar},
                   true);
}

// Takes ownership of the dialog, so callers must not touch it after the call and have to read its
// outcome from the result or from the dataset. The QPointer becomes null if the dialog is
// destroyed while it is shown, and the delete then does nothing instead of freeing it twice.
int TPreinscripcionForm::Mostrar(QDialog* dialogo) {
  QPointer<QDialog> vivo(dialogo);
  const int resultado = MostrarDialogo ? MostrarDialogo(*dialogo) : dialogo->exec();
  delete vivo.data();
  return resultado;
}

void TPreinscripcionForm::BotonBuscarAlumnoClick() {
  TableDataset& s = *wwSolicitudesTable;
  // A pending change is settled first, because the search is about to filter the dataset and move
  // it to another row.
  s.checkBrowseMode();
  auto* dialogo = new ui::FilterDialog(&s, this);
  dialogo->setWindowTitle(QStringLiteral("Búsqueda aleatoria"));
  dialogo->setFields(kCamposBusqueda);
  dialogo->setMatchStart(true);
  for (const QString& campo : kCamposBusqueda)  // the previous search's values are cleared
    dialogo->setLine(campo, data::CompareOp::Equal, QString());
  // The filter serves to find a row, not to restrict the form. The bookmark of the first match is
  // taken while the filter is on, the filter is removed and the dataset goes back to that
  // bookmark, so with three matches the form stands on the first and the navigator still reaches
  // all the applications.
  if (Mostrar(dialogo) == QDialog::Accepted) {
    s.first();
    if (s.isEmpty()) {
      // With no match the filter is removed before the message, so the form does not stand on an
      // empty dataset, and the first application is shown instead.
      s.clearFilter();
      ui::showMessage(this, QStringLiteral("No encontrado"));
      s.first();
    } else {
      const std::uint32_t encontrada = s.bookmark();
      s.clearFilter();
      s.gotoBookmark(encontrada);
    }
  }
  // Reached after a cancelled search too, so the form never stays without its controls. The order
  // changes after the match is located, which means the first search takes its match in DNI order
  // and later ones in TNCAAN order.
  s.setTagName(QStringLiteral("TNCAAN"));
  PonerControles();
}

// The dialog is given the dataset itself and starts on APELLIDO1 with no text. The result of
// Mostrar is ignored, since nothing remains to be done here whether it was accepted or not.
void TPreinscripcionForm::SpeedButton1Click() {
  auto* dialogo = new ui::LocateDialog(wwSolicitudesTable, this);
  dialogo->setWindowTitle(QStringLiteral("Búsqueda secuencial"));
  dialogo->setSearch(QStringLiteral("APELLIDO1"), QString());
  Mostrar(dialogo);
}

void TPreinscripcionForm::SpeedButton3Click() {
  if (!isVisible()) {
    ui::showMessage(this, QStringLiteral("No hay nada que imprimir"));
    return;
  }
  // The picture is taken after the question has been answered and shows the form as it stands on
  // screen, so of the two pages just the open one is printed.
  if (ui::messageBox(this, QStringLiteral("Desea imprimir \"%1\"?").arg(windowTitle()), QString(),
                     ui::Icon::Question,
                     ui::Button::Ok | ui::Button::Cancel) == ui::Button::Ok)
    Principal.Servicios().ImprimirImagen(grab(), this);
}

void TPreinscripcionForm::BotonGuardarClick() {
  // Text still being typed in a control has to reach its field before the row is saved. If a
  // control refuses its text, the save is abandoned and the user can correct it.
  if (!ui::commitEdits(wwSolicitudesTable)) return;
  GuardarFila(*wwSolicitudesTable);
}

// Drops the changes not yet stored in the current application. Scores are not among them once
// their box has been left, because wwDBEdit9Exit has already posted the row.
void TPreinscripcionForm::BotonCancelarClick() { wwSolicitudesTable->cancel(); }

// The post stores the whole row and not just the scores, so changes pending in other fields go
// with it and the before-post hook renews the keys.
void TPreinscripcionForm::wwDBEdit9Exit() {
  TableDataset& s = *wwSolicitudesTable;
  // The commit of the box may have put the row in edit already; edit() is called just when it has
  // not, since TOTAL can be set only in a row being edited.
  if (!s.isEditing()) s.edit();
  s.field(QStringLiteral("TOTAL"))->setValue(SumaApartados(s));
  s.post();
}

void TPreinscripcionForm::wwNacionDBLookupComboChange() {
  TableDataset& s = *wwSolicitudesTable;
  // CODIGOPAIS can be written just while the row is being edited, so a change notice outside an
  // edit is ignored.
  if (!s.isEditing()) return;
  const QString pais = s.field(QStringLiteral("NACION"))->asString().trimmed();
  const QVariant codigo = PaisesTable->lookup(QStringLiteral("PAIS"), pais, QStringLiteral("CODIGO"));
  // A blank country, or one not found in PAISES, leaves CODIGOPAIS as it was, so a code typed by
  // hand survives.
  if (!pais.isEmpty() && !codigo.isNull())
    s.field(QStringLiteral("CODIGOPAIS"))->setValue(codigo);
}

// Throwing is how the value is refused. Just the first ten characters count, both for the blank
// test and for the search of duplicates: a text of ten spaces followed by a letter is taken as
// blank.
void TPreinscripcionForm::wwSolicitudesTableDNIValidate(const QString& dni) {
  if (dni.left(10).trimmed().isEmpty())
    throw data::ValidationError(QStringLiteral("ES OBLIGATORIO INTRODUCIR UN VALOR DE DNI"));
  // Refused whichever saved row holds it, this one's own included.
  if (wwSolicitudesTable->valueStoredInOtherRow(QStringLiteral("DNI"), dni.left(10)))
    throw data::ValidationError(QStringLiteral("YA EXISTE OTRO SOLICITANTE CON IGUAL DNI"));
}

void TPreinscripcionForm::wwSolicitudesTableBeforePost(TableDataset& ds) {
  const auto valor = [&](const char* campo) {
    return ds.field(QString::fromLatin1(campo))->asString();
  };
  // The three keys are rebuilt on each post from the same six fields, so a corrected surname or a
  // change of course moves the application to its new place in TNCAAN order.
  const ClavesPeticion c = ClavesDePeticion(valor("TURNO"), valor("NIVEL"), valor("CURSO"),
                                            valor("APELLIDO1"), valor("APELLIDO2"), valor("NOMBRE"));
  ds.field(QStringLiteral("TNC"))->setValue(c.TNC);
  ds.field(QStringLiteral("TNCAAN"))->setValue(c.TNCAAN);
  ds.field(QStringLiteral("AAN"))->setValue(c.AAN);
  // Runs only for a blank DNI, so one typed by the user is never replaced. NUMERO is read as a
  // floating-point value and rounded to a whole number, 25.0 becoming 25, so that no decimals
  // enter the key.
  if (valor("DNI").trimmed().isEmpty())
    ds.field(QStringLiteral("DNI"))->setValue(
        DniDeSolicitud(valor("TURNO"), valor("NIVEL"), valor("CURSO"),
                       qRound64(ds.field(QStringLiteral("NUMERO"))->asFloat())));
}

}  // namespace tav::pupils
