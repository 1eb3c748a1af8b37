/*
 * Asks for a level, its current and previous courses and a number of decimals, and has
 * CalcularYGuardarMedias work out and store the pupils' average grades for the previous course.
 * Edits in the combos pass through ComboBoxNivelesChange or ComboBoxCursosChange to Habilita,
 * which enables the calculation once the three texts are filled. BotonCalcularClick packs them
 * into a request and supplies two callbacks, one for progress and one to confirm before stored
 * averages are replaced. Two further buttons open the dialogs for editing averages and for
 * external grades.
 */
#include "evaluation/TNotaMediaForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "evaluation/MediasCursoAnterior.h"
#include "evaluation/RejillaNotas.h"
#include "evaluation/TEditarNotasMediasForm.h"
#include "evaluation/TNotasExternasForm.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::evaluation {

namespace {

// Makes an editable combo whose text is limited to the given number of characters. setEditable
// must come before lineEdit(), which is null on a combo that is not editable.
QComboBox* Combo(QWidget* padre, const char* nombre, int caracteres) {
  auto* c = new QComboBox(padre);
  c->setObjectName(QLatin1String(nombre));
  c->setEditable(true);
  c->setMinimumContentsLength(caracteres);
  c->lineEdit()->setMaxLength(caracteres);
  return c;
}

}  // namespace

