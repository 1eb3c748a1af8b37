#include "TDatosProfeForm.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "common/Ficha.h"
#include "common/Ayuda.h"
#include "common/CamposPagina.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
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
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbLink.h"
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
using tav::dbf::FieldDef;
using tav::dbf::FieldType;
using tav::ui::ChoiceList;
using tav::ui::GridColumn;
using tav::ui::NavButton;

namespace {

const QString kClave = QStringLiteral("CLAVE");
const QString kTrabajoBorraProfesor = QStringLiteral("BorraProfesor");
constexpr int kTemaAyuda = 0;  // the record's help topic: no help file yet

QString tr8(const char* s) { return QString::fromUtf8(s); }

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

// ---- the sheet's scratch table ----

// Where a field of TempPro takes its value from.
enum class Origen { Copia, Descripcion, Vacio };
struct CampoFicha {
  FieldDef def;
  Origen origen;
};

FieldDef F(const char* nombre) { return FieldDef{QLatin1String(nombre), FieldType::Float, 6, 2}; }
FieldDef C(const char* nombre, int ancho) { return FieldDef::C(QLatin1String(nombre), ancho); }

const QList<CampoFicha>& camposFicha() {
  static const QList<CampoFicha> campos = [] {
    QList<CampoFicha> c;
    auto copia = [&](FieldDef d) { c << CampoFicha{std::move(d), Origen::Copia}; };
    auto texto = [&](const char* n, int ancho) { copia(C(n, ancho)); };
    texto("CLAVE", 4);
    texto("NOMBRE", 45);
    texto("DNI", 12);
    texto("NRP1", 20);
    texto("NRP2", 20);
    for (const char* s : {"1", "2"}) {
      const std::pair<const char*, int> domicilio[] = {
          {"DIRECCIO", 40}, {"NUM_VIA", 15},  {"VIVIENDA", 10},  {"NUM_VIV", 6},
          {"PISO", 2},      {"PUERTA", 2},    {"URBA", 25},      {"DISTRITO", 25},
          {"DPOSTAL", 5},   {"LOCALIDAD", 30}, {"PROVINCIA", 15}, {"TLFNO", 12}};
      for (const auto& [n, ancho] : domicilio)
        copia(FieldDef::C(QString::fromLatin1(n) + QLatin1String(s), ancho));
    }
    copia(FieldDef::D(QStringLiteral("FECHANACIM")));
    texto("NATURALDE", 25);
    texto("PROVNATDE", 15);
    texto("SEXO", 1);
    texto("OBSERVAC1", 50);
    c << CampoFicha{C("CARGO", 50), Origen::Descripcion};
    texto("TURNOTUT", 1);
    texto("NIVELTUT", 5);
    texto("CURSOTUT", 3);
    texto("GRUPOTUT", 2);
    texto("TNCG", 15);
    for (const char* dia : {"LUNES", "MARTES", "MIERCOL", "JUEVES", "VIERNES", "SABADO", "DOMINGO"})
      for (const char* tipo : {"CL", "CC", "OC"})
        c << CampoFicha{FieldDef{QString::fromLatin1(dia) + QLatin1String(tipo), FieldType::Float, 6, 2},
                        Origen::Vacio};
    for (const char* n : {"TOTALL", "TOTALC", "TOTALO", "La", "Lb", "Lc", "Ld", "Le", "Lf",
                          "Lg",     "Lh",     "Ca",     "Cb", "Cc", "Cd", "Ce", "Cf", "Cg",
                          "Ch",     "Ci",     "Cj",     "Ck", "Cl", "Cm"})
      c << CampoFicha{F(n), Origen::Vacio};
    texto("TITULO", 50);
    c << CampoFicha{C("CATEGORIA", 50), Origen::Descripcion};
    c << CampoFicha{C("DEPARTAMEN", 50), Origen::Descripcion};
    texto("DEDICACION", 20);
    texto("OBSERVAC2", 50);
    c << CampoFicha{FieldDef::B(QStringLiteral("FOTO")), Origen::Vacio};
    for (const char* n : {"EDIRECTIVO", "JDEPARTAM", "CATEDRA"})
      copia(FieldDef::L(QLatin1String(n)));
    copia(FieldDef::N(QStringLiteral("REDUCCION"), 3));
    copia(FieldDef::N(QStringLiteral("NUM_PROF"), 4));
    texto("ESPECIALID", 30);
    c << CampoFicha{C("PROF_DE", 50), Origen::Descripcion};
    copia(FieldDef::N(QStringLiteral("ANT_CUERPO"), 2));
    copia(FieldDef::N(QStringLiteral("ANT_CENTRO"), 2));
    texto("NUM_SS", 15);
    copia(FieldDef::L(QStringLiteral("OTR_CARGO")));
    c << CampoFicha{C("OTR_COORD", 50), Origen::Descripcion};
    texto("TUT_PD_DIA", 10);
    texto("TUT_PD_HOR", 5);
    texto("TUT_AL_DIA", 10);
    texto("TUT_AL_HOR", 5);
    c << CampoFicha{FieldDef::L(QStringLiteral("PROFACTUAL")), Origen::Vacio};
    texto("EMAIL", 30);
    return c;
  }();
  return campos;
}

// ---- the page "Resumen" ----

struct Cubo {
  const char* campo;
  const char* etiqueta;
};
// In the order the page shows them, each list followed by its total.
constexpr Cubo kCubosDocencia[] = {
    {"La", "Horas de docencia directa con un grupo "},
    {"Lb", "Clases a Alumnos con evaluación negativa"},
    {"Le", "Laboratorios. desdobles idioma"},
    {"Lf", "Profundización o problemas aprendizaje"},
};
constexpr Cubo kCubosReduccion[] = {
    {"Lc", "Jefatura Departamento  o de Familia Profesional."},
    {"Ld", "Tutoría de alumnos, encargado otras actividades"},
    {"Lg", "Dedicación a Dirección, Secreataría, JE, D.Orient."},
    {"Lh", "Otras: Orientación, FCT, Recreos, Serv. Comun..."},
};
constexpr Cubo kCubosComplementarias[] = {
    {"Ca", "Guardias"},
    {"Cb", "Biblioteca"},
    {"Cc", "Reunión Departamento"},
    {"Cd", "Despacho y reuniones Equipo Directivo"},
    {"Ce", "Reuniones tutores, Tutoría Padres, ..."},
    {"Cf", "Representante CE y CPR"},
    {"Cg", "Tutoria profesores en prácticas"},
    {"Ch", "Reunión Eq. docentes Proy. Institucionales"},
    {"Ci", "Col. Act. Complementarias y Extraescolares"},
    {"Cj", "Preparación de Prácticas"},
    {"Ck", "Resp.Activ. Deportivas o Culturales"},
    {"Cl", "Seguimiento Formación en C. de trabajo"},
    {"Cm", "Compensación H. lectivas"},
};

const char* const kDias[] = {"Lunes", "Martes", "Miercoles", "Jueves",
                             "Viernes", "Sábado", "Domingo"};
const char* const kPrefijosDia[] = {"LUNES", "MARTES", "MIERCOL", "JUEVES", "VIERNES", "SABADO"};

// Builds the bound controls of one page; each is named after its field.
using Campos = tav::common::CamposPagina;

// A read-only box showing a number of the teacher row.
QLineEdit* cajaHoras(QWidget* padre) {
  auto* e = new QLineEdit(padre);
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  e->setMaximumWidth(ui::widthForChars(e, 7, 12));
  return e;
}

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
  if (foto) out.prepend(QDir(p.PathFotos).filePath(QStringLiteral("FOTOSPRO")));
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
  common::TrabajoPendiente trabajo(principal.PathDatos, kTrabajoBorraProfesor, argumentos);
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
  common::VigilarFoto(this, *wwFotosTable, [this] { AjustarFoto(); });
  tav::ui::onActivate(this, [this] { FormActivate(); });
  TrasMover();
}

