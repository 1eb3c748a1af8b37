/*
 * Picks a level and a course, shows how many pupils they hold, and hands out or takes back
 * textbooks for that selection. Choosing a level refills the course box; choosing a course stores
 * the pair in nivel_ and curso_, which the count and both runs read. The two are set together and
 * cleared together, so a test of nivel_ stands for both. Asignar() and Anular() get a plan from
 * PlanLibros() and pass it to Ejecutar(), which carries it out behind the progress bar and returns
 * the number of books for the closing message.
 */
#include "services/TAsignarLibrosForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/AsignacionLibros.h"
#include "services/TListadoLibrosCursoForm.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::Condition;
using data::TableDataset;

namespace {

QLabel* Nota(const char* texto, QWidget* parent) {
  auto* l = new QLabel(QString::fromUtf8(texto), parent);
  l->setWordWrap(true);
  return l;
}

}  // namespace

TAsignarLibrosForm::TAsignarLibrosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("AsignarLibrosForm"));
  setWindowTitle(QStringLiteral("Asignar Libros "));

  NivelBoxEdit = new QComboBox(this);
  NivelBoxEdit->setObjectName(QStringLiteral("NivelBoxEdit"));
  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  // The levels are filled in before the signals are connected, so the filling itself does not run
  // ElegirNivel(). The course box stays disabled until a level with courses is chosen.
  PonerNiveles(Principal, NivelBoxEdit);
  CursoBoxEdit->setEnabled(false);
  ui::connectGuarded(NivelBoxEdit, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirNivel(t); });
  ui::connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                     [this](const QString& t) { ElegirCurso(t); });

  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->hide();
  BarraProceso = new QProgressBar(this);
  BarraProceso->setObjectName(QStringLiteral("BarraProceso"));
  BarraProceso->hide();

  auto boton = [this](const char* texto, const char* nombre) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QString::fromLatin1(nombre));
    // Push buttons in a QDialog are auto-default unless told otherwise. With that off, Enter
    // pressed in one of the boxes does not start a run.
    b->setAutoDefault(false);
    return b;
  };
  BotonGuardar = boton("A&signar", "BotonGuardar");
  BAnular = boton("A&nular asignación", "BAnular");
  BitBtn1 = boton("&Cerrar", "BitBtn1");
  BotonCerrar = boton("Volver al Menú Principal", "BotonCerrar");
  // Both runs write billing lines and stock: the read-only level takes both away.
  ui::setWritesData(BotonGuardar);
  ui::setWritesData(BAnular);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TAsignarLibrosForm::Asignar);
  // The form closes once the cancellation returns, whatever was answered.
  ui::connectGuarded(BAnular, &QPushButton::clicked, this, [this] {
    // An exception out of Anular() skips reject(), so after a failure the form is still open.
    Anular();
    reject();
  });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);

  auto* selectores = new QFormLayout;
  selectores->addRow(QStringLiteral("Nivel"), NivelBoxEdit);
  selectores->addRow(QStringLiteral("Curso"), CursoBoxEdit);
  selectores->addRow(QString(), Label2);
  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonGuardar, BAnular, BitBtn1, BotonCerrar}) botones->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Nota("Para cada alumnos del Nivel-Curso seleccionado el proceso asignará todos "
                         "los libros de texto definidos para las asignaturas en que esté "
                         "matriculado el alumno, excluyendo aquellos que ya tenga adjudicados ",
                         this));
  layout->addWidget(Nota("El sistema asume que no existe un número limitado de libros, por lo que "
                         "al terminar el proceso deberá revisar las existencias.",
                         this));
  layout->addWidget(Nota("En consecuencia, antes de asignar asegúrese de haber definido los libros "
                         "de cada Asignatura en cada Nivel-Curso, que éstos figuren como Conceptos "
                         "Facturables y que los alumnos estén correctamente matriculados.",
                         this));
  layout->addLayout(selectores);
  layout->addWidget(BarraProceso);
  layout->addStretch();
  layout->addLayout(botones);
  resize(560, 360);
}

void TAsignarLibrosForm::ElegirNivel(const QString& nivel) {
  const QString n = nivel.trimmed();
  if (n.isEmpty()) {
    CursoBoxEdit->setEnabled(false);
    return;
  }
  QStringList cursos = CursosDeNivel(Principal, n);
  // A level without courses is reported here, before the course box is touched.
  if (cursos.isEmpty()) {
    ui::information(this, QStringLiteral("No hay cursos definidos en el Nivel"));
    return;
  }
  cursos.sort();
  {
    // clear() and addItems() change the current text. Without the blocker each change would run
    // ElegirCurso(), with its query on ALUMNOS, for a course nobody chose.
    QSignalBlocker bloqueo(CursoBoxEdit);
    CursoBoxEdit->clear();
    CursoBoxEdit->addItems(cursos);
    // Adding items to an empty box selects the first one. Going back to -1 leaves no course
    // chosen, so picking that first course is a change of text and reaches ElegirCurso().
    CursoBoxEdit->setCurrentIndex(-1);
  }
  CursoBoxEdit->setEnabled(true);
}

