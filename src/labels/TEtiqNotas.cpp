/*
 * Runs the dialog that chooses a kind of grade label and the pupils, evaluations and sheet for it,
 * then builds the matching label form and prints or previews it. The kind is the position in the
 * list plus one, and that number decides which controls show and which form is made. Changes of
 * level, course and shift flow downwards, refilling the lists that depend on them. A label form is
 * built only after RecogeSeleccion has copied the controls into Seleccion_ and checked them; that
 * state comes from the main context, so a later dialog can open on the last kind and level.
 */
#include "labels/TEtiqNotas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Accesos.h"
#include "common/AjustesPrograma.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/NoDisponible.h"
#include "core/Text.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "labels/PapelesEtiqueta.h"
#include "records/Records.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::labels {

using common::Clipper::PadR;
using data::TableDataset;

namespace {

using tav::core::u;

// Each button's id is its index in items, and the selection stores those ids, so reordering the
// texts changes what a stored choice means. Buttons fill row by row: with three columns, item 2
// goes to row 0, column 2. The list must not be empty, because button 0 is checked at the end; the
// group belongs to the returned box.
QGroupBox* GrupoRadios(const QString& titulo, const QStringList& items, QButtonGroup*& grupo,
                       QWidget* padre, int columnas = 1) {
  auto* caja = new QGroupBox(titulo, padre);
  auto* l = new QGridLayout(caja);
  grupo = new QButtonGroup(caja);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], caja);
    grupo->addButton(b, i);
    l->addWidget(b, i / columnas, i % columnas);
  }
  grupo->button(0)->setChecked(true);
  return caja;
}

// Sorted distinct values; the text of `lista` stays when it is one of them.
void PonerItems(QComboBox* lista, QStringList valores) {
  valores.removeDuplicates();
  valores.sort();
  const QString actual = lista->currentText();
  // Signals stay blocked while the list is refilled, so the caller has to run the dependent update
  // itself, as ComboBoxNivelesChange does by calling CursoBoxEditChange. A text no longer in the
  // list gives index -1, that is, no choice.
  const QSignalBlocker bloqueo(lista);
  lista->clear();
  lista->addItems(valores);
  lista->setCurrentIndex(valores.indexOf(actual));
}

