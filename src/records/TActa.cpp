/*
 * Runs the dialog from which a grade record is chosen, prepared and printed. Three lists, one of
 * common kinds and two by community, feed the single kind number Tipo_; choosing from one clears
 * the others, hides the controls of the previous kind, shows those of the new one and rereads the
 * settings they share. Printing, previewing or accepting saves the settings, gathers the controls
 * into an EleccionActa and lets PrepararDatosActa fill Datos_ and the work table. Common kinds
 * then go to the form registered for their number, while newer-law kinds launch a report by name.
 */
#include "records/TActa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "common/AjustesPrograma.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "common/NoDisponible.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "records/ListasClaseActa.h"
#include "records/PreparacionActa.h"
#include "records/TFormTextosActas.h"
#include "records/TiposActa.h"
#include "report/Geometry.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::records {

namespace {

constexpr int kAyudaActas = 20700;
using tav::core::u;
using Widgets = std::initializer_list<QWidget*>;

// One setting of TAV32.INI: where it lives, its default, the edit that shows it, whether the
// dialog reads it as it opens, and the kinds that use it (they write it at every run, and reread
// it when chosen if `recargar`, since its edit is shared with other kinds' settings). A setting
// `cadaVez` is written at every run, whatever the kind, so that the file keeps what the dialog
// showed last; but not while its edit shows another setting of the kind chosen.
struct Ajuste {
  QString seccion, clave, defecto;
  // A pointer to member, not to a widget, so that one table built once serves any instance of the
  // dialog; it is resolved with this->*edit when settings are read or written.
  QLineEdit* TActa::*edit;
  bool alCrear;
  bool recargar;
  std::function<bool(int)> tipos;
  bool cadaVez = false;
};

// The numbers are copied into a vector held by the returned function, because the storage behind
// an initializer_list does not outlive the call.
std::function<bool(int)> tiposEntre(std::initializer_list<int> tipos) {
  const std::vector<int> lista(tipos);
  return [lista](int t) { return std::find(lista.begin(), lista.end(), t) != lista.end(); };
}

// Built on first use and shared from then on. Several entries point at the same edit:
// AreasDiverEdit serves ActasESO and ActasCualifProf, and IdiomasEdit serves every ESO section
// that has languages. For such an edit the kind decides which section its text belongs to, so a
// new entry that shares one needs `recargar`.
const std::vector<Ajuste>& Ajustes() {
  static const std::vector<Ajuste> ajustes = [] {
    std::vector<Ajuste> a{
        {u("ActasESO"), u("AreasDiver"), u("ACN,ACS"), &TActa::AreasDiverEdit, true, true,
         EsTipoDiversificacion, true},
        {u("ActasBch1"), u("Religion"), u("RE"), &TActa::RelEdit1, true, false,
         tiposEntre({6, 18, 20}), true},
        {u("ActasBch1"), u("AEstudio"), u("AE"), &TActa::AesEdit1, true, false,
         tiposEntre({6, 18, 20}), true},
        {u("ActasBch2"), u("Religion"), u("RE"), &TActa::RelEdit2, true, false,
         tiposEntre({7, 19, 21}), true},
        {u("ActasBch2"), u("AEstudio"), u("AE"), &TActa::AesEdit2, true, false,
         tiposEntre({7, 19, 21}), true},
        {u("ActasCou"), u("Consejo"), u("Estudios Superiores"), &TActa::ConsejoEdit, true, false,
         tiposEntre({8}), true},
        {u("ActasCualifProf"), u("AreasDiver"), u("ACN,ACS,ACT"), &TActa::AreasDiverEdit, false,
         true, EsTipoCualificacion},
    };
    // The four training-cycle settings have edits of their own, so they are read when the dialog
    // opens and need no rereading when the kind changes.
    const auto ciclos = tiposEntre({10, 11, 12, 13});
    for (const auto& [clave, edit] : std::vector<std::pair<QString, QLineEdit * TActa::*>>{
             {u("Ciclo"), &TActa::CicloFEdit},
             {u("Grado"), &TActa::GradoEdit},
             {u("FechaInicio"), &TActa::FechaInicioEdit},
             {u("RealDecreto"), &TActa::RealDecretoEdit}})
      a.push_back({u("ActasCF"), clave, {}, edit, true, false, ciclos, true});
    // Read at creation and again whenever kind 32 is chosen, because its edits also show the lists
    // of other courses and may hold their text by then.
    const auto cuarto = tiposEntre({32});
    for (const auto& [clave, defecto, edit] :
         std::vector<std::tuple<QString, QString, QLineEdit * TActa::*>>{
             {u("Troncales"), u("FIQU,BYG,EPV,TECN,CCLA"), &TActa::TroncalesEdit},
             {u("MatematicasAB"), u("MATE,MATA,MATB"), &TActa::MatABEdit},
             {u("LenguaLit"), u("LENG"), &TActa::LengLitEdit},
             {u("Idiomas"), u("INGL,ALE,FRAN"), &TActa::IdiomasEdit},
             {u("Optativas"), u("IME,TAM,ACT"), &TActa::OptativasEdit},
             {u("Religion"), u("RELI"), &TActa::ReligionEdit},
             {u("Etica"), u("ETIC"), &TActa::EticaEdit}})
      a.push_back({u("Actas4ESOMadrid"), clave, defecto, edit, true, true, cuarto});
    for (int curso = 1; curso <= 3; ++curso) {
      const QString seccion = QStringLiteral("Actas%1ESOMadrid").arg(curso);
      // Courses 1, 2 and 3 are kinds 29, 30 and 31. They have just the two lists that the panel
      // shows for those kinds, and no default for either.
      const auto tipos = tiposEntre({28 + curso});
      a.push_back({seccion, u("Idiomas"), {}, &TActa::IdiomasEdit, false, true, tipos});
      a.push_back({seccion, u("Optativas"), {}, &TActa::OptativasEdit, false, true, tipos});
    }
    for (int curso = 1; curso <= 4; ++curso) {
      const QString seccion = QStringLiteral("Actas%1ESOLOE").arg(curso);
      // The course is captured by value, since the function is kept in the table long after the
      // loop variable is gone.
      const auto tipos = [curso](int t) { return CursoEsoLOE(t) == curso; };
      const bool ultimo = curso == 4;
      // TroncalesEdit holds the key "Opcionales" here and "Troncales" for kind 32, which is why
      // its caption changes with the kind. Course 4 alone has defaults for this list and for
      // MatematicasAB; the other courses start blank.
      a.push_back({seccion, u("Opcionales"), ultimo ? u("FQ,BG,INF") : QString(),
                   &TActa::TroncalesEdit, false, true, tipos});
      a.push_back({seccion, u("MatematicasAB"), ultimo ? u("MATE,MATA,MATB") : QString(),
                   &TActa::MatABEdit, false, true, tipos});
      a.push_back(
          {seccion, u("Idiomas"), u("INGL,ALE,FRAN"), &TActa::IdiomasEdit, false, true, tipos});
      a.push_back(
          {seccion, u("Optativas"), u("IME,TAM,ACT"), &TActa::OptativasEdit, false, true, tipos});
      a.push_back({seccion, u("Religion"), u("RELI"), &TActa::ReligionEdit, false, true, tipos});
    }
    return a;
  }();
  return ajustes;
}

// Each button's id is its position in `elementos`, and callers store checkedId() as the choice, so
// reordering the texts changes what is stored. With two columns, button 1 lands in row 0, column
// 1. The list needs at least one element, because button 0 is checked at the end. `grupo` is
// handed back to the caller but belongs to the box.
QGroupBox* Radios(const QString& titulo, const QStringList& elementos, QButtonGroup*& grupo,
                  QWidget* padre, int columnas = 1) {
  auto* caja = new QGroupBox(titulo, padre);
  auto* capa = new QGridLayout(caja);
  grupo = new QButtonGroup(caja);
  for (int i = 0; i < elementos.size(); ++i) {
    auto* boton = new QRadioButton(elementos[i], caja);
    grupo->addButton(boton, i);
    capa->addWidget(boton, i / columnas, i % columnas);
  }
  grupo->button(0)->setChecked(true);
  return caja;
}

}  // namespace