void TAsignarLibrosForm::ElegirCurso(const QString& curso) {
  const QString n = NivelBoxEdit->currentText().trimmed(), c = curso.trimmed();
  // Half a selection is treated as none: if either text is blank, both members are emptied and the
  // runs find nothing to do.
  if (!n.isEmpty() && !c.isEmpty()) {
    nivel_ = n;
    curso_ = c;
  } else {
    nivel_.clear();
    curso_.clear();
  }
  Label2->setText(QString::number(Contar()) + QStringLiteral(" alumnos"));
  Label2->show();
}

int TAsignarLibrosForm::Contar() const {
  // The table is opened anew for each count and closed when the pointer goes out of scope. Without
  // a selection no filter is set and the count is that of the whole table.
  auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("EXPED"));
  if (!nivel_.isEmpty())
    alumnos->setFilter(Condition::all({Condition::equal(QStringLiteral("NIVEL"), nivel_),
                                       Condition::equal(QStringLiteral("CURSO"), curso_)}));
  return alumnos->recordCount();
}

int TAsignarLibrosForm::Ejecutar(const TrabajoLibros& trabajo) {
  // One unit of the bar is one element of Pasos: a plan of 40 steps gives the range 0 to 40, and
  // the callback moves the bar to the number of steps done.
  BarraProceso->setRange(0, int(trabajo.Pasos.size()));
  BarraProceso->setValue(0);
  BarraProceso->show();
  const int hechos = EjecutaLibros(Principal, trabajo, [this](int pasos) {
    BarraProceso->setValue(pasos);
    // The run holds the main thread, so the bar is repainted only if events are processed here.
    // Leaving out user input keeps clicks and keys waiting in the queue: no second run can start,
    // and the form cannot be closed, in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  BarraProceso->hide();
  return hechos;
}

void TAsignarLibrosForm::Asignar() {
  if (nivel_.isEmpty()) return;  // no course chosen: no pupil to give books to
  // The last argument tells the two plans apart: false to assign, true to take back. The temporary
  // plan lives until the whole statement ends, so Ejecutar() may hold it by reference.
  const int asignados = Ejecutar(PlanLibros(Principal, nivel_, curso_, false));
  ui::information(this, QString::fromUtf8("PROCESO DE ASIGNACIÓN TERMINADO SATISFACTORIAMENTE\n\r") +
                            QString::number(asignados) +
                            QStringLiteral(" libros asignados. Revise el Stock de Libros desde "
                                           "menú Gestión"));
}

void TAsignarLibrosForm::Anular() {
  if (ui::messageBox(this,
                     QString::fromUtf8("¿Está Seguro que desea Anular la Asignación de Libros "
                                       "realizada Anteriormente ?"),
                     QString::fromUtf8("Atención Proceso de Anulación de Libros ya Asignados"),
                     ui::Icon::Warning, ui::Button::Ok | ui::Button::Cancel,
                     ui::Button::Cancel) != ui::Button::Ok)
    return;
  // The selection is looked at after the question, so with no course chosen the user is asked and
  // then nothing is changed.
  if (nivel_.isEmpty()) return;
  TrabajoLibros trabajo = PlanLibros(Principal, nivel_, curso_, true);
  // Lines with months already paid are the pupil's payment history: never dropped unasked.
  if (const int pagadas = LineasConMesesPagados(Principal, trabajo); pagadas > 0)
    trabajo.ConservarPagadas = !ui::confirm(
        this,
        QString::fromUtf8("%1 de los libros que se anulan tienen meses ya cobrados.\n"
                          "¿Borrar también esas líneas de facturación?\n"
                          "(No: se conservan con lo cobrado y el libro sigue asignado)")
            .arg(pagadas),
        {}, ui::Button::No);
  // The answer about paid lines has to be in the plan by now, since Ejecutar() takes it as const.
  // Answering No, the preselected button, sets ConservarPagadas to true; with no paid lines the
  // question is skipped and the plan goes on as PlanLibros() made it.
  const int anulados = Ejecutar(trabajo);
  ui::information(this, QStringLiteral("PROCESO TERMINADO SATISFACTORIAMENTE\n\r") +
                            QString::number(anulados) +
                            QStringLiteral(" libros desasignados. Revise el Stock de Libros desde "
                                           "menú Gestión"));
}

}  // namespace tav::services