TNotaMediaForm::TNotaMediaForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("NotaMediaForm"));
  setWindowTitle(QStringLiteral("Nota Media del Curso Anterior"));

  auto* l = new QVBoxLayout(this);
  // Adds a wrapped paragraph to the layout and returns its label, so the caller can choose whether
  // to keep it.
  auto explicacion = [&](const QString& texto, bool negrita = false) {
    auto* e = new QLabel(texto, this);
    e->setWordWrap(true);
    if (negrita) {
      QFont f = e->font();
      f.setBold(true);
      e->setFont(f);
    }
    l->addWidget(e);
    return e;
  };
  // The labels stored in explicaciones_ are hidden during a calculation to make room for the
  // progress bar; the two paragraphs added without storing them stay visible.
  explicaciones_ << explicacion(QStringLiteral(
      "       Para elaborar las Actas Finales de algunos cursos,  se precisa conocer la nota "
      "media del curso anterior. "));
  explicaciones_ << explicacion(QStringLiteral(
      "      Si desea que  TAV32 la calcule indique el Nivel y Curso del que desea  efectuar el "
      "cálculo. Igualmente, deberá indicar cuál es el curso anterior al actual. "));
  explicaciones_ << explicacion(QStringLiteral("ATENCIÓN: "), true);
  explicacion(
      QStringLiteral("      La Religión y la Asignatura Alternativa deben estar definidas "
                     "como asignaturas que 'no puntúan' en ambos cursos."));
  explicacion(QStringLiteral(
      "Las notas de los cursos anteriores de los alumnos procedentes de otros Centros se "
      "introducen desde la opción 'Notas cursos anteriores' del menú Alumnos."));

  auto* g = new QGridLayout;
  ComboBoxNiveles = Combo(this, "ComboBoxNiveles", 5);
  ComboBoxNiveles->addItems(NivelesDe(Principal.Bases));
  ComboBoxNiveles->setCurrentIndex(-1);
  ComboBoxCursosHoy = Combo(this, "ComboBoxCursosHoy", 3);
  ComboBoxCursosAyer = Combo(this, "ComboBoxCursosAyer", 3);
  NDecimales = new QSpinBox(this);
  NDecimales->setObjectName(QStringLiteral("NDecimales"));
  NDecimales->setRange(1, 3);
  NDecimales->setValue(1);
  int fila = 0;
  // The cast in the first entry fixes the element type as a text and a QWidget pointer, to which
  // the other entries then convert.
  for (auto [texto, w] : {std::pair{"Nivel", static_cast<QWidget*>(ComboBoxNiveles)},
                          {"Curso actual", ComboBoxCursosHoy},
                          {"Curso anterior", ComboBoxCursosAyer},
                          {"nº decimales", NDecimales}}) {
    g->addWidget(new QLabel(QString::fromUtf8(texto), this), fila, 0);
    g->addWidget(w, fila++, 1);
  }
  g->setColumnStretch(2, 1);
  l->addLayout(g);

  Label4 = new QLabel(
      QStringLiteral("Revisando alumnos y calculando medias....           espere, por favor"),
      this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Gauge1 = new QProgressBar(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  l->addWidget(Label4);
  l->addWidget(Gauge1);
  Label4->hide();
  Gauge1->hide();

  auto* botones = new QHBoxLayout;
  BotonCalcular = new QPushButton(QStringLiteral("Calcular"), this);
  BotonCalcular->setObjectName(QStringLiteral("BotonCalcular"));
  BotonEditarNotas = new QPushButton(QStringLiteral("&Editar Notas"), this);
  BotonEditarNotas->setObjectName(QStringLiteral("BotonEditarNotas"));
  NotasAnteriores = new QPushButton(QStringLiteral("Notas Anteriores"), this);
  NotasAnteriores->setObjectName(QStringLiteral("NotasAnteriores"));
  BotonAbandonar = new QPushButton(QStringLiteral("   Salir"), this);
  BotonAbandonar->setObjectName(QStringLiteral("BotonAbandonar"));
  for (QPushButton* b : {BotonCalcular, BotonEditarNotas, NotasAnteriores, BotonAbandonar})
    botones->addWidget(b);
  l->addLayout(botones);
  ui::setWritesData(BotonCalcular);

  // currentTextChanged also fires while the user types, which these editable combos need. The
  // level handler is wrapped in guarded because it reads the course list from the database; the
  // course handler just updates the button.
  connect(ComboBoxNiveles, &QComboBox::currentTextChanged, this,
          [this] { ui::guarded(this, [this] { ComboBoxNivelesChange(); }); });
  for (QComboBox* c : {ComboBoxCursosHoy, ComboBoxCursosAyer})
    connect(c, &QComboBox::currentTextChanged, this, [this] { ComboBoxCursosChange(); });
  ui::connectGuarded(BotonCalcular, &QPushButton::clicked, this,
                     &TNotaMediaForm::BotonCalcularClick);
  ui::connectGuarded(BotonEditarNotas, &QPushButton::clicked, this,
                     [this] { ui::execAndDelete(new TEditarNotasMediasForm(Principal, this)); });
  ui::connectGuarded(NotasAnteriores, &QPushButton::clicked, this,
                     [this] { ui::execAndDelete(new TNotasExternasForm(Principal, this)); });
  connect(BotonAbandonar, &QPushButton::clicked, this, &QDialog::reject);

  // There are no courses to offer until a level is given; ComboBoxNivelesChange enables both boxes
  // then.
  ComboBoxCursosHoy->setEnabled(false);
  ComboBoxCursosAyer->setEnabled(false);
  Habilita();
  resize(560, 420);
}

// Takes at most five characters and drops trailing blanks, so "ESO  " is used as "ESO" both for
// listing courses and in the request.
QString TNotaMediaForm::Nivel() const {
  return core::trimRight(ComboBoxNiveles->currentText().left(5));
}

// Without a level the two course boxes are disabled but keep their contents. With one, both are
// refilled with its courses.
void TNotaMediaForm::ComboBoxNivelesChange() {
  const bool conNivel = !ComboBoxNiveles->currentText().isEmpty();
  for (QComboBox* c : {ComboBoxCursosHoy, ComboBoxCursosAyer}) {
    c->setEnabled(conNivel);
    if (!conNivel) continue;
    // Clearing and refilling would emit currentTextChanged at each step; the blocker holds that
    // back and Habilita runs once at the end.
    const QSignalBlocker quieto(c);
    const QString antes = c->currentText();
    c->clear();
    c->addItems(CursosDe(Principal.Bases, Nivel()));
    // Puts back the text the user had, even if the new list lacks it. A typed "3" therefore
    // survives while the level is still being typed letter by letter.
    c->setEditText(antes);
  }
  Habilita();
}

void TNotaMediaForm::ComboBoxCursosChange() { Habilita(); }

// Tests that the three texts are not empty, not that they appear in the lists.
void TNotaMediaForm::Habilita() {
  BotonCalcular->setEnabled(!ComboBoxNiveles->currentText().isEmpty() &&
                            !ComboBoxCursosHoy->currentText().isEmpty() &&
                            !ComboBoxCursosAyer->currentText().isEmpty());
}

void TNotaMediaForm::BotonCalcularClick() {
  PeticionMedias q;
  q.Nivel = Nivel();
  q.CursoActual = core::trimRight(ComboBoxCursosHoy->currentText().left(3));
  q.CursoAnterior = core::trimRight(ComboBoxCursosAyer->currentText().left(3));
  q.Decimales = NDecimales->value();

  // Declared outside the block so that the result outlives it: the closing message appears once
  // the cursor and labels are back to normal.
  ResultadoMedias r;
  {
    for (QLabel* e : explicaciones_) e->hide();
    Label4->show();
    Gauge1->setValue(0);
    Gauge1->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor, the labels and the bar however the block is left,
    // including by an exception from the calculation.
    struct Fin {
      TNotaMediaForm* f;
      ~Fin() {
        QApplication::restoreOverrideCursor();
        f->Label4->hide();
        f->Gauge1->hide();
        for (QLabel* e : f->explicaciones_) e->show();
      }
    } fin{this};
    r = CalcularYGuardarMedias(
        Principal, q,
        [this](int hechos, int total) {
          // A total of 0 would give the bar a range of 0 to 0, which Qt draws as a busy indicator;
          // at least 1 keeps it a normal bar.
          Gauge1->setMaximum(std::max(total, 1));
          Gauge1->setValue(hechos);
        },
        [this](int cambian, int conValor) {
          // Override cursors form a stack: the arrow is put over the wait cursor while the
          // question is open, and removing it brings the wait cursor back.
          QApplication::setOverrideCursor(Qt::ArrowCursor);
          // With 12 averages changing and 5 pupils who already have one, %1 is 12 and %2 is 5. The
          // last argument makes No the default button, and the answer is returned to the
          // calculation.
          const bool si = ui::confirm(
              this,
              QStringLiteral("Cambiará la nota media de %1 alumno(s); %2 de ellos tiene(n) ya una "
                             "nota media guardada, que se sustituirá o se borrará.\n¿Desea "
                             "continuar?")
                  .arg(cambian)
                  .arg(conValor),
              {}, ui::Button::No);
          QApplication::restoreOverrideCursor();
          return si;
        });
  }
  // A cancelled calculation ends without a message, since the user has just made that choice.
  if (r.Cancelada) return;
  ui::information(
      this, r.Cambiadas == 0
                ? QStringLiteral("No ha cambiado ninguna nota media.")
                : QStringLiteral("Se ha cambiado la nota media de %1 alumno(s).").arg(r.Cambiadas));
}

}  // namespace tav::evaluation
