/*
 * Drives the pupil-record dialog: it opens the pupils table with its dependent and look-up tables,
 * attaches the rules of each field, and keeps pages, buttons and photo in step with the current
 * row. Tables are opened before rules and widgets, which use them. Each move of the pupils table
 * runs the scroll handler, which reloads the subjects and redraws whatever depends on the row.
 * Entering a new pupil is a mode held in Alta_: ValoresDeAlta switches it on, SalirDeAlta switches
 * it off, and buttons and searches that leave the row save it first through GuardarAltaPendiente.
 * Principal.ExpedActual carries the pupil's number to the forms opened from here.
 */
#include "pupils/ficha/TDatosAlumnoForm.h"

#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ClavesAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/Ficha.h"
#include "common/NoDisponible.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "pupils/ficha/AltaBajaAlumno.h"
#include "pupils/ficha/AsignaturasAlumno.h"
#include "pupils/ficha/FichaAlumno.h"
#include "pupils/ficha/TDatosAlumnoFormComun.h"
#include "ui/DbChoice.h"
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
using tav::ui::NavButton;
using namespace datos_alumno;

// ---------------------------------------------------------------------------------------------
// Rules that do not need the form

bool TransporteCompleto(const QList<ViajeTransporte>& viajes) {
  // One trip with both halves is enough for the whole list. {3, "A"} passes, while {3, ""} and {0,
  // "A"} do not count, and an empty list gives false.
  for (const ViajeTransporte& v : viajes)
    if (v.Ruta != 0 && !v.Parada.isEmpty()) return true;
  return false;
}

namespace {

const QString kFaltaTransporte =
    QStringLiteral("Falta la Ruta y/o la Parada del Transporte Escolar");

// What happens to the hand-over of the pupil's number around a per-pupil form.
enum class Entrega { NoSe, Limpia, Deja };

// The per-pupil forms the record opens, by the button that opens each.
struct FormularioAlumno {
  const char* boton;
  const char* texto;
  // Key used both to ask Principal.Formularios whether the form exists and to open it.
  const char* clase;
  bool conNivel;  // opened with the record's own access level
  // NoSe leaves Principal.ExpedActual as it was. Limpia sets it before opening and clears it
  // afterwards. Deja sets it and leaves it set after the form returns.
  Entrega entrega;
};
// A class may stand under two buttons, as TActividadesForm and TPadresDatosAdicionalesForm do.
// formularioDe searches by class and stops at the first row, so both rows of such a pair must
// agree in conNivel and entrega. The order of the rows is also the order of the buttons in the
// side column.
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

// Returns null for a class that is not in the table; AbrirFormularioAlumno then opens nothing.
const FormularioAlumno* formularioDe(const QString& clase) {
  for (const FormularioAlumno& f : kFormulariosAlumno)
    if (clase == QLatin1String(f.clase)) return &f;
  return nullptr;
}

// The main window's component that bars a per-pupil button when the user may not use it: a speed
// button by its code or a menu item by its caption.
struct Derecho {
  const char* clase;
  // Each row fills either this or item and leaves the other null. HabilitadoEnPrincipal tests this
  // one first and reads item only when it is null.
  const char* botonRapido;
  const char* item;
};
// Classes with no row here depend only on whether their form exists. Two classes may share one
// menu item, as TFacturacionAlumnoForm and TPagadoresForm do, and are then barred together.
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
  // A cast across to QObject: it works only when the object behind the ContextoPrincipal interface
  // is a QObject as well, and gives null otherwise.
  auto* ventana = dynamic_cast<QObject*>(&principal);
  if (!ventana) return true;
  if (d.botonRapido) {
    // The first tool button with that exact text decides. If none has it, the form counts as
    // allowed.
    for (auto* b : ventana->findChildren<QToolButton*>())
      if (b->text() == QLatin1String(d.botonRapido)) return b->isEnabled();
    return true;
  }
  // The caption is compared whole, ampersands included, so the text in kDerechos has to change
  // together with the menu's. A caption that matches no action bars nothing.
  const QString texto = QString::fromUtf8(d.item);
  for (auto* a : ventana->findChildren<QAction*>())
    if (a->text() == texto) return a->isEnabled();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TDatosAlumnoForm::TDatosAlumnoForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DatosAlumnoForm"));
  setWindowTitle(QStringLiteral("Datos del Alumno/a"));
  // This has to come first: the field rules, the pages and the navigator all use the table
  // pointers it sets.
  AbrirTablas();
  ReglasDeCampos();