TActa::TActa(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal), Formularios_(FormulariosActa()) {
  setObjectName(u("Acta"));
  setWindowTitle(u("Actas"));
  auto* capas = new QVBoxLayout(this);

  // The three kind lists.
  auto* tipos = new QGridLayout;
  const auto lista = [this](const QString& nombre, const QStringList& elementos) {
    auto* c = common::ListaDesplegable(nombre, this);
    c->addItems(elementos);
    // Adding items to an empty list selects the first one; this undoes it, so the dialog opens
    // with no kind chosen.
    c->setCurrentIndex(-1);
    c->setMaxVisibleItems(40);
    return c;
  };
  // The order of the items is part of the numbering: a kind is computed from its position in these
  // lists, so an item inserted in the middle renumbers those after it.
  ComboBoxTipo = lista(u("ComboBoxTipo"), TiposComunes());
  ComboBoxTipoCantabria = lista(u("ComboBoxTipoCantabria"), TiposLOE(u("Cantabria")));
  ComboBoxTipoMadrid = lista(u("ComboBoxTipoMadrid"), TiposLOE(u("Madrid")));
  tipos->addWidget(new QLabel(u("Actas comunes"), this), 0, 0);
  tipos->addWidget(ComboBoxTipo, 1, 0);
  tipos->addWidget(new QLabel(u("Actas LOE de Cantabria"), this), 0, 1);
  tipos->addWidget(ComboBoxTipoCantabria, 1, 1);
  tipos->addWidget(new QLabel(u("Actas LOE de Madrid"), this), 0, 2);
  tipos->addWidget(ComboBoxTipoMadrid, 1, 2);
  capas->addLayout(tipos);

  // A caption and its control in the next row of a grid; both hidden until a kind shows them.
  const auto rotulado = [this](QGridLayout* rejilla, const QString& rotulo, QWidget* control,
                               int columna = 0) {
    auto* etiqueta = new QLabel(rotulo, this);
    const int fila = rejilla->rowCount();
    rejilla->addWidget(etiqueta, fila, columna);
    rejilla->addWidget(control, fila, columna + 1);
    // Records which caption belongs to the control, so that Muestra can show or hide the two
    // together.
    Rotulos_.insert(control, etiqueta);
    return etiqueta;
  };
  const auto edit = [this](const QString& nombre, int largo) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nombre);
    // The limit also applies to text set by code, so a setting read from the file is cut to this
    // length.
    e->setMaxLength(largo);
    return e;
  };

  auto* clase = new QGridLayout;
  TurnoEdit = common::CajaTurno(this);
  ComboBoxNiveles = common::ListaDesplegable(u("ComboBoxNiveles"), this);
  CursoBoxEdit = common::ListaDesplegable(u("CursoBoxEdit"), this);
  GrupoBoxEdit = common::ListaDesplegable(u("GrupoBoxEdit"), this);
  ModalEdit = new QComboBox(this);
  ModalEdit->setObjectName(u("ModalEdit"));
  ModalEdit->setEditable(true);
  for (char c = 'A'; c <= 'J'; ++c) ModalEdit->addItem(QString(QChar(c)));
  ModalEdit->setCurrentIndex(-1);
  PendEdit = edit(u("PendEdit"), 3);
  const auto evaluacion = [](const QString& nombre, QWidget* padre) {
    auto* c = common::ListaDesplegable(nombre, padre);
    c->setEnabled(false);
    c->setMinimumWidth(200);  // an evaluation's description is up to 25 characters
    return c;
  };
  DBLookUpEvalJunio = evaluacion(u("DBLookUpEvalJunio"), this);
  DBLookUpEvalSeptiembre = evaluacion(u("DBLookUpEvalSeptiembre"), this);
  DBLookupEvOrdFin = evaluacion(u("DBLookupEvOrdFin"), this);
  DBLookupEvExtraFin = evaluacion(u("DBLookupEvExtraFin"), this);
  CursoBoxEdit->setEnabled(false);
  GrupoBoxEdit->setEnabled(false);
  rotulado(clase, u("Turno"), TurnoEdit);
  LabNivel = rotulado(clase, u("Nivel"), ComboBoxNiveles);
  rotulado(clase, u("Curso"), CursoBoxEdit);
  rotulado(clase, u("Grupo"), GrupoBoxEdit);
  rotulado(clase, u("Modalidad (Opción)"), ModalEdit);
  rotulado(clase, u("Con asig. pend. de: "), PendEdit);
  LabEvalJunio = rotulado(clase, u("Evaluación Junio"), DBLookUpEvalJunio);
  LabEvalSept = rotulado(clase, u("Evaluación Septiembre"), DBLookUpEvalSeptiembre);
  rotulado(clase, u("Eval. Ordinaria Final"), DBLookupEvOrdFin);
  rotulado(clase, u("Eval. Extraordinaria Final"), DBLookupEvExtraFin);

  auto* opciones = new QGridLayout;
  AreasDiverEdit = edit(u("AreasDiverEdit"), 25);
  RelEdit1 = edit(u("RelEdit1"), 10);
  AesEdit1 = edit(u("AesEdit1"), 10);
  RelEdit2 = edit(u("RelEdit2"), 10);
  AesEdit2 = edit(u("AesEdit2"), 10);
  ConsejoEdit = edit(u("ConsejoEdit"), 25);
  CicloFEdit = edit(u("CicloFEdit"), 100);
  GradoEdit = edit(u("GradoEdit"), 30);
  FechaInicioEdit = edit(u("FechaInicioEdit"), 30);
  RealDecretoEdit = edit(u("RealDecretoEdit"), 60);
  rotulado(opciones, u("Áreas de diversificación"), AreasDiverEdit);
  // The ids 0, 1 and 2 end up in diversificacion.imprimir, where CargarAsignaturasActa takes 1 as
  // leaving the areas out and 2 as keeping nothing else.
  AreasDiverRG = Radios(u("Imprimir"),
                        {u("Todas las asignaturas"), u("Excluir áreas de diversificación"),
                         u("Sólo áreas de diversificación (Acta complementaria)")},
                        AreasDiverGrupo, this);
  opciones->addWidget(AreasDiverRG, opciones->rowCount(), 0, 1, 2);
  rotulado(opciones, u("Religión:"), RelEdit1);
  rotulado(opciones, u("Actividades de estudio:"), AesEdit1);
  rotulado(opciones, u("Religión:"), RelEdit2);
  rotulado(opciones, u("Actividades de estudio:"), AesEdit2);
  rotulado(opciones, u("Consejo de orientación, por defecto:"), ConsejoEdit);
  rotulado(opciones, u("Ciclo Formativo:"), CicloFEdit);
  rotulado(opciones, u("Grado: "), GradoEdit);
  rotulado(opciones, u("Fecha de inicio: "), FechaInicioEdit);
  rotulado(opciones, u("Real Decreto: "), RealDecretoEdit);
  CheckNotaI = new QCheckBox(u("Nota I"), this);
  CheckNotaII = new QCheckBox(u("Nota II"), this);
  CheckNotaIII = new QCheckBox(u("Nota III"), this);
  CheckFirmas = new QCheckBox(u("Firmas de profesores"), this);
  auto* marcas = new QHBoxLayout;
  for (QCheckBox* c : {CheckNotaI, CheckNotaII, CheckNotaIII, CheckFirmas}) marcas->addWidget(c);
  opciones->addLayout(marcas, opciones->rowCount(), 0, 1, 2);
  // The order has to match PrepararDatosActa, which reads id 0 as current grades, 1 as grades
  // passed earlier and 2 as annulling those.
  NotasRG = Radios(
      {},
      {u("Poner notas de evaluación actual"), u("Poner notas aprobadas de evaluación anterior"),
       u("Anular notas aprobadas de evaluación anterior")},
      NotasGrupo, this);
  opciones->addWidget(NotasRG, opciones->rowCount(), 0, 1, 2);
  // The position in this list, not the name of the paper, is what goes into TamanoPapel.
  ComboBoxPaperSize = common::ListaDesplegable(u("ComboBoxPaperSize"), this);
  // The report engine's paper sizes, its default first.
  for (auto papel : {report::PaperSize::A4, report::PaperSize::A3, report::PaperSize::Letter})
    ComboBoxPaperSize->addItem(report::paperName(papel));
  ComboBoxPaperSize->setCurrentIndex(0);
  LabPaperSize = rotulado(opciones, u("Tamaño de papel"), ComboBoxPaperSize);
  OrientaRG = Radios(u("Orientacion"), {u("Vertical"), u("Horizontal")}, OrientaGrupo, this, 2);
  opciones->addWidget(OrientaRG, opciones->rowCount(), 0, 1, 2);

  Draw3DESOMadrid = new QWidget(this);
  Draw3DESOMadrid->setObjectName(u("Draw3DESOMadrid"));
  auto* panel = new QGridLayout(Draw3DESOMadrid);
  // Like `edit` and `rotulado` in one, but the edit and its caption are children of the panel, so
  // hiding the panel hides them as well.
  const auto enPanel = [&](const QString& nombre, const QString& rotulo) {
    auto* e = new QLineEdit(Draw3DESOMadrid);
    e->setObjectName(nombre);
    e->setMaxLength(100);
    auto* etiqueta = new QLabel(rotulo, Draw3DESOMadrid);
    const int fila = panel->rowCount();
    panel->addWidget(etiqueta, fila, 0);
    panel->addWidget(e, fila, 1);
    Rotulos_.insert(e, etiqueta);
    return e;
  };
  TroncalesEdit = enPanel(u("TroncalesEdit"), u("Asignaturas troncales (separar con comas)"));
  MatABEdit = enPanel(u("MatABEdit"), u("Matemáticas A y B (separar con comas)"));
  LengLitEdit = enPanel(u("LengLitEdit"), u("Lengua Castellana y Literatura"));
  IdiomasEdit = enPanel(u("IdiomasEdit"), u("Idiomas (separar con comas)"));
  OptativasEdit = enPanel(u("OptativasEdit"), u("Optativas (separar con comas)"));
  ReligionEdit = enPanel(u("ReligionEdit"), u("Religión:"));
  EticaEdit = enPanel(u("EticaEdit"), u("Ética:"));
  // Kept because the captions of these two edits are reworded according to the kind chosen.
  LabTroncales = Rotulos_.value(TroncalesEdit);
  LabReligion = Rotulos_.value(ReligionEdit);

  clase->setColumnStretch(2, 1);
  auto* cuerpo = new QHBoxLayout;
  cuerpo->addLayout(clase);
  cuerpo->addLayout(opciones);
  capas->addLayout(cuerpo);
  capas->addWidget(Draw3DESOMadrid);
  capas->addStretch();

  const auto boton = [this](const QString& nombre, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    return b;
  };
  BotonDefCOU = boton(u("BotonDefCOU"), u("Definición de asignaturas de COU"));
  BotonTextos = boton(u("BotonTextos"), u("Cambiar textos de actas"));
  BotonImprimir = boton(u("BotonImprimir"), u("Imprimir"));
  BotonVistaPrevia = boton(u("BotonVistaPrevia"), u("Vista Previa"));
  BOK = boton(u("BOK"), u("OK"));
  BotonCancelar = boton(u("BotonCancelar"), u("Salir"));
  BotonAyuda = boton(u("BotonAyuda"), u("&Ayuda"));
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonDefCOU, BotonTextos}) botones->addWidget(b);
  botones->addStretch();
  for (QPushButton* b : {BotonImprimir, BotonVistaPrevia, BOK, BotonCancelar, BotonAyuda})
    botones->addWidget(b);
  capas->addLayout(botones);

  // Everything that depends on the kind: OcultarControles hides this list before a kind shows its
  // own controls. A new control of that sort has to be added here, or it would stay in view under
  // every kind. The edits inside Draw3DESOMadrid are left out because they disappear with the
  // panel.
  Dependientes_ = {TurnoEdit,         ComboBoxNiveles,
                   CursoBoxEdit,      GrupoBoxEdit,
                   DBLookUpEvalJunio, DBLookUpEvalSeptiembre,
                   DBLookupEvOrdFin,  DBLookupEvExtraFin,
                   ModalEdit,         PendEdit,
                   RelEdit1,          AesEdit1,
                   RelEdit2,          AesEdit2,
                   AreasDiverEdit,    AreasDiverRG,
                   ConsejoEdit,       CicloFEdit,
                   GradoEdit,         FechaInicioEdit,
                   RealDecretoEdit,   Draw3DESOMadrid,
                   CheckNotaI,        CheckNotaII,
                   CheckNotaIII,      CheckFirmas,
                   NotasRG,           ComboBoxPaperSize,
                   OrientaRG,         BotonImprimir,
                   BotonVistaPrevia,  BOK,
                   BotonDefCOU,       BotonTextos};

  // `activated` is sent when the user picks an item, not when code changes the index, so clearing
  // the other two lists does not start another change of kind.
  ui::connectGuarded(ComboBoxTipo, &QComboBox::activated, this, &TActa::ComboBoxTipoChange);
  connect(ComboBoxTipoCantabria, &QComboBox::activated, this, [this] {
    ui::guarded(this, [this] { ComboBoxTipoCanMadChange(ComboBoxTipoCantabria); });
  });
  connect(ComboBoxTipoMadrid, &QComboBox::activated, this,
          [this] { ui::guarded(this, [this] { ComboBoxTipoCanMadChange(ComboBoxTipoMadrid); }); });
  // Unlike `activated`, this signal also follows changes made by code, so refilling or clearing
  // the list runs the handler unless its signals are blocked.
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TActa::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TActa::CursoBoxEditChange);
  // The shift has no handler of its own: a change in it is treated as a change of course.
  ui::connectGuarded(TurnoEdit, &QLineEdit::textChanged, this, &TActa::CursoBoxEditChange);
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this, &TActa::BotonImprimirClick);
  ui::connectGuarded(BotonVistaPrevia, &QPushButton::clicked, this, &TActa::BotonVistaPreviaClick);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TActa::BOKClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this, &TActa::BotonCancelarClick);
  ui::connectGuarded(BotonTextos, &QPushButton::clicked, this, &TActa::BotonTextosClick);
  connect(BotonDefCOU, &QPushButton::clicked, this, [this] {
    ui::guarded(this, [this] {
      if (!Principal.AbrirFormulario(u("TAsigCouForm"), this))
        ui::showMessage(this, common::kNoDisponible);
    });
  });
  const auto ayuda = [this] { common::MostrarAyuda(this, Principal, kAyudaActas); };
  connect(BotonAyuda, &QPushButton::clicked, this, ayuda);
  connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, ayuda);
  resize(900, 560);

  // FormCreate: the settings read at creation, the levels, nothing else shown until a kind is
  // chosen.
  ui::guarded(this, [this] {
    // Writes through the member pointers of the settings table, so every edit named there must
    // already have been created.
    LeerAjustes(true);
    // Filling the list would select its first level and run ComboBoxNivelesChange; with the
    // signals blocked until the index is back at -1, the dialog opens with no level chosen.
    QSignalBlocker bloqueo(ComboBoxNiveles);
    ComboBoxNiveles->addItems(Niveles(Principal.Bases));
    ComboBoxNiveles->setCurrentIndex(-1);
  });
  OcultarControles();
}

