/*
 * Leads the user through the data behind one page, one docked form at a time. A static table
 * gives, for a page code and step number, the form to make, the tab to open, the buttons to hide
 * and the note to show. Showing the dialog starts at step 1, and the two arrow buttons move Paso;
 * either way MostrarPaso frees the docked form, finds the step, works out the user's level and
 * docks the next form. Pagina has to be set before the dialog is shown. The docked form and its
 * read-only hold are given up together in LiberarAcoplado.
 */
#include "orgdoc/TDocExpert.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "orgdoc/TDocForm.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::orgdoc {

namespace {

using tav::core::u;

QStringList codigos(std::initializer_list<const char*> lista) {
  QStringList r;
  for (const char* c : lista) r << QString::fromLatin1(c);
  return r;
}

// Brings a caption to the form used in the step table: "&Salir" becomes "Salir", and " Horario"
// becomes "Horario".
QString SinAmpersand(QString texto) { return texto.remove(QLatin1Char('&')).trimmed(); }

// Swallows Escape in a docked form: a dialog would otherwise close itself on it and leave the
// assistant with an empty step.
class SinEscape : public QObject {
 public:
  using QObject::QObject;

 protected:
  // The filter is installed on the form alone: an Escape that a focused child ignores is passed up
  // to the form and stops here. Other events return false and go on as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::KeyPress &&
           static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
  }
};

}  // namespace

