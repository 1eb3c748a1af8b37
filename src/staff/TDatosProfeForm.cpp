#include "TDatosProfeForm.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Ficha.h"
#include "common/RegistroFormularios.h"
#include "common/TrabajoPendiente.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "staff/HorarioProfesor.h"
#include "staff/PaginaHorario.h"
#include "ui/DbChoice.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"
#include "ui/PhotoBox.h"

namespace tav::staff {

using common::ContextoPrincipal;
using tav::data::DatasetState;
using tav::data::Field;
using tav::data::TableDataset;
using tav::data::ValidationError;
using tav::dbf::FieldType;
using tav::ui::ChoiceList;

namespace {

const QString kClave = QStringLiteral("CLAVE");
const QString kTrabajoBorraProfesor = QStringLiteral("BorraProfesor");

// ---- the deletion of a teacher ----

// A teacher's load and timetable (deleted by the timetable's own routine), and the rows the record
// deletes itself, the teacher row last.
const QStringList kCargaYHorario = {QStringLiteral("PROFASIG"), QStringLiteral("CLASPROF")};
const QStringList kTablasPropias = {QStringLiteral("PROF_HIS"), QStringLiteral("PROFESOR")};

// Every row of teacher `clave` in `tablas`, found and locked. The code is compared whole: the rows
// of "AB1" are not those of "AB".
class FilasDeProfesor {
 public:
  // `tablas`: the paths of the tables.
  FilasDeProfesor(const QString& clave, const QStringList& tablas) {
    for (const QString& ruta : tablas) {
      auto t = dbf::Table::open(ruta, {dbf::OpenMode::Shared});
      const int campo = t->fieldIndex(kClave);
      QVector<std::uint32_t> filas;
      dbf::Cursor c(*t, kClave);
      c.setRange(clave, clave);
      for (std::uint32_t n : c.snapshot())
        if (t->read(n).value(campo).toString().trimmed() == clave) filas << n;
      tablas_.emplace_back(std::move(t), QVector<std::uint32_t>{});
      for (std::uint32_t n : filas) {
        tablas_.back().first->lockRecord(n);  // throws when another workstation is editing it
        tablas_.back().second << n;
      }
    }
  }
  ~FilasDeProfesor() {
    for (auto& [t, filas] : tablas_)
      for (std::uint32_t n : filas) t->unlockRecord(n);
  }
  FilasDeProfesor(const FilasDeProfesor&) = delete;
  FilasDeProfesor& operator=(const FilasDeProfesor&) = delete;

  // Deleting rows already gone is harmless, so a run cut short is simply run again.
  void borra() {
    for (auto& [t, filas] : tablas_)
      for (std::uint32_t n : filas) t->setDeleted(n, true);
  }

 private:
  std::vector<std::pair<std::unique_ptr<dbf::Table>, QVector<std::uint32_t>>> tablas_;
};

// Descriptions and codes of a code table, in the order of its code: the items of a combo.
ChoiceList itemsDe(TableDataset* tabla, const char* codigo, const char* descripcion) {
  ChoiceList items;
  const Field* c = tabla->field(QLatin1String(codigo));
  const Field* d = tabla->field(QLatin1String(descripcion));
  tabla->forEachRow([&] {
    items << qMakePair(core::trimRight(d->asString()), core::trimRight(c->asString()));
    return true;
  });
  return items;
}

// "Buscar Profesor/a": the teachers by name with their codes; typing goes to the nearest name.
class BuscaProfesorDialog : public QDialog {
 public:
  BuscaProfesorDialog(ContextoPrincipal& p, QWidget* padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Buscar Profesor/a"));
    profesores_ = TableDataset::openOn(&p.Bases, this, tav::data::kTavDatos,
                                       QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"),
                                       {.readOnly = true});
    texto_ = new QLineEdit(this);
    texto_->setObjectName(QStringLiteral("EditBuscar"));
    rejilla_ = new tav::ui::DbGrid(this);
    rejilla_->setDataset(profesores_);
    rejilla_->setColumns({{.field = "NOMBRE", .title = "Nombre", .width = 45, .readOnly = true},
                          {.field = "CLAVE", .title = "Clave", .width = 4, .readOnly = true}});
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(texto_, &QLineEdit::textEdited, this, [this](const QString& t) { Buscar(t); });
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(texto_);
    l->addWidget(rejilla_, 1);
    l->addLayout(botones);
    resize(520, 420);
  }
  void Buscar(const QString& texto) {
    texto_->setText(texto);
    profesores_->findNearest(texto);
  }
  QString Clave() const {
    return profesores_->isEmpty() ? QString() : data::text(*profesores_, kClave);
  }