// Controls without a caption, such as the buttons and the radio boxes, are not in Rotulos_, so the
// look-up gives null and just the control changes.
void TActa::Muestra(QWidget* control, bool visible) {
  control->setVisible(visible);
  if (QLabel* rotulo = Rotulos_.value(control)) rotulo->setVisible(visible);
}

void TActa::MuestraClase() {
  for (QWidget* w :
       Widgets{TurnoEdit, ComboBoxNiveles, CursoBoxEdit, GrupoBoxEdit, DBLookUpEvalJunio})
    Muestra(w);
}

// Restores the level caption too, because the training-cycle kinds change it to "Ciclo".
void TActa::OcultarControles() {
  LabNivel->setText(u("Nivel"));
  for (QWidget* w : Dependientes_) Muestra(w, false);
  LabPaperSize->hide();
}

// At creation it fills the edits marked alCrear. After a choice of kind it rereads the settings
// that are marked `recargar` and used by Tipo_, which must therefore be set first: kind 30 loads
// Idiomas and Optativas from Actas2ESOMadrid and leaves RelEdit1 as typed.
void TActa::LeerAjustes(bool alCrear) {
  const auto ini = common::AjustesPrograma::de(Principal, common::kTav32Ini).lectura();
  for (const Ajuste& a : Ajustes())
    if (alCrear ? a.alCrear : (a.recargar && a.tipos(Tipo_)))
      (this->*a.edit)->setText(ini.readString(a.seccion, a.clave, a.defecto));
}