TDatosProfeForm::~TDatosProfeForm() = default;

void TDatosProfeForm::AbrirTablas() {
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, QLatin1String(tabla),
                                QLatin1String(tag), {.readOnly = lectura});
  };
  const QString datos = tav::data::kTavDatos;
  wwProfesTable = abre(datos, "PROFESOR", "CLAVE", false);
  wwProfHisTable = abre(datos, "PROF_HIS", "CLAVE", false);
  wwFotosTable = abre(tav::data::kTavFotos, "FOTOSPRO", "CLAVE", false);
  wwProfAsigTable = abre(datos, "PROFASIG", "CLAVE", false);
  wwNivelesTable = abre(datos, "NIVELES", "NIVELES", true);
  wwCargosTable = abre(datos, "CARGOS", "CODIGO", true);
  wwDptosTable = abre(datos, "DPTOS", "CODIGO", true);
  wwFamFPTable = abre(datos, "FAM_FP", "FAMILIA", true);
  wwCategorTable = abre(datos, "CATEGOR", "CODIGO", true);
  wwEspecialTable = abre(datos, "ESPECIAL", "CODIGO", true);
  wwNivCurTable = abre(datos, "NIVCUR", "NIVEL", true);
  wwAlumnosTable = abre(datos, "ALUMNOS", "TNCG", true);
  wwAsignaturasTable = abre(datos, "ASIGNOM", "COD", true);
  const QStringList clave{kClave};
  for (TableDataset* detalle : {wwProfHisTable, wwFotosTable, wwProfAsigTable})
    detalle->setMaster(wwProfesTable, clave, clave);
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
  if (wwFotosTable->findSavedRow({kClave}, {clave}) == 0) {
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
                          tav::ui::Button::Ok | tav::ui::Button::Cancel) != tav::ui::Button::Ok)
    throw ValidationError(kBorradoAnulado);
  const bool foto = tav::ui::confirm(this, QStringLiteral("¿Borrar también su fotografía?"),
                                     QStringLiteral("Borrar Profesor"), tav::ui::Button::No);
  // A read-only form writes nothing, through its tables or around them.
  if (!t->canModify() || !wwProfHisTable->canModify() || !wwProfAsigTable->canModify())
    t->edit();  // throws the data layer's refusal
  if (t->isEditing()) t->cancel();  // the deletion locks the row through a cursor of its own
  PaginaHorario_->Guardar();
  const int fila = t->currentRow();
  const std::uint32_t siguiente = fila < 0               ? 0
                                  : t->recnoAt(fila + 1) ? t->recnoAt(fila + 1)
                                                         : t->recnoAt(fila - 1);
  auto recolocar = [&] {
    t->refresh();
    if (siguiente == 0 || !t->gotoBookmark(siguiente)) t->first();
    for (TableDataset* ds : {wwProfHisTable, wwFotosTable, wwProfAsigTable}) ds->refresh();
    TrasMover();
  };
  try {
    BorraProfesor(Principal, clave, foto);
  } catch (...) {
    recolocar();
    throw;
  }
  recolocar();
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
  if (common::PonerFoto(Principal, this, *wwFotosTable, FotoDBImage, kClave, clave)) AjustarFoto();
}