// Whether the name of a kind of label speaks of a level: of its code or of a word of four
// letters or more of its description, as a whole word and whatever the case ("ESO" in "Cuarto de
// ESO", "BACHILLERATO" in "Primero de Bachillerato").
bool TipoDelNivel(const QString& tipo, const QString& codigo, const QString& descripcion) {
  // With Unicode properties an accented letter counts as part of a word, so Iniciación stays whole
  // instead of splitting at the ó.
  static const QRegularExpression separador(QStringLiteral("[^\\w]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
  const QStringList palabras = tipo.split(separador, Qt::SkipEmptyParts);
  auto nombra = [&](const QString& palabra) {
    return palabras.contains(palabra.trimmed(), Qt::CaseInsensitive);
  };
  // The code may be shorter than four letters; a word of the description may not, since de would
  // match Cuarto de ESO and Segundo de Bachillerato alike.
  if (!codigo.trimmed().isEmpty() && nombra(codigo)) return true;
  for (const QString& p : descripcion.split(separador, Qt::SkipEmptyParts))
    if (p.size() >= 4 && nombra(p)) return true;
  return false;
}

}  // namespace

// The position in this list plus one is the kind number tested throughout: BUP is 1, Primer curso
// de ESO (LOCE) is 15 and Final de ESO (Ord. y Extr.) is 25. A new kind therefore goes at the end.
// Each entry holds the name shown, then the section and the caption that BotonTextosClick hands to
// the text editor. The list is built once, so the reference stays valid.
const QVector<TipoEtiqueta>& TiposEtiqueta() {
  const QString eso = u("Textos de etiquetas de E.S.O.");
  const QString feso = u("Textos de etiquetas de final de E.S.O.");
  const QString bch = u("Textos de etiquetas de Bachillerato");
  const QString prim = u("Textos de etiquetas de Primaria");
  const QString primLoce = u("Textos de etiquetas de Primaria (LOCE)");
  const QString loce = u("Textos de ESO, Bachillerato e Iniciación Profesional (LOCE)");
  static const QVector<TipoEtiqueta> tipos = {
      {u("BUP"), u("ETIQBUP"), u("Textos de etiquetas de B.U.P.")},
      {u("Primero ciclo de ESO"), u("ETIQESO"), eso},
      {u("Tercero de ESO"), u("ETIQESO"), eso},
      {u("Cuarto de ESO"), u("ETIQESO"), eso},
      {u("Final de ESO"), u("ETIQFESO"), feso},
      {u("Primero de Bachillerato"), u("ETIQBCH"), bch},
      {u("Segundo de Bachillerato"), u("ETIQBCH"), bch},
      {u("Ciclos Formativos"), u("ETIQCF"), u("Textos de etiquetas de ciclos formativos")},
      {u("Primer ciclo de Primaria"), u("ETIQPRIMARIA"), prim},
      {u("Segundo ciclo de Primaria"), u("ETIQPRIMARIA"), prim},
      {u("Tercer ciclo de Primaria"), u("ETIQPRIMARIA"), prim},
      {u("Primer ciclo de Primaria (LOCE)"), u("ETIQPRIMLOCE"), primLoce},
      {u("Segundo ciclo de Primaria (LOCE)"), u("ETIQPRIMLOCE"), primLoce},
      {u("Tercer ciclo de Primaria (LOCE)"), u("ETIQPRIMLOCE"), primLoce},
      {u("Primer curso de ESO (LOCE)"), u("ETIQLOCE"), loce},
      {u("Segundo curso de ESO (LOCE)"), u("ETIQLOCE"), loce},
      {u("Tercer curso de ESO (LOCE)"), u("ETIQLOCE"), loce},
      {u("Cuarto curso de ESO (LOCE)"), u("ETIQLOCE"), loce},
      {u("Primer curso de iniciación profesional (LOCE)"), u("ETIQLOCE"), loce},
      {u("Segundo curso de iniciación profesional (LOCE)"), u("ETIQLOCE"), loce},
      {u("Primero de Bachillerato (LOCE)"), u("ETIQLOCE"), loce},
      {u("Segundo de Bachillerato (LOCE)"), u("ETIQLOCE"), loce},
      {u("Ciclos Formativos (Matrícula)"), u("ETIQCFMATRICULA"),
       u("Textos de etiquetas de ciclos formativos (matrícula)")},
      {u("Ciclos Formativos (Calificaciones)"), u("ETIQCFCALIFICACIONES"),
       u("Textos de etiquetas de ciclos formativos (calificaciones)")},
      {u("Final de ESO (Ord. y Extr.)"), u("ETIQFESO"), feso},
  };
  return tipos;
}

TEtiqNotas::TEtiqNotas(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent),
      Principal(principal),
      Seleccion_(principal.Estado<SeleccionEtiquetas>()),
      Formularios_(FormulariosEtiqueta()) {
  setObjectName(QStringLiteral("EtiqNotas"));
  setWindowTitle(u("Etiquetas de notas"));
  auto* raiz = new QVBoxLayout(this);
  auto* rejilla = new QGridLayout;
  raiz->addLayout(rejilla);
  int fila = 0;
  // Puts a label and its control on the current grid row without moving to the next one, so that
  // two pairs can share a row; the code after each call advances fila when the row is full. The
  // pair is remembered in rotulos_, which lets Ver hide the label along with its control.
  const auto anadir = [&](const QString& rotulo, QWidget* control, int columna = 0, int ancho = 1) {
    auto* l = new QLabel(rotulo, this);
    l->setBuddy(control);
    rotulos_.insert(control, l);
    rejilla->addWidget(l, fila, columna);
    rejilla->addWidget(control, fila, columna + 1, 1, ancho);
  };

  ComboBoxTipo = new QComboBox(this);
  for (const TipoEtiqueta& t : TiposEtiqueta()) ComboBoxTipo->addItem(t.nombre);
  // FormCreate chooses the kind the dialog opens on (without one it offers nothing but "Salir").
  ComboBoxTipo->setCurrentIndex(-1);
  anadir(u("Tipo de etiqueta"), ComboBoxTipo, 0, 2);
  BotonTextos = new QPushButton(u("Cambiar textos de etiquetas"), this);
  rejilla->addWidget(BotonTextos, fila++, 3);

  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setMaxLength(1);
  anadir(u("Turno"), TurnoEdit);
  ComboBoxNiveles = new QComboBox(this);
  anadir(u("Nivel"), ComboBoxNiveles, 2);
  ++fila;
  CursoBoxEdit = new QComboBox(this);
  anadir(u("Curso"), CursoBoxEdit);
  GrupoBoxEdit = new QComboBox(this);
  anadir(u("Grupo"), GrupoBoxEdit, 2);
  ++fila;
  DBLookUpEvalJunio = new QComboBox(this);
  anadir(u("Evaluación Junio"), DBLookUpEvalJunio);
  DBLookUpEvalSeptiembre = new QComboBox(this);
  anadir(u("Evaluación Septiembre"), DBLookUpEvalSeptiembre, 2);
  ++fila;
  Apellido1Edit = new QLineEdit(this);
  Apellido1Edit->setMaxLength(25);
  anadir(u("1º Apellido"), Apellido1Edit);
  Apellido2Edit = new QLineEdit(this);
  Apellido2Edit->setMaxLength(25);
  anadir(u("2º Apellido"), Apellido2Edit, 2);
  ++fila;
  NombreEdit = new QLineEdit(this);
  NombreEdit->setMaxLength(20);
  anadir(u("Nombre"), NombreEdit);
  ++fila;
  NExpEdit = new QLineEdit(this);
  anadir(u("Nums Expediente(separados por comas)"), NExpEdit, 0, 3);
  ++fila;

  ImprimirRG = GrupoRadios(u("Imprimir"),
                           {u("Todos los alumnos"),
                            u("Solo alumnos con todo aprobado en la evaluación ordinaria"),
                            u("Solo alumnos con algo suspenso en la evaluación ordinaria")},
                           ImprimirGrupo, this);
  rejilla->addWidget(ImprimirRG, fila++, 0, 1, 4);
  AreasDiverEdit = new QLineEdit(this);
  AreasDiverEdit->setMaxLength(25);
  anadir(u("Áreas de diversificación"), AreasDiverEdit);
  ++fila;
  AreasDiverRG = GrupoRadios(u("Imprimir"),
                             {u("Todas las asignaturas"), u("Excluir áreas de diversificación"),
                              u("Sólo áreas de diversificación (Acta complementaria)")},
                             AreasDiverGrupo, this);
  rejilla->addWidget(AreasDiverRG, fila++, 0, 1, 4);

  CursosAntGB = new QGroupBox(u("Cursos anteriores"), this);
  {
    auto* l = new QHBoxLayout(CursosAntGB);
    Curso2Edit = new QLineEdit(QStringLiteral("2"), CursosAntGB);
    Curso3Edit = new QLineEdit(QStringLiteral("3"), CursosAntGB);
    Curso2Edit->setMaxLength(3);
    Curso3Edit->setMaxLength(3);
    l->addWidget(new QLabel(u("Segundo"), CursosAntGB));
    l->addWidget(Curso2Edit);
    l->addWidget(new QLabel(u("Tercero"), CursosAntGB));
    l->addWidget(Curso3Edit);
  }
  rejilla->addWidget(CursosAntGB, fila++, 0, 1, 4);

  MediaRG = GrupoRadios(u("Media"), {u("Sin Media"), u("Curso actual"), u("Curso actual y anterior")},
                        MediaGrupo, this, 3);
  MediaRG->setToolTip(
      u("La media de los ciclos formativos cuenta cada módulo calificable con su mejor nota de las "
        "dos convocatorias; un módulo sin ninguna nota cuenta con un 0."));
  rejilla->addWidget(MediaRG, fila++, 0, 1, 4);
  CicloFEdit = new QLineEdit(this);
  CicloFEdit->setMaxLength(100);
  anadir(u("Ciclo Formativo:"), CicloFEdit, 0, 3);
  ++fila;
  DeEdit = new QLineEdit(this);
  DeEdit->setMaxLength(30);
  anadir(u("de:"), DeEdit);
  GradoEdit = new QLineEdit(this);
  GradoEdit->setMaxLength(30);
  anadir(u("Grado:"), GradoEdit, 2);
  ++fila;
  CBIncluirPend = new QCheckBox(this);
  anadir(u("Incluir notas de pendientes:"), CBIncluirPend);
  CBOcultaSuspJunio = new QCheckBox(this);
  anadir(u("Ocultar Notas Suspensas Ev. Ordinaria:"), CBOcultaSuspJunio, 2);
  ++fila;

  HojaGB = new QGroupBox(u("Hoja"), this);
  {
    auto* l = new QGridLayout(HojaGB);
    ComboBoxPaperSize = new QComboBox(HojaGB);
    for (const PapelEtiqueta& p : PapelesEtiqueta()) ComboBoxPaperSize->addItem(p.nombre);
    l->addWidget(ComboBoxPaperSize, 0, 0, 1, 2);
    AnchoPag = new QLineEdit(HojaGB);
    AltoPag = new QLineEdit(HojaGB);
    l->addWidget(new QLabel(u("Ancho"), HojaGB), 1, 0);
    l->addWidget(AnchoPag, 1, 1);
    l->addWidget(new QLabel(u("Alto"), HojaGB), 2, 0);
    l->addWidget(AltoPag, 2, 1);
    QButtonGroup* orienta = nullptr;
    l->addWidget(GrupoRadios(u("Orientación"), {u("Vertical"), u("Horizontal")}, orienta, HojaGB),
                 0, 2, 3, 1);
    OrientaRG = orienta;
    NumCol = new QLineEdit(HojaGB);
    l->addWidget(new QLabel(u("Número de columnas"), HojaGB), 3, 0);
    l->addWidget(NumCol, 3, 1);
    PrimeraEtiqueta = new QSpinBox(HojaGB);
    PrimeraEtiqueta->setRange(1, 999);
    l->addWidget(new QLabel(u("Empezar en la etiqueta"), HojaGB), 4, 0);
    l->addWidget(PrimeraEtiqueta, 4, 1);
    auto* margenes = new QGroupBox(u("Márgenes"), HojaGB);
    auto* m = new QGridLayout(margenes);
    MSup = new QLineEdit(margenes);
    MInf = new QLineEdit(margenes);
    MIzq = new QLineEdit(margenes);
    MDer = new QLineEdit(margenes);
    int i = 0;
    for (auto [rotulo, edit] : {std::pair{u("Superior"), MSup}, std::pair{u("Inferior"), MInf},
                                std::pair{u("Izquierdo"), MIzq}, std::pair{u("Derecho"), MDer}}) {
      m->addWidget(new QLabel(rotulo, margenes), i / 2, (i % 2) * 2);
      m->addWidget(edit, i / 2, (i % 2) * 2 + 1);
      ++i;
    }
    l->addWidget(margenes, 3, 2, 2, 1);
  }
  raiz->addWidget(HojaGB);

  auto* botones = new QHBoxLayout;
  BotonImprimir = new QPushButton(u("Imprimir"), this);
  BotonVistaPrevia = new QPushButton(u("Vista Previa"), this);
  BotonCancelar = new QPushButton(u("Salir"), this);
  BitBtn3 = new QPushButton(u("Ayuda"), this);
  for (QPushButton* b : {BotonImprimir, BotonVistaPrevia, BotonCancelar, BitBtn3})
    botones->addWidget(b);
  raiz->addLayout(botones);

  ui::connectGuarded(ComboBoxTipo, &QComboBox::currentIndexChanged, this,
                     &TEtiqNotas::ComboBoxTipoChange);
  ui::connectGuarded(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
                     &TEtiqNotas::ComboBoxNivelesChange);
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     &TEtiqNotas::CursoBoxEditChange);
  // The shift is part of the key that CursoBoxEditChange searches by, so a new shift reloads the
  // groups just as a new course does.
  ui::connectGuarded(TurnoEdit, &QLineEdit::textChanged, this, &TEtiqNotas::CursoBoxEditChange);
  // setText emits textChanged but not textEdited, so the capital letter reloads the groups without
  // calling this handler again.
  connect(TurnoEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { TurnoEdit->setText(t.toUpper()); });
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this, &TEtiqNotas::BotonImprimirClick);
  ui::connectGuarded(BotonVistaPrevia, &QPushButton::clicked, this,
                     &TEtiqNotas::BotonVistaPreviaClick);
  ui::connectGuarded(BotonTextos, &QPushButton::clicked, this, &TEtiqNotas::BotonTextosClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this, &TEtiqNotas::BotonCancelarClick);
  connect(BitBtn3, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { common::MostrarAyuda(this, Principal, 20600); }); });

  FormCreate();
}

