/*
 * Edits the list of school years kept in CONFIGUR and makes one of them the year the program works
 * with. Configur feeds the grid and is filtered by centro_, which ElegirCentro sets; each post
 * passes through ConfigurBeforePost, which completes and checks the row. ArchivarBotonClick first
 * checks the chosen folder, then moves the ACTUAL mark, and only then changes the shared state in
 * Principal. NuevoCurso registers or creates a folder and adds its row through AnadirFila. The
 * handlers report refusals by throwing ValidationError, so the buttons reach them through
 * connectGuarded.
 */
#include "shell/TConfiguracionForm2.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "shell/Clave.h"
#include "shell/CursosEscolares.h"
#include "shell/Estructuras.h"
#include "shell/SelectorCarpetas.h"
#include "shell/TCentrosFilialesForm.h"
#include "shell/TNuevoCurso.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::ContextoPrincipal;
using common::MostrarAyuda;

namespace {

using tav::data::DatasetState;
using tav::data::ValidationError;

using tav::core::u;

// The label is created without a parent and gets one when its layout joins the dialog's. Word wrap
// keeps the long explanations from forcing the window wider.
QLabel* etiqueta(const QString& texto) {
  auto* l = new QLabel(texto);
  l->setWordWrap(true);
  return l;
}

}  // namespace