// The row stays, with its picture blanked.
void TDatosProfeForm::BotonQuitaFotoClick() {
  if (tav::ui::messageBox(this, QStringLiteral("¿Está seguro que desea quitar la Foto del Profesor?"),
                          QString(), tav::ui::Icon::Information,
                          tav::ui::Button::Yes | tav::ui::Button::No) != tav::ui::Button::Yes)
    return;
  if (common::QuitarFoto(*wwFotosTable, FotoDBImage)) AjustarFoto();
}

void TDatosProfeForm::BotonGuardarClick() {
  for (TableDataset* ds : {wwProfesTable, wwProfHisTable}) {
    tav::ui::commitEdits(ds);
    if (ds->isEditing()) ds->post();
  }
  PaginaHorario_->Guardar();
  tav::ui::commitEdits(wwProfAsigTable);
  if (wwProfAsigTable->isEditing()) wwProfAsigTable->post();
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
          tav::ui::Button::Yes | tav::ui::Button::No) != tav::ui::Button::Yes)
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
  tav::ui::commitEdits(wwProfesTable);
  if (wwProfesTable->isEditing()) wwProfesTable->post();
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

// ---------------------------------------------------------------------------------------------
// The teacher sheet

void TDatosProfeForm::CrearTablaTemp() {
  QVector<FieldDef> campos;
  for (const CampoFicha& c : camposFicha()) campos << c.def;
  QVector<dbf::TagDef> tags;
  for (const char* t : {"TNCG", "NOMBRE", "CLAVE"}) {
    dbf::TagDef tag;
    tag.name = tag.expression = QLatin1String(t);
    tags << tag;
  }
  tav::data::createScratchTable(Principal.Bases, tav::data::kTavTerminal, QStringLiteral("TempPro"),
                                campos, tags);
}

void TDatosProfeForm::LlenarTempPro() {
  tav::ui::commitEdits(wwProfesTable);  // what is still being typed counts, unsaved
  CrearTablaTemp();
  const QHash<QString, const tav::ui::DbComboBox*> combos = {
      {QStringLiteral("CARGO"), ComboCargo},
      {QStringLiteral("CATEGORIA"), ComboCategoria},
      {QStringLiteral("DEPARTAMEN"), ComboDepartamento},
      {QStringLiteral("PROF_DE"), ComboProfDe},
      {QStringLiteral("OTR_COORD"), ComboOtrCoord}};
  auto tabla =
      dbf::Table::open(QDir(Principal.PathTerminal).filePath(QStringLiteral("TempPro.DBF")));
  auto fila = tabla->blank();
  for (const CampoFicha& c : camposFicha()) {
    const QString nombre = c.def.name;
    if (c.origen == Origen::Vacio) continue;
    if (c.origen == Origen::Descripcion) {
      fila.setValue(nombre,
                    Descripcion(combos.value(nombre), nombre.toLatin1().constData()).left(50));
      continue;
    }
    const Field* campo = wwProfesTable->field(nombre);
    if (campo->isNull()) continue;  // a missing date stays blank
    if (c.def.type == FieldType::Character)
      fila.setValue(nombre, core::trimRight(campo->asString()).left(c.def.length));
    else
      fila.setValue(nombre, campo->value());
  }
  tabla->append(fila);
}

void TDatosProfeForm::BotonImprimirFichaProfeClick() {
  LlenarTempPro();
  Principal.Servicios().LanzarInforme(kPlantillaFichaProfesor);
}

// ---------------------------------------------------------------------------------------------
// Bars and pages