TEtiqNotas::~TEtiqNotas() = default;

// Fills the dialog from the program settings and the data tables. The kind and level combos are
// set with their signals blocked and their handlers then called by hand, so each handler runs
// exactly once, even when the index does not change.
void TEtiqNotas::FormCreate() {
  const auto ajustes = common::AjustesPrograma::de(Principal, common::kTav32Ini).lectura();
  AreasDiverEdit->setText(ajustes.readString(u("ActasESO"), u("AreasDiver"), u("ACN,ACS")));
  CicloFEdit->setText(ajustes.readString(u("EtiqCF"), u("Ciclo")));
  DeEdit->setText(ajustes.readString(u("EtiqCF"), u("De")));
  GradoEdit->setText(ajustes.readString(u("EtiqCF"), u("Grado")));

  QStringList niveles, descripciones;
  auto t = data::openTable(Principal.Bases, data::kTavDatos, u("NIVELES"), u("NIVELES"));
  for (TableDataset& r : data::walkPrefix(*t, u("NIVELES"), {})) {
    niveles << data::text(r, u("NIVELES"));
    descripciones << data::text(r, u("DESCRIPCIO"));
  }
  const auto [tipo, nivel] = TipoYNivelIniciales(niveles, descripciones);
  {
    const QSignalBlocker bloqueo(ComboBoxNiveles);
    ComboBoxNiveles->addItems(niveles);
    ComboBoxNiveles->setCurrentIndex(int(niveles.indexOf(nivel)));
  }
  ComboBoxNivelesChange();
  {
    const QSignalBlocker bloqueo(ComboBoxTipo);
    // A kind of 0 becomes index -1, no choice, and ComboBoxTipoChange then leaves the controls it
    // governs hidden.
    ComboBoxTipo->setCurrentIndex(tipo - 1);
  }

  ComboBoxPaperSize->setCurrentIndex(kPapelPersonalizado);
  AnchoPag->setText(u("120"));
  AltoPag->setText(u("170"));
  NumCol->setText(u("1"));
  for (QLineEdit* m : {MSup, MInf, MIzq, MDer}) m->setText(u("0"));
  ComboBoxTipoChange();
}