void TActa::GuardarAjustes() {
  QList<core::IniFile::Change> cambios;
  // Traced for kind 108: the AreasDiver of ActasCualifProf is its own and is written. The
  // AreasDiver of ActasESO is marked cadaVez but shares that edit, which now holds the
  // qualification's list, so it is skipped. The Religion of ActasBch1 has an edit to itself and is
  // written.
  const auto seEscribe = [this](const Ajuste& a) {
    if (a.tipos(Tipo_)) return true;
    if (!a.cadaVez) return false;
    for (const Ajuste& otro : Ajustes())
      if (otro.edit == a.edit && otro.tipos(Tipo_)) return false;
    return true;
  };
  for (const Ajuste& a : Ajustes())
    if (seEscribe(a))
      cambios << core::IniFile::Change::write(a.seccion, a.clave, (this->*a.edit)->text());
  // The changes are gathered first and handed over in a single call.
  if (!cambios.isEmpty()) common::AjustesPrograma::de(Principal, common::kTav32Ini).apply(cambios);
}

// Hides everything first, so each branch below just has to name what its kind adds. The settings
// are reread last, when Tipo_ is final.
void TActa::ComboBoxTipoChange() {
  OcultarControles();
  const int item = ComboBoxTipo->currentIndex();
  // Kinds of this list count from 1, so its first item is kind 1, and 0 is left to mean that none
  // is chosen.
  Tipo_ = item < 0 ? 0 : item + 1;
  for (QComboBox* otra : {ComboBoxTipoCantabria, ComboBoxTipoMadrid}) {
    QSignalBlocker bloqueo(otra);
    otra->setCurrentIndex(-1);
  }
  if (Tipo_ == 0) return;
  const int t = Tipo_;
  const auto es = [t](std::initializer_list<int> tipos) {
    return std::find(tipos.begin(), tipos.end(), t) != tipos.end();
  };
  // The option is cleared even for kinds that do not show it: Eleccion reads it regardless, and
  // one left over would filter the pupils of the new record. Both calls are needed, since typed
  // text can remain while the index is already -1.
  ModalEdit->setCurrentIndex(-1);
  ModalEdit->setEditText({});
  MuestraClase();
  Muestra(BotonImprimir);
  Muestra(BotonVistaPrevia);
  Muestra(BotonTextos, !es({20, 21}));
  LabEvalJunio->setText(u("Evaluación Junio"));
  LabEvalSept->setText(u("Evaluación Septiembre"));
  const auto segunda = [this] { Muestra(DBLookUpEvalSeptiembre); };
  const auto areas = [this] {
    Muestra(AreasDiverEdit);
    Muestra(AreasDiverRG);
  };
  const auto papel = [this] {
    Muestra(ComboBoxPaperSize);
    Muestra(OrientaRG);
  };
  // Sets each edit of the panel explicitly, shown or hidden, because OcultarControles hides the
  // panel as a whole and leaves its edits in the state the last kind gave them.
  const auto panel = [this](const QList<QLineEdit*>& visibles) {
    Muestra(Draw3DESOMadrid);
    for (QLineEdit* e : {TroncalesEdit, MatABEdit, LengLitEdit, IdiomasEdit, OptativasEdit,
                         ReligionEdit, EticaEdit})
      Muestra(e, visibles.contains(e));
  };

  // A kind that no branch names, such as 2 or 3, keeps what was shown above: the class, the first
  // evaluation and the buttons.
  if (t == 1 || t == 9) {
    segunda();
    LabEvalJunio->setText(u("Evaluación actual"));
    LabEvalSept->setText(u("Evaluación anterior"));
    for (QWidget* w : Widgets{CheckNotaI, CheckNotaII, CheckNotaIII, CheckFirmas, NotasRG})
      Muestra(w);
    papel();
    if (t == 9) Muestra(PendEdit);
  } else if (es({4, 5, 16, 17})) {
    areas();
  } else if (es({6, 18, 20})) {
    segunda();
    Muestra(RelEdit1);
    Muestra(AesEdit1);
    Muestra(ModalEdit);
  } else if (es({7, 19, 21})) {
    segunda();
    Muestra(RelEdit2);
    Muestra(AesEdit2);
    Muestra(ModalEdit);
  } else if (t == 8) {
    segunda();
    Muestra(BotonDefCOU);
    Muestra(NotasRG);
    Muestra(ConsejoEdit);
  } else if (t >= 10 && t <= 13) {
    LabNivel->setText(u("Ciclo"));
    LabEvalJunio->setText(u("Eval. Ordinaria"));
    papel();
    // Landscape is preselected for the training cycles; the user can still change it.
    OrientaGrupo->button(1)->setChecked(true);
    for (QLineEdit* e : {CicloFEdit, GradoEdit, FechaInicioEdit, RealDecretoEdit}) Muestra(e);
    // Each further kind adds one evaluation to those of the kind before: 10 shows one, 11 two, 12
    // three and 13 all four.
    if (t >= 11) {
      segunda();
      LabEvalSept->setText(u("Eval. Extraordinaria"));
    }
    if (t >= 12) Muestra(DBLookupEvOrdFin);
    if (t == 13) Muestra(DBLookupEvExtraFin);
  } else if (es({25, 26})) {
    segunda();
  } else if (es({27, 28})) {
    segunda();
    areas();
  } else if (t >= 29 && t <= 31) {
    segunda();
    panel({IdiomasEdit, OptativasEdit});
    if (t == 31) areas();
  } else if (t == 32) {
    segunda();
    areas();
    // Set again here because choosing a newer-law kind rewords these two captions.
    LabTroncales->setText(u("Asignaturas troncales (separar con comas)"));
    LabReligion->setText(u("Religión:"));
    panel({TroncalesEdit, MatABEdit, LengLitEdit, IdiomasEdit, OptativasEdit, ReligionEdit,
           EticaEdit});
  }
  // isHidden looks at the control's own state, whereas isVisible would also be false while the
  // dialog itself is not on screen.
  LabPaperSize->setVisible(!ComboBoxPaperSize->isHidden());
  LeerAjustes(false);
}