// The datasets are opened before the widgets that read them, and the grid must exist before
// ElegirCentro moves Configur at the end. The constructor finishes with a centre chosen, or with a
// message and none.
TConfiguracionForm2::TConfiguracionForm2(ContextoPrincipal& principal, QWidget* parent, Uso uso)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ConfiguracionForm2"));
  setWindowTitle(u("Configuración: Cursos Escolares"));

  Configur =
      tav::data::TableDataset::openOn(&Principal.Bases, this, tav::data::kTavTerminal,
                                      QStringLiteral("CONFIGUR"), QStringLiteral("ANO_CENTRO"));
  // The grid columns use the same two fields that are required here. The year is needed to build
  // the row's key, and the path to find its data.
  Configur->field(QStringLiteral("ANO"))->setRequired(true);
  Configur->field(QStringLiteral("ANO"))->setDisplayLabel(u("Año"));
  Configur->field(QStringLiteral("PATHDATOS"))->setRequired(true);
  Configur->field(QStringLiteral("PATHDATOS"))->setDisplayLabel(u("Directorio de los datos"));
  // The hook runs for posts made by code as well as by the grid, so AnadirFila and the marking of
  // the current year go through the same checks as typed rows.
  Configur->beforePost = [this](tav::data::TableDataset&) { ConfigurBeforePost(); };

  // Opened read-only because this form only looks names up in it; the centres are edited in the
  // dialog that BitBtn1Click opens.
  Centros = tav::data::TableDataset::openOn(&Principal.Bases, this, tav::data::kTavServidor,
                                            QStringLiteral("CENTROS.dbf"),
                                            QStringLiteral("ID_CENTRO"), {.readOnly = true});

  ComboCentro = new QComboBox;
  ComboCentro->setObjectName(QStringLiteral("CentroDBLookupCombo"));
  ComboCentro->setMinimumContentsLength(30);
  // Filled while centro_ is still empty; the centre to show is decided at the end of the
  // constructor, once the current year has been looked for.
  LlenarCentros();

  RejillaCursos = new tav::ui::DbGrid;
  RejillaCursos->setObjectName(QStringLiteral("wwDBGrid1"));
  RejillaCursos->setDataset(Configur);
  using Editor = tav::ui::GridColumn::Editor;
  RejillaCursos->setColumns(
      {{.field = QStringLiteral("ANO"), .title = u("~Año"), .width = 5},
       {.field = QStringLiteral("PATHDATOS"), .title = u("~Directorio de los datos"), .width = 42},
       {.field = QStringLiteral("DISTRITO"), .title = u("~Distrito"), .width = 20},
       {.field = QStringLiteral("SABADOLECT"),
        .title = u("Sábado~lectivo"),
        .width = 7,
        .editor = Editor::CheckBox},
       {.field = QStringLiteral("DOMINGOLEC"),
        .title = u("Domingo~lectivo"),
        .width = 7,
        .editor = Editor::CheckBox}});

  Directorios = new SelectorCarpetas(Principal.Raiz);

  BotonSeleccionar = new QPushButton(u("&Seleccionar"));
  // As the default button, it is the one Enter presses in the dialog.
  BotonSeleccionar->setDefault(true);
  BotonNuevoCurso = new QPushButton(u("Nuevo curso"));
  BotonBorrar = new QPushButton(u("Borrar"));
  BotonCentros = new QPushButton(u("Centros"));
  BotonSeleccionar->setObjectName(QStringLiteral("ArchivarBoton"));
  BotonNuevoCurso->setObjectName(QStringLiteral("BNuevoCurso"));
  BotonBorrar->setObjectName(QStringLiteral("BBorrar"));
  BotonCentros->setObjectName(QStringLiteral("BitBtn1"));
  BotonCentros->setToolTip(u("Crear, editar y borrar Centros "));
  BotonSalir = new QPushButton(u("&Salir"));
  BotonAyuda = new QPushButton(u("&Ayuda"));
  BotonSalirPrograma = new QPushButton(u("Salir del programa"));
  // Offered at start-up only; opened from the menu, the form is left with "&Salir".
  BotonSalirPrograma->setVisible(uso == Uso::Arranque);

  // The handlers below can throw, and an exception must not escape from a slot into Qt's event
  // loop, so they are connected through the guard. The two exit buttons only close the dialog and
  // use a plain connect.
  tav::ui::connectGuarded(BotonSeleccionar, &QPushButton::clicked, this,
                          &TConfiguracionForm2::ArchivarBotonClick);
  tav::ui::connectGuarded(BotonNuevoCurso, &QPushButton::clicked, this,
                          &TConfiguracionForm2::BNuevoCursoClick);
  tav::ui::connectGuarded(BotonBorrar, &QPushButton::clicked, this,
                          &TConfiguracionForm2::BBorrarClick);
  tav::ui::connectGuarded(BotonCentros, &QPushButton::clicked, this,
                          &TConfiguracionForm2::BitBtn1Click);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });
  // The activated signal comes from the user's choice, not from setCurrentIndex, so ElegirCentro
  // can set the combo's index without calling itself again. The item data holds the centre's
  // identifier, the text its name.
  tav::ui::connectGuarded(ComboCentro, &QComboBox::activated, this,
                          [this](int i) { ElegirCentro(ComboCentro->itemData(i).toString()); });
  tav::ui::connectGuarded(Directorios, &SelectorCarpetas::carpetaActivada, this,
                          &TConfiguracionForm2::DirectoriosDblClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::accept);
  // The flag is set before reject() so that whoever is waiting for the dialog already finds
  // SalirDelPrograma() true when it returns.
  connect(BotonSalirPrograma, &QPushButton::clicked, this, [this] {
    salir_ = true;
    reject();
  });
  tav::ui::onActivate(this, [this] { ComboCentro->update(); });

  // Layout: the centre and the years on the left, the folders on the right, the actions below.
  auto* centro = new QHBoxLayout;
  centro->addWidget(new QLabel(u("Centro:")));
  centro->addWidget(ComboCentro, 1);
  centro->addStretch();

  auto* seleccion = new QHBoxLayout;
  auto* textosSeleccion = new QVBoxLayout;
  textosSeleccion->addWidget(
      etiqueta(u("Seleccionar en la lista el curso  con el que desea trabajar")));
  textosSeleccion->addWidget(etiqueta(u("(verifique  la ubicación  de los datos)")));
  seleccion->addWidget(BotonSeleccionar);
  seleccion->addLayout(textosSeleccion, 1);

  auto* izquierda = new QVBoxLayout;
  izquierda->addLayout(centro);
  izquierda->addWidget(RejillaCursos, 1);
  izquierda->addLayout(seleccion);

  auto* carpetas = new QGroupBox(u("Directorios"));
  auto* carpetasLayout = new QVBoxLayout(carpetas);
  carpetasLayout->addWidget(Directorios);

  auto* arriba = new QHBoxLayout;
  arriba->addLayout(izquierda, 1);
  arriba->addWidget(carpetas);
  carpetas->setFixedWidth(220);

  auto* acciones = new QGridLayout;
  acciones->addWidget(BotonNuevoCurso, 0, 0);
  acciones->addWidget(
      etiqueta(u("Crear un directorio para un curso nuevo o ") + QStringLiteral("\n") +
               u("Añadir a  la lista el directorio de un curso que ya existe")),
      0, 1);
  acciones->addWidget(BotonBorrar, 1, 0);
  acciones->addWidget(etiqueta(u("Borra la línea actual de la lista. ") + QStringLiteral("\n") +
                               u("(los datos se mantienen en el  directorio correspondiente)")),
                      1, 1);
  acciones->setColumnStretch(1, 1);

  auto* botones = new QVBoxLayout;
  botones->addWidget(BotonCentros);
  botones->addWidget(BotonAyuda);
  botones->addWidget(BotonSalir);
  botones->addWidget(BotonSalirPrograma);
  botones->addStretch();

  auto* abajo = new QHBoxLayout;
  abajo->addLayout(acciones, 1);
  abajo->addLayout(botones);

  // Joining the nested layouts to the dialog's own also makes the dialog the parent, and so the
  // owner, of the widgets created above without one.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba, 1);
  layout->addLayout(abajo);
  for (QPushButton* b : {BotonSeleccionar, BotonNuevoCurso, BotonBorrar}) b->setMinimumWidth(110);
  // Wide enough for every column of the list beside the folders.
  resize(std::max(RejillaCursos->charsToPixels(5 + 42 + 20 + 7 + 7) + 300, 900), 500);

  // The list opens on the centre of the current year.
  QString actual;
  // Runs before any filter is set, so the current year is found whatever its centre is. The search
  // stops at the first row marked ACTUAL.
  for (Configur->first(); !Configur->eof(); Configur->next())
    if (Configur->field(QStringLiteral("ACTUAL"))->asBoolean()) {
      actual = Configur->field(QStringLiteral("ID_CENTRO"))->asString().trimmed();
      break;
    }
  // The centre must also still be in CENTROS: a year whose centre is no longer there cannot be
  // shown in the combo and takes the other branch.
  if (!actual.isEmpty() &&
      !Centros->lookup(QStringLiteral("ID_CENTRO"), actual, QStringLiteral("NOMBRE")).isNull()) {
    ElegirCentro(actual);
  } else {
    // No filter is applied here, so the list shows the years of all centres. centro_ stays empty,
    // and new rows are refused until the user picks a centre.
    Configur->first();
    ComboCentro->setCurrentIndex(-1);
    tav::ui::showMessage(this, u("Los Centros-filiales están mal definidos"));
  }
}