QWidget* TDatosProfeForm::CrearBarra() {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  auto rapido = [this, barra, l](QStyle::StandardPixmap icono, const QString& hint,
                                 const char* nombre, std::function<void()> accion) {
    auto* b = tav::ui::speedButton(barra, icono, hint, QLatin1String(nombre));
    tav::ui::connectGuarded(b, &QToolButton::clicked, this, std::move(accion));
    l->addWidget(b);
    return b;
  };
  rapido(QStyle::SP_FileDialogContentsView, QStringLiteral("Buscar Profesor/a"), "BotonBuscar",
         [this] { BotonBuscarClick(); });
  rapido(QStyle::SP_FileDialogListView, QStringLiteral("Buscar un profesor/a"),
         "BotonBusquedaSecuencial", [this] { BotonBusquedaSecuencialClick(); });
  CheckBox1 = new QCheckBox(QStringLiteral("Sólo Profes. Curso Actual"), barra);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setToolTip(QStringLiteral("Mostrar sólo los profesores del curso actual"));
  tav::ui::connectGuarded(CheckBox1, &QCheckBox::clicked, this,
                          [this] { SoloCursoActual(CheckBox1->isChecked()); });
  l->addWidget(CheckBox1);
  rapido(QStyle::SP_ArrowDown, QStringLiteral("Ordenar por nombre"), "BotonOrdenNombre",
         [this] { OrdenarPor(QStringLiteral("NOMBRE")); });
  rapido(QStyle::SP_ArrowRight, QStringLiteral("Ordenar por clave"), "BotonOrdenClave",
         [this] { OrdenarPor(kClave); });
  l->addSpacing(8);
  wwDBNavigator1 = new tav::ui::DbNavigator(barra);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                             NavButton::Last | NavButton::Insert | NavButton::Delete |
                             NavButton::Post | NavButton::Cancel | NavButton::Refresh |
                             NavButton::Bookmark | NavButton::GotoBookmark | NavButton::Filter);
  wwDBNavigator1->setDataset(wwProfesTable);
  wwDBNavigator1->setConfirmDelete(false);
  // Deleting takes the teacher out of every teacher table at once.
  if (QToolButton* b = wwDBNavigator1->button(NavButton::Delete)) {
    QObject::disconnect(b, &QToolButton::clicked, wwDBNavigator1, nullptr);
    tav::ui::connectGuarded(b, &QToolButton::clicked, this, [this] { BorrarProfesor(); });
  }
  l->addWidget(wwDBNavigator1);
  l->addSpacing(8);
  rapido(QStyle::SP_FileIcon, QStringLiteral("Imprimir"), "BotonImprimirFichaProfe",
         [this] { BotonImprimirFichaProfeClick(); });
  l->addStretch();
  BotonCerrar = rapido(QStyle::SP_DialogCloseButton, QStringLiteral("Volver al Menú Principal"),
                       "BotonCerrar", [this] { close(); });
  return barra;
}

QWidget* TDatosProfeForm::CrearCabecera() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelCabecera"));
  panel->setFrameShape(QFrame::StyledPanel);
  Campos c(wwProfesTable, panel);
  EdadEdit = new QLineEdit(panel);
  EdadEdit->setObjectName(QStringLiteral("EdadEdit"));
  EdadEdit->setReadOnly(true);
  EdadEdit->setMaximumWidth(ui::widthForChars(EdadEdit, 10, 20));
  auto* clave = c.edit("CLAVE", 5);
  clave->setUpperCase(true);
  auto* g = new QGridLayout(panel);
  g->setContentsMargins(6, 4, 6, 4);
  g->addLayout(c.linea({{"Clave", clave},
                        {"Apellidos, Nombre", c.edit("NOMBRE", 40)},
                        {"", c.check("PROFACTUAL", "Curso actual")}}),
               0, 0);
  g->addLayout(c.linea({{"D.N.I.", c.edit("DNI", 12)},
                        {"NRP 1", c.edit("NRP1", 18)},
                        {"NRP 2", c.edit("NRP2", 18)},
                        {"Edad", EdadEdit}}),
               1, 0);

  PanelFoto = new QFrame(panel);
  PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
  PanelFoto->setFrameShape(QFrame::Box);
  PanelFoto->setFixedSize(81, 116);
  FotoDBImage = new tav::ui::DbImage(PanelFoto);
  FotoDBImage->setObjectName(QStringLiteral("FotoDBImage"));
  FotoDBImage->setField(wwFotosTable, QStringLiteral("FOTO"));
  auto* pon = tav::ui::speedButton(panel, QStyle::SP_DialogOpenButton,
                                   QStringLiteral("Incorporar Foto en la Ficha"),
                                   QStringLiteral("BotonPonFoto"));
  auto* quita = tav::ui::speedButton(panel, QStyle::SP_DialogDiscardButton,
                                     QStringLiteral("Eliminar Foto de la Ficha"),
                                     QStringLiteral("BotonQuitaFoto"));
  for (QToolButton* b : {pon, quita}) tav::ui::setWritesData(b);
  tav::ui::connectGuarded(pon, &QToolButton::clicked, this, &TDatosProfeForm::BotonPonFotoClick);
  tav::ui::connectGuarded(quita, &QToolButton::clicked, this,
                          &TDatosProfeForm::BotonQuitaFotoClick);
  auto* botonesFoto = new QVBoxLayout;
  botonesFoto->addWidget(pon);
  botonesFoto->addWidget(quita);
  botonesFoto->addStretch();
  g->addWidget(PanelFoto, 0, 1, 3, 1);
  g->addLayout(botonesFoto, 0, 2, 3, 1);
  g->setColumnStretch(0, 1);
  g->setRowStretch(2, 1);
  return panel;
}