// Handles both community lists, which differ in the base of their numbers. These kinds are
// accepted with BOK instead of the print and preview buttons.
void TActa::ComboBoxTipoCanMadChange(QComboBox* lista) {
  OcultarControles();
  const int item = lista->currentIndex();
  const int base = lista == ComboBoxTipoMadrid ? 200 : 100;
  // Positions count from 0 here, unlike in the common list: the item at index 8 is kind 108 for
  // Cantabria and 208 for Madrid.
  Tipo_ = item < 0 ? 0 : item + base;
  for (QComboBox* otra : {ComboBoxTipo, ComboBoxTipoCantabria, ComboBoxTipoMadrid}) {
    if (otra == lista) continue;
    QSignalBlocker bloqueo(otra);
    otra->setCurrentIndex(-1);
  }
  if (Tipo_ == 0) return;
  ModalEdit->setCurrentIndex(-1);
  ModalEdit->setEditText({});
  MuestraClase();
  Muestra(BOK);
  LabEvalJunio->setText(u("Eval. Ordinaria"));
  LabEvalSept->setText(u("Eval. Extraordinaria"));
  // Dropping the hundreds lets one test cover both communities: 116 and 216 both give 16.
  const int item100 = Tipo_ % 100;
  if (item100 >= 16) {
    // The end of a primary cycle: one final evaluation, no subject lists.
    LabEvalJunio->setText(u("Eval. Final"));
  } else {
    Muestra(DBLookUpEvalSeptiembre);
    LabTroncales->setText(u("Asignaturas opcionales (separar con comas)"));
    LabReligion->setText(u("Religión (separar con comas)"));
    Muestra(Draw3DESOMadrid);
    for (QLineEdit* e : {TroncalesEdit, MatABEdit, IdiomasEdit, OptativasEdit, ReligionEdit})
      Muestra(e);
    // Hidden one by one, since kind 32 may have left them shown inside the same panel.
    Muestra(LengLitEdit, false);
    Muestra(EticaEdit, false);
    if (EsTipoCualificacion(Tipo_)) Muestra(AreasDiverEdit);
    if (EsTipoPendientes(Tipo_)) Muestra(PendEdit);
  }
  LeerAjustes(false);
}