TConfiguracionForm2::~TConfiguracionForm2() = default;

void TConfiguracionForm2::OcultarSalir() { BotonSalir->hide(); }

// Reads the centres again from the table and keeps the choice by identifier, not by position, so
// added or removed centres do not shift it.
void TConfiguracionForm2::LlenarCentros() {
  ComboCentro->clear();
  Centros->refresh();
  Centros->forEachRow([this] {
    ComboCentro->addItem(Centros->field(QStringLiteral("NOMBRE"))->asString().trimmed(),
                         Centros->field(QStringLiteral("ID_CENTRO"))->asString().trimmed());
    return true;
  });
  // If the chosen centre is gone, findData returns -1 and the combo shows no selection; centro_
  // itself is not changed here.
  ComboCentro->setCurrentIndex(ComboCentro->findData(centro_));
}

// Turns a path as stored in CONFIGUR into one this machine can open. An empty result means the
// path has no equivalent here, and callers test for that before using it.
QString TConfiguracionForm2::CarpetaHost(const QString& rutaGuardada) const {
  const QString host = Principal.Raiz.hostPath(rutaGuardada);
  return host.isEmpty() ? host : QDir::cleanPath(host);
}

// Lists the years of one centre and places the cursor on its current year. It is used by the
// combo, by the constructor and after a year is selected, so combo, filter and centro_ are changed
// together here.
void TConfiguracionForm2::ElegirCentro(const QString& idCentro) {
  // Must come before centro_ changes: ConfigurBeforePost stamps centro_ on an inserted row, so a
  // pending row settled later would go to the new centre instead of the one it was typed under.
  Configur->checkBrowseMode();
  centro_ = idCentro.trimmed();
  ComboCentro->setCurrentIndex(ComboCentro->findData(centro_));
  Configur->clearFilter();
  Configur->setFilter(tav::data::Condition::equal(QStringLiteral("ID_CENTRO"), centro_));
  Configur->first();
  // Stops on the centre's current year, or runs to the end when none of its rows is marked.
  while (!Configur->eof() && !Configur->field(QStringLiteral("ACTUAL"))->asBoolean())
    Configur->next();
}