// Gives a kind counted from 1, or 0 with an empty level when no level matches a kind.
// PreparaFormulario stores the kind before it checks the rest, so the dialog can reopen on a kind
// whose printing was refused.
std::pair<int, QString> TEtiqNotas::TipoYNivelIniciales(const QStringList& niveles,
                                                        const QStringList& descripciones) const {
  // The labels printed last in this run of the program.
  if (Seleccion_.Tipo >= 1 && Seleccion_.Tipo <= TiposEtiqueta().size())
    return {Seleccion_.Tipo, Seleccion_.Nivel.trimmed()};
  // The first time: the level that most pupils attend, among those a kind speaks of, and the
  // first kind of it; never a kind of a stage the school does not keep (the old BUP first of all).
  QHash<QString, int> alumnos;
  auto t = data::openTable(Principal.Bases, data::kTavDatos, u("ALUMNOS"));
  t->forEachRow([&] {
    if (data::text(*t, u("BAJA")).isEmpty()) ++alumnos[data::text(*t, u("NIVEL"))];
    return true;
  });
  int elegido = 0;
  QString nivel;
  for (int i = 0; i < niveles.size(); ++i) {
    int tipo = 0;
    // The search stops at the first kind that names the level. For the code ESO, BUP at k = 0 does
    // not match and Primero ciclo de ESO at k = 1 does, giving kind 2.
    for (int k = 0; k < TiposEtiqueta().size() && !tipo; ++k)
      if (TipoDelNivel(TiposEtiqueta()[k].nombre, niveles[i], descripciones.value(i))) tipo = k + 1;
    // A later level replaces the chosen one only with strictly more pupils, so a tie keeps the one
    // that comes first. With 200 pupils in the first level and 120 in the second, the first stays.
    // The first matching level is taken even if it has no pupils.
    if (tipo && (!elegido || alumnos.value(niveles[i]) > alumnos.value(nivel))) {
      elegido = tipo;
      nivel = niveles[i];
    }
  }
  return {elegido, nivel};
}