ControlesClase TActa::Clase() const {
  return {TurnoEdit,
          ComboBoxNiveles,
          CursoBoxEdit,
          GrupoBoxEdit,
          {DBLookUpEvalJunio, DBLookUpEvalSeptiembre, DBLookupEvOrdFin, DBLookupEvExtraFin}};
}

void TActa::ComboBoxNivelesChange() { NivelCambiado(Principal.Bases, Clase()); }

void TActa::CursoBoxEditChange() { CursoCambiado(Principal.Bases, Clase()); }

// Only reads the controls. Apart from the evaluations, it takes every value whether its control is
// shown or not, and leaves it to PrepararDatosActa to use what the kind needs.
EleccionActa TActa::Eleccion() const {
  EleccionActa e;
  e.TipoActa = Tipo_;
  e.Turno = TurnoEdit->text();
  e.Nivel = ComboBoxNiveles->currentText();
  e.Curso = CursoBoxEdit->currentText();
  e.Grupo = GrupoBoxEdit->currentText();
  e.CursoPend = PendEdit->text();
  // Trimmed so that a text of mere spaces counts as no option and does not filter the pupils.
  e.Modalidad = ModalEdit->currentText().trimmed();
  // Only the evaluations the kind shows: one left chosen under another kind is not this one's.
  const auto elegida = [](const QComboBox* c) {
    return c->isHidden() ? QString() : c->currentText();
  };
  e.EvalJunio = elegida(DBLookUpEvalJunio);
  e.EvalSeptiembre = elegida(DBLookUpEvalSeptiembre);
  e.EvalOrdFinal = elegida(DBLookupEvOrdFin);
  e.EvalExtraFinal = elegida(DBLookupEvExtraFin);
  e.Religion1 = RelEdit1->text();
  e.AEstudio1 = AesEdit1->text();
  e.Religion2 = RelEdit2->text();
  e.AEstudio2 = AesEdit2->text();
  e.Consejo = ConsejoEdit->text();
  e.NotaI = CheckNotaI->isChecked();
  e.NotaII = CheckNotaII->isChecked();
  e.NotaIII = CheckNotaIII->isChecked();
  e.NotasRG = NotasGrupo->checkedId();
  e.Firmas = CheckFirmas->isChecked();
  e.TamanoPapel = ComboBoxPaperSize->currentIndex();
  e.Orientacion = OrientaGrupo->checkedId();
  e.diversificacion.lista = AreasDiverEdit->text();
  e.diversificacion.imprimir = AreasDiverGrupo->checkedId();
  e.listas = {TroncalesEdit->text(), MatABEdit->text(),    LengLitEdit->text(),
              IdiomasEdit->text(),   OptativasEdit->text(), ReligionEdit->text(),
              EticaEdit->text()};
  e.Ano = Principal.Ano;
  return e;
}