// Completes and checks a row just before it is saved; throwing here stops the post. The order
// matters: the centre is stamped first, since the key is built from year and centre, and the
// duplicate search needs the finished key.
void TConfiguracionForm2::ConfigurBeforePost() {
  tav::data::Field* ano = Configur->field(QStringLiteral("ANO"));
  tav::data::Field* id = Configur->field(QStringLiteral("ID_CENTRO"));
  // Only a new row takes the chosen centre. An edited row keeps its own, so clearing the mark on
  // another centre's year does not move it.
  if (Configur->state() == DatasetState::Insert) {
    if (centro_.isEmpty())
      throw ValidationError(u("Elija primero el centro en la lista de centros."));
    id->setValue(centro_);
  }
  if (ano->isNull()) throw ValidationError(u("Falta el año del curso."));
  const QString ruta = Configur->field(QStringLiteral("PATHDATOS"))->asString().trimmed();
  if (ruta.isEmpty()) throw ValidationError(u("Falta el directorio de los datos del curso."));
  ComprobarRutaDatos(ruta);
  // The key is rebuilt on every post, so correcting a year from 9999 to 2005 also changes the key.
  // Without this the row would stay filed under its old year.
  const QString clave = AnoCentro(ano->asInteger(), id->asString());
  Configur->field(QStringLiteral("ANO_CENTRO"))->setValue(clave);

  // The key's tag keeps only the first row of each key, so a second row of one year and centre
  // would vanish from the list: it is refused here, against the other saved rows.
  if (Configur->valueStoredInOtherRow(QStringLiteral("ANO_CENTRO"), clave,
                                      tav::data::CurrentRow::Skipped))
    throw ValidationError(
        u("Ya hay en la lista un curso %1 del centro %2. Escriba el año que corresponde a "
          "cada directorio.")
            .arg(ano->asInteger())
            .arg(id->asString().trimmed()));
}

// Gate for selecting, registering and creating years. Callers must stop without changes when it
// returns false.
bool TConfiguracionForm2::Autorizado() {
  // Before the login nobody is signed in: the year chosen then is the one the login reads.
  if (Principal.Usuario.isEmpty() || supervisorComprobado_) return true;
  // Only a success lasts: after a wrong or abandoned password the flag stays false and the next
  // attempt asks again.
  supervisorComprobado_ = ComprobarClaveSupervisor(Principal, this);
  return supervisorComprobado_;
}

