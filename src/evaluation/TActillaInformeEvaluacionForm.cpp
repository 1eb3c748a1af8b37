/*
 * Lets the user pick a turn, level, course, group and evaluation, and prints the minutes or
 * reports for that choice. The boxes fill in a chain: the level loads the courses, and the course
 * loads the evaluations and groups. Picking an evaluation resolves it into Evaluacion, and the
 * groups loaded are kept in Grupos. The print button needs both: it copies the choice into a
 * SeleccionActa, then checks access, generates the data and sends the document for each group in
 * turn.
 */
#include "evaluation/TActillaInformeEvaluacionForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "RejillaNotas.h"
#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using ui::connectGuarded;

namespace {

constexpr int kAyuda = 30108;

}  // namespace

TActillaInformeEvaluacionForm::TActillaInformeEvaluacionForm(common::ContextoPrincipal& principal,
                                                             QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ActillaInformeEvaluacionForm"));
  setWindowTitle(QStringLiteral("Actillas e Informes para la Evaluación "));

  TurnoEdit = TurnoSeleccion(this);
  ComboBoxNiveles = ComboSeleccion(this, QStringLiteral("ComboBoxNiveles"));
  CursoBoxEdit = ComboSeleccion(this, QStringLiteral("CursoBoxEdit"));
  GrupoBoxEdit = ComboSeleccion(this, QStringLiteral("GrupoBoxEdit"));
  ComboBoxEvaluaciones = ComboSeleccion(this, QStringLiteral("ComboBoxEvaluaciones"));
  auto* seleccion = new QGridLayout;
  // The position in this array is the grid column. The captions are read as UTF-8 because of the
  // accent in "Evaluación".
  const std::pair<const char*, QWidget*> campos[] = {{"Turno", TurnoEdit},
                                                     {"Nivel", ComboBoxNiveles},
                                                     {"Curso", CursoBoxEdit},
                                                     {"Grupo", GrupoBoxEdit},
                                                     {"Evaluación", ComboBoxEvaluaciones}};
  for (int i = 0; i < 5; ++i) {
    seleccion->addWidget(new QLabel(QString::fromUtf8(campos[i].first), this), 0, i);
    seleccion->addWidget(campos[i].second, 1, i);
  }

  auto* caja = new QGroupBox(QStringLiteral("Elaborar"), this);
  caja->setObjectName(QStringLiteral("QueHacer"));
  QueHacer = new QButtonGroup(this);
  auto* columna = new QVBoxLayout(caja);
  int item = 0;
  for (const QString& t : {QStringLiteral("Actillas"), QStringLiteral("Informes")}) {
    auto* b = new QRadioButton(t, caja);
    // The ids follow the order of the texts, 0 for "Actillas" and 1 for "Informes";
    // BotonBuscarClick picks the template by id, so the order matters.
    QueHacer->addButton(b, item++);
    columna->addWidget(b);
  }
  // One option is checked from the start, so the group has a valid choice without a click.
  QueHacer->button(0)->setChecked(true);

  BotonBuscar = new QPushButton(QStringLiteral("Imprimir"), this);
  BotonBuscar->setObjectName(QStringLiteral("BotonBuscar"));
  BotonBuscar->setDefault(true);
  BitBtn1 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn3 = new QPushButton(QStringLiteral("&Ayuda"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  // With auto-default on, either of these would take Enter from the print button when it has the
  // focus.
  for (QPushButton* b : {BitBtn1, BitBtn3}) b->setAutoDefault(false);

  auto* notas = new QVBoxLayout;
  for (const QString& t :
       {QStringLiteral("Deje el Grupo en blanco si desea imprimir todos los del Curso"),
        QStringLiteral("Seleccione un Grupo concreto si desea editar el modelo de Actilla ")}) {
    auto* l = new QLabel(t, this);
    l->setWordWrap(true);
    notas->addWidget(l);
  }
  auto* centro = new QHBoxLayout;
  centro->addWidget(caja);
  centro->addLayout(notas, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonBuscar);
  botones->addWidget(BitBtn1);
  botones->addWidget(BitBtn3);
  auto* capas = new QVBoxLayout(this);
  capas->addLayout(seleccion);
  capas->addLayout(centro);
  capas->addLayout(botones);

  // activated is emitted when the user picks an entry, not when code changes the index, so the
  // handlers can refill the boxes without setting each other off.
  connectGuarded(ComboBoxNiveles, &QComboBox::activated, this,
                 &TActillaInformeEvaluacionForm::ComboBoxNivelesChange);
  connectGuarded(CursoBoxEdit, &QComboBox::activated, this,
                 &TActillaInformeEvaluacionForm::CursoBoxEditChange);
  connectGuarded(ComboBoxEvaluaciones, &QComboBox::activated, this,
                 &TActillaInformeEvaluacionForm::ComboBoxEvaluacionesChange);
  connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                 &TActillaInformeEvaluacionForm::BotonBuscarClick);
  connectGuarded(BitBtn3, &QPushButton::clicked, this,
                 [this] { common::MostrarAyuda(this, Principal, kAyuda); });
  ui::makeCancelButton(this, BitBtn1);

  // Done last, when the widgets and connections exist.
  ui::guarded(this, [this] {
    ComboBoxNiveles->addItems(NivelesDe(Principal.Bases));
    // Adding entries to an empty combo box selects the first one; -1 undoes that, so the level has
    // to be picked by the user. The handlers below do the same for their boxes.
    ComboBoxNiveles->setCurrentIndex(-1);
  });
}

// Courses belong to a level, so the old ones are dropped before those of the new level are read.
// No course is left selected, and the groups and evaluations wait until one is picked.
void TActillaInformeEvaluacionForm::ComboBoxNivelesChange() {
  CursoBoxEdit->clear();
  CursoBoxEdit->addItems(CursosDe(Principal.Bases, ComboBoxNiveles->currentText()));
  CursoBoxEdit->setCurrentIndex(-1);
}

void TActillaInformeEvaluacionForm::CursoBoxEditChange() {
  GrupoBoxEdit->clear();
  const QString nivel = ComboBoxNiveles->currentText(), curso = CursoBoxEdit->currentText();
  // Both parts are needed to look up evaluations and groups.
  if (nivel.isEmpty() || curso.isEmpty()) return;
  ComboBoxEvaluaciones->clear();
  ComboBoxEvaluaciones->addItems(EvaluacionesActa(Principal.Bases, nivel, curso));
  ComboBoxEvaluaciones->setCurrentIndex(-1);
  // The turn is read at this moment, so it must be typed before the course is picked to count in
  // the group list. The list is also kept in Grupos, which BotonBuscarClick goes through when the
  // group is left blank.
  Grupos = GruposActa(Principal.Bases, TurnoEdit->text(), nivel, curso);
  GrupoBoxEdit->addItems(Grupos);
  GrupoBoxEdit->setCurrentIndex(-1);
}

void TActillaInformeEvaluacionForm::ComboBoxEvaluacionesChange() {
  const EvaluacionActa e = EligeEvaluacionActa(
      Principal.Bases, ComboBoxNiveles->currentText(), CursoBoxEdit->currentText(),
      ComboBoxEvaluaciones->currentText(), Principal.Ano);
  if (!e.nivelDefinido) {
    ui::showMessage(this, QStringLiteral("ERROR: La Evaluación no está definida para el Nivel"));
    return;
  }
  // The whole result is kept, so printing uses the key found here without resolving the
  // description again.
  Evaluacion = e;
}

void TActillaInformeEvaluacionForm::BotonBuscarClick() {
  SeleccionActa s;
  s.turno = AllTrim(TurnoEdit->text());
  s.nivel = ComboBoxNiveles->currentText();
  s.curso = CursoBoxEdit->currentText();
  s.grupo = GrupoBoxEdit->currentText();
  s.descripcion = ComboBoxEvaluaciones->currentText();
  s.eval = Evaluacion;
  // The turn and the group may stay empty. A description in the box is not enough: the evaluation
  // must also have given a key that is not blank.
  if (s.nivel.isEmpty() || s.curso.isEmpty() || s.descripcion.isEmpty() ||
      s.eval.claveEval.trimmed().isEmpty()) {
    ui::showMessage(this, QStringLiteral("Datos incompletos\nAl menos de introducir Nivel, Curso y "
                                         "Evaluación"));
    return;
  }
  // Message boxes shown during the run let events through, so the button is disabled to keep a
  // second click from starting another run.
  BotonBuscar->setEnabled(false);
  struct Reactiva {
    QPushButton* boton;
    // The destructor enables the button again on every way out, whether the loop ends, breaks or
    // throws.
    ~Reactiva() { boton->setEnabled(true); }
  } reactiva{BotonBuscar};
  const ui::HourglassCursor reloj;
  const QString plantilla = QueHacer->checkedId() == 1 ? QStringLiteral("Informe.TSE")
                                                       : QStringLiteral("Actilla.TSE");
  // A blank group stands for all those loaded for the course; a chosen one makes a list of one, so
  // the same loop serves both.
  const QStringList grupos = s.grupo.isEmpty() ? Grupos : QStringList{s.grupo};
  for (const QString& grupo : grupos) {
    // Access is checked before anything is generated for the group. A refusal ends the whole run:
    // with groups A, B and C and B refused, A has been handled and C is not tried.
    if (!common::GrupoPermitido(Principal, s.turno, AllTrim(s.nivel), AllTrim(s.curso),
                                AllTrim(grupo))) {
      ui::showMessage(this,
                      QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo"));
      break;
    }
    // GeneraActa takes the group from s, so it has to be set anew in each pass.
    s.grupo = grupo;
    const ResultadoActa r = GeneraActa(Principal, s);
    for (const QString& m : r.mensajes) ui::showMessage(this, m);
    // The messages are shown either way; a group that was not done is skipped and the run goes on
    // with the next.
    if (!r.hecho()) continue;
    // The number of groups decides, not whether the box was blank: a course with a single group
    // also goes to the listings window. With two or more, each document is generated and printed
    // before the next pass calls GeneraActa again.
    if (grupos.size() < 2)
      Principal.Servicios().LanzarInforme(plantilla);
    else
      Principal.Servicios().ImprimirDocumento(
          common::GeneraInforme(Principal, Principal.PathPrograma + plantilla), this);
  }
}

}  // namespace tav::evaluation