// Buttons and group boxes have no entry in rotulos_, and value then gives a null pointer, so only
// the control itself changes.
void TEtiqNotas::Ver(QWidget* control, bool visible) {
  control->setVisible(visible);
  if (QLabel* l = rotulos_.value(control)) l->setVisible(visible);
}

// Hides the controls that depend on the kind and then shows those the new kind uses, so nothing
// remains from the previous one. Hiding neither clears nor disables a control, and RecogeSeleccion
// goes on reading hidden ones.
void TEtiqNotas::ComboBoxTipoChange() {
  for (QWidget* c : std::initializer_list<QWidget*>{
           TurnoEdit, ComboBoxNiveles, CursoBoxEdit, GrupoBoxEdit, DBLookUpEvalJunio,
           DBLookUpEvalSeptiembre, Apellido1Edit, Apellido2Edit, NombreEdit, NExpEdit,
           AreasDiverEdit, AreasDiverRG, CursosAntGB, ImprimirRG, MediaRG, CicloFEdit, DeEdit,
           GradoEdit, CBIncluirPend, CBOcultaSuspJunio, BotonImprimir, BotonVistaPrevia,
           BotonTextos})
    Ver(c, false);
  // Unticked because PreparaFormulario reads both boxes even when they are hidden; a tick left
  // from another kind would otherwise take effect unseen.
  CBIncluirPend->setChecked(false);
  CBOcultaSuspJunio->setChecked(false);
  const int tipo = ComboBoxTipo->currentIndex() + 1;
  if (tipo < 1) return;
  for (QWidget* c : std::initializer_list<QWidget*>{
           TurnoEdit, ComboBoxNiveles, CursoBoxEdit, GrupoBoxEdit, DBLookUpEvalJunio,
           Apellido1Edit, Apellido2Edit, NombreEdit, NExpEdit, BotonImprimir, BotonVistaPrevia,
           BotonTextos})
    Ver(c, true);
  const auto es = [tipo](std::initializer_list<int> tipos) {
    return std::find(tipos.begin(), tipos.end(), tipo) != tipos.end();
  };
  if (es({1, 6, 7, 8}) || (tipo >= 15 && tipo <= 22)) {
    Ver(DBLookUpEvalSeptiembre, true);
    Ver(ImprimirRG, true);
  }
  if (es({3, 4})) {
    Ver(AreasDiverEdit, true);
    Ver(AreasDiverRG, true);
  }
  if (es({5, 25})) Ver(CursosAntGB, true);
  if (tipo == 25) Ver(DBLookUpEvalSeptiembre, true);
  if (tipo == 8) {
    Ver(CicloFEdit, true);
    Ver(DeEdit, true);
    Ver(GradoEdit, true);
    Ver(MediaRG, true);
  }
  // Pending subjects can be asked for in these kinds, but the box starts ticked only in kind 22.
  if (es({16, 17, 18, 20, 22})) {
    Ver(CBIncluirPend, true);
    CBIncluirPend->setChecked(tipo == 22);
  }
  if (es({21, 22})) Ver(CBOcultaSuspJunio, true);
  // This kind takes no evaluation, so the ordinary one, shown above for whatever kind is chosen,
  // goes away again.
  if (tipo == 23) {
    Ver(DBLookUpEvalJunio, false);
    Ver(CicloFEdit, true);
    Ver(GradoEdit, true);
  }
  if (tipo == 24) {
    Ver(DBLookUpEvalSeptiembre, true);
    Ver(CicloFEdit, true);
    Ver(GradoEdit, true);
  }
  DentroDePantalla();
}