// Makes the row under the cursor the current year. Up to PrepararCarpetaCurso each refusal leaves
// the list's marks and Principal as they were; after that the marks are moved, and Principal
// follows once they are saved.
void TConfiguracionForm2::ArchivarBotonClick() {
  if (!Autorizado()) return;
  // What is still being typed goes from the grid cell and the linked editors into the row, and the
  // row is settled, before its values are read. A refused row throws here and ends the selection.
  RejillaCursos->commitEdit();
  tav::ui::commitEdits(Configur);
  Configur->checkBrowseMode();
  if (Configur->isEmpty() || Configur->recno() == 0) {
    tav::ui::information(this, u("No hay ningún curso en la lista."));
    return;
  }
  // The values are copied now because the loop below moves the cursor to other rows. The record
  // number identifies the row even after the filter and the tag change.
  const std::uint32_t elegida = Configur->recno();
  const int ano = Configur->field(QStringLiteral("ANO"))->asInteger();
  const QString id = Configur->field(QStringLiteral("ID_CENTRO"))->asString().trimmed();
  const QString ruta = Configur->field(QStringLiteral("PATHDATOS"))->asString().trimmed();
  const QString distrito = Configur->field(QStringLiteral("DISTRITO"))->asString().trimmed();
  const QDate diaInicio = Configur->field(QStringLiteral("DIAINICIO"))->asDate();

  // Everything that can refuse the year is looked at before anything changes.
  ComprobarRutaDatos(ruta);
  const QString carpeta = CarpetaHost(ruta);
  // Built from the stored path and converted as a whole, so the photographs folder follows the
  // same mapping as the data folder.
  const QString fotos = CarpetaHost(ruta + QStringLiteral("\\Fotos"));
  // The year is held and put right before anything of it is read, as at start-up; a user who
  // would not wait for the workstation that holds it keeps the year he had.
  std::optional<AnoPreparado> preparado;
  if (!carpeta.isEmpty() && QFileInfo(carpeta).isDir()) {
    preparado = PreparaAno(Principal, carpeta, fotos, this);
    if (!preparado) return;
    if (!preparado->Hecho.isEmpty())
      tav::ui::showMessage(this, preparado->Hecho.join(u'\n'));
  }
  // A folder that is missing leaves preparado empty; one that exists but lacks a year's data fails
  // the second test. Past this point preparado holds a value, which the move further down relies
  // on.
  if (!preparado || !CarpetaCursoUtilizable(carpeta))
    throw ValidationError(
        u("El directorio %1 no existe o no contiene los datos de un curso (el centro y sus alumnos). "
          "Compruebe la ubicación de los datos.")
            .arg(ruta));
  // The rights come from the new year's users; a user who is not among them signs in there.
  std::optional<DerechosUsuario> derechos;
  if (!Principal.Usuario.isEmpty()) {
    derechos = DerechosEnCarpeta(Principal, carpeta, this);
    if (!derechos) return;
  }
  PrepararCarpetaCurso(carpeta, ano);

  // The grid would otherwise follow the cursor through every row while the marks are moved; both
  // ways out enable the controls again.
  Configur->disableControls();
  try {
    Configur->clearFilter();
    Configur->setTagName(QString());  // every row, even one the key's tag leaves out
    // With rows 1, 2 and 3, row 2 marked and row 3 chosen, only row 2 is edited here and row 3 is
    // marked afterwards. Clearing first means an interruption leaves no marked row rather than
    // two.
    for (Configur->first(); !Configur->eof(); Configur->next()) {
      tav::data::Field* actual = Configur->field(QStringLiteral("ACTUAL"));
      if (Configur->recno() != elegida && actual->asBoolean()) {
        Configur->edit();
        actual->setValue(false);
        Configur->post();
      }
    }
    Configur->gotoBookmark(elegida);
    Configur->edit();
    Configur->field(QStringLiteral("ACTUAL"))->setValue(true);
    Configur->post();
    Configur->setTagName(QStringLiteral("ANO_CENTRO"));
    // Puts back the centre filter removed above and brings the cursor to the year just marked.
    ElegirCentro(id);
  } catch (...) {
    // A post can be refused by ConfigurBeforePost, so the key's order and the controls are
    // restored before the error goes on to the guard.
    Configur->setTagName(QStringLiteral("ANO_CENTRO"));
    Configur->enableControls();
    throw;
  }
  Configur->enableControls();

  // From here the program changes year. PathDatos is set first because the data database takes its
  // path from it below.
  Principal.PathDatos = carpeta;
  // Moved out of the local variable so that the hold on the year outlasts this method.
  Principal.SostenerAno(std::move(preparado->Sostenido));
  Principal.IdCentro = id;
  Principal.Ano = ano;
  Principal.Distrito = distrito.left(20);
  Principal.DiaInicio = diaInicio;  // the first school day belongs to the year
  Principal.Bases.setPath(tav::data::kTavDatos, Principal.PathDatos);
  // The year is chosen whatever is at its photographs' name; what is in the way is said.
  if (const QString fotosAviso = Principal.ApuntarFotos(fotos); !fotosAviso.isEmpty())
    tav::ui::showMessage(this, fotosAviso);
  // Empty when nobody is signed in. The new rights are stored before the next call applies them.
  if (derechos) AplicarDerechos(Principal, *derechos);
  Principal.AplicarDerechosYTitulo();
}