QWidget* TDatosProfeForm::CrearFiliacion() {
  auto* pagina = new QWidget;
  Campos c(wwProfesTable, pagina);
  FechaNacimiento = c.fecha("FECHANACIM");
  // The zero date typed as such is refused with its own message before it reaches the field.
  struct VigiaFecha : QObject {
    TDatosProfeForm* form;
    VigiaFecha(TDatosProfeForm* f, QObject* padre) : QObject(padre), form(f) {}
    bool eventFilter(QObject* o, QEvent* e) override {
      const bool sale = e->type() == QEvent::FocusOut;
      const bool intro = e->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
      auto* edit = static_cast<tav::ui::DbDateEdit*>(o);
      if ((sale || intro) && EsFechaCero(edit->text())) {
        tav::ui::reportError(form, kFechaNoValida);
        edit->setDate(form->wwProfesTable->field(QStringLiteral("FECHANACIM"))->asDate());
      }
      return QObject::eventFilter(o, e);
    }
  };
  FechaNacimiento->installEventFilter(new VigiaFecha(this, FechaNacimiento));

  auto* personales = new QGroupBox(QStringLiteral("Datos personales"), pagina);
  auto* p = new QVBoxLayout(personales);
  p->addLayout(c.linea({{"Sexo", c.combo("SEXO", {{"Hombre", "H"}, {"Mujer", "M"}}, 8)},
                        {"Fecha de nacimiento", FechaNacimiento},
                        {"Natural de", c.edit("NATURALDE", 22)},
                        {"Provincia", c.edit("PROVNATDE", 14)}}));
  p->addLayout(c.linea({{"nº SS/Muface", c.edit("NUM_SS", 14)},
                        {"e-mail", c.edit("EMAIL", 28)},
                        {"Móvil", c.edit("MOVIL", 12)}}));
  const ChoiceList viviendas = {{"Escalera", "Escalera"}, {"Bloque", "Bloque"},
                                {"Chalet", "Chalet"},     {"Portal", "Portal"},
                                {"Edificio", "Edificio"}, {"Fase", "Fase"}};
  auto domicilio = [&](const char* titulo, const QByteArray s) {
    auto* caja = new QGroupBox(tr8(titulo), pagina);
    auto* d = new QVBoxLayout(caja);
    // The field of this address: the name with its suffix, alive to the end of the statement.
    auto n = [&s](const char* campo) { return QByteArray(campo) + s; };
    auto* vivienda = c.combo(n("VIVIENDA").constData(), viviendas, 10);
    vivienda->setEditable(true);
    d->addLayout(c.linea({{"Dirección", c.edit(n("DIRECCIO").constData(), 34)},
                          {"Nº", c.edit(n("NUM_VIA").constData(), 8)},
                          {"Vivienda", vivienda},
                          {"Nº", c.edit(n("NUM_VIV").constData(), 5)},
                          {"Piso", c.edit(n("PISO").constData(), 3)},
                          {"Puerta", c.edit(n("PUERTA").constData(), 3)}}));
    d->addLayout(c.linea({{"Urbanización", c.edit(n("URBA").constData(), 22)},
                          {"Distrito", c.edit(n("DISTRITO").constData(), 22)}}));
    d->addLayout(c.linea({{"C.P.", c.edit(n("DPOSTAL").constData(), 6)},
                          {"Localidad", c.edit(n("LOCALIDAD").constData(), 24)},
                          {"Provincia", c.edit(n("PROVINCIA").constData(), 14)},
                          {"Teléfono", c.edit(n("TLFNO").constData(), 12)}}));
    return caja;
  };
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(personales);
  layout->addWidget(domicilio("Domicilio 1", "1"));
  layout->addWidget(domicilio("Domicilio 2", "2"));
  layout->addStretch();
  return pagina;
}