  // The order of this list gives the pages their indexes, and PrepararParaAsistente picks one of
  // them by index.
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
    // BotonesAlumno holds one button for each name, so one that a page has already registered
    // under this name is not made a second time here.
    if (BotonesAlumno.contains(QLatin1String(f.boton))) continue;
    const QString clase = QLatin1String(f.clase);
    // The side column takes just the forms opened with the record's access level, and
    // TNotasExternasForm is left out although it is one of them.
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

  // The order is set before moving, so that first() lands on the first pupil of that order. The
  // scroll handler is not connected yet, which is why the constructor refreshes and redraws by
  // hand further down.
  wwAlumnosTable->setTagName(QStringLiteral("AAN"));
  wwAlumnosTable->first();
  FotosDBImage->setVisible(Principal.MostrarFotos);
  BotonPonFoto->setVisible(Principal.MostrarFotos);
  BotonQuitaFoto->setVisible(Principal.MostrarFotos);
  PanelFoto->setVisible(Principal.MostrarFotos);

  // A move outside new-pupil mode leaves it; the new row itself is a move too, and keeps it.
  connect(wwAlumnosTable, &TableDataset::scrolled, this, [this] {
    tav::ui::guarded(this, [this] {
      // RefrescoContexto begins with SalirDeAlta, which would clear Alta_ and lock the number box
      // just after the new row appeared. An inserted row therefore only has its subjects loaded
      // before the redraw.
      if (wwAlumnosTable->state() == tav::data::DatasetState::Insert)
        Asignaturas_->CargarAsignaturasAlumno();
      else
        RefrescoContexto();
      RedibujarTrasMover();
    });
  });
  common::VigilarFoto(this, wwFotosTable, [this] { AjustarFoto(); });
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
  const common::TablasFicha tablas(Principal, this);
  const QString datos = tav::data::kTavDatos;
  wwAlumnosTable = tablas.abre(datos, "ALUMNOS", "AAN", false);
  wwFotosTable = tablas.abreFotos("FOTOS", "EXPED", false);
  wwAlumAsigTable = tablas.abre(datos, "ALUMASG", "EXPED", false);
  wwAlumAsigPtesTable = tablas.abre(datos, "ALUMASGP", "EXPED", false);
  Facturac = tablas.abre(datos, "FACTURAC", "EXPED", false);
  AsignaturasTable = tablas.abre(datos, "ASIGNOM", "COD", true);
  wwAsigCursosTable = tablas.abre(datos, "ASIGCUR", "NIV_CUR", true);
  wwModalidadesTable = tablas.abre(datos, "MODAL", "NIVCUROPC", true);
  wwNivelesTable = tablas.abre(datos, "NIVELES", "NIVELES", true);
  wwBajasTable = tablas.abre(datos, "BAJAS", "", true);
  wwPaisesTable = tablas.abre(datos, "PAISES", "PAIS", true);
  wwTipoViaTable = tablas.abre(datos, "VIASTIPO", "VIATIPO", true);
  wwRutasTable = tablas.abre(datos, "RUTAS", "ID_RUTA", true);
  wwParadasTable = tablas.abre(datos, "PARADAS", "RUTAORDEN", true);
  // A second cursor on PARADAS under another index. DibujarHorasParadas looks stops up by
  // RUTAORDEN through wwParadasTable, so the two need their own order.
  wwParadas2Table = tablas.abre(datos, "PARADAS", "ID_RUTA", true);
  Tarifas = tablas.abre(datos, "TARIFAS", "DESCRIPCIO", true);
  // CalcularActividad moves this cursor from fare to fare while lines are being calculated.
  // Keeping it apart from Tarifas leaves the position of that one undisturbed.
  TarifasAux = tablas.abre(datos, "TARIFAS", "DESCRIPCIO", true);
  Colegios = tablas.abre(datos, "COLEGIOS", "NOMBRE", true);
  TiposMatricula = tablas.abre(datos, "T_MATRIC", "", true);
  Becas = tablas.abre(datos, "BECAS", "", true);