void TEtiqNotas::DentroDePantalla() {
  // The dialog grows and shrinks downwards with the controls of the kind chosen: moved
  // up and left as far as needed, its bottom and its buttons stay on the screen.
  if (!isVisible() || !screen()) return;
  // Controls just shown or hidden count in the size only once the layout is recalculated; without
  // this the frame measured below could still be the old one.
  layout()->activate();
  const QRect area = screen()->availableGeometry();
  const QRect marco = frameGeometry();
  QPoint sitio = marco.topLeft();
  // QRect::right is the last column inside the rectangle, hence the + 1; the vertical line works
  // the same way. On a screen running from 0 to 1079, a frame 900 high can start no lower than
  // 1080 - 900 = 180. The outer max wins when the dialog is larger than the screen, so its top
  // left corner stays in view.
  sitio.setX(std::max(area.left(), std::min(sitio.x(), area.right() + 1 - marco.width())));
  sitio.setY(std::max(area.top(), std::min(sitio.y(), area.bottom() + 1 - marco.height())));
  if (sitio != marco.topLeft()) move(sitio);
}

// Reloads the evaluations and courses of the chosen level. The lists are disabled first and
// enabled only once there is a level, and RecogeSeleccion depends on that: it ignores the
// evaluation of a disabled list.
void TEtiqNotas::ComboBoxNivelesChange() {
  for (QWidget* c : std::initializer_list<QWidget*>{CursoBoxEdit, GrupoBoxEdit, DBLookUpEvalJunio,
                                                    DBLookUpEvalSeptiembre})
    c->setEnabled(false);
  const QString nivel = ComboBoxNiveles->currentText();
  for (QComboBox* lista : {DBLookUpEvalJunio, DBLookUpEvalSeptiembre}) {
    const QSignalBlocker bloqueo(lista);
    lista->clear();
  }
  if (nivel.isEmpty()) return;
  // The level's evaluations, by CLAVE; the item keeps its code, so that two evaluations with the
  // same description are still told apart.
  {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, u("EVALUACI"), u("CLAVE"));
    // The blank first item, with empty data, stands for no evaluation and is what both lists start
    // on.
    for (QComboBox* lista : {DBLookUpEvalJunio, DBLookUpEvalSeptiembre}) lista->addItem(QString(), QString());
    for (TableDataset& r : data::walkPrefix(*t, u("CLAVE"), {}))
      if (data::text(r, u("NIVEL")) == nivel)
        for (QComboBox* lista : {DBLookUpEvalJunio, DBLookUpEvalSeptiembre})
          lista->addItem(data::text(r, u("DESCRIPCIO")), data::text(r, u("CLAVE")));
  }
  DBLookUpEvalJunio->setEnabled(true);
  DBLookUpEvalSeptiembre->setEnabled(true);
  QStringList cursos;
  auto t = data::openTable(Principal.Bases, data::kTavDatos, u("NIVCUR"), u("NIVEL"));
  for (TableDataset& r : data::walk(*t, u("NIVEL"), nivel)) cursos << data::text(r, u("CURSO"));
  // A course that the new level also has remains chosen; the group does not, since its list is
  // cleared below.
  PonerItems(CursoBoxEdit, cursos);
  CursoBoxEdit->setEnabled(true);
  {
    const QSignalBlocker bloqueo(GrupoBoxEdit);
    GrupoBoxEdit->clear();
  }
  CursoBoxEditChange();
}

void TEtiqNotas::CursoBoxEditChange() {
  const QString nivel = ComboBoxNiveles->currentText();
  const QString curso = CursoBoxEdit->currentText();
  if (nivel.isEmpty() || curso.isEmpty()) {
    const QSignalBlocker bloqueo(GrupoBoxEdit);
    GrupoBoxEdit->clear();
    GrupoBoxEdit->setEnabled(false);
    return;
  }
  // The groups of the pupils enrolled in the shift, level and course.
  const QString turno = TurnoEdit->text();
  QStringList grupos;
  auto t = data::openTable(Principal.Bases, data::kTavDatos, u("ALUMNOS"), u("TNCG"));
  // The joined key can match more than was asked for: a prefix ending in course 1 also fits course
  // 10. Each field is therefore compared whole before its group is taken. An empty shift matches
  // only pupils whose shift is empty.
  for (TableDataset& r : data::walkPrefix(*t, u("TNCG"), turno + nivel + curso))
    if (data::text(r, u("TURNO")) == turno && data::text(r, u("NIVEL")) == nivel &&
        data::text(r, u("CURSO")) == curso)
      grupos << data::text(r, u("GRUPO"));
  PonerItems(GrupoBoxEdit, grupos);
  GrupoBoxEdit->setEnabled(true);
}