 private:
  TableDataset* profesores_;
  QLineEdit* texto_;
  tav::ui::DbGrid* rejilla_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules that do not need the form

bool EsFechaCero(const QString& texto) {
  static const QStringList ceros = {QStringLiteral("0/00/00"), QStringLiteral("00/00/00"),
                                    QStringLiteral("0/00/0000"), QStringLiteral("00/00/0000")};
  return ceros.contains(texto.trimmed());
}

QString ClaveTutoria(const QString& turno, const QString& nivel, const QString& curso,
                     const QString& grupo) {
  return core::trimRight(turno) + core::trimRight(nivel) + core::trimRight(curso) +
         core::trimRight(grupo);
}

PanelSustitucion VistaSustitucion(const QString& altaBaja, const QString& titularSust) {
  const QString ab = altaBaja.trimmed(), ts = titularSust.trimmed();
  const bool titular = ts == QStringLiteral("T"), sustituto = ts == QStringLiteral("S");
  if (ab == QStringLiteral("B") && titular) return {true, true, true, false, true, true};
  if (ab == QStringLiteral("B") && sustituto) return {false, false, true, true, false, true};
  if (ab == QStringLiteral("A") && titular) return {true, false, false, false, false, false};
  if (ab == QStringLiteral("A") && sustituto) return {true, true, true, true, false, true};
  return {};
}

namespace {

const QString kConFoto = QStringLiteral("FOTO");

QStringList enDatos(const ContextoPrincipal& p, const QStringList& tablas) {
  QStringList out;
  for (const QString& t : tablas) out << QDir(p.PathDatos).filePath(t);
  return out;
}

// The teacher's own rows: his history and his row, and his photograph when it goes too.
QStringList tablasPropias(const ContextoPrincipal& p, bool foto) {
  QStringList out = enDatos(p, kTablasPropias);
  if (foto) out.prepend(QDir(p.CarpetaFotos()).filePath(QStringLiteral("FOTOSPRO")));
  return out;
}

}  // namespace

void BorraProfesor(ContextoPrincipal& principal, const QString& clave, bool foto) {
  const QString c = clave.trimmed();
  if (c.isEmpty()) return;
  // Everything that could stop the work is checked before it is recorded: every table opens and
  // no row is being edited elsewhere. The load and timetable rows are let go again for the
  // routine that deletes them.
  { const FilasDeProfesor comprobadas(c, enDatos(principal, kCargaYHorario)); }
  FilasDeProfesor propias(c, tablasPropias(principal, foto));
  QStringList argumentos{c};
  if (foto) argumentos << kConFoto;
  common::TrabajoPendiente trabajo(principal.PathDatos, kTrabajoBorraProfesor, argumentos,
                                   &principal.Raiz);
  BorraHorarioYCarga(principal.PathDatos, c);
  propias.borra();
  trabajo.Terminado();
}

void registrarTrabajosProfesor(common::RegistroFormularios& registro) {
  registro.trabajo(kTrabajoBorraProfesor, [](ContextoPrincipal& p, const QStringList& argumentos) {
    if (argumentos.isEmpty() || argumentos.size() > 2)
      throw core::UserError(QStringLiteral("Borrado de profesor pendiente sin clave"));
    BorraHorarioYCarga(p.PathDatos, argumentos.first());
    FilasDeProfesor(argumentos.first(), tablasPropias(p, argumentos.value(1) == kConFoto)).borra();
  });
}

// ---------------------------------------------------------------------------------------------
// Construction

TDatosProfeForm::TDatosProfeForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DatosProfeForm"));
  setWindowTitle(QStringLiteral("Datos Profesor/a"));
  AbrirTablas();
  ReglasDeCampos();
  CargarListaProfesores();