  // These four tables follow the pupil by his number. BorrarAlumno passes the same four to
  // BorrarYRecolocar, so a table added here probably belongs in that list too.
  common::TablasFicha::enlaza(wwAlumnosTable, QStringLiteral("EXPED"),
                              {wwFotosTable, wwAlumAsigTable, wwAlumAsigPtesTable, Facturac});
  // Concept 6 marks an activity throughout this form: the filters show only such rows, onNewRecord
  // and beforePost write it, and CalcularActividad asks for it when it looks for the fare.
  // Changing it in one place alone would make lines vanish from view or lose their fare.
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
  // The calculated fields must exist before onCalcFields is set to fill them. Three of them,
  // cCodigo, cCC and cExpedCC, are copied into stored columns by beforePost; the others are for
  // display.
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
    // Written again on every save, not just on a new line, so that an edited line stays with the
    // current pupil and inside the activity filter.
    ds.field(QStringLiteral("CONCEPTO"))->setValue(6);
    ds.field(QStringLiteral("EXPED"))->setValue(Texto("EXPED"));
  };

  // Shows the subject's name beside its code: the value of ASIG is sought in COD of
  // AsignaturasTable and ASIGNATURA is returned.
  for (TableDataset* ds : {wwAlumAsigTable, wwAlumAsigPtesTable})
    ds->addLookupField(QStringLiteral("Asignatura"), QStringLiteral("ASIG"), AsignaturasTable,
                       QStringLiteral("COD"), QStringLiteral("ASIGNATURA"), 40);

  // Both helpers are given the open tables themselves, so they can only be made at the end of this
  // method.
  Asignaturas_ = std::make_unique<AsignaturasAlumno>(Principal, *wwAlumnosTable, *wwAlumAsigTable,
                                                     *wwAlumAsigPtesTable, this);
  Navegador_ = std::make_unique<NavegadorAlumnos>(Principal, *wwAlumnosTable, this);
}

void TDatosAlumnoForm::CalcularActividad(TableDataset& ds) {
  const QString descripcion = data::text(ds, QStringLiteral("DESCRIPCIO"));
  if (descripcion.isEmpty()) return;
  // The fare must match both the description and concept 6, because TarifasAux has no filter of
  // its own. Zero means no such saved row; the method then returns without setting any calculated
  // field, as it does for a line with no description.
  const std::uint32_t fila = TarifasAux->findSavedRow(
      {QStringLiteral("DESCRIPCIO"), QStringLiteral("CONCEPTO")}, {descripcion, 6});
  if (fila == 0 || !TarifasAux->gotoBookmark(fila)) return;
  auto tarifa = [this](const char* campo) { return TarifasAux->field(QLatin1String(campo)); };
  auto pon = [&ds](const char* campo, const QVariant& v) {
    ds.field(QLatin1String(campo))->setValue(v);
  };
  const bool lectivo = tarifa("PLECTIVO")->asBoolean();
  // Dates and hours are taken from the fare only when its PLECTIVO is true. The code, CC and
  // teacher fields below are filled either way.
  if (lectivo) {
    pon("cDESDE", tarifa("DESDE")->value());
    pon("cHASTA", tarifa("HASTA")->value());
    pon("cDHora", tarifa("D_HORA")->value());
    pon("cHHora", tarifa("H_HORA")->value());
  }
  const QString cc = data::text(*TarifasAux, "CC");
  pon("cCodigo", data::text(*TarifasAux, "CODIGO"));
  pon("cCC", cc);
  // The pupil's number followed directly by the fare's CC: number "1234" with CC "ING" gives
  // "1234ING". The field is 12 characters wide, so both parts together have to fit in that.
  pon("cExpedCC", Texto("EXPED") + cc);
  pon("Lectivo", lectivo);
  pon("cProf", data::text(*TarifasAux, "PROF"));
}

// ---------------------------------------------------------------------------------------------
// Rules of the pupil row

QString TDatosAlumnoForm::Texto(const char* campo) const {
  // Reads whatever row the pupils table is on now. Code that needs the number after a move or a
  // deletion has to take a copy first, as BorrarAlumno does.
  return data::text(*wwAlumnosTable, QLatin1String(campo));
}

