#include "pupils/ficha/TDatosAlumnoForm.h"

#include <QApplication>
#include <QCompleter>
#include <QDate>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Ficha.h"
#include "common/Accesos.h"
#include "common/CamposPagina.h"
#include "common/ClavesAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/NoDisponible.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/ficha/AltaBajaAlumno.h"
#include "pupils/ficha/AsignaturasAlumno.h"
#include "pupils/ficha/FichaAlumno.h"
#include "pupils/Pupils.h"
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

namespace tav::pupils {

using common::ContextoPrincipal;
using tav::data::Field;
using tav::data::TableDataset;
using tav::data::ValidationError;
using tav::ui::ChoiceList;
using tav::ui::GridColumn;
using tav::ui::NavButton;

// ---------------------------------------------------------------------------------------------
// Rules that do not need the form

LineasCorreo ComponerDomicilioCorreo(const PartesDomicilio& d) {
  QString linea1 =
      d.TipoVia.isEmpty() ? d.Direccion : d.TipoVia + QStringLiteral(". ") + d.Direccion;
  auto anade = [](QString& linea, const QString& parte, const QString& antes, const QString& tras) {
    if (!parte.isEmpty()) linea += antes + parte + tras;
  };
  const QString blanco = QStringLiteral(" "), punto = QStringLiteral(".");
  anade(linea1, d.NumVia, blanco, punto);
  anade(linea1, d.Vivienda, blanco, punto);
  anade(linea1, d.NumViv, blanco, punto);
  anade(linea1, d.Piso, blanco, QString());  // the floor carries no full stop
  anade(linea1, d.Puerta, blanco, punto);
  QString linea2;
  anade(linea2, d.Urba, QStringLiteral(" Urb. "), punto);
  anade(linea2, d.Distrito, blanco, punto);
  if (linea1.size() + linea2.size() >= 40) return {linea1, linea2};
  return {linea1 + blanco + linea2, QString()};
}

bool TransporteCompleto(const QList<ViajeTransporte>& viajes) {
  for (const ViajeTransporte& v : viajes)
    if (v.Ruta != 0 && !v.Parada.isEmpty()) return true;
  return false;
}

namespace {

const QString kFaltaTransporte =
    QStringLiteral("Falta la Ruta y/o la Parada del Transporte Escolar");

// The four transport trips: the route and stop fields of each, in the order they are tried.
struct Viaje {
  const char* ruta;
  const char* parada;
  const char* titulo;
};
constexpr Viaje kViajes[] = {
    {"ID_RUTA_M", "RUTAORD_M", "Mañana ida"},
    {"ID_RUTA_MV", "RUTAORD_MV", "Mañana vuelta"},
    {"ID_RUTA_T", "RUTAORD_T", "Tarde ida"},
    {"ID_RUTA_TV", "RUTAORD_TV", "Tarde vuelta"},
};

// What happens to the hand-over of the pupil's number around a per-pupil form.
enum class Entrega { NoSe, Limpia, Deja };

// The per-pupil forms the record opens, by the button that opens each.
struct FormularioAlumno {
  const char* boton;
  const char* texto;
  const char* clase;
  bool conNivel;  // opened with the record's own access level
  Entrega entrega;
};
constexpr FormularioAlumno kFormulariosAlumno[] = {
    {"BotonEvaluaciones", "Evaluaciones", "TEvaluacionAlumno", true, Entrega::Limpia},
    {"BitBtn1", "Notas Externas", "TNotasExternasForm", true, Entrega::Deja},
    {"BotonFaltas", "F. Asistencia", "TFaltasAlumForm", true, Entrega::Limpia},
    {"BotonDisciplina", "Disciplina", "TDisciplinaForm", true, Entrega::Deja},
    {"BotonFacturacion", "Facturación", "TFacturacionAlumnoForm", true, Entrega::Deja},
    {"BotonPagadores", "Domiciliaciones", "TPagadoresForm", true, Entrega::Deja},
    {"BotonVisitas", "Visitas", "TVisitasForm", true, Entrega::Limpia},
    {"BitBtn9", "Certificados", "TCertificadosForm", true, Entrega::Deja},
    {"BitBtn2", "Actividades", "TActividadesForm", false, Entrega::NoSe},
    {"BitBtn8", "Actividades", "TActividadesForm", false, Entrega::NoSe},
    {"BitBtn4", "datos", "TPadresDatosAdicionalesForm", false, Entrega::Deja},
    {"BitBtn5", "datos", "TPadresDatosAdicionalesForm", false, Entrega::Deja},
    {"BitBtn6", "Familiar", "TDatosFamiliarForm", false, Entrega::Deja},
};

const FormularioAlumno* formularioDe(const QString& clase) {
  for (const FormularioAlumno& f : kFormulariosAlumno)
    if (clase == QLatin1String(f.clase)) return &f;
  return nullptr;
}

// The main window's component that bars a per-pupil button when the user may not use it: a speed
// button by its code or a menu item by its caption.
struct Derecho {
  const char* clase;
  const char* botonRapido;
  const char* item;
};
constexpr Derecho kDerechos[] = {
    {"TEvaluacionAlumno", "EA", nullptr},
    {"TFaltasAlumForm", "FA", nullptr},
    {"TDisciplinaForm", "FX", nullptr},
    {"TFacturacionAlumnoForm", nullptr, "&Facturación: Remesas y Reci&bos"},
    {"TPagadoresForm", nullptr, "&Facturación: Remesas y Reci&bos"},
    {"TVisitasForm", nullptr, "&Visitas/entrevistas con Padres"},
};

// Whether the main window lets the user reach that component; without a main window (a form
// opened on its own) nothing is barred.
bool HabilitadoEnPrincipal(ContextoPrincipal& principal, const Derecho& d) {
  auto* ventana = dynamic_cast<QObject*>(&principal);
  if (!ventana) return true;
  if (d.botonRapido) {
    for (auto* b : ventana->findChildren<QToolButton*>())
      if (b->text() == QLatin1String(d.botonRapido)) return b->isEnabled();
    return true;
  }
  const QString texto = QString::fromUtf8(d.item);
  for (auto* a : ventana->findChildren<QAction*>())
    if (a->text() == texto) return a->isEnabled();
  return true;
}

QString tr8(const char* s) { return QString::fromUtf8(s); }

// Builds the bound controls of one page; each is named after its field.
using Campos = tav::common::CamposPagina;

QPushButton* boton(QWidget* padre, const char* texto, const char* nombre,
                   const QString& hint = {}) {
  auto* b = new QPushButton(tr8(texto), padre);
  b->setObjectName(QLatin1String(nombre));
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

// Watches a control's focus: entering it and leaving it.
class VigiaFoco : public QObject {
 public:
  VigiaFoco(QWidget* w, std::function<void()> entra, std::function<void()> sale)
      : QObject(w), entra_(std::move(entra)), sale_(std::move(sale)) {
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && entra_) entra_();
    if (e->type() == QEvent::FocusOut && sale_) sale_();
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> entra_, sale_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TDatosAlumnoForm::TDatosAlumnoForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DatosAlumnoForm"));
  setWindowTitle(QStringLiteral("Datos del Alumno/a"));
  AbrirTablas();
  ReglasDeCampos();

  Paginas = common::CrearPaginas(
      this, {{QStringLiteral("Filiación"), [this] { return CrearFiliacion(); }},
             {QStringLiteral("Padres/Tutores"), [this] { return CrearPadres(); }},
             {QStringLiteral("Matrícula"), [this] { return CrearMatricula(); }},
             {QStringLiteral("Necesidades Educ."), [this] { return CrearNecesidades(); }},
             {QStringLiteral("Otros datos"), [this] { return CrearOtros(); }},
             {QStringLiteral("Títulos y Libros"), [this] { return CrearTitulos(); }},
             {QStringLiteral("Actividades"), [this] { return CrearActividades(); }}});

  auto* columnaAlumno = new QVBoxLayout;
  for (const FormularioAlumno& f : kFormulariosAlumno) {
    if (BotonesAlumno.contains(QLatin1String(f.boton))) continue;
    const QString clase = QLatin1String(f.clase);
    if (!f.conNivel || clase == QStringLiteral("TNotasExternasForm")) continue;
    auto* b = boton(this, f.texto, f.boton);
    BotonesAlumno.insert(QLatin1String(f.boton), b);
    columnaAlumno->addWidget(b);
    tav::ui::connectGuarded(b, &QPushButton::clicked, this,
                            [this, clase] { AbrirFormularioAlumno(clase); });
  }
  columnaAlumno->addStretch();

  auto* centro = new QHBoxLayout;
  centro->addWidget(Paginas, 1);
  centro->addLayout(columnaAlumno);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(CrearIdentidad());
  layout->addLayout(centro, 1);
  layout->addWidget(CrearBotonera());
  resize(1180, 680);  // fits a 1366 x 768 screen with its frame and the taskbar

  wwAlumnosTable->setTagName(QStringLiteral("AAN"));
  wwAlumnosTable->first();
  FotosDBImage->setVisible(Principal.MostrarFotos);
  BotonPonFoto->setVisible(Principal.MostrarFotos);
  BotonQuitaFoto->setVisible(Principal.MostrarFotos);
  PanelFoto->setVisible(Principal.MostrarFotos);

  // A move outside new-pupil mode leaves it; the new row itself is a move too, and keeps it.
  connect(wwAlumnosTable, &TableDataset::scrolled, this, [this] {
    tav::ui::guarded(this, [this] {
      if (wwAlumnosTable->state() == tav::data::DatasetState::Insert)
        Asignaturas_->CargarAsignaturasAlumno();
      else
        RefrescoContexto();
      RedibujarTrasMover();
    });
  });
  common::VigilarFoto(this, *wwFotosTable, [this] { AjustarFoto(); });
  tav::ui::onActivate(this, [this] { Activar(); });
  RefrescoContexto();
  RedibujarTrasMover();
  AplicarDerechos();
}

TDatosAlumnoForm::~TDatosAlumnoForm() {
  // The hand-over of the pupil's number ends with the record: the visit forms opened from the
  // main menu would otherwise open on this pupil.
  Principal.ExpedActual.clear();
}

void TDatosAlumnoForm::AbrirTablas() {
  auto abre = [this](const QString& base, const char* tabla, const char* tag, bool lectura) {
    return TableDataset::openOn(&Principal.Bases, this, base, QLatin1String(tabla),
                                QLatin1String(tag), {.readOnly = lectura});
  };
  const QString datos = tav::data::kTavDatos;
  wwAlumnosTable = abre(datos, "ALUMNOS", "AAN", false);
  wwFotosTable = abre(tav::data::kTavFotos, "FOTOS", "EXPED", false);
  wwAlumAsigTable = abre(datos, "ALUMASG", "EXPED", false);
  wwAlumAsigPtesTable = abre(datos, "ALUMASGP", "EXPED", false);
  Facturac = abre(datos, "FACTURAC", "EXPED", false);
  AsignaturasTable = abre(datos, "ASIGNOM", "COD", true);
  wwAsigCursosTable = abre(datos, "ASIGCUR", "NIV_CUR", true);
  wwModalidadesTable = abre(datos, "MODAL", "NIVCUROPC", true);
  wwNivelesTable = abre(datos, "NIVELES", "NIVELES", true);
  wwBajasTable = abre(datos, "BAJAS", "", true);
  wwPaisesTable = abre(datos, "PAISES", "PAIS", true);
  wwTipoViaTable = abre(datos, "VIASTIPO", "VIATIPO", true);
  wwRutasTable = abre(datos, "RUTAS", "ID_RUTA", true);
  wwParadasTable = abre(datos, "PARADAS", "RUTAORDEN", true);
  wwParadas2Table = abre(datos, "PARADAS", "ID_RUTA", true);
  Tarifas = abre(datos, "TARIFAS", "DESCRIPCIO", true);
  TarifasAux = abre(datos, "TARIFAS", "DESCRIPCIO", true);
  Colegios = abre(datos, "COLEGIOS", "NOMBRE", true);
  TiposMatricula = abre(datos, "T_MATRIC", "", true);
  Becas = abre(datos, "BECAS", "", true);

  const QStringList exped{QStringLiteral("EXPED")};
  for (TableDataset* detalle : {wwFotosTable, wwAlumAsigTable, wwAlumAsigPtesTable, Facturac})
    detalle->setMaster(wwAlumnosTable, exped, exped);
  const auto esActividad = [](TableDataset& ds) {
    return ds.field(QStringLiteral("CONCEPTO"))->asInteger() == 6;
  };
  Facturac->setFilterCallback(esActividad);
  Tarifas->setFilterCallback(esActividad);

  // Activity lines: what the fare of the activity says about each line.
  using tav::dbf::FieldType;
  struct Calculado {
    const char* nombre;
    FieldType tipo;
    int ancho;
  };
  for (const Calculado& c :
       {Calculado{"cDESDE", FieldType::Date, 8}, Calculado{"cDHora", FieldType::Numeric, 4},
        Calculado{"cHASTA", FieldType::Date, 8}, Calculado{"cHHora", FieldType::Numeric, 4},
        Calculado{"cExpedCC", FieldType::Character, 12},
        Calculado{"cProf", FieldType::Character, 4}, Calculado{"cCodigo", FieldType::Character, 4},
        Calculado{"cCC", FieldType::Character, 6}, Calculado{"Lectivo", FieldType::Logical, 1}})
    Facturac->ensureCalculatedField(QLatin1String(c.nombre), c.tipo, c.ancho);
  Facturac->onCalcFields = [this](TableDataset& ds) { CalcularActividad(ds); };
  Facturac->onNewRecord = [this](TableDataset& ds) {
    ds.field(QStringLiteral("EXPED"))->setValue(Texto("EXPED"));
    ds.field(QStringLiteral("CONCEPTO"))->setValue(6);
  };
  Facturac->beforePost = [this](TableDataset& ds) {
    auto copia = [&ds](const char* destino, const char* origen) {
      ds.field(QLatin1String(destino))->setValue(ds.field(QLatin1String(origen))->value());
    };
    copia("CODIGO", "cCodigo");
    copia("CC", "cCC");
    copia("EXPEDCC", "cExpedCC");
    ds.field(QStringLiteral("CONCEPTO"))->setValue(6);
    ds.field(QStringLiteral("EXPED"))->setValue(Texto("EXPED"));
  };

  for (TableDataset* ds : {wwAlumAsigTable, wwAlumAsigPtesTable})
    ds->addLookupField(QStringLiteral("Asignatura"), QStringLiteral("ASIG"), AsignaturasTable,
                       QStringLiteral("COD"), QStringLiteral("ASIGNATURA"), 40);

  Asignaturas_ = std::make_unique<AsignaturasAlumno>(Principal, *wwAlumnosTable, *wwAlumAsigTable,
                                                     *wwAlumAsigPtesTable, this);
  Navegador_ = std::make_unique<NavegadorAlumnos>(Principal, *wwAlumnosTable, this);
}

void TDatosAlumnoForm::CalcularActividad(TableDataset& ds) {
  const QString descripcion = data::text(ds, QStringLiteral("DESCRIPCIO"));
  if (descripcion.isEmpty()) return;
  const std::uint32_t fila = TarifasAux->findSavedRow(
      {QStringLiteral("DESCRIPCIO"), QStringLiteral("CONCEPTO")}, {descripcion, 6});
  if (fila == 0 || !TarifasAux->gotoBookmark(fila)) return;
  auto tarifa = [this](const char* campo) { return TarifasAux->field(QLatin1String(campo)); };
  auto pon = [&ds](const char* campo, const QVariant& v) {
    ds.field(QLatin1String(campo))->setValue(v);
  };
  const bool lectivo = tarifa("PLECTIVO")->asBoolean();
  if (lectivo) {
    pon("cDESDE", tarifa("DESDE")->value());
    pon("cHASTA", tarifa("HASTA")->value());
    pon("cDHora", tarifa("D_HORA")->value());
    pon("cHHora", tarifa("H_HORA")->value());
  }
  const QString cc = data::text(*TarifasAux, "CC");
  pon("cCodigo", data::text(*TarifasAux, "CODIGO"));
  pon("cCC", cc);
  pon("cExpedCC", Texto("EXPED") + cc);
  pon("Lectivo", lectivo);
  pon("cProf", data::text(*TarifasAux, "PROF"));
}

// ---------------------------------------------------------------------------------------------
// Rules of the pupil row

QString TDatosAlumnoForm::Texto(const char* campo) const {
  return data::text(*wwAlumnosTable, QLatin1String(campo));
}

void TDatosAlumnoForm::ReglasDeCampos() {
  TableDataset* a = wwAlumnosTable;
  auto campo = [a](const char* nombre) { return a->field(QLatin1String(nombre)); };
  campo("EXPED")->setRequired(true);

  a->onNewRecord = [this](TableDataset&) { ValoresDeAlta(); };
  a->beforeEdit = [this](TableDataset&) { ExpedAlEditar_ = Texto("EXPED"); };
  a->beforePost = [this](TableDataset&) { AntesDeGuardarAlumno(); };
  a->afterCancel = [this](TableDataset&) { SalirDeAlta(); };

  // The number and the document are checked as they are typed for a new pupil, and after any
  // change of a saved one (the change is then undone).
  campo("EXPED")->addValidator([this](Field& f) {
    if (Alta_) CompruebaExpedienteNuevo(Principal, f.asString().trimmed());
  });
  campo("EXPED")->onChange = [this](Field& f) {
    if (Alta_) return;
    const QString problema = ProblemaExpediente(Principal, f.asString().trimmed(), ExpedAlEditar_);
    if (problema.isEmpty()) return;
    tav::ui::showMessage(this, problema);
    wwAlumnosTable->cancel();
  };
  campo("DNI")->addValidator([this](Field& f) {
    if (Alta_) CompruebaDniNuevo(Principal, f.asString().trimmed(), Texto("EXPED"));
  });
  campo("DNI")->onChange = [this](Field& f) {
    if (Alta_) return;
    const QString problema = ProblemaDni(Principal, f.asString().trimmed(), Texto("EXPED"));
    if (problema.isEmpty()) return;
    tav::ui::showMessage(this, problema);
    wwAlumnosTable->cancel();
  };

  campo("NACION")->onChange = [this](Field& f) {
    const QString nacion = core::trimRight(f.asString());
    if (nacion.isEmpty()) return;
    const QVariant codigo =
        wwPaisesTable->lookup(QStringLiteral("PAIS"), nacion, QStringLiteral("CODIGO"));
    if (!codigo.isNull()) wwAlumnosTable->field(QStringLiteral("CODIGOPAIS"))->setValue(codigo);
  };
  campo("ANO")->onChange = [this](Field& f) {
    if (f.asInteger() == Principal.Ano)
      wwAlumnosTable->field(QStringLiteral("F_MATRICUL"))->setValue(QDate::currentDate());
  };
  campo("ACNEE")->onChange = [this](Field& f) {
    if (f.asBoolean()) wwAlumnosTable->field(QStringLiteral("DESFASE"))->setValue(true);
    AplicarNecesidades();
  };
  campo("ANCE")->onChange = [this](Field& f) {
    if (f.asBoolean()) wwAlumnosTable->field(QStringLiteral("DESFASE"))->setValue(true);
  };
  campo("DESFASE")->onChange = [this](Field&) { AplicarNecesidades(); };
  campo("TRANSPORTE")->onChange = [this](Field&) { AplicarTransporte(); };
  campo("ABONA_SE")->onChange = [this](Field&) { AplicarTransporte(); };
  campo("BECA")->onChange = [this](Field& f) {
    if (!f.asBoolean()) wwAlumnosTable->field(QStringLiteral("BECA1"))->clear();
    AplicarBeca();
  };
  campo("BECA_ICG")->onChange = [this](Field&) { AplicarBeca(); };
  campo("OPCION")->onChange = [this](Field&) { DibujarModalidad(); };
  for (int i = 0; i < 4; ++i) {
    const Viaje v = kViajes[i];
    auto cambio = [this, i, v](Field&) {
      if (EditHoraParada.size() > i) EditHoraParada[i]->clear();
      if (wwAlumnosTable->field(QLatin1String(v.ruta))->asInteger() != 0) return;
      Field* parada = wwAlumnosTable->field(QLatin1String(v.parada));
      if (!parada->isNull()) parada->clear();
      if (!wwAlumnosTable->field(QLatin1String(v.ruta))->isNull())
        wwAlumnosTable->field(QLatin1String(v.ruta))->clear();
    };
    campo(v.ruta)->onChange = cambio;
    campo(v.parada)->onChange = cambio;
  }
}

void TDatosAlumnoForm::ValoresDeAlta() {
  TableDataset* a = wwAlumnosTable;
  auto pon = [a](const char* campo, const QVariant& v) {
    a->field(QLatin1String(campo))->setValue(v);
  };
  const common::DatosMatricula m = common::DocIni(Principal.PathDatos).matricula();
  const NumerosAlumnoNuevo numeros = NumerosParaAlumnoNuevo(Principal);
  if (!numeros.Aviso.isEmpty()) tav::ui::warning(this, numeros.Aviso);
  ExpedOfrecido_ = numeros.Ofrecido;
  Alta_ = true;
  wwExpedDBComboBox->clear();
  wwExpedDBComboBox->addItems(numeros.Lista);
  // The drop-down button only when there is something to choose among.
  MostrarDesplegableExped(numeros.Lista.size() >= 2);
  wwExpedDBComboBox->setEnabled(true);

  pon("EXPED", ExpedOfrecido_);
  pon("DNI", ExpedOfrecido_);
  pon("ABONA_SE", true);
  for (const char* c :
       {"DIVERSIFIC", "ACNEE",     "ANCE",       "M_ETNICA", "INMIGRANTE", "DESFASE",
        "LOGOPEDIA",  "APA",       "P_ANTIG_A",  "P_FUNDAC", "M_ANTIG_A",  "M_FUNDAC",
        "REPITE",     "AGOTACONV", "TRANSPORTE", "COMEDOR",  "RESIDENCIA", "SEGURO_CE",
        "BECA",       "BECA_ICG",  "CORREO_P",   "CORREO_M", "CORREO_F",   "CORREO_D",
        "PLESO",      "PLFP",      "PLBAC",      "NLESO",    "NLFP",       "NLBAC"})
    pon(c, false);
  if (m.usar) {
    pon("NATDE", m.natural);
    pon("PROVNATDE", m.provNac);
    pon("LOCALIDAD", m.localidad);
    pon("CP", m.cp);
    pon("PROVINCIA", m.provDom);
  }
  pon("NACION", QStringLiteral("ESPAÑA"));
  pon("CODIGOPAIS", QStringLiteral("011"));
  pon("TIPODOC", QStringLiteral("1"));
  pon("F_MATRICUL", QDate::currentDate());
  Asignaturas_->CargarAsignaturasAlumno();
  HabilitarIdentidad(true);
  MostrarExpediente();
}

void TDatosAlumnoForm::AntesDeGuardarAlumno() {
  TableDataset* a = wwAlumnosTable;
  if (a->field(QStringLiteral("TRANSPORTE"))->asBoolean()) {
    QList<ViajeTransporte> viajes;
    for (const Viaje& v : kViajes)
      viajes << ViajeTransporte{a->field(QLatin1String(v.ruta))->asInteger(), Texto(v.parada)};
    if (!TransporteCompleto(viajes)) throw ValidationError(kFaltaTransporte);
  }
  common::EscribeClavesAlumno(*a);
  EdadEdit->setText(common::Clipper::AgeText(a->field(QStringLiteral("FENAC"))->asDate()));
  DibujarHorasParadas();
}

// A new pupil is saved under the store's lock with its number checked again; any other save of
// the row goes the ordinary way.
void TDatosAlumnoForm::GuardarAlumno() {
  TableDataset* a = wwAlumnosTable;
  tav::ui::commitEdits(a);
  if (!a->isEditing()) return;
  if (Alta_ && a->state() == tav::data::DatasetState::Insert) {
    const AltaAlumno alta = GuardaAlumnoNuevo(Principal, *a);
    if (!alta.Aviso.isEmpty()) tav::ui::warning(this, alta.Aviso);
    wwFotosTable->refresh();
  } else {
    a->post();
  }
  SalirDeAlta();
}

bool TDatosAlumnoForm::GuardarAltaPendiente() {
  if (!Alta_ || wwAlumnosTable->state() != tav::data::DatasetState::Insert) return false;
  GuardarAlumno();
  return true;
}

// The pupil goes with every row that is his, in every table, all or nothing; the record then
// shows the pupil that followed him.
void TDatosAlumnoForm::BorrarAlumno() {
  TableDataset* a = wwAlumnosTable;
  if (a->state() == tav::data::DatasetState::Insert) {
    a->cancel();
    return;
  }
  const QString exped = Texto("EXPED");
  if (a->isEmpty() || exped.isEmpty()) return;
  if (!tav::ui::confirm(this, QStringLiteral("¿Borrar el registro?"))) return;
  const int fila = a->currentRow();
  const std::uint32_t siguiente = fila < 0               ? 0
                                  : a->recnoAt(fila + 1) ? a->recnoAt(fila + 1)
                                                         : a->recnoAt(fila - 1);
  Asignaturas_->setBorrandoAlumno(true);
  struct Fin {
    AsignaturasAlumno* a;
    ~Fin() { a->setBorrandoAlumno(false); }
  } fin{Asignaturas_.get()};
  // The deletion opens the pupil's row through a cursor of its own: a change typed here is moot.
  if (a->isEditing()) a->cancel();
  auto recolocar = [&] {
    a->refresh();
    if (siguiente == 0 || !a->gotoBookmark(siguiente)) a->first();
    for (TableDataset* ds : {wwFotosTable, wwAlumAsigTable, wwAlumAsigPtesTable, Facturac})
      ds->refresh();
  };
  try {
    BorraAlumno(Principal, exped);
  } catch (...) {
    recolocar();  // what was deleted before the failure is not shown any more
    throw;
  }
  recolocar();
}

void TDatosAlumnoForm::SalirDeAlta() {
  Alta_ = false;
  wwExpedDBComboBox->setEnabled(false);
  MostrarDesplegableExped(false);
  MostrarExpediente();
}

// The number box is a plain box unless there are numbers to choose among.
void TDatosAlumnoForm::MostrarDesplegableExped(bool si) {
  wwExpedDBComboBox->setStyleSheet(
      si ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

void TDatosAlumnoForm::MostrarExpediente() {
  const QString exped = Texto("EXPED");
  if (wwExpedDBComboBox->currentText() != exped) wwExpedDBComboBox->setEditText(exped);
}

void TDatosAlumnoForm::NuevoAlumno() { wwDBNavigator1->click(NavButton::Insert); }

// ---------------------------------------------------------------------------------------------
// Saving, cancelling, closing

void TDatosAlumnoForm::GuardarCambios() {
  for (TableDataset* ds : {wwAlumAsigTable, wwAlumAsigPtesTable}) {
    tav::ui::commitEdits(ds);
    if (ds->isEditing()) ds->post();
  }
  GuardarAlumno();
  tav::ui::commitEdits(wwFotosTable);
  if (wwFotosTable->isEditing()) wwFotosTable->post();
  SalirDeAlta();
}

void TDatosAlumnoForm::CancelarCambios() {
  for (TableDataset* ds : {wwAlumAsigTable, wwAlumAsigPtesTable, wwAlumnosTable, wwFotosTable})
    if (ds->isEditing()) ds->cancel();
  SalirDeAlta();
}

void TDatosAlumnoForm::PrepararParaAsistente() {
  Docked_ = true;
  BotonCerrar->hide();
  Paginas->setCurrentIndex(PaginaMatricula);
}

// ---------------------------------------------------------------------------------------------
// Pages

QWidget* TDatosAlumnoForm::CrearIdentidad() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("PanelIdentidad"));
  panel->setFrameShape(QFrame::StyledPanel);
  Campos c(wwAlumnosTable, panel);

  wwExpedDBComboBox = new QComboBox(panel);
  wwExpedDBComboBox->setObjectName(QStringLiteral("wwExpedDBComboBox"));
  wwExpedDBComboBox->setEditable(true);
  wwExpedDBComboBox->setInsertPolicy(QComboBox::NoInsert);
  wwExpedDBComboBox->lineEdit()->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{1,6}")), wwExpedDBComboBox));
  wwExpedDBComboBox->setMaximumWidth(ui::widthForChars(wwExpedDBComboBox, 8, 40));
  wwExpedDBComboBox->setEnabled(false);
  auto escribeExped = [this] {
    if (!Alta_ || !wwAlumnosTable->isEditing()) return;
    const QString texto = wwExpedDBComboBox->currentText().trimmed();
    if (texto == Texto("EXPED")) return;
    if (!tav::ui::guarded(this,
                          [&] { wwAlumnosTable->field(QStringLiteral("EXPED"))->setValue(texto); }))
      MostrarExpediente();
  };
  connect(wwExpedDBComboBox, &QComboBox::activated, this, escribeExped);
  connect(wwExpedDBComboBox->lineEdit(), &QLineEdit::editingFinished, this, escribeExped);

  wwNivelDBLookupCombo = c.lookup("NIVEL", wwNivelesTable, "NIVELES", "NIVELES", 7);
  wwCursoDBEdit = c.edit("CURSO", 4);
  ChoiceList opciones;
  for (char o = 'A'; o <= 'J'; ++o) opciones << qMakePair(QString(QChar(o)), QString(QChar(o)));
  OpcionDBComboBox = c.combo("OPCION", opciones, 3);
  auto* turno = c.edit("TURNO", 2);
  turno->setUpperCase(true);

  auto* g = new QGridLayout(panel);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(3);
  g->addLayout(
      c.linea({{"Nº Expediente", wwExpedDBComboBox},
               {"Documento",
                c.combo("TIPODOC",
                        {{"DNI", "1"}, {"PAS", "2"}, {"TRC", "3"}, {"PRT", "4"}, {"NIE", "5"}}, 5)},
               {"", c.edit("DNI", 11)},
               {"Matrícula", c.lookup("OFLIB", TiposMatricula, "TIPO", "TIPO", 10)},
               {"Año", c.edit("ANO", 5)},
               {"Baja", c.lookup("BAJA", wwBajasTable, "TIPO", "DESCRIPCIO", 16)}}),
      0, 0);
  g->addLayout(c.linea({{"1º Apellido", c.edit("APELLIDO1", 22)},
                        {"2º Apellido", c.edit("APELLIDO2", 22)},
                        {"Nombre", c.edit("NOMBRE", 18)},
                        {"", c.combo("TTO",
                                     {{"de", "de"},
                                      {"del", "del"},
                                      {"de la", "de la"},
                                      {"de los", "de los"},
                                      {"de las", "de las"}},
                                     6)}}),
               1, 0);
  LabelModalidad = new QLabel(panel);
  LabelModalidad->setObjectName(QStringLiteral("LabelModalidad"));
  LabelSubModalidad = new QLabel(panel);
  LabelSubModalidad->setObjectName(QStringLiteral("LabelSubModalidad"));
  for (QLabel* l : {LabelModalidad, LabelSubModalidad}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  g->addLayout(c.linea({{"Turno", turno},
                        {"Nivel", wwNivelDBLookupCombo},
                        {"Curso", wwCursoDBEdit},
                        {"Grupo", c.edit("GRUPO", 3)},
                        {"Opción", OpcionDBComboBox},
                        {"", LabelModalidad},
                        {"", LabelSubModalidad}}),
               2, 0);

  // The level, course and option cannot be changed once the pupil has grades or absences; the
  // course's lists follow them when they are left.
  for (QWidget* caja :
       {static_cast<QWidget*>(wwNivelDBLookupCombo), static_cast<QWidget*>(wwCursoDBEdit),
        static_cast<QWidget*>(OpcionDBComboBox)}) {
    new VigiaFoco(
        caja,
        [this, caja] {
          const QString valor = caja == wwCursoDBEdit
                                    ? wwCursoDBEdit->text()
                                    : static_cast<QComboBox*>(caja)->currentText();
          tav::ui::guarded(this, [&] {
            HabilitarIdentidad(Asignaturas_->PuedeCambiarIdentidad(!valor.trimmed().isEmpty()));
          });
        },
        [this] {
          if (!Texto("NIVEL").isEmpty() && !Texto("CURSO").isEmpty())
            tav::ui::guarded(this, [&] {
              Asignaturas_->CargarListasCurso();
              DarListaAsignaturas();
            });
        });
  }

  PanelFoto = new QFrame(panel);
  PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
  PanelFoto->setFrameShape(QFrame::Box);
  PanelFoto->setFixedSize(81, 116);
  FotosDBImage = new tav::ui::DbImage(PanelFoto);
  FotosDBImage->setObjectName(QStringLiteral("FotosDBImage"));
  FotosDBImage->setField(wwFotosTable, QStringLiteral("FOTO"));
  BotonPonFoto = tav::ui::speedButton(panel, QStyle::SP_DialogOpenButton,
                                      QStringLiteral("Incorporar Foto en la Ficha"),
                                      QStringLiteral("BotonPonFoto"));
  BotonQuitaFoto = tav::ui::speedButton(panel, QStyle::SP_DialogDiscardButton,
                                        QStringLiteral("Eliminar Foto de la Ficha"),
                                        QStringLiteral("BotonQuitaFoto"));
  for (QToolButton* b : {BotonPonFoto, BotonQuitaFoto}) tav::ui::setWritesData(b);
  tav::ui::connectGuarded(BotonPonFoto, &QToolButton::clicked, this,
                          &TDatosAlumnoForm::PonerFotoClick);
  tav::ui::connectGuarded(BotonQuitaFoto, &QToolButton::clicked, this,
                          &TDatosAlumnoForm::QuitarFotoClick);
  auto* fotoBotones = new QVBoxLayout;
  fotoBotones->addWidget(BotonPonFoto);
  fotoBotones->addWidget(BotonQuitaFoto);
  fotoBotones->addStretch();
  g->addWidget(PanelFoto, 0, 1, 4, 1);
  g->addLayout(fotoBotones, 0, 2, 4, 1);
  g->setColumnStretch(0, 1);
  g->setRowStretch(3, 1);  // the three lines stay together beside the taller photograph
  return panel;
}

QWidget* TDatosAlumnoForm::CrearFiliacion() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  EdadEdit = new QLineEdit(pagina);
  EdadEdit->setObjectName(QStringLiteral("EdadEdit"));
  EdadEdit->setReadOnly(true);
  EdadEdit->setMaximumWidth(ui::widthForChars(EdadEdit, 10, 20));
  auto* nacion = c.edit("NACION", 22);
  QStringList paises;
  wwPaisesTable->forEachRow([&] {
    paises << data::text(*wwPaisesTable, QStringLiteral("PAIS"));
    return true;
  });
  auto* completa = new QCompleter(paises, nacion);
  completa->setCaseSensitivity(Qt::CaseInsensitive);
  nacion->setCompleter(completa);
  auto* codigoPais = c.edit("CODIGOPAIS", 4);
  codigoPais->setReadOnly(true);

  auto* nacimiento = new QGroupBox(QStringLiteral("Nacimiento"), pagina);
  auto* n = new QVBoxLayout(nacimiento);
  n->addLayout(c.linea({{"Sexo", c.combo("SEXO", {{"Hombre", "H"}, {"Mujer", "M"}}, 8)},
                        {"Fecha", c.fecha("FENAC")},
                        {"Edad", EdadEdit}}));
  n->addLayout(c.linea({{"Lugar", c.edit("NATDE", 24)}, {"Provincia", c.edit("PROVNATDE", 14)}}));
  n->addLayout(c.linea({{"Nacionalidad", nacion}, {"Código país", codigoPais}}));

  auto* domicilio = new QGroupBox(QStringLiteral("Domicilio"), pagina);
  auto* d = new QVBoxLayout(domicilio);
  d->addLayout(c.linea({{"Tipo vía", c.lookup("TIPOVIA", wwTipoViaTable, "CODIGO", "VIATIPO", 12)},
                        {"Dirección", c.edit("DIRECCION", 34)},
                        {"Nº", c.edit("NUM_VIA", 6)}}));
  d->addLayout(c.linea({{"Vivienda", c.combo("VIVIENDA",
                                             {{"Escalera", "Escalera"},
                                              {"Bloque", "Bloque"},
                                              {"Chalet", "Chalet"},
                                              {"Portal", "Portal"},
                                              {"Edificio", "Edificio"},
                                              {"Fase", "Fase"}},
                                             10)},
                        {"Nº", c.edit("NUM_VIV", 6)},
                        {"Piso", c.edit("PISO", 3)},
                        {"Puerta", c.edit("PUERTA", 3)},
                        {"Urbanización", c.edit("URBA", 25)},
                        {"Distrito", c.edit("DISTRITO", 16)}}));
  d->addLayout(c.linea({{"C.P.", c.edit("CP", 6)},
                        {"Localidad", c.edit("LOCALIDAD", 24)},
                        {"Provincia", c.edit("PROVINCIA", 14)},
                        {"País", c.edit("PAIS", 14)}}));
  d->addLayout(c.linea({{"Teléfono", c.edit("TELEFONO", 12)},
                        {"Móvil", c.edit("MOVIL", 12)},
                        {"e-mail", c.edit("EMAIL", 26)},
                        {"", c.check("APA", "Socio A.P.A.")}}));

  auto* otros = new QGroupBox(QStringLiteral("Matrícula y Seguridad Social"), pagina);
  auto* o = new QVBoxLayout(otros);
  o->addLayout(
      c.linea({{"Fecha de matrícula", c.fecha("F_MATRICUL")},
               {"Régimen",
                c.combo("REGIMEN", {{"Diurno", "D"}, {"Nocturno", "N"}, {"A distancia", "A"}}, 10)},
               {"Nº Seg. Social", c.edit("NUMSS", 14)},
               {"Asistencia sanitaria", c.edit("ASISTENCIA", 24)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(nacimiento);
  layout->addWidget(domicilio);
  layout->addWidget(otros);
  layout->addStretch();
  return pagina;
}

QWidget* TDatosAlumnoForm::CrearPadres() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  const ChoiceList ttos = {
      {"de", "de"}, {"del", "del"}, {"de la", "de la"}, {"de los", "de los"}, {"de las", "de las"}};
  auto progenitor = [&](const char* titulo, const char* nom, const char* tto, const char* apell,
                        const char* prof, const char* dni, const char* tfno,
                        const char* botonDatos) {
    auto* caja = new QGroupBox(tr8(titulo), pagina);
    auto* v = new QVBoxLayout(caja);
    auto* datos = boton(pagina, "datos", botonDatos);
    BotonesAlumno.insert(QLatin1String(botonDatos), datos);
    tav::ui::connectGuarded(datos, &QPushButton::clicked, this, [this] {
      AbrirFormularioAlumno(QStringLiteral("TPadresDatosAdicionalesForm"));
    });
    v->addLayout(c.linea({{"Nombre", c.edit(nom, 18)},
                          {"", c.combo(tto, ttos, 6)},
                          {"Apellidos", c.edit(apell, 26)}}));
    v->addLayout(c.linea({{"Profesión", c.edit(prof, 18)},
                          {"DNI", c.edit(dni, 10)},
                          {"Teléfono", c.edit(tfno, 12)},
                          {"", datos}}));
    return caja;
  };
  auto* padre = progenitor("Padre", "NOMPADRE", "P_TTO", "APELLPADRE", "PROFPADRE", "DNIPADRE",
                           "TFNOPADRE", "BitBtn4");
  auto* madre = progenitor("Madre", "NOMMADRE", "M_TTO", "APELLMADRE", "PROFMADRE", "DNIMADRE",
                           "TFNOMADRE", "BitBtn5");

  auto* familia = new QGroupBox(QStringLiteral("Familia"), pagina);
  auto* f = new QVBoxLayout(familia);
  auto* familiar = boton(pagina, "Familiar", "BitBtn6");
  BotonesAlumno.insert(QStringLiteral("BitBtn6"), familiar);
  tav::ui::connectGuarded(familiar, &QPushButton::clicked, this,
                          [this] { AbrirFormularioAlumno(QStringLiteral("TDatosFamiliarForm")); });
  f->addLayout(c.linea({{"Hermanos", c.edit("HERMANOS", 3)},
                        {"Lugar", c.edit("LUGAR_HER", 3)},
                        {"Código familia", c.edit("COD_FAMILIA", 6)},
                        {"Otro familiar", familiar}}));

  auto* correo = new QGroupBox(QStringLiteral("Correo por defecto"), pagina);
  auto* co = new QVBoxLayout(correo);
  auto* bPadre =
      boton(pagina, "Padre", "BotonCorreoAlPadre", QStringLiteral("Dirigir el correo al Padre"));
  auto* bMadre =
      boton(pagina, "Madre", "BotonCorreoAlaMadre", QStringLiteral("Dirigir el correo a la Madre"));
  auto* bFamiliar = boton(pagina, "Familiar", "BitBtn7",
                          QStringLiteral("Dirigir el correo al domicilio del Familiar"));
  auto* bDefecto =
      boton(pagina, "Defecto", "BotonCorreoDomicilio",
            QStringLiteral("Dirigir el correo al domicilio de residencia (filiación) del alumno"));
  for (QPushButton* b : {bPadre, bMadre, bFamiliar, bDefecto}) tav::ui::setWritesData(b);
  tav::ui::connectGuarded(bPadre, &QPushButton::clicked, this, &TDatosAlumnoForm::CorreoAlPadre);
  tav::ui::connectGuarded(bMadre, &QPushButton::clicked, this, &TDatosAlumnoForm::CorreoALaMadre);
  tav::ui::connectGuarded(bFamiliar, &QPushButton::clicked, this,
                          &TDatosAlumnoForm::CorreoAlFamiliar);
  tav::ui::connectGuarded(bDefecto, &QPushButton::clicked, this,
                          &TDatosAlumnoForm::CorreoAlDomicilio);
  co->addLayout(c.linea({{"Nombre", c.edit("CORREONOM", 34)},
                         {"Sexo", c.combo("CORREOSEXO", {{"Hombre", "H"}, {"Mujer", "M"}}, 8)},
                         {"", bPadre},
                         {"", bMadre},
                         {"", bFamiliar},
                         {"", bDefecto}}));
  co->addLayout(c.linea({{"Domicilio", c.edit("CORREODOM", 34)}, {"", c.edit("CORREODOM2", 34)}}));
  co->addLayout(c.linea({{"C.P.", c.edit("CORREOCP", 6)},
                         {"Localidad", c.edit("CORREOLOC", 24)},
                         {"Provincia", c.edit("CORREOPROV", 14)}}));
  co->addLayout(c.linea({{"Enviar a:", c.check("CORREO_D", "correo por defecto")},
                         {"", c.check("CORREO_P", "dirección del Padre")},
                         {"", c.check("CORREO_M", "dirección de la Madre")},
                         {"", c.check("CORREO_F", "dirección del Familiar")}}));

  auto* web = new QGroupBox(QStringLiteral("Claves de acceso web"), pagina);
  auto* w = new QHBoxLayout(web);
  w->addLayout(c.linea({{"Padre", c.edit("P_INTERNET", 10)},
                        {"Madre", c.edit("M_INTERNET", 10)},
                        {"Familiar", c.edit("F_INTERNET", 10)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(padre);
  layout->addWidget(madre);
  layout->addWidget(familia);
  layout->addWidget(correo);
  layout->addWidget(web);
  layout->addStretch();
  return pagina;
}

QWidget* TDatosAlumnoForm::CrearMatricula() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  auto navegador = [pagina](TableDataset* ds, const char* nombre) {
    auto* n = new tav::ui::DbNavigator(pagina);
    n->setObjectName(QLatin1String(nombre));
    n->setButtons(NavButton::Prior | NavButton::Next | NavButton::Insert | NavButton::Delete |
                  NavButton::Post | NavButton::Cancel);
    n->setDataset(ds);
    return n;
  };

  wwDBGrid1 = new tav::ui::DbGrid(pagina);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(wwAlumAsigTable);
  ColumnasAsignaturas(QStringList());
  connect(wwDBGrid1, &tav::ui::DbGrid::entered, this, [this] {
    tav::ui::guarded(this, [&] { EnfocarIdentidad(Asignaturas_->GuardaMatricula()); });
  });
  wwDBGrid2 = new tav::ui::DbGrid(pagina);
  wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
  wwDBGrid2->setDataset(wwAlumAsigPtesTable);
  wwDBGrid2->setColumns({{.field = "ASIG", .title = "Cod.", .width = 5, .upperCase = true},
                         {.field = "Asignatura", .title = "Asignatura", .width = 28},
                         {.field = "CURSO", .title = "Cur.", .width = 4},
                         {.field = "ANULADA", .title = "Anul.", .width = 4}});

  auto* comunes = boton(pagina, "Comunes", "BotonComunes");
  auto* optativas = boton(pagina, "Optativas", "BotonOptativas");
  auto* pendientes = boton(pagina, "Pendientes", "BotonPendientes");
  auto* externas = boton(pagina, "Notas Externas", "BitBtn1");
  BotonesAlumno.insert(QStringLiteral("BitBtn1"), externas);
  for (QPushButton* b : {comunes, optativas, pendientes}) tav::ui::setWritesData(b);
  tav::ui::connectGuarded(comunes, &QPushButton::clicked, this,
                          [this] { EnfocarIdentidad(Asignaturas_->BotonComunes()); });
  tav::ui::connectGuarded(optativas, &QPushButton::clicked, this,
                          [this] { EnfocarIdentidad(Asignaturas_->BotonOptativas()); });
  tav::ui::connectGuarded(pendientes, &QPushButton::clicked, this,
                          [this] { Asignaturas_->BotonPendientes(); });
  tav::ui::connectGuarded(externas, &QPushButton::clicked, this,
                          [this] { AbrirFormularioAlumno(QStringLiteral("TNotasExternasForm")); });

  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(new QLabel(QStringLiteral("Asignaturas del curso"), pagina));
  izquierda->addWidget(wwDBGrid1, 1);
  auto* barra1 = new QHBoxLayout;
  barra1->addWidget(navegador(wwAlumAsigTable, "NavegadorAsignaturas"));
  barra1->addWidget(comunes);
  barra1->addWidget(optativas);
  barra1->addStretch();
  izquierda->addLayout(barra1);

  auto* derecha = new QVBoxLayout;
  derecha->addLayout(c.linea({{"", c.check("REPITE", "Repite")},
                              {"", c.check("AGOTACONV", "Agota Conv.")},
                              {"", c.check("DIVERSIFIC", "Diversific.")},
                              {"", c.check("ANCE", "ANCE")}}));
  derecha->addWidget(new QLabel(QStringLiteral("Asignaturas pendientes"), pagina));
  derecha->addWidget(wwDBGrid2, 1);
  auto* barra2 = new QHBoxLayout;
  barra2->addWidget(navegador(wwAlumAsigPtesTable, "NavegadorPendientes"));
  barra2->addWidget(pendientes);
  barra2->addWidget(externas);
  barra2->addStretch();
  derecha->addLayout(barra2);
  auto* nota = new QLabel(
      QStringLiteral("Si un alumno tiene una materia pendiente del curso anterior y la cambia por "
                     "otra al repetir o pasar de curso, debe anularse dicha materia en el curso "
                     "anterior"),
      pagina);
  nota->setWordWrap(true);
  derecha->addWidget(nota);

  auto* layout = new QHBoxLayout(pagina);
  layout->addLayout(izquierda, 3);
  layout->addLayout(derecha, 2);
  return pagina;
}

void TDatosAlumnoForm::ColumnasAsignaturas(const QStringList& codigos) {
  GridColumn cod{.field = "ASIG", .title = "Cod.", .width = 5, .upperCase = true};
  if (!codigos.isEmpty()) {
    cod.editor = GridColumn::Editor::PickList;
    for (const QString& codigo : codigos) cod.pickList << qMakePair(codigo, codigo);
  }
  wwDBGrid1->setColumns(
      {cod,
       {.field = "Asignatura", .title = "Asignatura", .width = 30},
       {.field = "TIPO",
        .title = "Tipo",
        .width = 5,
        .editor = GridColumn::Editor::PickList,
        .pickList = {{"-", ""}, {"Com", "C"}, {"Esp", "E"}, {"Opt", "O"}, {"MP", "M"}}},
       {.field = "DIV", .title = "Div.", .width = 4, .upperCase = true},
       {.field = "EXENTA", .title = "Conv.", .width = 5, .upperCase = true},
       {.field = "ANULADA", .title = "Anul.", .width = 5}});
}

// The columns are laid out again only when the course offers other subjects.
void TDatosAlumnoForm::DarListaAsignaturas() {
  const QStringList lista = Asignaturas_->Desplegable();
  if (lista == ListaAsignaturas_) return;
  ListaAsignaturas_ = lista;
  ColumnasAsignaturas(lista);
}

void TDatosAlumnoForm::EnfocarIdentidad(CampoIdentidad campo) {
  switch (campo) {
    case CampoIdentidad::Nivel:
      wwNivelDBLookupCombo->setFocus();
      break;
    case CampoIdentidad::Curso:
      wwCursoDBEdit->setFocus();
      break;
    case CampoIdentidad::Opcion:
      OpcionDBComboBox->setFocus();
      break;
    case CampoIdentidad::Ninguno:
      break;
  }
}

void TDatosAlumnoForm::HabilitarIdentidad(bool si) {
  for (QWidget* w : {static_cast<QWidget*>(wwNivelDBLookupCombo),
                     static_cast<QWidget*>(wwCursoDBEdit), static_cast<QWidget*>(OpcionDBComboBox)})
    w->setEnabled(si);
  if (auto* turno = findChild<QWidget*>(QStringLiteral("EditTURNO"))) turno->setEnabled(si);
}

QWidget* TDatosAlumnoForm::CrearNecesidades() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  DiscapacidadCombo = c.combo("DISCAPACID",
                              {{"Auditiva", "1"},
                               {"Motora", "2"},
                               {"Visual", "3"},
                               {"Psíquica", "4"},
                               {"T.G. personalidad (autismo, ...)", "5"},
                               {"Plurideficiencia", "6"},
                               {"Sobredotación intelectual", "7"}},
                              30);
  auto* anos = c.edit("N_DESFASE", 3);
  auto* etiquetaAnos = c.etiqueta("Años");
  ControlesDesfase = {anos, etiquetaAnos};

  auto* nee = new QGroupBox(QStringLiteral("Necesidades educativas especiales"), pagina);
  auto* n = new QVBoxLayout(nee);
  n->addLayout(c.linea({{"", c.check("ACNEE", "Nec. Educ. Especial")}, {"", DiscapacidadCombo}}));
  n->addLayout(c.linea({{"Fecha evaluación", c.fecha("DATE_EVAL")},
                        {"Evaluación psicopedagógica", c.edit("EVAL_PSICO", 56)}}));

  auto* comp = new QGroupBox(QStringLiteral("Compensación educativa"), pagina);
  auto* ce = new QVBoxLayout(comp);
  ce->addLayout(
      c.linea({{"", c.check("ANCE", "Comp. Educativa")}, {"Causa", c.edit("CAUSA_ANCE", 56)}}));
  ce->addLayout(c.linea(
      {{"", c.check("M_ETNICA", "Minoría étnica")}, {"", c.check("INMIGRANTE", "Inmigrante")}}));
  auto* desfase = new QHBoxLayout;
  desfase->addWidget(c.check("DESFASE", "Desfase escolar"));
  desfase->addWidget(anos);
  desfase->addWidget(etiquetaAnos);
  desfase->addWidget(c.etiqueta("Causa"));
  desfase->addWidget(c.edit("CAUSA_DESF", 50));
  desfase->addStretch();
  ce->addLayout(desfase);

  auto* logo = new QGroupBox(QStringLiteral("Logopedia"), pagina);
  auto* l = new QVBoxLayout(logo);
  l->addLayout(
      c.linea({{"", c.check("LOGOPEDIA", "Logopedia")}, {"Causa", c.edit("CAUSA_LOGO", 56)}}));

  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(nee);
  layout->addWidget(comp);
  layout->addWidget(logo);
  layout->addStretch();
  return pagina;
}

QWidget* TDatosAlumnoForm::CrearOtros() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);

  auto* procedencia = new QGroupBox(QStringLiteral("Centro de procedencia"), pagina);
  auto* p = new QVBoxLayout(procedencia);
  CentroProcCombo = c.lookup("CENTROPROC", Colegios, "NOMBRE", "NOMBRE", 36);
  auto* centros = boton(pagina, "Centros", "SpeedButton1",
                        QStringLiteral("Crear, modificar y/o borrar Centros Escolares"));
  BotonesAlumno.insert(QStringLiteral("SpeedButton1"), centros);
  tav::ui::connectGuarded(centros, &QPushButton::clicked, this, &TDatosAlumnoForm::CentrosClick);
  p->addLayout(c.linea({{"", CentroProcCombo}, {"", centros}, {"Ingreso", c.fecha("F_INGRESO")}}));

  auto* valores = new QGroupBox(QStringLiteral("Valores"), pagina);
  auto* v = new QVBoxLayout(valores);
  v->addLayout(c.linea({{"1", c.edit("NUM1", 7)},
                        {"2", c.edit("NUM2", 7)},
                        {"3", c.edit("NUM3", 7)},
                        {"4", c.edit("NUM4", 7)},
                        {"5", c.edit("NUM5", 7)}}));
  v->addLayout(c.linea(
      {{"Nota media curso anterior", c.edit("NUM6", 7)}, {"Nº asignaturas", c.edit("NUM7", 4)}}));

  auto* transporte = new QGroupBox(QStringLiteral("Transporte escolar"), pagina);
  auto* t = new QGridLayout(transporte);
  t->addWidget(c.check("TRANSPORTE", "Sí"), 0, 0);
  auto* parada = c.edit("PARADA", 30);
  t->addWidget(c.etiqueta("Parada"), 0, 1);
  t->addWidget(parada, 0, 2, 1, 2);
  ControlesTransporte = {};
  for (int i = 0; i < 4; ++i) {
    const Viaje& vi = kViajes[i];
    auto* etiqueta = c.etiqueta(vi.titulo);
    auto* ruta = c.lookup(vi.ruta, wwRutasTable, "ID_RUTA", "RUTA", 18);
    auto* stop = c.lookup(vi.parada, wwParadasTable, "RUTAORDEN", "PARADA", 22);
    auto* hora = new QLineEdit(pagina);
    hora->setObjectName(QStringLiteral("EditHoraParada%1").arg(i + 1));
    hora->setReadOnly(true);
    hora->setMaximumWidth(ui::widthForChars(hora, 6, 16));
    EditHoraParada << hora;
    CajasParada << stop;
    t->addWidget(etiqueta, i + 1, 0);
    t->addWidget(ruta, i + 1, 1);
    t->addWidget(stop, i + 1, 2);
    t->addWidget(hora, i + 1, 3);
    ControlesTransporte << etiqueta << ruta << stop << hora;
    // Entering a stop box offers only the stops of the trip's route.
    new VigiaFoco(
        stop,
        [this, stop, vi] {
          const int idRuta = wwAlumnosTable->field(QLatin1String(vi.ruta))->asInteger();
          wwParadas2Table->setFilterCallback([idRuta](TableDataset& ds) {
            return ds.field(QStringLiteral("ID_RUTA"))->asInteger() == idRuta;
          });
          stop->setLookup(wwParadas2Table, QStringLiteral("RUTAORDEN"), QStringLiteral("PARADA"));
        },
        [this, stop] {
          if (stop->view()->isVisible()) return;
          stop->setLookup(wwParadasTable, QStringLiteral("RUTAORDEN"), QStringLiteral("PARADA"));
        });
  }
  t->addWidget(c.check("ABONA_SE", "Abona Seguro Escolar"), 5, 0, 1, 2);
  t->addWidget(c.check("SEGURO_CE", "Continuidad de estudios"), 5, 2);

  auto* servicios = new QGroupBox(QStringLiteral("Comedor y residencia"), pagina);
  auto* s = new QVBoxLayout(servicios);
  s->addLayout(c.linea({{"", c.check("COMEDOR", "Comedor")},
                        {"Turno", c.edit("COM_TURNO", 2)},
                        {"", c.check("RESIDENCIA", "Residencia")}}));

  auto* beca = new QGroupBox(QStringLiteral("Beca"), pagina);
  auto* b = new QGridLayout(beca);
  b->addWidget(c.check("BECA", "Solicita Beca"), 0, 0);
  auto* icg = c.check("BECA_ICG", "Ingreso en Centro");
  icg->setToolTip(
      QStringLiteral("el importe de la beca se ingresa en la Cuenta de Gestión del Centro"));
  b->addWidget(icg, 0, 1);
  ControlesBeca = {icg};
  for (int i = 1; i <= 5; ++i) {
    const QByteArray nombre = "BECA" + QByteArray::number(i);
    auto* caja = c.lookup(nombre.constData(), Becas, "TIPO", "DESCRIPCIO", 22);
    b->addWidget(caja, 1 + (i - 1) / 2, (i - 1) % 2);
    ControlesBeca << caja;
  }
  b->addLayout(c.linea({{"Tipo", c.edit("TIPO_BECA", 2)}}), 3, 1);

  auto* obs = new QGroupBox(QStringLiteral("Observaciones"), pagina);
  auto* ob = new QVBoxLayout(obs);
  ob->addWidget(c.edit("OBS1", 0));
  ob->addWidget(c.edit("OBS2", 0));

  auto* g = new QGridLayout(pagina);
  g->addWidget(procedencia, 0, 0);
  g->addWidget(valores, 1, 0);
  g->addWidget(servicios, 2, 0);
  g->addWidget(obs, 3, 0);
  g->addWidget(transporte, 0, 1, 2, 1);
  g->addWidget(beca, 2, 1, 2, 1);
  g->setRowStretch(4, 1);
  return pagina;
}

QWidget* TDatosAlumnoForm::CrearTitulos() {
  auto* pagina = new QWidget;
  Campos c(wwAlumnosTable, pagina);
  auto* titulos = new QGroupBox(QStringLiteral("Libros de escolaridad y títulos"), pagina);
  titulos->setObjectName(QStringLiteral("CajaTitulos"));
  auto* g = new QGridLayout(titulos);
  const char* cabeceras[] = {"",
                             "Nº Libro",
                             "Solicitud título",
                             "Fecha solicitud",
                             "Nº Registro",
                             "Fecha recogida",
                             "Libro en centro origen",
                             "Pedir libro nuevo"};
  for (int i = 0; i < 8; ++i) g->addWidget(c.etiqueta(cabeceras[i]), 0, i);
  struct Etapa {
    const char* titulo;
    const char *libro, *solicitud, *fechaSolicitud, *registro, *fechaRecogida, *pl, *nl;
  };
  const Etapa etapas[] = {
      {"E.S.O.", "NUMLIBRO", "NUMSOLICIT", "FECSOLICIT", "NUMREGTIT", "FECRECOGID", "PLESO",
       "NLESO"},
      {"Bachillerato", "NUMLIBRO2", "NUMSOLICI2", "FECSOLICI2", "NUMREGTIT2", "FECRECOGI2", "PLBAC",
       "NLBAC"},
      {"F. Profesional", "NUMLIBRO3", "NUMSOLICI3", "FECSOLICI3", "NUMREGTIT3", "FECRECOGI3",
       "PLFP", "NLFP"},
  };
  int fila = 1;
  for (const Etapa& e : etapas) {
    g->addWidget(c.etiqueta(e.titulo), fila, 0);
    g->addWidget(c.edit(e.libro, 15), fila, 1);
    g->addWidget(c.edit(e.solicitud, 6), fila, 2);
    g->addWidget(c.fecha(e.fechaSolicitud), fila, 3);
    g->addWidget(c.edit(e.registro, 6), fila, 4);
    g->addWidget(c.fecha(e.fechaRecogida), fila, 5);
    g->addWidget(c.check(e.pl, ""), fila, 6, Qt::AlignHCenter);
    g->addWidget(c.check(e.nl, ""), fila, 7, Qt::AlignHCenter);
    ++fila;
  }
  auto* alfas = new QGroupBox(QStringLiteral("Otros datos"), pagina);
  auto* a = new QVBoxLayout(alfas);
  a->addLayout(c.linea({{"1", c.edit("ALFA1", 18)},
                        {"2", c.edit("ALFA2", 18)},
                        {"3", c.edit("ALFA3", 18)},
                        {"4", c.edit("ALFA4", 18)}}));
  a->addLayout(
      c.linea({{"Nº Identificación", c.edit("ALFA5", 18)}, {"Centro", c.edit("CENTRO", 11)}}));
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(titulos);
  layout->addWidget(alfas);
  layout->addStretch();
  return pagina;
}

QWidget* TDatosAlumnoForm::CrearActividades() {
  auto* pagina = new QWidget;
  RejillaActividades = new tav::ui::DbGrid(pagina);
  RejillaActividades->setObjectName(QStringLiteral("RejillaActividades"));
  RejillaActividades->setDataset(Facturac);
  RejillaActividades->setColumns(
      {{.field = "DESCRIPCIO",
        .title = "Actividad",
        .width = 34,
        .editor = GridColumn::Editor::Lookup,
        .lookupDataset = Tarifas,
        .lookupKeyField = "DESCRIPCIO",
        .lookupDisplayField = "DESCRIPCIO"},
       {.field = "cDESDE", .title = "Día", .width = 10, .readOnly = true},
       {.field = "cDHora", .title = "Hora", .width = 5, .readOnly = true},
       {.field = "cHASTA", .title = "Día", .width = 10, .readOnly = true},
       {.field = "cHHora", .title = "Hora", .width = 5, .readOnly = true},
       {.field = "cExpedCC", .title = "Exped.CC", .width = 12, .readOnly = true},
       {.field = "cProf", .title = "Prof.", .width = 5, .readOnly = true}});
  // A line whose activity is not in school hours shows its dates and hours greyed.
  RejillaActividades->setCellStyle(
      [this](const tav::ui::GridRow& fila, const GridColumn& col, tav::ui::CellStyle& estilo) {
        if (col.field == QStringLiteral("DESCRIPCIO") || col.field == QStringLiteral("cProf"))
          return;
        if (!fila.value(QStringLiteral("Lectivo")).toBool())
          estilo.background = palette().color(QPalette::Button);
      });
  auto* navegador = new tav::ui::DbNavigator(pagina);
  navegador->setObjectName(QStringLiteral("NavegadorActividades"));
  navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                        NavButton::Insert | NavButton::Delete | NavButton::Post |
                        NavButton::Cancel);
  navegador->setDataset(Facturac);
  const std::pair<NavButton, const char*> hints[] = {
      {NavButton::First, "primer registro"},    {NavButton::Prior, "registro anterior"},
      {NavButton::Next, "iguiente registro"},   {NavButton::Last, "último registro"},
      {NavButton::Insert, "Insertar registro"}, {NavButton::Delete, "borrar registro"},
      {NavButton::Post, "guardar cambios"},     {NavButton::Cancel, "cancelar cambios"}};
  for (const auto& [b, texto] : hints)
    if (QToolButton* w = navegador->button(b)) w->setToolTip(tr8(texto));

  auto* barra = new QHBoxLayout;
  barra->addWidget(navegador);
  barra->addStretch();
  for (const char* nombre : {"BitBtn2", "BitBtn8"}) {
    auto* b = boton(pagina, "Actividades", nombre);
    BotonesAlumno.insert(QLatin1String(nombre), b);
    tav::ui::connectGuarded(b, &QPushButton::clicked, this,
                            [this] { AbrirFormularioAlumno(QStringLiteral("TActividadesForm")); });
    barra->addWidget(b);
  }
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(RejillaActividades, 1);
  layout->addLayout(barra);
  return pagina;
}

QWidget* TDatosAlumnoForm::CrearBotonera() {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  wwDBNavigator1 = new tav::ui::DbNavigator(barra);
  wwDBNavigator1->setObjectName(QStringLiteral("wwDBNavigator1"));
  wwDBNavigator1->setButtons(NavButton::First | NavButton::BackPage | NavButton::Prior |
                             NavButton::Next | NavButton::ForwardPage | NavButton::Last |
                             NavButton::Insert | NavButton::Delete | NavButton::Post |
                             NavButton::Cancel | NavButton::Refresh | NavButton::Bookmark |
                             NavButton::GotoBookmark | NavButton::Filter);
  wwDBNavigator1->setDataset(wwAlumnosTable);
  l->addWidget(wwDBNavigator1);
  // A new pupil is only ever written through the locked enrolment: the buttons that would post it
  // on their way (a move, "save", a refresh) save it that way first. Deleting takes the pupil out
  // of every table at once.
  for (NavButton which :
       {NavButton::First, NavButton::BackPage, NavButton::Prior, NavButton::Next,
        NavButton::ForwardPage, NavButton::Last, NavButton::Post, NavButton::Refresh,
        NavButton::GotoBookmark, NavButton::Filter, NavButton::Delete}) {
    QToolButton* b = wwDBNavigator1->button(which);
    if (!b) continue;
    QObject::disconnect(b, &QToolButton::clicked, wwDBNavigator1, nullptr);
    tav::ui::connectGuarded(b, &QToolButton::clicked, this, [this, which] {
      if (which == NavButton::Delete) return BorrarAlumno();
      const bool alta = GuardarAltaPendiente();
      if (!(alta && which == NavButton::Post)) wwDBNavigator1->click(which);
    });
  }

  auto rapido = [this, barra, l](QStyle::StandardPixmap icono, const QString& hint,
                                 const char* nombre, std::function<void()> accion) {
    auto* b = tav::ui::speedButton(barra, icono, hint, QLatin1String(nombre));
    tav::ui::connectGuarded(b, &QToolButton::clicked, this, std::move(accion));
    l->addWidget(b);
    return b;
  };
  l->addSpacing(8);
  rapido(QStyle::SP_FileDialogContentsView, QStringLiteral("Búsqueda aleatoria de un alumno/a"),
         "BotonBuscarAlumno", [this] { BuscarAlumnoClick(); });
  rapido(QStyle::SP_FileDialogDetailedView, QStringLiteral("Búsqueda secuencial de un alumno/a"),
         "BotonBusquedaSecuencial", [this] { BusquedaSecuencialClick(); });
  rapido(QStyle::SP_FileDialogInfoView, QStringLiteral("Búsqueda de un alumno/a por su nombre"),
         "BotonBuscarPorNombre", [this] { BuscarPorNombreClick(); });
  l->addSpacing(8);
  rapido(QStyle::SP_ArrowDown, QStringLiteral("Ordenar por nombre"), "BotonOrdenNombre", [this] {
    GuardarAltaPendiente();
    Navegador_->Ordenar(NavegadorAlumnos::Orden::Nombre);
  });
  rapido(QStyle::SP_ArrowRight, QStringLiteral("Ordenar por nº de expediente"), "BotonOrdenClave",
         [this] {
           GuardarAltaPendiente();
           Navegador_->Ordenar(NavegadorAlumnos::Orden::Expediente);
         });
  rapido(QStyle::SP_ArrowUp, QStringLiteral("Ordenar por turno, nivel, curso y grupo"),
         "BotonOrdenTNCG", [this] {
           GuardarAltaPendiente();
           Navegador_->Ordenar(NavegadorAlumnos::Orden::Grupo);
         });
  l->addSpacing(8);
  rapido(QStyle::SP_FileIcon, QStringLiteral("Imprimir Ficha del alumno"),
         "BotonImprimirFichaAlumno", [this] { Imprimir(kPlantillaFichaAlumno); });
  rapido(QStyle::SP_FileLinkIcon, QStringLiteral("Imprimir carátula Expediente"),
         "BotonImprimirCaratulaExpediente", [this] { Imprimir(kPlantillaCaratulaExpediente); });
  l->addStretch();

  BotonGuardar =
      boton(barra, "&Guardar", "BotonGuardar", QStringLiteral("Almacenar los cambios y salir"));
  BotonCancelar =
      boton(barra, "&Cancelar", "BotonCancelar", QStringLiteral("Anular cambios y salir"));
  BotonCerrar = boton(barra, "&Salir", "BotonCerrar", QStringLiteral("Volver al Menú Principal"));
  // A failed save shows why and keeps the form open with everything typed; only a save that went
  // through closes it.
  auto guardaYCierra = [this] {
    if (tav::ui::guarded(this, [this] { GuardarCambios(); }) && !Docked_) accept();
  };
  connect(BotonGuardar, &QPushButton::clicked, this, guardaYCierra);
  connect(BotonCerrar, &QPushButton::clicked, this, guardaYCierra);
  BotonGuardar->setProperty("mainAction", true);
  connect(BotonCancelar, &QPushButton::clicked, this, [this] {
    tav::ui::guarded(this, [this] { CancelarCambios(); });
    if (!Docked_) reject();
  });
  l->addWidget(BotonGuardar);
  l->addWidget(BotonCancelar);
  l->addWidget(BotonCerrar);
  return barra;
}

// ---------------------------------------------------------------------------------------------
// Moves and redraws

void TDatosAlumnoForm::RefrescoContexto() {
  SalirDeAlta();
  Asignaturas_->CargarAlumno();
  DarListaAsignaturas();
  HabilitarIdentidad(Asignaturas_->AsignaturasDelAlumno().isEmpty());
  AplicarNecesidades();
  RefrescadoEn_ = wwAlumnosTable->recno();
}

// A search that moved has already been followed by the refresh of every move; one that stayed on
// the pupil gets it here.
void TDatosAlumnoForm::RefrescoCompleto() {
  if (RefrescadoEn_ == 0 || RefrescadoEn_ != wwAlumnosTable->recno()) {
    RefrescoContexto();
    RedibujarTrasMover();
  }
  Navegador_->EscribirEntrega();
}

void TDatosAlumnoForm::RedibujarTrasMover() {
  AjustarFoto();
  EdadEdit->setText(
      common::Clipper::AgeText(wwAlumnosTable->field(QStringLiteral("FENAC"))->asDate()));
  DibujarHorasParadas();
  DibujarModalidad();
  AplicarTransporte();
  AplicarBeca();
  MostrarExpediente();
}

void TDatosAlumnoForm::DibujarModalidad() {
  const QString nivel = common::Clipper::AllTrim(Texto("NIVEL"));
  const QString curso = common::Clipper::AllTrim(Texto("CURSO"));
  const QString opcion = common::Clipper::AllTrim(Texto("OPCION"));
  QString modalidad, sub;
  if (!nivel.isEmpty() && !curso.isEmpty() && !opcion.isEmpty() &&
      wwModalidadesTable->findKey(nivel + curso + opcion)) {
    modalidad = data::text(*wwModalidadesTable, QStringLiteral("MODALIDAD"));
    const QString s = data::text(*wwModalidadesTable, QStringLiteral("SUBMODAL"));
    if (!s.isEmpty()) sub = QStringLiteral("Opción: ") + s;
  }
  LabelModalidad->setText(modalidad);
  LabelSubModalidad->setText(sub);
}

void TDatosAlumnoForm::DibujarHorasParadas() {
  if (EditHoraParada.isEmpty()) return;
  const bool transporte = wwAlumnosTable->field(QStringLiteral("TRANSPORTE"))->asBoolean();
  for (int i = 0; i < 4; ++i) {
    if (!transporte) {
      EditHoraParada[i]->clear();
      continue;
    }
    const QString parada = Texto(kViajes[i].parada);
    const QVariant hora = parada.isEmpty()
                              ? QVariant()
                              : wwParadasTable->lookup(QStringLiteral("RUTAORDEN"), parada,
                                                       QStringLiteral("HORA_IDA"));
    if (!hora.isNull()) {
      EditHoraParada[i]->setText(hora.toString().trimmed());
    } else {
      EditHoraParada[i]->clear();
      CajasParada[i]->setCurrentIndex(-1);
    }
  }
}

void TDatosAlumnoForm::AplicarTransporte() {
  const bool si = wwAlumnosTable->field(QStringLiteral("TRANSPORTE"))->asBoolean();
  for (QWidget* w : ControlesTransporte) tav::ui::showControls({w}, si);
}

void TDatosAlumnoForm::AplicarBeca() {
  const bool si = wwAlumnosTable->field(QStringLiteral("BECA"))->asBoolean();
  for (QWidget* w : ControlesBeca) tav::ui::showControls({w}, si);
}

void TDatosAlumnoForm::AplicarNecesidades() {
  tav::ui::showControls({DiscapacidadCombo},
                        wwAlumnosTable->field(QStringLiteral("ACNEE"))->asBoolean());
  const bool desfase = wwAlumnosTable->field(QStringLiteral("DESFASE"))->asBoolean();
  for (QWidget* w : ControlesDesfase) tav::ui::showControls({w}, desfase);
}

void TDatosAlumnoForm::AjustarFoto() { AjustarFotoAlumno(PanelFoto, FotosDBImage); }

void TDatosAlumnoForm::Activar() {
  RedibujarTrasMover();
  AplicarDerechos();
}

void TDatosAlumnoForm::AplicarDerechos() {
  for (const FormularioAlumno& f : kFormulariosAlumno) {
    QPushButton* b = BotonesAlumno.value(QLatin1String(f.boton));
    if (!b) continue;
    const QString clase = QLatin1String(f.clase);
    bool activo = Principal.Formularios.hayFormulario(clase);
    for (const Derecho& d : kDerechos)
      if (clase == QLatin1String(d.clase)) activo = activo && HabilitadoEnPrincipal(Principal, d);
    b->setEnabled(activo);
    if (!Principal.Formularios.hayFormulario(clase)) b->setToolTip(common::kNoDisponible);
  }
  QPushButton* centros = BotonesAlumno.value(QStringLiteral("SpeedButton1"));
  const bool hayColegios = Principal.Formularios.hayFormulario(QStringLiteral("TColegiosForm"));
  centros->setEnabled(hayColegios);
  centros->setToolTip(hayColegios ? QStringLiteral("Crear, modificar y/o borrar Centros Escolares")
                                  : common::kNoDisponible);
}

// ---------------------------------------------------------------------------------------------
// Buttons

// The table of per-pupil forms says which get the record's access level and what becomes of the
// hand-over of the pupil's number once they close.
void TDatosAlumnoForm::AbrirFormularioAlumno(const QString& clase) {
  const FormularioAlumno* f = formularioDe(clase);
  if (!f) return;
  const bool filaPropia = clase == QStringLiteral("TPadresDatosAdicionalesForm") ||
                          clase == QStringLiteral("TDatosFamiliarForm");
  // Those two edit this pupil's row through a cursor of their own: it is saved first and read
  // again afterwards, so that neither side overwrites the other.
  if (filaPropia) GuardarAlumno();
  if (f->entrega != Entrega::NoSe) Principal.ExpedActual = Texto("EXPED");
  const int nivel = f->conNivel ? property("Tag").toInt() : 0;
  Principal.AbrirFormulario(clase, this, nivel);
  if (f->entrega == Entrega::Limpia) Principal.ExpedActual.clear();
  if (filaPropia) wwAlumnosTable->refresh();
}

void TDatosAlumnoForm::CentrosClick() {
  Principal.AbrirFormulario(QStringLiteral("TColegiosForm"), this);
  Colegios->refresh();
}

void TDatosAlumnoForm::Imprimir(const QString& plantilla) {
  DatosFichaAlumno datos;
  datos.alumnos = wwAlumnosTable;
  datos.asignaturas = wwAlumAsigTable;
  datos.pendientes = wwAlumAsigPtesTable;
  datos.modalidad = LabelModalidad->text();
  datos.submodalidad = LabelSubModalidad->text();
  ImprimirFichaAlumno(Principal, datos, plantilla);
}

// A search leaves new-pupil mode (a pupil being entered is saved first) and ends with the pupil
// found refreshed and handed over. The random and name searches change the order and move in
// several steps: the form follows them once, at the end.
void TDatosAlumnoForm::Buscar(const std::function<bool()>& busqueda, bool deUnaVez) {
  GuardarAltaPendiente();
  RefrescadoEn_ = 0;
  bool hecha = false;
  if (deUnaVez) {
    wwAlumnosTable->disableControls();
    try {
      hecha = busqueda();
    } catch (...) {
      wwAlumnosTable->enableControls();
      throw;
    }
    wwAlumnosTable->enableControls();
  } else {
    hecha = busqueda();
  }
  if (hecha) RefrescoCompleto();
}

void TDatosAlumnoForm::BuscarAlumnoClick() {
  Buscar([this] { return Navegador_->BusquedaAleatoria(); }, true);
}

void TDatosAlumnoForm::BusquedaSecuencialClick() {
  // The record follows each "next" of the locate dialog as it happens.
  Buscar(
      [this] {
        Navegador_->BusquedaSecuencial();
        return true;
      },
      false);
}

void TDatosAlumnoForm::BuscarPorNombreClick() {
  Buscar(
      [this] {
        Navegador_->BuscarPorNombre();
        return true;
      },
      true);
}

void TDatosAlumnoForm::OrdenarPor(const QString& tag) { wwAlumnosTable->setTagName(tag); }

void TDatosAlumnoForm::PonerEnEdicion() {
  tav::ui::commitEdits(wwAlumnosTable);
  if (!wwAlumnosTable->isEditing()) wwAlumnosTable->edit();
}

void TDatosAlumnoForm::GuardarAlumnoSiEdita() {
  if (wwAlumnosTable->isEditing()) GuardarAlumno();
}

void TDatosAlumnoForm::ComponerCorreo(const QString& nombre, const QString& tto,
                                      const QString& apellidos, const QString& sexo,
                                      const PartesDomicilio& d, const QString& localidad,
                                      const QString& cp, const QString& provincia,
                                      bool conDomicilio) {
  PonerEnEdicion();
  auto pon = [this](const char* campo, const QString& v) {
    wwAlumnosTable->field(QLatin1String(campo))->setValue(v);
  };
  pon("CORREONOM", tto.isEmpty() ? nombre + QLatin1Char(' ') + apellidos
                                 : nombre + QLatin1Char(' ') + tto + QLatin1Char(' ') + apellidos);
  pon("CORREOSEXO", sexo);
  if (conDomicilio) {
    const LineasCorreo lineas = ComponerDomicilioCorreo(d);
    pon("CORREODOM", lineas.Linea1);
    pon("CORREODOM2", lineas.Linea2);
    pon("CORREOLOC", localidad);
    pon("CORREOCP", cp);
    pon("CORREOPROV", provincia);
  }
  GuardarAlumnoSiEdita();
}

namespace {
// The parts of the domicile whose fields start with `prefijo` (the father's "P_", ...), in the
// order street type, street, number, dwelling, its number, floor, door, estate, district.
PartesDomicilio partesCon(const std::function<QString(const char*)>& texto,
                          const std::array<const char*, 9>& campos) {
  return {texto(campos[0]), texto(campos[1]), texto(campos[2]), texto(campos[3]), texto(campos[4]),
          texto(campos[5]), texto(campos[6]), texto(campos[7]), texto(campos[8])};
}
}  // namespace

void TDatosAlumnoForm::CorreoAlPadre() {
  tav::ui::commitEdits(wwAlumnosTable);
  if (Texto("NOMPADRE").isEmpty() || Texto("APELLPADRE").isEmpty()) return;
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMPADRE"), Texto("P_TTO"), Texto("APELLPADRE"), QStringLiteral("H"),
                 partesCon(texto, {"P_TIPOVIA", "P_DIREC", "P_NUMVIA", "P_VIVIENDA", "P_NUMVIV",
                                   "P_PISO", "P_PUERTA", "P_URBA", "P_DISTRITO"}),
                 Texto("P_LOCAL"), Texto("P_CP"), Texto("P_PROV"), !Texto("P_DIREC").isEmpty());
}

void TDatosAlumnoForm::CorreoALaMadre() {
  tav::ui::commitEdits(wwAlumnosTable);
  if (Texto("NOMMADRE").isEmpty() || Texto("APELLMADRE").isEmpty()) return;
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMMADRE"), Texto("M_TTO"), Texto("APELLMADRE"), QStringLiteral("M"),
                 partesCon(texto, {"M_TIPOVIA", "M_DIREC", "M_NUMVIA", "M_VIVIENDA", "M_NUMVIV",
                                   "M_PISO", "M_PUERTA", "M_URBA", "M_DISTRITO"}),
                 Texto("M_LOCAL"), Texto("M_CP"), Texto("M_PROV"), !Texto("M_DIREC").isEmpty());
}

void TDatosAlumnoForm::CorreoAlFamiliar() {
  tav::ui::commitEdits(wwAlumnosTable);
  if (Texto("NOMFAM").isEmpty() || Texto("APELLFAM").isEmpty()) return;
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMFAM"), Texto("F_TTO"), Texto("APELLFAM"), Texto("F_SEXO"),
                 partesCon(texto, {"F_TIPOVIA", "F_DIREC", "F_NUMVIA", "F_VIVIENDA", "F_NUMVIV",
                                   "F_PISO", "F_PUERTA", "F_URBA", "F_DISTRITO"}),
                 Texto("F_LOCAL"), Texto("F_CP"), Texto("F_PROV"), !Texto("F_DIREC").isEmpty());
}

void TDatosAlumnoForm::CorreoAlDomicilio() {
  tav::ui::commitEdits(wwAlumnosTable);
  auto texto = [this](const char* c) { return Texto(c); };
  ComponerCorreo(Texto("NOMBRE"), Texto("TTO"),
                 Texto("APELLIDO1") + QLatin1Char(' ') + Texto("APELLIDO2"), Texto("SEXO"),
                 partesCon(texto, {"TIPOVIA", "DIRECCION", "NUM_VIA", "VIVIENDA", "NUM_VIV", "PISO",
                                   "PUERTA", "URBA", "DISTRITO"}),
                 Texto("LOCALIDAD"), Texto("CP"), Texto("PROVINCIA"), true);
}

void TDatosAlumnoForm::PonerFotoClick() {
  // The pupil being edited is saved first; without a pupil there is no row to put it in.
  auto clave = [this]() -> std::optional<QString> {
    GuardarAlumnoSiEdita();
    if (wwAlumnosTable->isEmpty()) return std::nullopt;
    return Texto("EXPED");
  };
  if (common::PonerFoto(Principal, this, *wwFotosTable, FotosDBImage, QStringLiteral("EXPED"),
                        clave))
    AjustarFoto();
}

// The row stays, with its picture blanked; nothing is written to a scratch file.
void TDatosAlumnoForm::QuitarFotoClick() {
  if (!tav::ui::confirm(this, QStringLiteral("¿Está seguro que desea quitar la Foto del alumno?")))
    return;
  if (common::QuitarFoto(*wwFotosTable, FotosDBImage)) AjustarFoto();
}

}  // namespace tav::pupils