// Gives a result only when there is something to print. A refusal shows its message here, so
// callers just return on an empty optional.
std::optional<ResultadoPreparacion> TActa::Preparar() {
  // The kind's settings are kept whatever the checks below say: the user typed them.
  GuardarAjustes();
  ResultadoPreparacion r;
  {
    // The inner block ends the wait cursor before a message box can appear.
    ui::HourglassCursor reloj;
    r = PrepararDatosActa(Principal.Bases, Eleccion(), Datos_);
  }
  if (!r.mensaje.isEmpty()) ui::showMessage(this, r.mensaje);
  if (Datos_.Cancelado) return std::nullopt;
  return r;
}

// These notices do not stop the record: it goes on once the user has closed the warning.
void TActa::Avisar(const QStringList& avisos) {
  if (avisos.isEmpty()) return;
  ui::warning(this, u("El acta se imprime sin lo siguiente, que no cabe en ella:\n") +
                        avisos.join(QLatin1Char('\n')));
}

// The form is looked up after the preparation, so for a kind without one the work table has
// already been rebuilt when the message appears. The notices are shown only once there is a form
// to print them for.
void TActa::Producir(SalidaActa salida) {
  const auto r = Preparar();
  if (!r) return;
  const FormularioActa formulario = Formularios_.value(Tipo_);
  if (!formulario) {
    ui::showMessage(this, common::kNoDisponible);
    return;
  }
  Avisar(r->avisos);
  formulario(Principal, this, Datos_, r->avisos, AreasDiverGrupo->checkedId(), salida);
}