// Built on the first call and kept for the whole run, so a pointer to one of its entries stays
// valid. Each page listed has its steps numbered from 1 without gaps, and its highest step is
// marked ultimo, which is what stops "Siguiente".
const QList<PasoDoc>& PasosDoc() {
  // The buttons hidden are those each form closes itself with, whatever its own names for them.
  static const QList<PasoDoc> pasos = [] {
    // An entry may be an object name or a caption without its ampersand, since MostrarPaso
    // compares both.
    const QStringList centro{u("BotonSalir"), u("BotonCerrar")};
    const QStringList cargos{u("SalirBtn"), u("BotonSalir"), u("BotonSalirRapido")};
    const QStringList profes{u("BotonCancelar"), u("BotonCerrar")};
    const QStringList niveles{u("BotonCancelar"), u("BotonSalir")};
    const QStringList alumnos{u("BotonCerrar")};
    const QStringList asignaturas{u("BotonCerrar")};
    const QStringList asigCursos{u("BotonCancelar"), u("BotonSalir")};
    const QStringList definiciones{u("OKBtn"), u("CancelBtn"), u("OK"), u("Cancelar")};
    const QStringList configuracion{u("CancelarBtn"), u("Salir"), u("Salir del programa")};
    const QStringList libros{u("BitBtn1")};
    const QStringList locales{u("CancelBtn"), u("BotonCancelar")};
    const QStringList articulos{u("CancelBtn"), u("BotonCerrar")};

    const QStringList de3a12 = codigos({"3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
    const QStringList anterior = codigos({"14A", "14B", "14C", "15", "16", "16B", "17", "18"});
    const QStringList deptos = codigos({"21", "21B", "22", "23", "24", "25", "26", "27", "27B"});
    // A subset of deptos: all of those pages share steps 1 and 2 and part at step 3, where 21 to
    // 23 open the tab "Actividad" and these open " Horario".
    const QStringList horas = codigos({"24", "25", "26", "27", "27B"});
    const QStringList locs = codigos({"32", "33", "34A", "34B"});

    // Filled by position: pages, step, class, tab, hidden buttons, note, last step. A field added
    // in the middle of PasoDoc would shift every row. An empty tab leaves the form on the one it
    // opens with.
    return QList<PasoDoc>{
        {{u("0")}, 1, u("TDatosCentro2Form"), u("Datos Generales"), centro,
         u("Comprobar los Datos del Centro"), true},
        {{u("1")}, 1, u("TDatosCentro2Form"), u("Consejo Escolar"), centro,
         u("Comprobar los Datos del Consejo Escolar"), true},
        {{u("1B")}, 1, u("TDatosProfeForm"), u("D.académicos"), profes,
         u("Comprobar la definición de todos los Jefe de Departamento"), true},
        {{u("1C")}, 1, u("TDatosProfeForm"), u("D.académicos"), profes,
         u("Comprobar la definición de todos los Tutores"), true},
        {{u("1D")}, 1, u("TCargosForm"), u("Cargos"), cargos,
         u("Comprobar la existencia de otros Cargos de Coordinación"), false},
        {{u("1D")}, 2, u("TDatosProfeForm"), u("D.académicos"), profes,
         u("Comprobar la definición de otros Cargos de Coordinación"), true},
        {{u("2")}, 1, u("TNivelesEducativosForm"), {}, niveles,
         u("Comprobar la definición de los Niveles Educativos"), false},
        {{u("2")}, 2, u("TDatosAlumnoForm"), u("Matrícula"), alumnos,
         u("Comprobar el Turno, Nivel en la matrícula de los alumnos"), true},
        {de3a12, 1, u("TAsignaturasForm"), {}, asignaturas,
         u("Comprobar la definición de los nombres de las asignaturas"), false},
        {de3a12, 2, u("TAsignatCursosForm"), {}, asigCursos,
         u("Comprobar la Asignaturas, Nº de Grupos y horas"), false},
        {de3a12, 3, u("TDatosAlumnoForm"), u("Matrícula"), alumnos,
         u("Comprobar la matrícula de los alumnos"), false},
        {de3a12, 4, u("TDefinicionesForm"), {}, definiciones,
         u("Comprobar la definición de los niveles"), true},
        {anterior, 1, u("TConfiguracionForm2"), {}, configuracion,
         u("Comprobar que el curso anterior está definido correctamente"), false},
        {anterior, 2, u("TDefinicionesForm"), {}, definiciones,
         u("Comprobar la definición de los niveles"), true},
        {{u("19")}, 1, u("TAsignaturasForm"), {}, asignaturas,
         u("Comprobar las abreviaturas de las asignaturas y el tipo de periodo"), false},
        {{u("19")}, 2, u("TCargosForm"), {}, cargos,
         u("Comprobar la definición de Categorías, Especialidades y Cargos"), false},
        {{u("19")}, 3, u("TAsignatCursosForm"), {}, asigCursos,
         u("Comprobar la Asignaturas, Nº de Grupos, horas y Departamento"), false},
        {{u("19")}, 4, u("TDatosProfeForm"), u("D.académicos"), profes,
         u("Comprobar los horarios personales"), true},
        {{u("20")}, 1, u("TDatosCentro2Form"), u("P. No Docente"), centro,
         u("Comprobar la definición del Personal no Docente."), true},
        {deptos, 1, u("TDefinicionesForm"), {}, definiciones,
         u("Comprobar definición de niveles, asignaturas, departamentos, h. lectivas y "
           "complementarias"),
         false},
        {deptos, 2, u("TAsignatCursosForm"), {}, asigCursos,
         u("Comprobar las Asignaturas, Nº de Grupos, horas y Departamento"), false},
        {codigos({"21", "21B", "22", "23"}), 3, u("TDatosProfeForm"), u("Actividad"), profes,
         u("Comprobar las Materias impartidas"), true},
        {horas, 3, u("TDatosProfeForm"), u(" Horario"), profes, u("Comprobar las horas de clase"),
         true},
        {{u("29")}, 1, u("TLibrosForm"), {}, libros, u("Comprobar los libros de texto."), true},
        {locs, 1, u("TInventarioLocalesForm"), {}, locales,
         u("Comprobar tipo, dimensiones y observaciones."), true},
        {{u("35")}, 1, u("TInventarioArticulosForm"), {}, articulos,
         u("Comprobar artículos de tipo audiovisual"), true},
    };
  }();
  return pasos;
}

// MostrarPaso takes an empty result as full access, so a form added to PasosDoc needs its row here
// too if its menu level is to apply. The flags go by position: TAsignatCursosForm sets tag, while
// TConfiguracionForm2 leaves tag false and sets rechaza.
std::optional<EntradaDoc> EntradaDeFormulario(const QString& clase) {
  // Heading and entry letters of the menu entry that opens each form, and its rule there.
  static const QHash<QString, EntradaDoc> entradas{
      {u("TDatosCentro2Form"), {u("D"), u("C")}},
      {u("TDefinicionesForm"), {u("D"), u("G")}},
      {u("TCargosForm"), {u("D"), u("Y")}},
      {u("TNivelesEducativosForm"), {u("D"), u("N")}},
      {u("TAsignaturasForm"), {u("D"), u("B")}},
      {u("TAsignatCursosForm"), {u("D"), u("U"), true}},
      {u("TConfiguracionForm2"), {u("U"), u("C"), false, true}},
      {u("TDatosAlumnoForm"), {u("M"), u("D"), true}},
      {u("TDatosProfeForm"), {u("P"), u("D")}},
      // Inside the submenu "&Libros de Texto" of "&Gestión": the submenu's level.
      {u("TLibrosForm"), {u("G"), u("L")}},
      {u("TInventarioLocalesForm"), {u("I"), u("L")}},
      {u("TInventarioArticulosForm"), {u("I"), u("A")}},
  };
  const auto it = entradas.constFind(clase);
  if (it == entradas.constEnd()) return std::nullopt;
  return *it;
}

// Docks nothing yet: Pagina is still empty here, so the first form and the real title wait for
// showEvent.
TDocExpert::TDocExpert(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DocExpert"));
  setWindowTitle(u("Página 0 del DOC"));
  auto* ayuda = new QShortcut(QKeySequence::HelpContents, this);
  connect(ayuda, &QShortcut::activated, this,
          [this] { common::MostrarAyuda(this, Principal, ContextoAyuda); });
  // Help is reached by the shortcut above, so the question mark of the title bar goes. Changing
  // the flags hides a visible window, which does no harm before the first show.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  Anfitrion = new QWidget(this);
  Anfitrion->setObjectName(QStringLiteral("Anfitrion"));
  // AcoplarFormulario adds each form to this layout, which makes it fill the host; without margins
  // it reaches the edges.
  auto* acople = new QVBoxLayout(Anfitrion);
  acople->setContentsMargins(0, 0, 0, 0);

  MemoExplica = new QPlainTextEdit(this);
  MemoExplica->setObjectName(QStringLiteral("MemoExplica"));
  MemoExplica->setReadOnly(true);
  MemoExplica->setFixedHeight(MemoExplica->fontMetrics().height() + 12);
  MemoExplica->setStyleSheet(QStringLiteral("color: red;"));
  // Keeps the note out of the Tab order, so the keyboard moves between the docked form and the
  // buttons.
  MemoExplica->setFocusPolicy(Qt::NoFocus);

  BAnterior = new QPushButton(u("< &Anterior"), this);
  BAnterior->setObjectName(QStringLiteral("BAnterior"));
  BSiguiente = new QPushButton(u("&Siguiente >"), this);
  BSiguiente->setObjectName(QStringLiteral("BSiguiente"));
  BFinalizar = new QPushButton(u("&Finalizar"), this);
  BFinalizar->setObjectName(QStringLiteral("BFinalizar"));
  BCancelar = new QPushButton(u("&Cancelar"), this);
  BCancelar->setObjectName(QStringLiteral("BCancelar"));

  auto* pie = new QHBoxLayout;
  pie->addWidget(MemoExplica, 1);
  pie->addWidget(BAnterior);
  pie->addWidget(BSiguiente);
  pie->addWidget(BFinalizar);
  pie->addWidget(BCancelar);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(Anfitrion, 1);
  raiz->addLayout(pie);
  resize(1020, 700);

  ui::connectGuarded(BAnterior, &QPushButton::clicked, this, &TDocExpert::BAnteriorClick);
  ui::connectGuarded(BSiguiente, &QPushButton::clicked, this, &TDocExpert::BSiguienteClick);
  // The docked form goes first, so that its own closing (saving its settings) runs.
  ui::makeOkButton(this, BFinalizar, [this] { LiberarAcoplado(); });
  ui::makeCancelButton(this, BCancelar, [this] { LiberarAcoplado(); });

  BAnterior->setEnabled(false);
}

// Needed even when no button was used to close. Members are destroyed before QDialog deletes its
// children, so without this call the read-only hold would end while the docked form was still
// alive.
TDocExpert::~TDocExpert() { LiberarAcoplado(); }

void TDocExpert::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance on restoring a minimised window.
  // Going on would throw the user back to step 1 and free the form in use.
  if (event->spontaneous()) return;
  setWindowTitle(u("Página %1 del D.O.C.").arg(Pagina));
  Paso = 1;
  ui::guarded(this, [this] { MostrarPaso(); });
}

// No upper limit is tested here: MostrarPaso disables the button at the step marked ultimo, such
// as step 2 of page "2".
void TDocExpert::BSiguienteClick() {
  ++Paso;
  MostrarPaso();
}

void TDocExpert::BAnteriorClick() {
  if (Paso > 1) --Paso;
  MostrarPaso();
}

// May be called again with nothing docked, as happens when the destructor follows one of the
// closing buttons. The pointer is cleared before the delete, so nothing run by the form's closing
// can reach a half-destroyed form through Acoplado(). The hold goes after the form, so that
// whatever a read-only form does while closing is still covered by it.
void TDocExpert::LiberarAcoplado() {
  if (Acoplado_) {
    QDialog* form = Acoplado_;
    Acoplado_ = nullptr;
    delete form;
  }
  Retencion_.reset();
  NivelAcoplado_ = 0;
}

// The old form is freed before any of the early returns, so each of them leaves an empty step.
// NivelAcoplado() is then back at 0, and so means something only while Acoplado() is not null.
void TDocExpert::MostrarPaso() {
  MemoExplica->clear();
  BAnterior->setEnabled(Paso > 1);
  // Coming back from the last step finds the button disabled, so it is enabled before the new step
  // is looked up.
  BSiguiente->setEnabled(true);
  LiberarAcoplado();

  const PasoDoc* paso = nullptr;
  for (const PasoDoc& p : PasosDoc())
    if (p.paso == Paso && p.paginas.contains(Pagina)) {
      paso = &p;
      break;
    }
  // Pages without rows in the table, such as 13 or 28, show an empty host and no note.
  if (!paso) return;

  // Set before the rights are checked, so a step whose form is refused still tells what to check
  // and still ends the sequence if it is the last.
  MemoExplica->setPlainText(paso->nota);
  if (paso->ultimo) BSiguiente->setEnabled(false);

  // The user's level for the entry that opens the form in the menus.
  const std::optional<EntradaDoc> entrada = EntradaDeFormulario(paso->clase);
  const int nivel =
      entrada ? NivelDeEntrada(Principal, entrada->cabecera, entrada->entrada) : common::AccesoTotal;
  if (nivel == common::SinAcceso) return;
  if (nivel == common::AccesoLectura && entrada && entrada->rechaza) return;
  const auto fabrica = Principal.Formularios.fabrica(paso->clase);
  if (!fabrica) return;

  // Held from before the form is made: some forms fill in rows as they open.
  if (nivel == common::AccesoLectura) Retencion_ = std::make_unique<dbf::ReadOnlyHold>();
  QDialog* form = fabrica(Principal, Anfitrion);
  // Without a form the hold must go at once, or the shared tables would stay read-only while the
  // step is on view.
  if (!form) {
    Retencion_.reset();
    return;
  }
  // The form's constructor has already run, so the level can act on it only from here on.
  if (entrada && entrada->tag) form->setProperty("Tag", nivel);
  common::SoloLectura(nivel, form);
  NivelAcoplado_ = nivel;

  // Both captions are trimmed, so " Horario" in the table finds "Horario" or " Horario" on the
  // form. Nested tab widgets are searched too; with no match the form keeps its own tab.
  if (!paso->pestana.isEmpty())
    for (QTabWidget* pestanas : form->findChildren<QTabWidget*>())
      for (int i = 0; i < pestanas->count(); ++i)
        if (SinAmpersand(pestanas->tabText(i)) == paso->pestana.trimmed())
          pestanas->setCurrentIndex(i);
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
    if (paso->ocultos.contains(b->objectName()) || paso->ocultos.contains(SinAmpersand(b->text())))
      b->hide();
  // Shown only now, with tab, level and hidden buttons settled. A button hidden explicitly stays
  // hidden when its form is shown.
  AcoplarFormulario(form);
}

void TDocExpert::AcoplarFormulario(QDialog* form) {
  Acoplado_ = form;
  // Drops the dialog's window type, so that it is laid out inside the host and does not float as a
  // window of its own. Changing flags hides a widget, hence the show() at the end.
  form->setWindowFlags(Qt::Widget);
  form->setParent(Anfitrion);
  form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Lifts a minimum size the form may have set for itself as a window, which would force the
  // assistant to grow.
  form->setMinimumSize(0, 0);
  Anfitrion->layout()->addWidget(form);
  // The filter is a child of the form and is deleted with it.
  form->installEventFilter(new SinEscape(form));
  // A form that closes itself from inside (a button it keeps, a shortcut) stays in its step.
  connect(form, &QDialog::finished, form, [form] { form->show(); });
  form->show();
}

}  // namespace tav::orgdoc