// Reads a number that is zero or more; valor changes only on success. The Spanish form is tried
// first, so 12,5 gives 12.5, and text it rejects is read again with a decimal point. Empty,
// negative or non-numeric text shows a message, moves the focus to the field and returns false.
bool TEtiqNotas::LeerNumero(QLineEdit* edit, const QString& nombre, double& valor) {
  const QString texto = edit->text().trimmed();
  bool ok = false;
  double v = QLocale(QLocale::Spanish).toDouble(texto, &ok);
  if (!ok) v = texto.toDouble(&ok);
  if (!ok || v < 0) {
    ui::showMessage(this, u("«%1» no es un número válido para %2 (milímetros, sin letras).")
                              .arg(texto, nombre));
    edit->setFocus();
    return false;
  }
  valor = v;
  return true;
}

// Copies the controls into Seleccion_ and checks them in stages: the sheet, the required fields,
// the permission and existence of the group, and last the evaluation dates. Each failure shows a
// message, sets Cancelado and returns false but leaves the fields already copied as they are, so a
// caller must not use the selection after false.
bool TEtiqNotas::RecogeSeleccion() {
  SeleccionEtiquetas& s = Seleccion_;
  s.Cancelado = false;
  s.EvalJunio.clear();
  s.EvalSept.clear();
  if (DBLookUpEvalJunio->isEnabled()) s.EvalJunio = DBLookUpEvalJunio->currentData().toString();
  if (DBLookUpEvalSeptiembre->isEnabled())
    s.EvalSept = DBLookUpEvalSeptiembre->currentData().toString();
  // An empty code stays empty instead of becoming three blanks, since emptiness is how a missing
  // evaluation is recognised; a code such as 1 becomes 1 followed by two blanks.
  if (!s.EvalJunio.isEmpty()) s.EvalJunio = PadR(s.EvalJunio, 3);
  if (!s.EvalSept.isEmpty()) s.EvalSept = PadR(s.EvalSept, 3);
  s.Turno = TurnoEdit->text().left(1);
  s.Nivel = ComboBoxNiveles->currentText().left(5);
  s.Curso = CursoBoxEdit->currentText().left(3);
  s.Grupo = GrupoBoxEdit->currentText().left(2);
  s.Curso2 = Curso2Edit->text().left(3);
  s.Curso3 = Curso3Edit->text().left(3);
  s.Apellido1 = Apellido1Edit->text().left(50);
  s.Apellido2 = Apellido2Edit->text().left(50);
  s.Nombre = NombreEdit->text().left(50);
  s.Expedientes = NExpEdit->text();

  // The sheet: a value that is no number stops here, before anything is written.
  double alto = 0, ancho = 0, columnas = 0, sup = 0, inf = 0, izq = 0, der = 0;
  if (!LeerNumero(AltoPag, u("el alto"), alto) || !LeerNumero(AnchoPag, u("el ancho"), ancho) ||
      !LeerNumero(NumCol, u("el número de columnas"), columnas) ||
      !LeerNumero(MSup, u("el margen superior"), sup) ||
      !LeerNumero(MInf, u("el margen inferior"), inf) ||
      !LeerNumero(MIzq, u("el margen izquierdo"), izq) ||
      !LeerNumero(MDer, u("el margen derecho"), der)) {
    s.Cancelado = true;
    return false;
  }
  // The cast drops the fraction, so 2,5 columns compares 2.5 with 2 and is refused; 0 fails the
  // first test.
  if (columnas < 1 || columnas != int(columnas)) {
    ui::showMessage(this, u("El número de columnas ha de ser un número entero mayor que cero."));
    NumCol->setFocus();
    s.Cancelado = true;
    return false;
  }
  if (ComboBoxPaperSize->currentIndex() == kPapelPersonalizado && (alto <= 0 || ancho <= 0)) {
    ui::showMessage(this, u("El ancho y el alto de la hoja han de ser mayores que cero."));
    s.Cancelado = true;
    return false;
  }
  s.PaperSize = ComboBoxPaperSize->currentIndex();
  // checkedId gives -1 when no button is checked; that counts as the first option here and for the
  // two groups below.
  s.Orientacion = std::max(0, OrientaRG->checkedId());
  s.Alto = alto;
  s.Ancho = ancho;
  s.Columnas = int(columnas);
  s.MargenSup = sup;
  s.MargenInf = inf;
  s.MargenIzq = izq;
  s.MargenDer = der;
  s.Posicion = PrimeraEtiqueta->value();
  s.Imprimir = std::max(0, ImprimirGrupo->checkedId());
  s.Media = std::max(0, MediaGrupo->checkedId());
  s.CicloF = CicloFEdit->text();
  s.De = DeEdit->text();
  s.Grado = GradoEdit->text();

  auto ajustes = common::AjustesPrograma::de(Principal, common::kTav32Ini);
  using Cambio = core::IniFile::Change;
  // Written once the sheet is valid but before the group is checked, so these texts are stored
  // even if the printing is refused further down.
  ajustes.apply({Cambio::write(u("ActasEso"), u("AreasDiver"), AreasDiverEdit->text()),
                 Cambio::write(u("EtiqCF"), u("Ciclo"), CicloFEdit->text()),
                 Cambio::write(u("EtiqCF"), u("De"), DeEdit->text()),
                 Cambio::write(u("EtiqCF"), u("Grado"), GradoEdit->text())});

  if (s.Nivel.isEmpty() || s.Curso.isEmpty() || s.Grupo.isEmpty()) {
    ui::showMessage(this, u("Datos incompletos"));
    s.Cancelado = true;
    return false;
  }
  // A user limited to some groups prints labels of those only.
  if (!s.Turno.isEmpty() && !common::GrupoPermitido(Principal, s.Turno, s.Nivel, s.Curso, s.Grupo)) {
    ui::showMessage(this, u("No tiene permiso para imprimir las etiquetas de ese grupo."));
    s.Cancelado = true;
    return false;
  }
  {
    // Each cut caps the key at the end of a field: shift and level at 1 + 5 = 6, course at 6 + 3 =
    // 9, and the group at 9 + 2 = 11.
    const QString tncg = (((s.Turno).left(1) + s.Nivel).left(6) + s.Curso).left(9) + s.Grupo;
    auto t = data::openTable(Principal.Bases, data::kTavDatos, u("ALUMNOS"), u("TNCG"));
    bool hay = false;
    for (TableDataset& r : data::walk(*t, u("TNCG"), tncg.left(11))) {
      (void)r;
      hay = true;
      break;
    }
    if (!hay) {
      ui::showMessage(this,
                      u("El Turno/Nivel/Curso/Grupo/Opción indicado no existe o no tiene alumnos"));
      s.Cancelado = true;
      return false;
    }
  }
  // Gives the date of the first EVALDATE row for the level, evaluation and course, or an invalid
  // date when there is none; TEtiqLOCE then prints its date caption alone.
  const auto fecha = [&](const QString& eval) {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, u("EVALDATE"), u("NIVEVALCUR"));
    for (TableDataset& r :
         data::walk(*t, u("NIVEVALCUR"), PadR(s.Nivel, 5) + PadR(eval, 3) + s.Curso))
      return r.field(u("FECHA"))->asDate();
    return QDate();
  };
  s.FechaJunio = s.EvalJunio.trimmed().isEmpty() ? QDate() : fecha(s.EvalJunio);
  s.FechaSept = s.EvalSept.trimmed().isEmpty() ? QDate() : fecha(s.EvalSept);
  return true;
}