void TActa::BotonImprimirClick() { Producir(SalidaActa::Imprimir); }
void TActa::BotonVistaPreviaClick() { Producir(SalidaActa::VistaPrevia); }

// For the newer-law kinds, preparation fills the tables and the report is then launched by name.
void TActa::BOKClick() {
  const QString informe = InformeLOE(Tipo_);
  if (informe.isEmpty()) {
    // Preparing the tables for no report would look like a record made; the settings typed are
    // kept all the same.
    GuardarAjustes();
    ui::showMessage(this, kSinInformeDefinido);
    return;
  }
  const auto r = Preparar();
  if (!r) return;
  Avisar(r->avisos);
  Principal.Servicios().LanzarInforme(informe);
  // The statistics are optional and follow the record without a second preparation, so they have
  // to come after it.
  const QString estadistica = EstadisticaLOE(Tipo_);
  if (!estadistica.isEmpty() && ui::confirm(this, u("¿Continuar con estadísticas?")))
    Principal.Servicios().LanzarInforme(estadistica);
}

void TActa::BotonCancelarClick() {
  // Marks the parameters as not to be printed, as a refused preparation does, before the dialog
  // closes.
  Datos_.Cancelado = true;
  reject();
}

// The kind decides which section of texts is edited. When it brings no title, the editor keeps its
// own.
void TActa::BotonTextosClick() {
  const TextosDeActa textos = TextosDeTipo(Tipo_);
  TFormTextosActas editor(Principal, this);
  editor.CargarTextos(textos.seccion);
  if (!textos.rotulo.isEmpty()) editor.setWindowTitle(textos.rotulo);
  editor.exec();
}

}  // namespace tav::records