void TConfiguracionForm2::BNuevoCursoClick() {
  if (!Autorizado()) return;
  QString carpeta;
  // The dialog is deleted when it closes, so the typed folder is copied out by the callback while
  // it still exists.
  const int resultado = tav::ui::execAndDelete(new TNuevoCurso(Principal, this),
                                               [&](TNuevoCurso& d) { carpeta = d.carpeta(); });
  if (resultado != QDialog::Accepted) return;
  NuevoCurso(carpeta);
}

// Adds and saves one row for the chosen centre. The centre and the key are not passed in:
// ConfigurBeforePost fills them during the post.
void TConfiguracionForm2::AnadirFila(int ano, const QString& ruta, const QString& distrito,
                                     bool sabado, bool domingo, bool actual) {
  Configur->append();
  try {
    Configur->field(QStringLiteral("ANO"))->setValue(ano);
    Configur->field(QStringLiteral("PATHDATOS"))->setValue(ruta);
    Configur->field(QStringLiteral("DISTRITO"))->setValue(distrito);
    Configur->field(QStringLiteral("SABADOLECT"))->setValue(sabado);
    Configur->field(QStringLiteral("DOMINGOLEC"))->setValue(domingo);
    Configur->field(QStringLiteral("ACTUAL"))->setValue(actual);
    Configur->post();
  } catch (...) {
    // Drops the half-filled row, so a refused year does not stay pending in the grid; the caller
    // still gets the error and can undo its own work.
    Configur->cancel();
    throw;
  }
}