// Turns the controls into a label form, or returns null after telling the user why; with no kind
// chosen it returns null in silence. The kind and the two tick boxes are stored before
// RecogeSeleccion, which fills in the rest.
std::unique_ptr<TEtiqBase> TEtiqNotas::PreparaFormulario() {
  SeleccionEtiquetas& s = Seleccion_;
  s.Tipo = ComboBoxTipo->currentIndex() + 1;
  if (s.Tipo < 1) return nullptr;
  s.IncluirPendientes = CBIncluirPend->isChecked();
  s.OcultarSuspJunio = CBOcultaSuspJunio->isChecked();
  if (!RecogeSeleccion()) return nullptr;
  const FormularioEtiqueta formulario = Formularios_.value(s.Tipo);
  // A kind without a registered form yields an empty function, reported as not available instead
  // of being called.
  if (!formulario) {
    ui::showMessage(this, common::kNoDisponible);
    return nullptr;
  }
  ContextoEtiquetas contexto{Principal, s, AreasDiverGrupo->checkedId(), AreasDiverEdit->text(),
                             this};
  return formulario(contexto);
}

// Shared path of printing and preview. The form is owned here and lives to the end of the method,
// since it is asked for the unknown grades after the labels have gone out. Refused input gives no
// form, and a form without a report ends the method with no further message from here.
void TEtiqNotas::Producir(bool imprimir) {
  std::unique_ptr<TEtiqBase> form = PreparaFormulario();
  if (!form || !form->HayInforme()) return;
  if (imprimir)
    form->Imprimir(this);
  else
    form->VistaPrevia(this);
  if (const QStringList codigos = form->NotasDesconocidas(); !codigos.isEmpty())
    ui::warning(this, u("Estas calificaciones no están en la escala del nivel: se han impreso con "
                        "su código y cuentan como aprobadas.\n") +
                          codigos.join(QLatin1Char('\n')));
}

void TEtiqNotas::BotonImprimirClick() { Producir(true); }
void TEtiqNotas::BotonVistaPreviaClick() { Producir(false); }

void TEtiqNotas::BotonTextosClick() {
  // This is the index from 0, used directly in the list, unlike the kind counted from 1 elsewhere.
  const int tipo = ComboBoxTipo->currentIndex();
  if (tipo < 0) return;
  const TipoEtiqueta& t = TiposEtiqueta()[tipo];
  records::EditarTextos(Principal, this, t.seccion, t.rotulo);
}

void TEtiqNotas::BotonCancelarClick() { reject(); }

// Salir, the Escape key and closing the window all come through here, so each of them marks the
// selection as cancelled.
void TEtiqNotas::reject() {
  Seleccion_.Cancelado = true;
  QDialog::reject();
}

}  // namespace tav::labels