QWidget* TDatosProfeForm::CrearTitulacion() {
  auto* pagina = new QWidget;
  Campos c(wwProfesTable, pagina);
  ComboCategoria = c.combo("CATEGORIA", {}, 30);
  ComboProfDe = c.combo("PROF_DE", {}, 28);
  auto* titulo = new QGroupBox(QStringLiteral("Titulación"), pagina);
  auto* t = new QVBoxLayout(titulo);
  t->addLayout(c.linea({{"Título Académico", c.edit("TITULO", 44)}}));
  t->addLayout(c.linea({{"Categoría", ComboCategoria}}));
  t->addLayout(c.linea({{"Especialidad", c.edit("ESPECIALID", 28)}, {"de...", ComboProfDe}}));

  auto* nombramiento = new QHBoxLayout;
  nombramiento->addWidget(c.radio("TITULAR_SUST", "", {{"Titular", "T"}, {"Sustituto", "S"}}));
  nombramiento->addWidget(
      c.radio("ALTA_BAJA", "Situación", {{"en Activo", "A"}, {"de Baja", "B"}}));

  PanelSustitucion_ = new QGroupBox(pagina);
  PanelSustitucion_->setObjectName(QStringLiteral("PanelSustitucion"));
  auto* s = new QVBoxLayout(PanelSustitucion_);
  ComboSustA = c.combo("SUST_A", {}, 44);
  ComboSustPor = c.combo("SUST_POR", {}, 44);
  auto fila = [&](const char* texto, QWidget* w) {
    auto* caja = new QWidget(PanelSustitucion_);
    auto* l = new QHBoxLayout(caja);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(c.etiqueta(texto));
    l->addWidget(w);
    l->addStretch();
    s->addWidget(caja);
    return caja;
  };
  SustituyeA = fila("Sustituye a...", ComboSustA);
  SustituyeA->setObjectName(QStringLiteral("SustituyeA"));
  SustituidoPor = fila("Sustituido por...", ComboSustPor);
  SustituidoPor->setObjectName(QStringLiteral("SustituidoPor"));
  Fechas = new QWidget(PanelSustitucion_);
  Fechas->setObjectName(QStringLiteral("Fechas"));
  auto* f = new QHBoxLayout(Fechas);
  f->setContentsMargins(0, 0, 0, 0);
  f->addWidget(c.etiqueta("Desde"));
  f->addWidget(c.fecha("SUST_DESDE"));
  f->addWidget(c.etiqueta("Hasta"));
  f->addWidget(c.fecha("SUST_HASTA"));
  f->addStretch();
  s->addWidget(Fechas);
  BotonImportarHorario = new QPushButton(QStringLiteral("Impor. Horario"), PanelSustitucion_);
  BotonImportarHorario->setObjectName(QStringLiteral("BotonImportarHorario"));
  BotonImportarHorario->setToolTip(
      QStringLiteral("Copia el horario del Titular al profesor Sustituto"));
  tav::ui::setWritesData(BotonImportarHorario);
  tav::ui::connectGuarded(BotonImportarHorario, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonImportarHorarioClick);
  s->addWidget(BotonImportarHorario, 0, Qt::AlignLeft);

  auto* catedra = c.check("CATEDRA", "Catedrático");
  auto* ingreso = c.etiqueta("Ingreso");
  auto* anoCatedra = c.spin("ANO_CATEDR", 0, 2100);
  ControlesIngreso = {ingreso, anoCatedra};
  GrupoAntiguedad = new QGroupBox(QStringLiteral("Antigüedad"), pagina);
  GrupoAntiguedad->setObjectName(QStringLiteral("GrupoAntiguedad"));
  auto* antiguedadCuerpo = c.spin("ANT_CUERPO", 0, 99);
  auto* antiguedadCentro = c.spin("ANT_CENTRO", 0, 99);
  EditsAntiguedad = {antiguedadCuerpo, antiguedadCentro};
  auto* a = new QHBoxLayout(GrupoAntiguedad);
  a->addLayout(c.linea({{"en el Cuerpo", antiguedadCuerpo}, {"en el Centro", antiguedadCentro}}));
  auto* otros = new QHBoxLayout;
  otros->addWidget(catedra);
  otros->addWidget(ingreso);
  otros->addWidget(anoCatedra);
  otros->addSpacing(16);
  otros->addWidget(c.etiqueta("Año ingreso Cuerpo PES"));
  otros->addWidget(c.spin("ANO_PES", 0, 2100));
  otros->addStretch();

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(titulo);
  layout->addLayout(nombramiento);
  layout->addWidget(PanelSustitucion_);
  layout->addLayout(otros);
  layout->addWidget(GrupoAntiguedad);
  layout->addLayout(c.linea({{"Observaciones", c.edit("OBSERVAC1", 50)}}));
  layout->addStretch();
  return pagina;
}