void TDatosAlumnoForm::ReglasDeCampos() {
  TableDataset* a = wwAlumnosTable;
  auto campo = [a](const char* nombre) { return a->field(QLatin1String(nombre)); };
  campo("EXPED")->setRequired(true);

  a->onNewRecord = [this](TableDataset&) { ValoresDeAlta(); };
  // Keeps the number the row had before the edit, so that the change handler of EXPED can pass it
  // to ProblemaExpediente together with the one typed.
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
    // This cancels the edit of the whole row, not just the number, so other unsaved changes to the
    // pupil go too. afterCancel then runs SalirDeAlta, which puts the stored number back in the
    // box.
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

  // The country code follows the nation typed. A blank nation, or one that PAISES does not have,
  // leaves the code already there.
  campo("NACION")->onChange = [this](Field& f) {
    const QString nacion = core::trimRight(f.asString());
    if (nacion.isEmpty()) return;
    const QVariant codigo =
        wwPaisesTable->lookup(QStringLiteral("PAIS"), nacion, QStringLiteral("CODIGO"));
    if (!codigo.isNull()) wwAlumnosTable->field(QStringLiteral("CODIGOPAIS"))->setValue(codigo);
  };
  // Only moving the pupil into the year that is open stamps today as his enrolment date; any other
  // year leaves the date alone.
  campo("ANO")->onChange = [this](Field& f) {
    if (f.asInteger() == Principal.Ano)
      wwAlumnosTable->field(QStringLiteral("F_MATRICUL"))->setValue(QDate::currentDate());
  };
  // Ticking ACNEE also ticks DESFASE, but unticking it leaves DESFASE as it is. AplicarNecesidades
  // is called here as well because on unticking DESFASE does not change, and the controls that
  // hang on ACNEE must still follow.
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
  // Without a grant there can be no grant value left behind, so BECA1 is emptied before the
  // controls are shown or hidden.
  campo("BECA")->onChange = [this](Field& f) {
    if (!f.asBoolean()) wwAlumnosTable->field(QStringLiteral("BECA1"))->clear();
    AplicarBeca();
  };
  campo("BECA_ICG")->onChange = [this](Field&) { AplicarBeca(); };
  campo("OPCION")->onChange = [this](Field&) { DibujarModalidad(); };
  for (int i = 0; i < 4; ++i) {
    const Viaje v = kViajes[i];
    // Route and stop of a trip share this handler. Any change blanks the hour shown; with no route
    // the stop is emptied as well, and a route of 0 becomes null. Changing route 3 to 0 with stop
    // "A" thus leaves both null. The isNull tests mean that if clearing a field runs the handler
    // again, that second pass finds nothing more to clear.
    auto cambio = [this, i, v](Field&) {
      // The rules are attached before the pages are built, so the hour boxes may not exist yet.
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
  // Brings the number to offer, the list of numbers to choose among and possibly a warning. The
  // warning is shown but does not stop the entry.
  const NumerosAlumnoNuevo numeros = NumerosParaAlumnoNuevo(Principal);
  if (!numeros.Aviso.isEmpty()) tav::ui::warning(this, numeros.Aviso);
  ExpedOfrecido_ = numeros.Ofrecido;
  // Must be set before EXPED and DNI are filled below. Their change handlers return at once in
  // this mode; with it off they would treat the offered number as an edit of a saved pupil and
  // could cancel the new row.
  Alta_ = true;
  wwExpedDBComboBox->clear();
  wwExpedDBComboBox->addItems(numeros.Lista);
  // The drop-down button only when there is something to choose among.
  MostrarDesplegableExped(numeros.Lista.size() >= 2);
  wwExpedDBComboBox->setEnabled(true);

  pon("EXPED", ExpedOfrecido_);
  // The document field starts with the offered number too, until the real one is typed.
  pon("DNI", ExpedOfrecido_);
  pon("ABONA_SE", true);
  // These logical fields get an explicit false, so a new row does not start with them null.
  for (const char* c :
       {"DIVERSIFIC", "ACNEE",     "ANCE",       "M_ETNICA", "INMIGRANTE", "DESFASE",
        "LOGOPEDIA",  "APA",       "P_ANTIG_A",  "P_FUNDAC", "M_ANTIG_A",  "M_FUNDAC",
        "REPITE",     "AGOTACONV", "TRANSPORTE", "COMEDOR",  "RESIDENCIA", "SEGURO_CE",
        "BECA",       "BECA_ICG",  "CORREO_P",   "CORREO_M", "CORREO_F",   "CORREO_D",
        "PLESO",      "PLFP",      "PLBAC",      "NLESO",    "NLFP",       "NLBAC"})
    pon(c, false);
  // The place of birth and the address are proposed from the enrolment settings only when those
  // settings say they are to be used.
  if (m.usar) {
    pon("NATDE", m.natural);
    pon("PROVNATDE", m.provNac);
    pon("LOCALIDAD", m.localidad);
    pon("CP", m.cp);
    pon("PROVINCIA", m.provDom);
  }
  // The code first: setting the nation then puts the countries table's own code for it in its
  // place, so that the code always names a row of PAISES when the table has the nation.
  pon("CODIGOPAIS", QStringLiteral("011"));
  pon("NACION", QStringLiteral("ESPAÑA"));
  pon("TIPODOC", QStringLiteral("1"));
  // A pupil entered now is enrolled in the year open: the card prints his school year from it.
  pon("ANO", Principal.Ano);
  pon("F_MATRICUL", QDate::currentDate());
  Asignaturas_->CargarAsignaturasAlumno();
  HabilitarIdentidad(true);
  MostrarExpediente();
}

void TDatosAlumnoForm::AntesDeGuardarAlumno() {
  TableDataset* a = wwAlumnosTable;
  // The transport check applies only to pupils marked as using it. All four trips are gathered and
  // one with both route and stop is enough. The exception leaves beforePost and so stops the save,
  // before the keys are written or the age and hours redrawn.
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
  // Comes before the isEditing test, so that an edit it brings into the row still counts as
  // something to save.
  tav::ui::commitEdits(a);
  // Nothing to save: the method ends without leaving new-pupil mode, which is why GuardarCambios
  // calls SalirDeAlta itself at the end.
  if (!a->isEditing()) return;
  if (Alta_ && a->state() == tav::data::DatasetState::Insert) {
    const AltaAlumno alta = GuardaAlumnoNuevo(Principal, *a);
    if (!alta.Aviso.isEmpty()) tav::ui::warning(this, alta.Aviso);
    if (wwFotosTable) wwFotosTable->refresh();
  } else {
    a->post();
  }
  // Reached only when the save did not throw. After a failed one Alta_ stays on, so the next
  // attempt goes through the locked save again.
  SalirDeAlta();
}

bool TDatosAlumnoForm::GuardarAltaPendiente() {
  // True means a new pupil was waiting and is now saved; false means there was none and nothing
  // was done. A failed save throws, which also stops the move, sort or search the caller was about
  // to make.
  if (!Alta_ || wwAlumnosTable->state() != tav::data::DatasetState::Insert) return false;
  GuardarAlumno();
  return true;
}

// The pupil goes with every row that is his, in every table, all or nothing; the record then
// shows the pupil that followed him.
void TDatosAlumnoForm::BorrarAlumno() {
  TableDataset* a = wwAlumnosTable;
  // A pupil not yet saved has no rows to delete, so his entry is dropped without a question, and
  // afterCancel leaves new-pupil mode.
  if (a->state() == tav::data::DatasetState::Insert) {
    a->cancel();
    return;
  }
  const QString exped = Texto("EXPED");
  if (a->isEmpty() || exped.isEmpty()) return;
  if (!tav::ui::confirm(this, QStringLiteral("¿Borrar el registro?"), {}, tav::ui::Button::No))
    return;
  // Worked out while the pupil is still in the table, since his neighbour can no longer be found
  // from his row once it is gone.
  const std::uint32_t siguiente = common::FilaTrasBorrar(*a);
  Asignaturas_->setBorrandoAlumno(true);
  // Turns the deleting flag off on every way out, including an exception from the deletion, so the
  // subjects helper is not left in that state.
  struct Fin {
    AsignaturasAlumno* a;
    ~Fin() { a->setBorrandoAlumno(false); }
  } fin{Asignaturas_.get()};
  // The deletion opens the pupil's row through a cursor of its own: a change typed here is moot.
  if (a->isEditing()) a->cancel();
  // The deletion is passed in as a function and goes by the number copied above, not by the
  // current row.
  common::BorrarYRecolocar(*a, siguiente,
                           {wwFotosTable, wwAlumAsigTable, wwAlumAsigPtesTable, Facturac},
                           [&] { BorraAlumno(Principal, exped); });
}

// Called after saves, cancels and moves, often more than once for the same action. It only sets
// fixed states and shows the current number, so repeating it does no harm.
void TDatosAlumnoForm::SalirDeAlta() {
  Alta_ = false;
  wwExpedDBComboBox->setEnabled(false);
  MostrarDesplegableExped(false);
  MostrarExpediente();
}

// The number box is a plain box unless there are numbers to choose among.
void TDatosAlumnoForm::MostrarDesplegableExped(bool si) {
  // The arrow is hidden by giving it no width; an empty style sheet brings back the normal look.
  wwExpedDBComboBox->setStyleSheet(
      si ? QString() : QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }"));
}

void TDatosAlumnoForm::MostrarExpediente() {
  const QString exped = Texto("EXPED");
  if (wwExpedDBComboBox->currentText() != exped) wwExpedDBComboBox->setEditText(exped);
}

// Goes through the navigator's own Insert button, which CrearBotonera does not replace. The new
// row then fires onNewRecord, and ValoresDeAlta fills it.
void TDatosAlumnoForm::NuevoAlumno() { wwDBNavigator1->click(NavButton::Insert); }

// ---------------------------------------------------------------------------------------------
// Saving, cancelling, closing

void TDatosAlumnoForm::GuardarCambios() {
  // Subjects go first, then the pupil, then the photo. An exception in any step skips the rest and
  // reaches the caller, which keeps the form open.
  for (TableDataset* ds : {wwAlumAsigTable, wwAlumAsigPtesTable}) common::GuardarSiEdita(ds);
  GuardarAlumno();
  common::GuardarSiEdita(wwFotosTable);
  SalirDeAlta();
}

void TDatosAlumnoForm::CancelarCambios() {
  // Only tables being edited are cancelled, the subject lines before the pupil. SalirDeAlta is
  // called at the end as well because afterCancel does not run when the pupil row was not being
  // edited.
  for (TableDataset* ds : {wwAlumAsigTable, wwAlumAsigPtesTable, wwAlumnosTable, wwFotosTable})
    if (ds && ds->isEditing()) ds->cancel();
  SalirDeAlta();
}

void TDatosAlumnoForm::PrepararParaAsistente() {
  // From here on saving and cancelling no longer close the dialog; both button handlers test this
  // flag before accept() or reject().
  Docked_ = true;
  BotonCerrar->hide();
  Paginas->setCurrentIndex(PaginaMatricula);
}

// ---------------------------------------------------------------------------------------------
// The buttons under the pages

QWidget* TDatosAlumnoForm::CrearBotonera() {
  common::BarraFicha barra(this);
  QHBoxLayout* l = barra.layout();
  wwDBNavigator1 = common::CrearNavegador(
      barra.widget(), "wwDBNavigator1", wwAlumnosTable,
      NavButton::First | NavButton::BackPage | NavButton::Prior | NavButton::Next |
          NavButton::ForwardPage | NavButton::Last | NavButton::Insert | NavButton::Delete |
          NavButton::Post | NavButton::Cancel | NavButton::Refresh | NavButton::Bookmark |
          NavButton::GotoBookmark | NavButton::Filter);
  l->addWidget(wwDBNavigator1);
  // A new pupil is only ever written through the locked enrolment: the buttons that would post it
  // on their way (a move, "save", a refresh) save it that way first. Deleting takes the pupil out
  // of every table at once.
  for (NavButton which :
       {NavButton::First, NavButton::BackPage, NavButton::Prior, NavButton::Next,
        NavButton::ForwardPage, NavButton::Last, NavButton::Post, NavButton::Refresh,
        NavButton::GotoBookmark, NavButton::Filter, NavButton::Delete}) {
    // Insert, Cancel and Bookmark keep the navigator's own action, as none of them has to save a
    // new pupil first.
    common::SustituirBoton(this, wwDBNavigator1, which, [this, which] {
      if (which == NavButton::Delete) return BorrarAlumno();
      const bool alta = GuardarAltaPendiente();
      // Once a pending pupil has been saved, a Post has nothing left to do and is skipped, while a
      // Next or a Refresh must still be carried out. With no pupil pending, every button here acts
      // as usual.
      if (!(alta && which == NavButton::Post)) wwDBNavigator1->click(which);
    });
  }

  l->addSpacing(8);
  barra.rapido(QStyle::SP_FileDialogContentsView,
               QStringLiteral("Búsqueda aleatoria de un alumno/a"), "BotonBuscarAlumno",
               [this] { BuscarAlumnoClick(); });
  barra.rapido(QStyle::SP_FileDialogDetailedView,
               QStringLiteral("Búsqueda secuencial de un alumno/a"), "BotonBusquedaSecuencial",
               [this] { BusquedaSecuencialClick(); });
  barra.rapido(QStyle::SP_FileDialogInfoView,
               QStringLiteral("Búsqueda de un alumno/a por su nombre"), "BotonBuscarPorNombre",
               [this] { BuscarPorNombreClick(); });
  l->addSpacing(8);
  barra.rapido(QStyle::SP_ArrowDown, QStringLiteral("Ordenar por nombre"), "BotonOrdenNombre",
               [this] {
                 // A pending new pupil is saved before the order changes, here and in the two sort
                 // buttons below. If that save fails the order stays as it was.
                 GuardarAltaPendiente();
                 Navegador_->Ordenar(NavegadorAlumnos::Orden::Nombre);
               });
  barra.rapido(QStyle::SP_ArrowRight, QStringLiteral("Ordenar por nº de expediente"),
               "BotonOrdenClave", [this] {
                 GuardarAltaPendiente();
                 Navegador_->Ordenar(NavegadorAlumnos::Orden::Expediente);
               });
  barra.rapido(QStyle::SP_ArrowUp, QStringLiteral("Ordenar por turno, nivel, curso y grupo"),
               "BotonOrdenTNCG", [this] {
                 GuardarAltaPendiente();
                 Navegador_->Ordenar(NavegadorAlumnos::Orden::Grupo);
               });
  l->addSpacing(8);
  barra.rapido(QStyle::SP_FileIcon, QStringLiteral("Imprimir Ficha del alumno"),
               "BotonImprimirFichaAlumno", [this] { Imprimir(kPlantillaFichaAlumno); });
  barra.rapido(QStyle::SP_FileLinkIcon, QStringLiteral("Imprimir carátula Expediente"),
               "BotonImprimirCaratulaExpediente",
               [this] { Imprimir(kPlantillaCaratulaExpediente); });
  l->addStretch();

  BotonGuardar = boton(barra.widget(), "&Guardar", "BotonGuardar",
                       QStringLiteral("Almacenar los cambios y salir"));
  BotonCancelar =
      boton(barra.widget(), "&Cancelar", "BotonCancelar", QStringLiteral("Anular cambios y salir"));
  BotonCerrar =
      boton(barra.widget(), "&Salir", "BotonCerrar", QStringLiteral("Volver al Menú Principal"));
  // A failed save shows why and keeps the form open with everything typed; only a save that went
  // through closes it.
  auto guardaYCierra = [this] {
    if (tav::ui::guarded(this, [this] { GuardarCambios(); }) && !Docked_) accept();
  };
  // Leaving with Salir saves exactly as Guardar does; Cancelar is the button that discards
  // changes.
  connect(BotonGuardar, &QPushButton::clicked, this, guardaYCierra);
  connect(BotonCerrar, &QPushButton::clicked, this, guardaYCierra);
  BotonGuardar->setProperty("mainAction", true);
  connect(BotonCancelar, &QPushButton::clicked, this, [this] {
    // The outcome is not looked at: outside docked mode the dialog closes even when cancelling
    // reported an error.
    tav::ui::guarded(this, [this] { CancelarCambios(); });
    if (!Docked_) reject();
  });
  l->addWidget(BotonGuardar);
  l->addWidget(BotonCancelar);
  l->addWidget(BotonCerrar);
  return barra.widget();
}

// ---------------------------------------------------------------------------------------------
// Moves and redraws

void TDatosAlumnoForm::RefrescoContexto() {
  SalirDeAlta();
  Asignaturas_->CargarAlumno();
  DarListaAsignaturas();
  // Identity is opened only while the pupil has no subjects, so the subjects must have been loaded
  // above before this is asked.
  HabilitarIdentidad(Asignaturas_->AsignaturasDelAlumno().isEmpty());
  AplicarNecesidades();
  // Remembers which row was refreshed, for RefrescoCompleto to compare. It is set last, so a
  // refresh that failed halfway is not taken as done.
  RefrescadoEn_ = wwAlumnosTable->recno();
}

// A search that moved has already been followed by the refresh of every move; one that stayed on
// the pupil gets it here.
void TDatosAlumnoForm::RefrescoCompleto() {
  // Buscar sets the mark to 0 before searching. If the search goes from row 12 to row 40, the
  // scroll handler has left 40 here and nothing is repeated; if it stays on row 12, the mark is
  // still 0 and the refresh is done now.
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
  // The key is level, course and option joined without separators: "B", "1" and "C" look for
  // "B1C". If any part is blank or the key is not found, both labels are emptied, so nothing from
  // the previous pupil remains. Imprimir takes its texts from these labels.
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
  // A redraw may be asked for before the hour boxes have been created.
  if (EditHoraParada.isEmpty()) return;
  const bool transporte = wwAlumnosTable->field(QStringLiteral("TRANSPORTE"))->asBoolean();
  for (int i = 0; i < 4; ++i) {
    if (!transporte) {
      EditHoraParada[i]->clear();
      continue;
    }
    const QString parada = Texto(kViajes[i].parada);
    // The stop's stored value is the key for RUTAORDEN, and its HORA_IDA is shown. With no stop,
    // or one that PARADAS does not have, the hour is blanked and the stop box shows no selection.
    // The row itself is not written here.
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

// Two separate switches: ACNEE governs the disability box alone, DESFASE the group in
// ControlesDesfase.
void TDatosAlumnoForm::AplicarNecesidades() {
  tav::ui::showControls({DiscapacidadCombo},
                        wwAlumnosTable->field(QStringLiteral("ACNEE"))->asBoolean());
  const bool desfase = wwAlumnosTable->field(QStringLiteral("DESFASE"))->asBoolean();
  for (QWidget* w : ControlesDesfase) tav::ui::showControls({w}, desfase);
}

void TDatosAlumnoForm::AjustarFoto() { AjustarFotoAlumno(PanelFoto, FotosDBImage); }

// Rights are worked out again on each activation because they are read from the main window's live
// buttons and menu items, which may have changed meanwhile.
void TDatosAlumnoForm::Activar() {
  RedibujarTrasMover();
  AplicarDerechos();
}

void TDatosAlumnoForm::AplicarDerechos() {
  for (const FormularioAlumno& f : kFormulariosAlumno) {
    QPushButton* b = BotonesAlumno.value(QLatin1String(f.boton));
    if (!b) continue;
    const QString clase = QLatin1String(f.clase);
    // A button needs its form to exist and every matching row of kDerechos to allow it. Only a
    // missing form changes the tooltip; a button barred by rights keeps its own.
    bool activo = Principal.Formularios.hayFormulario(clase);
    for (const Derecho& d : kDerechos)
      if (clase == QLatin1String(d.clase)) activo = activo && HabilitadoEnPrincipal(Principal, d);
    b->setEnabled(activo);
    if (!Principal.Formularios.hayFormulario(clase)) b->setToolTip(common::kNoDisponible);
  }
  // SpeedButton1 is not in kFormulariosAlumno, so the loop above does not cover it. It must
  // already be registered in BotonesAlumno when this runs.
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
  // Set after any save above, so the number handed over is the one stored. TActividadesForm has
  // NoSe and opens with whatever was there before.
  if (f->entrega != Entrega::NoSe) Principal.ExpedActual = Texto("EXPED");
  // The access level is the form's own "Tag" property; forms without conNivel are opened with 0.
  const int nivel = f->conNivel ? property("Tag").toInt() : 0;
  Principal.AbrirFormulario(clase, this, nivel);
  if (f->entrega == Entrega::Limpia) Principal.ExpedActual.clear();
  if (filaPropia) wwAlumnosTable->refresh();
}

void TDatosAlumnoForm::CentrosClick() {
  Principal.AbrirFormulario(QStringLiteral("TColegiosForm"), this);
  // Schools added or changed in that form appear in this record only after the table is read
  // again.
  Colegios->refresh();
}

void TDatosAlumnoForm::Imprimir(const QString& plantilla) {
  DatosFichaAlumno datos;
  datos.alumnos = wwAlumnosTable;
  datos.asignaturas = wwAlumAsigTable;
  datos.pendientes = wwAlumAsigPtesTable;
  // The labels already hold the names found by DibujarModalidad, so the print carries the same
  // texts as the screen.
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
    // Keeps the steps in between from being shown. Controls are enabled again on both ways out,
    // before the exception is passed on, or the form would stay frozen after a failed search.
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
  // Only BusquedaAleatoria can answer false; the record is then neither refreshed nor handed over.
  // The other two searches count as done however they end.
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
  // edit() fires beforeEdit, which notes the current number; a row already being edited or
  // inserted is left in its state.
  if (!wwAlumnosTable->isEditing()) wwAlumnosTable->edit();
}

void TDatosAlumnoForm::GuardarAlumnoSiEdita() {
  if (wwAlumnosTable->isEditing()) GuardarAlumno();
}

void TDatosAlumnoForm::PonerFotoClick() {
  // The pupil being edited is saved first; without a pupil there is no row to put it in.
  auto clave = [this]() -> std::optional<QString> {
    // The save comes before the number is read, so the photo is filed under the number as saved,
    // and a new pupil has his row before his photo.
    GuardarAlumnoSiEdita();
    if (wwAlumnosTable->isEmpty()) return std::nullopt;
    return Texto("EXPED");
  };
  if (common::PonerFoto(Principal, this, wwFotosTable, FotosDBImage, QStringLiteral("EXPED"),
                        clave))
    AjustarFoto();
}

// The row stays, with its picture blanked; nothing is written to a scratch file.
void TDatosAlumnoForm::QuitarFotoClick() {
  if (!tav::ui::confirm(this, QStringLiteral("¿Está seguro que desea quitar la Foto del alumno?"),
                        {}, tav::ui::Button::No))
    return;
  if (common::QuitarFoto(wwFotosTable, FotosDBImage)) AjustarFoto();
}

}  // namespace tav::pupils