  Paginas = common::CrearPaginas(
      this, {{QStringLiteral("Filiación"), [this] { return CrearFiliacion(); }},
             {QStringLiteral("Titulación"), [this] { return CrearTitulacion(); }},
             {QStringLiteral("D.académicos"), [this] { return CrearAcademicos(); }},
             {QStringLiteral("Actividad"), [this] { return CrearActividad(); }},
             {QStringLiteral(" Horario"), [this] { return CrearHorario(); }},
             {QStringLiteral("Resumen"), [this] { return CrearResumen(); }},
             {QStringLiteral("Histórico"), [this] { return CrearHistorico(); }}});
  CargarListas();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CrearBarra());
  layout->addWidget(CrearCabecera());
  layout->addWidget(Paginas, 1);
  layout->addWidget(CrearBotonera());
  resize(1000, 660);

  // The situation panel starts hidden; the first refresh decides.
  PanelSustitucion_->hide();
  connect(wwProfesTable, &TableDataset::scrolled, this,
          [this] { tav::ui::guarded(this, [this] { TrasMover(); }); });
  connect(wwProfesTable, &TableDataset::dataChanged, this, [this] { MostrarHoras(); });
  connect(wwProfesTable, &TableDataset::fieldChanged, this, [this](int) { MostrarHoras(); });
  common::VigilarFoto(this, wwFotosTable, [this] { AjustarFoto(); });
  tav::ui::onActivate(this, [this] { FormActivate(); });
  TrasMover();
}

TDatosProfeForm::~TDatosProfeForm() = default;

void TDatosProfeForm::AbrirTablas() {
  const common::TablasFicha tablas(Principal, this);
  const QString datos = tav::data::kTavDatos;
  wwProfesTable = tablas.abre(datos, "PROFESOR", "CLAVE", false);
  wwProfHisTable = tablas.abre(datos, "PROF_HIS", "CLAVE", false);
  wwFotosTable = tablas.abreFotos("FOTOSPRO", "CLAVE", false);
  wwProfAsigTable = tablas.abre(datos, "PROFASIG", "CLAVE", false);
  wwNivelesTable = tablas.abre(datos, "NIVELES", "NIVELES", true);
  wwCargosTable = tablas.abre(datos, "CARGOS", "CODIGO", true);
  wwDptosTable = tablas.abre(datos, "DPTOS", "CODIGO", true);
  wwFamFPTable = tablas.abre(datos, "FAM_FP", "FAMILIA", true);
  wwCategorTable = tablas.abre(datos, "CATEGOR", "CODIGO", true);
  wwEspecialTable = tablas.abre(datos, "ESPECIAL", "CODIGO", true);
  wwNivCurTable = tablas.abre(datos, "NIVCUR", "NIVEL", true);
  wwAlumnosTable = tablas.abre(datos, "ALUMNOS", "TNCG", true);
  wwAsignaturasTable = tablas.abre(datos, "ASIGNOM", "COD", true);
  common::TablasFicha::enlaza(wwProfesTable, kClave,
                              {wwProfHisTable, wwFotosTable, wwProfAsigTable});
}

void TDatosProfeForm::ReglasDeCampos() {
  TableDataset* t = wwProfesTable;
  auto campo = [t](const char* nombre) { return t->field(QLatin1String(nombre)); };
  campo("CLAVE")->setRequired(true);
  t->ensureCalculatedField(QStringLiteral("LectivasTotales"), FieldType::Float, 8);
  t->onCalcFields = [](TableDataset& ds) {
    ds.field(QStringLiteral("LectivasTotales"))
        ->setValue(ds.field(QStringLiteral("TOTALL"))->asFloat() +
                   ds.field(QStringLiteral("TOTALO"))->asFloat());
  };
  t->onNewRecord = [this](TableDataset& ds) {
    for (const char* c :
         {"EDIRECTIVO", "CATEDRA", "JDEPARTAM", "OTR_CARGO", "JDPTO_FP", "PROFACTUAL"})
      ds.field(QLatin1String(c))->setValue(false);
    EdadEdit->clear();
  };
  t->beforePost = [this](TableDataset&) { AntesDeGuardar(); };
  t->afterPost = [this](TableDataset&) { DespuesDeGuardar(); };

  // A code is the teacher's key in every teacher table: no two teachers share one. Retyping the
  // teacher's own stored code is no clash.
  campo("CLAVE")->addValidator([this](Field& f) {
    const QString clave = core::trimRight(f.asString());
    if (clave.isEmpty() || !wwProfesTable->isEditing()) return;
    if (wwProfesTable->findSavedRow({kClave}, {clave}, tav::data::CurrentRow::Skipped) != 0)
      throw ValidationError(kClaveRepetida);
    // The timetable, load, history and photograph rows are filed under the saved code.
    if (wwProfesTable->state() == DatasetState::Edit &&
        wwProfesTable->findSavedRow({kClave}, {clave}) != wwProfesTable->recno())
      throw ValidationError(kClaveFija);
  });
  // The zero date, however it reaches the field, is no birth date.
  campo("FECHANACIM")->addValidator([](Field& f) {
    const QDate d = f.asDate();
    if (!f.isNull() && (!d.isValid() || d <= QDate(1899, 12, 30)))
      throw ValidationError(kFechaNoValida);
  });
  campo("ALTA_BAJA")->onChange = [this](Field&) { ActualizaGrupoEnActivoBaja(); };
  campo("TITULAR_SUST")->onChange = [this](Field&) {
    ActualizaGrupoTitularSustituto();
    ActualizaGrupoEnActivoBaja();
  };
  campo("CATEDRA")->onChange = [this](Field& f) {
    for (QWidget* w : ControlesIngreso) w->setVisible(f.asBoolean());
  };
  campo("NIVELTUT")->onChange = [this](Field&) { NivelTutoriaCambiado(); };
  campo("CURSOTUT")->onChange = [this](Field&) { CursoTutoriaCambiado(); };
  campo("TURNOTUT")->onChange = [this](Field&) { CursoTutoriaCambiado(); };
  campo("FECHANACIM")->onChange = [this](Field&) { MostrarEdad(); };
}

void TDatosProfeForm::CargarListaProfesores() {
  ListaProfesores_.clear();
  auto porNombre = data::openTable(Principal.Bases, tav::data::kTavDatos,
                                   QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"));
  const Field* nombre = porNombre->field(QStringLiteral("NOMBRE"));
  const Field* clave = porNombre->field(kClave);
  porNombre->forEachRow([&] {
    ListaProfesores_ << qMakePair(core::trimRight(nombre->asString()),
                                  core::trimRight(clave->asString()));
    return true;
  });
}

// The look-up lists, read once. A teacher's name is shown with his code: two teachers may share a
// name.
void TDatosProfeForm::CargarListas() {
  ComboCategoria->setItems(itemsDe(wwCategorTable, "CODIGO", "CATEGORIA"));
  ComboProfDe->setItems(itemsDe(wwEspecialTable, "CODIGO", "ESPECIALID"));
  ComboDepartamento->setItems(itemsDe(wwDptosTable, "CODIGO", "DPTO"));
  findChild<tav::ui::DbComboBox*>(QStringLiteral("ComboFAM_PROFES"))
      ->setItems(itemsDe(wwFamFPTable, "FAMILIA", "DESCRIPCIO"));
  const ChoiceList cargos = itemsDe(wwCargosTable, "CODIGO", "CARGO");
  ComboCargo->setItems(cargos);
  ComboOtrCoord->setItems(cargos);
  ChoiceList niveles;
  const Field* nivel = wwNivelesTable->field(QStringLiteral("NIVELES"));
  wwNivelesTable->forEachRow([&] {
    niveles << qMakePair(core::trimRight(nivel->asString()), core::trimRight(nivel->asString()));
    return true;
  });
  wwDBComboBoxNiveles->setItems(niveles);
  ChoiceList profesores;
  for (const auto& [n, c] : ListaProfesores_)
    profesores << qMakePair(n + QStringLiteral(" (") + c + QLatin1Char(')'), c);
  ComboSustA->setItems(profesores);
  ComboSustPor->setItems(profesores);
}

// ---------------------------------------------------------------------------------------------
// Rules of the teacher row

QString TDatosProfeForm::Texto(const char* campo) const {
  return data::text(*wwProfesTable, QLatin1String(campo));
}

QString TDatosProfeForm::Descripcion(const tav::ui::DbComboBox* combo, const char* campo) const {
  return Texto(campo).isEmpty() ? QString() : combo->currentText().trimmed();
}

void TDatosProfeForm::AntesDeGuardar() {
  TableDataset* t = wwProfesTable;
  t->field(QStringLiteral("TNCG"))
      ->setValue(ClaveTutoria(Texto("TURNOTUT"), Texto("NIVELTUT"), Texto("CURSOTUT"),
                              Texto("GRUPOTUT")));
  t->field(QStringLiteral("OTR_CARGO"))->setValue(!Texto("OTR_COORD").isEmpty());
  Insertando_ = t->state() == DatasetState::Insert;
}

// What a new teacher gets once his row is stored: his empty timetable, his photograph row, a
// first history row and his place in the teachers' list. It runs after the post, so that a refused row leaves nothing.
void TDatosProfeForm::AltaCompleta() {
  const QString clave = Texto("CLAVE");
  // The empty timetable only for a teacher who is stored: a new row cancelled leaves none.
  PaginaHorario_->CreaHorarioVacio();
  // Without the photographs (their folder in the way) "Incorporar Foto" makes the row later.
  if (wwFotosTable && wwFotosTable->findSavedRow({kClave}, {clave}) == 0) {
    wwFotosTable->refresh();
    wwFotosTable->append();
    wwFotosTable->field(kClave)->setValue(clave);
    wwFotosTable->post();
  }
  wwProfHisTable->refresh();
  wwProfHisTable->append();
  auto his = [this](const char* campo) { return wwProfHisTable->field(QLatin1String(campo)); };
  his("CLAVE")->setValue(clave);
  his("NOMBRAMIEN")->setValue(Descripcion(ComboCategoria, "CATEGORIA").left(25));
  const QString sustA = Texto("SUST_A");
  if (!sustA.isEmpty() || Texto("TITULAR_SUST") == QStringLiteral("S")) {
    QString nombre;
    for (const auto& [n, c] : ListaProfesores_)
      if (c == sustA) nombre = n;
    his("OBSERVACIO")
        ->setValue(nombre.isEmpty() ? QStringLiteral("Sustitución")
                                    : (QStringLiteral("Sustitución de ") + nombre).left(60));
    const QDate desde = wwProfesTable->field(QStringLiteral("SUST_DESDE"))->asDate();
    if (desde.isValid()) his("ALTA")->setValue(desde);
  } else {
    his("ALTA")->setValue(QDate::currentDate());
  }
  wwProfHisTable->post();
  tav::ui::showMessage(
      this, QStringLiteral(
                "Se ha creado un registro en el Archivo Histórico de profesores. Complete los datos."));
  ListaProfesores_ << qMakePair(Texto("NOMBRE"), clave);
  ChoiceList profesores;
  for (const auto& [n, c] : ListaProfesores_)
    profesores << qMakePair(n + QStringLiteral(" (") + c + QLatin1Char(')'), c);
  ComboSustA->setItems(profesores);
  ComboSustPor->setItems(profesores);
}

void TDatosProfeForm::DespuesDeGuardar() {
  if (Insertando_) {
    Insertando_ = false;
    AltaCompleta();
  }
  const QString ts = Texto("TITULAR_SUST"), ab = Texto("ALTA_BAJA");
  if (ts == QStringLiteral("T")) PanelSustitucion_->setVisible(ab == QStringLiteral("B"));
  if (ts == QStringLiteral("S")) PanelSustitucion_->setVisible(ab == QStringLiteral("A"));
}

// The teacher goes with his load, timetable and history, all at once, and his photograph when the
// user says so; his absence rows stay for the reports. The record then shows the teacher that
// followed him.
void TDatosProfeForm::BorrarProfesor() {
  TableDataset* t = wwProfesTable;
  if (t->state() == DatasetState::Insert) {
    t->cancel();
    return;
  }
  if (t->isEmpty()) return;
  const QString clave = Texto("CLAVE");
  if (tav::ui::messageBox(this,
                          QStringLiteral("¿Está seguro de querer borrar a ") + Texto("NOMBRE") +
                              QStringLiteral("\nSus faltas de asistencia se conservan para los "
                                             "partes e informes."),
                          QStringLiteral("Borrar Profesor"), tav::ui::Icon::Warning,
                          tav::ui::Button::Ok | tav::ui::Button::Cancel,
                          tav::ui::Button::Cancel) != tav::ui::Button::Ok)
    throw ValidationError(kBorradoAnulado);
  // Photographs that cannot be used now are not offered: his stays.
  const bool foto =
      wwFotosTable && tav::ui::confirm(this, QStringLiteral("¿Borrar también su fotografía?"),
                                       QStringLiteral("Borrar Profesor"), tav::ui::Button::No);
  // A read-only form writes nothing, through its tables or around them.
  if (!t->canModify() || !wwProfHisTable->canModify() || !wwProfAsigTable->canModify())
    t->edit();  // throws the data layer's refusal
  if (t->isEditing()) t->cancel();  // the deletion locks the row through a cursor of its own
  PaginaHorario_->Guardar();
  common::BorrarYRecolocar(
      *t, common::FilaTrasBorrar(*t), {wwProfHisTable, wwFotosTable, wwProfAsigTable},
      [&] { BorraProfesor(Principal, clave, foto); }, [this] { TrasMover(); });
}

// ---------------------------------------------------------------------------------------------
// Moves and refreshes

void TDatosProfeForm::FormActivate() {
  // The opener made the form's tables read-only (SoloLectura) before showing it: the timetable
  // page, which also writes around its dataset, is told so.
  if (wwProfesTable->isReadOnly() && !PaginaSoloLectura_) {
    PaginaSoloLectura_ = true;
    PaginaHorario_->SoloLectura(true);
  }
  ActualizaGrupoEnActivoBaja();
  ActualizaGrupoTitularSustituto();
  PaginaHorario_->CambiarTablaProfClases();
  MostrarEdad();
  if (CheckBox1->isChecked()) SoloCursoActual(true);
}

void TDatosProfeForm::TrasMover() {
  AjustarFoto();
  ActualizaGrupoEnActivoBaja();
  ActualizaGrupoTitularSustituto();
  PaginaHorario_->CreaHorarioVacio();  // then limited to the teacher
  MostrarEdad();
  const bool catedra = wwProfesTable->field(QStringLiteral("CATEDRA"))->asBoolean();
  for (QWidget* w : ControlesIngreso) w->setVisible(catedra);
  NivelTutoriaCambiado();
  MostrarHoras();
}

void TDatosProfeForm::MostrarEdad() {
  EdadEdit->setText(
      common::Clipper::AgeText(wwProfesTable->field(QStringLiteral("FECHANACIM"))->asDate()));
}

void TDatosProfeForm::AjustarFoto() { tav::ui::fitPhotoBox(PanelFoto, FotoDBImage); }

void TDatosProfeForm::ActualizaGrupoEnActivoBaja() {
  const PanelSustitucion v = VistaSustitucion(Texto("ALTA_BAJA"), Texto("TITULAR_SUST"));
  if (v.CambiaPanel) PanelSustitucion_->setVisible(v.Panel);
  if (!v.CambiaDentro) return;
  SustituyeA->setVisible(v.SustituyeA);
  BotonImportarHorario->setVisible(v.SustituyeA);
  SustituidoPor->setVisible(v.SustituidoPor);
  Fechas->setVisible(v.Fechas);
}

void TDatosProfeForm::ActualizaGrupoTitularSustituto() {
  const bool titular = Texto("TITULAR_SUST") == QStringLiteral("T");
  GrupoAntiguedad->setVisible(titular);
  for (QWidget* w : EditsAntiguedad) w->setEnabled(titular);
}

void TDatosProfeForm::MostrarHoras() {
  for (const auto& f : Horas_) f();
}

// The course list of the tutorship follows the level shown; a course that the level does not
// have is cleared while the row is being edited.
void TDatosProfeForm::NivelTutoriaCambiado() {
  const QString nivel = Texto("NIVELTUT");
  QStringList cursos;
  const Field* n = wwNivCurTable->field(QStringLiteral("NIVEL"));
  const Field* c = wwNivCurTable->field(QStringLiteral("CURSO"));
  if (!nivel.isEmpty())
    wwNivCurTable->forEachRow([&] {
      if (core::trimRight(n->asString()) == nivel &&
          !cursos.contains(core::trimRight(c->asString())))
        cursos << core::trimRight(c->asString());
      return true;
    });
  cursos.sort(Qt::CaseInsensitive);
  ChoiceList items;
  for (const QString& curso : cursos) items << qMakePair(curso, curso);
  wwDBComboBoxCurso->setItems(items);
  const QString curso = Texto("CURSOTUT");
  if (!curso.isEmpty() && !cursos.contains(curso) && wwProfesTable->isEditing())
    wwProfesTable->field(QStringLiteral("CURSOTUT"))->clear();
  CursoTutoriaCambiado();
}

// The groups of the pupils of that shift, level and course.
void TDatosProfeForm::CursoTutoriaCambiado() {
  const QString turno = Texto("TURNOTUT"), nivel = Texto("NIVELTUT"), curso = Texto("CURSOTUT");
  QStringList grupos;
  if (!nivel.isEmpty() && !curso.isEmpty()) {
    TableDataset* a = wwAlumnosTable;
    a->disableControls();
    for (TableDataset& alumno :
         data::walk(*a, {"TURNO", "NIVEL", "CURSO"}, {turno, nivel, curso})) {
      const QString grupo = data::text(alumno, "GRUPO");
      if (!grupos.contains(grupo)) grupos << grupo;
    }
    a->enableControls();
  }
  grupos.sort(Qt::CaseInsensitive);
  ChoiceList items;
  for (const QString& g : grupos) items << qMakePair(g, g);
  wwDBComboBoxGrupo->setItems(items);
  const QString grupo = Texto("GRUPOTUT");
  if (!grupo.isEmpty() && !grupos.contains(grupo) && !curso.isEmpty() &&
      wwProfesTable->isEditing())
    wwProfesTable->field(QStringLiteral("GRUPOTUT"))->clear();
}

// ---------------------------------------------------------------------------------------------
// Buttons

int TDatosProfeForm::Mostrar(QDialog* dialogo) {
  QPointer<QDialog> vivo(dialogo);
  const int resultado = MostrarDialogo ? MostrarDialogo(*dialogo) : dialogo->exec();
  delete vivo.data();
  return resultado;
}

void TDatosProfeForm::TrasBusqueda() {
  ActualizaGrupoEnActivoBaja();
  ActualizaGrupoTitularSustituto();
  PaginaHorario_->CambiarTablaProfClases();
  MostrarEdad();
}

void TDatosProfeForm::BotonBuscarClick() {
  auto* dialogo = new BuscaProfesorDialog(Principal, this);
  QString clave;
  QPointer<BuscaProfesorDialog> vivo(dialogo);
  const int resultado = MostrarDialogo ? MostrarDialogo(*dialogo) : dialogo->exec();
  if (vivo) clave = dialogo->Clave();
  delete vivo.data();
  if (resultado == QDialog::Accepted && !clave.isEmpty()) wwProfesTable->locate(kClave, clave);
  TrasBusqueda();
}

void TDatosProfeForm::BotonBusquedaSecuencialClick() {
  auto* dialogo = new tav::ui::LocateDialog(wwProfesTable, this);
  dialogo->setWindowTitle(QStringLiteral("Buscar un profesor/a"));
  dialogo->setSearch(QStringLiteral("NOMBRE"), QString());
  dialogo->firstButton()->setDefault(false);
  dialogo->nextButton()->setDefault(true);
  Mostrar(dialogo);
  TrasBusqueda();
}

void TDatosProfeForm::OrdenarPor(const QString& tag) {
  if (wwProfesTable->tagName().compare(tag, Qt::CaseInsensitive) == 0) return;
  wwProfesTable->setTagName(tag);
}

void TDatosProfeForm::SoloCursoActual(bool si) {
  wwProfesTable->clearFilter();
  if (si)
    wwProfesTable->setFilterCallback(
        [](TableDataset& ds) { return ds.field(QStringLiteral("PROFACTUAL"))->asBoolean(); });
  if (!wwProfesTable->isEditing()) wwProfesTable->first();
}

void TDatosProfeForm::BotonPonFotoClick() {
  auto clave = [this]() -> std::optional<QString> {
    if (wwProfesTable->isEmpty()) return std::nullopt;
    return Texto("CLAVE");
  };
  if (common::PonerFoto(Principal, this, wwFotosTable, FotoDBImage, kClave, clave)) AjustarFoto();
}

// The row stays, with its picture blanked.
void TDatosProfeForm::BotonQuitaFotoClick() {
  if (tav::ui::messageBox(
          this, QStringLiteral("¿Está seguro que desea quitar la Foto del Profesor?"), QString(),
          tav::ui::Icon::Information, tav::ui::Button::Yes | tav::ui::Button::No,
          tav::ui::Button::No) != tav::ui::Button::Yes)
    return;
  if (common::QuitarFoto(wwFotosTable, FotoDBImage)) AjustarFoto();
}

void TDatosProfeForm::BotonGuardarClick() {
  for (TableDataset* ds : {wwProfesTable, wwProfHisTable}) common::GuardarSiEdita(ds);
  PaginaHorario_->Guardar();
  common::GuardarSiEdita(wwProfAsigTable);
}

void TDatosProfeForm::BotonCancelarClick() {
  if (wwProfesTable->isEditing()) wwProfesTable->cancel();
}

// The load and the hour totals computed again from the teacher's timetable.
void TDatosProfeForm::BotonCalcularHorasClick() {
  if (tav::ui::messageBox(
          this,
          QStringLiteral("Si el Horario del profesor NO está introducido, \n\"Recalcular horas\" "
                         "borrará este Resumen y las Materias Impartidas.\n¿Está seguro de que "
                         "quiere efectuar este proceso de Recálculo?"),
          QStringLiteral("Advertencia IMPORTANTE"), tav::ui::Icon::Warning,
          tav::ui::Button::Yes | tav::ui::Button::No, tav::ui::Button::No) != tav::ui::Button::Yes)
    return;
  PaginaHorario_->Guardar();
  CalcularHoras(Principal, *wwProfesTable);
  wwProfAsigTable->refresh();
  PaginaHorario_->CambiarTablaProfClases();
  MostrarHoras();
}

// "Impor. Horario": an active substitute takes the timetable and the load of the teacher he
// replaces.
void TDatosProfeForm::BotonImportarHorarioClick() {
  if (!wwProfesTable->canModify()) wwProfesTable->edit();  // a reader gets the data layer's refusal
  common::GuardarSiEdita(wwProfesTable);
  PaginaHorario_->ImportarHorarioSustituto();
  wwProfAsigTable->refresh();
}

void TDatosProfeForm::Incrustar(QWidget* anfitrion) {
  Docked_ = true;
  setWindowFlags(Qt::Widget);
  setParent(anfitrion);
  if (anfitrion && anfitrion->layout()) anfitrion->layout()->addWidget(this);
  BotonCancelar->hide();
  Paginas->setCurrentIndex(PaginaAcademicos);
  show();
}

}  // namespace tav::staff