QWidget* TDatosProfeForm::CrearAcademicos() {
  auto* pagina = new QWidget;
  Campos c(wwProfesTable, pagina);
  ComboCargo = c.combo("CARGO", {}, 36);
  ComboOtrCoord = c.combo("OTR_COORD", {}, 36);
  ComboDepartamento = c.combo("DEPARTAMEN", {}, 36);
  auto* cargos = new QGroupBox(QStringLiteral("Cargos y Departamento"), pagina);
  auto* g = new QVBoxLayout(cargos);
  g->addLayout(c.linea({{"Cargo", ComboCargo}, {"", c.check("EDIRECTIVO", "E.Directivo")}}));
  g->addLayout(c.linea({{"Otro Cargo de Coordinación", ComboOtrCoord}}));
  g->addLayout(c.linea(
      {{"Departamento", ComboDepartamento}, {"", c.check("JDEPARTAM", "J. Departamento")}}));
  g->addLayout(c.linea({{"Familia Profesional", c.combo("FAM_PROFES", {}, 36)},
                        {"", c.check("JDPTO_FP", "J. Dpto. de F.P.")}}));
  g->addLayout(c.linea({{"Dedicación", c.edit("DEDICACION", 20)}}));

  wwDBComboBoxNiveles = c.combo("NIVELTUT", {}, 8);
  wwDBComboBoxCurso = c.combo("CURSOTUT", {}, 5);
  wwDBComboBoxGrupo = c.combo("GRUPOTUT", {}, 5);
  auto* turno = c.edit("TURNOTUT", 2);
  turno->setUpperCase(true);
  const ChoiceList dias = [] {
    ChoiceList d;
    for (const char* dia : kDias) d << qMakePair(tr8(dia), tr8(dia));
    return d;
  }();
  auto* tutoria = new QGroupBox(QStringLiteral("Tutoría"), pagina);
  auto* t = new QVBoxLayout(tutoria);
  t->addLayout(c.linea({{"Turno", turno},
                        {"Nivel", wwDBComboBoxNiveles},
                        {"Curso", wwDBComboBoxCurso},
                        {"Grupo", wwDBComboBoxGrupo}}));
  t->addLayout(c.linea({{"Alumnos", c.combo("TUT_AL_DIA", dias, 10)},
                        {"Hora", c.edit("TUT_AL_HOR", 5)},
                        {"Padres", c.combo("TUT_PD_DIA", dias, 10)},
                        {"Hora", c.edit("TUT_PD_HOR", 5)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(cargos);
  layout->addWidget(tutoria);
  layout->addLayout(c.linea({{"Observaciones", c.edit("OBSERVAC2", 50)}}));
  layout->addStretch();
  return pagina;
}

QWidget* TDatosProfeForm::CrearActividad() {
  auto* pagina = new QWidget;
  RejillaMaterias = new tav::ui::DbGrid(pagina);
  RejillaMaterias->setObjectName(QStringLiteral("RejillaMaterias"));
  RejillaMaterias->setDataset(wwProfAsigTable);
  RejillaMaterias->setColumns({{.field = "ASIGNATURA",
                                .title = "Asig.",
                                .width = 6,
                                .editor = GridColumn::Editor::Lookup,
                                .lookupDataset = wwAsignaturasTable,
                                .lookupKeyField = "COD",
                                .lookupDisplayField = "COD"},
                               {.field = "TURNO", .title = "Turno", .width = 4, .upperCase = true},
                               {.field = "NIVEL",
                                .title = "Nivel",
                                .width = 6,
                                .editor = GridColumn::Editor::Lookup,
                                .lookupDataset = wwNivelesTable,
                                .lookupKeyField = "NIVELES",
                                .lookupDisplayField = "NIVELES"},
                               {.field = "CURSO", .title = "Curso", .width = 4},
                               {.field = "GRUPO", .title = "Grupo", .width = 4, .upperCase = true},
                               {.field = "HORAS", .title = "Horas", .width = 6},
                               {.field = "SESIONES", .title = "Sesiones", .width = 14}});
  auto* navegador = new tav::ui::DbNavigator(pagina);
  navegador->setObjectName(QStringLiteral("NavegadorMaterias"));
  navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                        NavButton::Insert | NavButton::Delete | NavButton::Post |
                        NavButton::Cancel);
  navegador->setDataset(wwProfAsigTable);
  auto* recalcular = new QPushButton(QStringLiteral("&Recalcular horas"), pagina);
  recalcular->setObjectName(QStringLiteral("BotonCalcularHoras"));
  tav::ui::setWritesData(recalcular);
  tav::ui::connectGuarded(recalcular, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonCalcularHorasClick);
  auto* nota = new QLabel(
      QStringLiteral("La lista de materias impartidas, se extrae del horario personal al recalcular."),
      pagina);
  nota->setWordWrap(true);

  auto* resumen = new QGroupBox(QStringLiteral("Resumen Horas Permanencia en el Centro"), pagina);
  resumen->setObjectName(QStringLiteral("ResumenDias"));
  auto* g = new QGridLayout(resumen);
  for (int d = 0; d < 6; ++d) g->addWidget(new QLabel(tr8(kDias[d]), resumen), 0, d + 1);
  g->addWidget(new QLabel(QStringLiteral("Totales"), resumen), 0, 7);
  const std::pair<const char*, const char*> filas[] = {
      {"Docencia directa", "CL"},
      {"Comple- mentarias", "CC"},
      {"Reduc. cargos y Coord. Didac.", "OC"}};
  const char* totales[] = {"TOTALL", "TOTALC", "TOTALO"};
  for (int f = 0; f < 3; ++f) {
    g->addWidget(new QLabel(tr8(filas[f].first), resumen), f + 1, 0);
    QStringList campos;
    for (const char* dia : kPrefijosDia) campos << QString::fromLatin1(dia) + QLatin1String(filas[f].second);
    campos << QLatin1String(totales[f]);
    for (int d = 0; d < campos.size(); ++d) {
      QLineEdit* caja = cajaHoras(resumen);
      caja->setObjectName(QStringLiteral("Horas") + campos[d]);
      CajasHoras << caja;
      const QString campo = campos[d];
      Horas_ << [this, caja, campo] { caja->setText(wwProfesTable->field(campo)->asString()); };
      g->addWidget(caja, f + 1, d + 1);
    }
  }

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(new QLabel(QStringLiteral("MATERIAS IMPARTIDAS "), pagina));
  izquierda->addWidget(RejillaMaterias, 1);
  auto* barra = new QHBoxLayout;
  barra->addWidget(navegador);
  barra->addStretch();
  barra->addWidget(recalcular);
  izquierda->addLayout(barra);
  izquierda->addWidget(nota);
  auto* layout = new QVBoxLayout(pagina);
  layout->addLayout(izquierda, 1);
  layout->addWidget(resumen);
  return pagina;
}

QWidget* TDatosProfeForm::CrearHorario() {
  PaginaHorario_ = new tav::staff::PaginaHorario(Principal, *wwProfesTable, this);
  PaginaHorario_->setObjectName(QStringLiteral("PaginaHorario"));
  return PaginaHorario_;
}

QWidget* TDatosProfeForm::CrearResumen() {
  auto* pagina = new QWidget;
  auto* g = new QGridLayout(pagina);
  int fila = 0;
  auto linea = [&](const QString& etiqueta, const QString& campo, bool total) {
    auto* l = new QLabel(etiqueta, pagina);
    if (total) {
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
    }
    QLineEdit* caja = cajaHoras(pagina);
    caja->setObjectName(QStringLiteral("Horas") + campo);
    CajasHoras << caja;
    Horas_ << [this, caja, campo] { caja->setText(wwProfesTable->field(campo)->asString()); };
    // Teaching periods on the left, complementary ones on the right.
    const int columna = fila < 11 ? 0 : 2;
    g->addWidget(l, fila < 11 ? fila : fila - 11, columna);
    g->addWidget(caja, fila < 11 ? fila : fila - 11, columna + 1);
    ++fila;
  };
  for (const Cubo& c : kCubosDocencia) linea(tr8(c.etiqueta), QLatin1String(c.campo), false);
  linea(QStringLiteral("Total periodos de docencia directa "), QStringLiteral("TOTALL"), true);
  for (const Cubo& c : kCubosReduccion) linea(tr8(c.etiqueta), QLatin1String(c.campo), false);
  linea(QStringLiteral("Total periodos Reduc. cargos y Coord. Didáctica"),
        QStringLiteral("TOTALO"), true);
  linea(QStringLiteral("Total periodos lectivos"), QStringLiteral("LectivasTotales"), true);
  for (const Cubo& c : kCubosComplementarias)
    linea(tr8(c.etiqueta), QLatin1String(c.campo), false);
  linea(QStringLiteral("Total complementarias"), QStringLiteral("TOTALC"), true);
  auto* recalcular = new QPushButton(QStringLiteral("&Recalcular horas"), pagina);
  recalcular->setObjectName(QStringLiteral("BotonCalcularHoras2"));
  tav::ui::setWritesData(recalcular);
  tav::ui::connectGuarded(recalcular, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonCalcularHorasClick);
  g->addWidget(new QLabel(QStringLiteral("(según Órdenes de 29-VI-94 y 29-II-96)"), pagina), 14, 0);
  g->addWidget(recalcular, 14, 3);
  g->setRowStretch(15, 1);
  g->setColumnStretch(0, 1);
  g->setColumnStretch(2, 1);
  return pagina;
}

QWidget* TDatosProfeForm::CrearHistorico() {
  auto* pagina = new QWidget;
  RejillaHistorico = new tav::ui::DbGrid(pagina);
  RejillaHistorico->setObjectName(QStringLiteral("RejillaHistorico"));
  RejillaHistorico->setDataset(wwProfHisTable);
  RejillaHistorico->setColumns(
      {{.field = "NOMBRAMIEN", .title = "Nombramiento", .width = 25},
       {.field = "ALTA", .title = "Fecha Alta", .width = 11, .editor = GridColumn::Editor::Date},
       {.field = "CESE", .title = "Fecha Cese", .width = 11, .editor = GridColumn::Editor::Date},
       {.field = "OBSERVACIO", .title = "Observaciones", .width = 50}});
  auto* navegador = new tav::ui::DbNavigator(pagina);
  navegador->setObjectName(QStringLiteral("NavegadorHistorico"));
  navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                        NavButton::Insert | NavButton::Delete | NavButton::Post |
                        NavButton::Cancel);
  navegador->setDataset(wwProfHisTable);
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(RejillaHistorico, 1);
  auto* barra = new QHBoxLayout;
  barra->addWidget(navegador);
  barra->addStretch();
  layout->addLayout(barra);
  return pagina;
}

QWidget* TDatosProfeForm::CrearBotonera() {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  l->addStretch();
  BotonCancelar = new QPushButton(QStringLiteral("&Cancelar"), barra);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), barra);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), barra);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  tav::ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonCancelarClick);
  tav::ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                          &TDatosProfeForm::BotonGuardarClick);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { common::MostrarAyuda(this, Principal, kTemaAyuda); });
  l->addWidget(BotonCancelar);
  l->addWidget(BotonGuardar);
  l->addWidget(BotonAyuda);
  return barra;
}

}  // namespace tav::staff