// Has three outcomes: an existing folder gets a row, a blank origin year creates an empty course,
// and a known origin year creates one from that year's data. The row is added last, once the
// folder is there.
void TConfiguracionForm2::NuevoCurso(const QString& carpetaTecleada) {
  QString ruta = carpetaTecleada.trimmed();
  if (ruta.isEmpty() || !Autorizado()) return;
  // Checked before any folder is created; ConfigurBeforePost would also refuse the row, but only
  // after the work on disk.
  if (centro_.isEmpty())
    throw ValidationError(u("Elija primero el centro en la lista de centros."));
  Configur->checkBrowseMode();

  const QString existente = CarpetaHost(ruta);
  if (!existente.isEmpty() && QFileInfo(existente).isDir()) {
    // A folder that exists gets its row; the user types its year in the list.
    ComprobarRutaDatos(ruta);
    // The year is required, so 9999 holds its place until the user types the real one. A second
    // folder registered for the same centre before that is refused as a duplicate.
    AnadirFila(9999, ruta, QString(), false, false, false);
    return;
  }

  const std::optional<QString> respuesta =
      Principal.Servicios().PreguntarTexto(this, u("Origen de los datos del nuevo curso"),
                                           u("AÑO de origen (en blanco, curso vacío):"), QString());
  if (!respuesta) return;
  // Takes off one trailing separator, so the path checked, stored and shown is the folder's own
  // name. The check after it sees the path in its final form.
  if (ruta.endsWith(u'\\') || ruta.endsWith(u'/')) ruta.chop(1);
  ComprobarRutaDatos(ruta);
  const QString destino = CarpetaHost(ruta);
  if (destino.isEmpty()) throw ValidationError(u("El directorio %1 no es válido.").arg(ruta));

  if (respuesta->trimmed().isEmpty()) {
    common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
      espera.Fase(u("Creando el curso nuevo..."), 0);
      // While someone is signed in, the users and their rights are those of the current year.
      CrearCursoVacio(CarpetaDbrefer(Principal), destino,
                      Principal.Usuario.isEmpty() ? QString() : Principal.PathDatos,
                      espera.Progreso());
    });
    try {
      AnadirFila(9999, ruta, QString(), false, false, true);
    } catch (...) {
      QDir(destino).removeRecursively();  // the folder is new: it goes with its row
      throw;
    }
    tav::ui::information(this, u("Se ha creado el curso nuevo en %1, con todas sus tablas vacías. "
                                 "Escriba su año en la lista.")
                                   .arg(ruta));
    return;
  }

  bool esNumero = false;
  // Only the first four characters count: "2004/05" gives 2004, while "abc" is refused.
  const int anoOrigen = respuesta->trimmed().left(4).toInt(&esNumero);
  if (!esNumero) throw ValidationError(u("'%1' no es un año válido.").arg(respuesta->trimmed()));
  // A successful locate leaves the cursor on the origin year. Its values are copied at once,
  // because appending the new row moves the cursor away.
  if (!Configur->locate(QStringLiteral("ANO"), anoOrigen)) {
    tav::ui::showMessage(this, u("No se encuentra el año especificado."));
    return;
  }
  const QString rutaOrigen = Configur->field(QStringLiteral("PATHDATOS"))->asString().trimmed();
  const QString distrito = Configur->field(QStringLiteral("DISTRITO"))->asString().trimmed();
  const bool sabado = Configur->field(QStringLiteral("SABADOLECT"))->asBoolean();
  const bool domingo = Configur->field(QStringLiteral("DOMINGOLEC"))->asBoolean();
  common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
    espera.Fase(u("Creando el curso nuevo..."), 0);
    CrearCursoDesdeOrigen(CarpetaDbrefer(Principal), CarpetaHost(rutaOrigen), destino,
                          espera.Progreso());
  });
  try {
    // An origin of 2004 gives a row for 2005 with the same district and weekend settings. If 2005
    // is already listed for the centre, the post is refused and the new folder is removed below.
    AnadirFila(anoOrigen + 1, ruta, distrito, sabado, domingo, true);
  } catch (...) {
    QDir(destino).removeRecursively();
    throw;
  }
  tav::ui::information(this, u("Se ha creado el curso %1 en %2, con los datos del curso %3.")
                                 .arg(anoOrigen + 1)
                                 .arg(ruta)
                                 .arg(anoOrigen));
}

void TConfiguracionForm2::BBorrarClick() {
  // A row being inserted is not saved yet, so dropping it needs no question.
  if (Configur->state() == DatasetState::Insert) {
    Configur->cancel();
    return;
  }
  if (Configur->isEmpty()) return;
  // Only the row goes: the year's folder and its data stay where they are.
  const QString ano = Configur->field(QStringLiteral("ANO"))->asString().trimmed();
  if (!tav::ui::confirm(this,
                        QStringLiteral("¿Desea quitar de la lista el año académico %1? "
                                       "Su carpeta de datos no se borra.")
                            .arg(ano),
                        {}, tav::ui::Button::No))
    return;
  Configur->remove();
}

// The centres may have changed in the dialog, so the combo is filled again whatever way it was
// closed.
void TConfiguracionForm2::BitBtn1Click() {
  tav::ui::execAndDelete(new TCentrosFilialesForm(Principal, this));
  LlenarCentros();
}

// Writes the folder chosen in the tree into the current row. The row is left in edit, not posted,
// so the user can still correct it; the checks run when it is saved.
void TConfiguracionForm2::DirectoriosDblClick(const QString& rutaGuardada) {
  if (rutaGuardada.isEmpty()) return;
  Configur->edit();  // an empty list gets a new row
  Configur->field(QStringLiteral("PATHDATOS"))->setValue(rutaGuardada);
}

}  // namespace tav::shell
