/*
 * Builds the report card selection dialog and moves a SeleccionInforme into its controls and back.
 * The constructor creates the controls, takes the group ones from EleccionGrupo and leaves it a
 * handler that refills the five evaluation boxes for a level. PonerSeleccion loads the controls
 * and TomarSeleccion reads them; OK only closes the dialog, so the caller's selection changes when
 * TomarSeleccion is called. The radio groups have nothing checked until PonerSeleccion runs.
 */
#include "TSelBoletDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "EleccionGrupo.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "ui/Forms.h"

namespace tav::designer {

namespace {

// Used both to ask whether the window exists and to open it, so the button's state and its action
// refer to the same form.
const QString kTextosimp = QStringLiteral("TTextosimp");

// A box that takes what is typed in capitals.
QLineEdit* EditMayusculas(QWidget* padre, const QString& nombre, int longitud) {
  auto* e = new QLineEdit(padre);
  e->setObjectName(nombre);
  e->setMaxLength(longitud);
  // textEdited is emitted for the user's editing but not for setText, so the setText below does
  // not call this handler again, and text loaded by PonerSeleccion keeps its case.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const QString m = t.toUpper();
    if (m == t) return;
    // setText sends the cursor to the end, so its place is kept first: an "x" typed after the
    // second letter of "GARCIA" leaves the cursor at 3, and it goes back to 3.
    const int pos = e->cursorPosition();
    e->setText(m);
    e->setCursorPosition(pos);
  });
  return e;
}

// The captions of the grade columns: "NOTA1".."NOTA5", or the school's text for each in TEXTOS.
QStringList TitulosNotas(const common::ContextoPrincipal& principal) {
  // Gives five captions in column order, since the constructor takes them by index. A missing or
  // blank text leaves the key itself as the caption.
  QStringList titulos;
  auto textos = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("TEXTOS"),
                                QStringLiteral("TEXTODEF"));
  for (int i = 1; i <= 5; ++i) {
    const QString clave = QStringLiteral("NOTA%1").arg(i);
    QString titulo = clave;
    for (data::TableDataset& r : data::walk(*textos, QStringLiteral("TEXTODEF"), clave)) {
      const QString t = data::text(r, QStringLiteral("TEXTO")).trimmed();
      if (!t.isEmpty()) titulo = t;
      // Only the first row found for the key counts, even when its text is blank; then "NOTA3",
      // for example, stays as it is.
      break;
    }
    titulos << titulo;
  }
  return titulos;
}

}  // namespace

QStringList TSelBoletDlg::EvaluacionesNivel(const common::ContextoPrincipal& principal,
                                            const QString& nivel) {
  QStringList out;
  // A blank level gives an empty list without opening the table.
  if (nivel.trimmed().isEmpty()) return out;
  auto evaluaci = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("EVALUACI"),
                                  QStringLiteral("NIVEL"));
  for (data::TableDataset& r : data::walk(*evaluaci, QStringLiteral("NIVEL"), nivel)) {
    const QString c = data::text(r, QStringLiteral("CLAVE"));
    // A code repeated within the level is listed once, and rows with no code are skipped.
    if (!c.isEmpty() && !out.contains(c)) out << c;
  }
  // The order is that of text, not of numbers: "10" comes before "2".
  out.sort();
  return out;
}

TSelBoletDlg::TSelBoletDlg(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), principal_(principal) {
  setObjectName(QStringLiteral("SelBoletDlg"));
  setWindowTitle(QStringLiteral("Imprimir boletines de notas"));
  // Opened from the designer, which stays hidden while it previews or prints a model chosen in
  // the list: over the list, not about the hidden window's corner.
  ui::centreOnOpener(this);

  auto* alumnos = new QFormLayout;
  eleccion_ = new EleccionGrupo(principal_, this, alumnos);
  // These four point to the controls eleccion_ holds, so a change made through either name is seen
  // by both.
  TurnoEdit = eleccion_->Turno;
  NivelCombo = eleccion_->Nivel;
  CursoEdit = eleccion_->Curso;
  GrupoEdit = eleccion_->Grupo;
  Apellido1Edit = EditMayusculas(this, QStringLiteral("Apellido1Edit"), 25);
  Apellido2Edit = EditMayusculas(this, QStringLiteral("Apellido2Edit"), 25);
  NombreEdit = EditMayusculas(this, QStringLiteral("NombreEdit"), 20);
  NExpEdit = new QLineEdit(this);
  NExpEdit->setObjectName(QStringLiteral("NExpEdit"));
  NExpEdit->setMaxLength(10);
  alumnos->addRow(QStringLiteral("1º Apellido"), Apellido1Edit);
  alumnos->addRow(QStringLiteral("2º Apellido"), Apellido2Edit);
  alumnos->addRow(QStringLiteral("Nombre"), NombreEdit);
  alumnos->addRow(QStringLiteral("nº Expediente"), NExpEdit);

  auto* evaluaciones = new QGroupBox(QStringLiteral("Evaluaciones"), this);
  auto* rejilla = new QGridLayout(evaluaciones);
  // Read once for the check boxes and the chart's radio buttons alike, so a column has the same
  // caption in both.
  const QStringList titulos = TitulosNotas(principal_);
  for (int i = 0; i < 5; ++i) {
    auto* e = new QComboBox(evaluaciones);
    e->setObjectName(QStringLiteral("Eval%1Edit").arg(i + 1));
    // Being editable, the box accepts a code that is not in its list, whether typed or set by
    // PonerSeleccion.
    e->setEditable(true);
    e->lineEdit()->setMaxLength(3);
    e->setMinimumContentsLength(4);
    // Disabled until the level handler at the end of the constructor receives a level that is not
    // empty.
    e->setEnabled(false);
    EvalEdit[size_t(i)] = e;
    rejilla->addWidget(new QLabel(QStringLiteral("%1:").arg(i + 1), evaluaciones), i, 0);
    rejilla->addWidget(e, i, 1);
    auto* n = new QCheckBox(titulos.value(i), evaluaciones);
    // The first name ends in "ch" and the others in "Ch" (Nota1ch, Nota2Ch); looking up a child by
    // object name is case-sensitive.
    n->setObjectName(i == 0 ? QStringLiteral("Nota1ch") : QStringLiteral("Nota%1Ch").arg(i + 1));
    NotaCh[size_t(i)] = n;
    rejilla->addWidget(n, i, 2);
  }
  RecupCh = new QCheckBox(QStringLiteral("Recuperación"), evaluaciones);
  RecupCh->setObjectName(QStringLiteral("RecupCh"));
  Pendch = new QCheckBox(QStringLiteral("Pendientes"), evaluaciones);
  Pendch->setObjectName(QStringLiteral("Pendch"));
  // Rows 0 to 4 hold the five evaluations, so these two go below them in the check boxes' column.
  rejilla->addWidget(RecupCh, 5, 2);
  rejilla->addWidget(Pendch, 6, 2);

  auto* graficos = new QGroupBox(QStringLiteral("Gráficos de:"), this);
  graficos->setObjectName(QStringLiteral("GraficosRB"));
  auto* columnaGraficos = new QVBoxLayout(graficos);
  GraficosRB = new QButtonGroup(this);
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(titulos.value(i), graficos);
    // The id is the column less one, 0 to 4, which PonerSeleccion and TomarSeleccion convert.
    // Without an explicit id QButtonGroup would assign negative ones.
    GraficosRB->addButton(b, i);
    columnaGraficos->addWidget(b);
  }

  auto* imprimir = new QGroupBox(QStringLiteral("Imprimir"), this);
  imprimir->setObjectName(QStringLiteral("ImprimirRG"));
  auto* columnaImprimir = new QVBoxLayout(imprimir);
  ImprimirRG = new QButtonGroup(this);
  const QStringList opciones = {
      QStringLiteral("Todos los alumnos"),
      QStringLiteral("Solo alumnos con todo aprobado en la evaluación (o sin notas)."),
      QStringLiteral("Solo alumnos con algo suspenso en la evaluación.")};
  for (int i = 0; i < opciones.size(); ++i) {
    auto* b = new QRadioButton(opciones[i], imprimir);
    // Here the id is the value of SeleccionInforme::Imprimir itself: 0 all, 1 passed, 2 failed.
    // Reordering the captions would change what a stored value means.
    ImprimirRG->addButton(b, i);
    columnaImprimir->addWidget(b);
  }

  BTextos = new QPushButton(QStringLiteral("Textos"), this);
  BTextos->setObjectName(QStringLiteral("BTextos"));
  // The editor of the printed texts is another window of the program; without it the button has
  // nothing to open.
  BTextos->setEnabled(principal_.Formularios.hayFormulario(kTextosimp));
  connect(BTextos, &QPushButton::clicked, this, [this] { BTextosClick(); });

  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // A button with ActionRole emits neither accepted nor rejected, so "Textos" leaves the dialog
  // open.
  botones->addButton(BTextos, QDialogButtonBox::ActionRole);
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* derecha = new QVBoxLayout;
  derecha->addWidget(graficos);
  derecha->addWidget(imprimir);
  auto* arriba = new QHBoxLayout;
  arriba->addLayout(alumnos);
  arriba->addWidget(evaluaciones);
  arriba->addLayout(derecha);
  auto* caja = new QVBoxLayout(this);
  caja->addLayout(arriba);
  caja->addWidget(botones);

  // Set once EvalEdit is full, because the handler goes through all five boxes. The codes are read
  // once and shared by the five; an empty level disables the boxes and leaves their lists alone.
  eleccion_->AlCambiarNivel = [this](const QString& nivel) {
    const QStringList claves = EvaluacionesNivel(principal_, nivel);
    for (QComboBox* e : EvalEdit) {
      e->setEnabled(!nivel.isEmpty());
      if (!nivel.isEmpty()) PonerLista(e, claves);
    }
  };
}

// The level goes in before the evaluation codes: changing it can refill those boxes through
// AlCambiarNivel, and the codes of the selection have to be written last to remain.
void TSelBoletDlg::PonerSeleccion(const SeleccionInforme& s) {
  TurnoEdit->setText(s.Turno);
  NivelCombo->setCurrentText(s.Nivel);
  CursoEdit->setCurrentText(s.Curso);
  GrupoEdit->setCurrentText(s.Grupo);
  Apellido1Edit->setText(s.Apellido1);
  Apellido2Edit->setText(s.Apellido2);
  NombreEdit->setText(s.Nombre);
  NExpEdit->setText(s.Expediente);
  for (size_t i = 0; i < 5; ++i) {
    EvalEdit[i]->setCurrentText(s.Evaluaciones[i]);
    NotaCh[i]->setChecked(s.Notas[i]);
  }
  RecupCh->setChecked(s.Recuperacion);
  Pendch->setChecked(s.Pendientes);
  // Column 3 checks id 2, while 0 or 9 becomes column 1 and checks id 0. The limit is needed
  // because button() returns null for an unknown id and the result is used unchecked.
  const int columna = s.ColumnaGrafico >= 1 && s.ColumnaGrafico <= 5 ? s.ColumnaGrafico : 1;
  GraficosRB->button(columna - 1)->setChecked(true);
  // A value with no button leaves the group as it was.
  if (QAbstractButton* b = ImprimirRG->button(s.Imprimir)) b->setChecked(true);
}

void TSelBoletDlg::TomarSeleccion(SeleccionInforme& s) const {
  s.Turno = TextoCortado(TurnoEdit->text(), 10);
  s.Nivel = TextoCortado(NivelCombo->currentText(), 10);
  s.Curso = TextoCortado(CursoEdit->currentText(), 10);
  s.Grupo = TextoCortado(GrupoEdit->currentText(), 10);
  // The boxes themselves hold at most 25, 25 and 20 characters, so the cut at 100 does not shorten
  // these three.
  s.Apellido1 = TextoCortado(Apellido1Edit->text(), 100);
  s.Apellido2 = TextoCortado(Apellido2Edit->text(), 100);
  s.Nombre = TextoCortado(NombreEdit->text(), 100);
  s.Expediente = TextoCortado(NExpEdit->text(), 10);
  for (size_t i = 0; i < 5; ++i) {
    s.Evaluaciones[i] = TextoCortado(EvalEdit[i]->currentText(), 3);
    s.Notas[i] = NotaCh[i]->isChecked();
  }
  s.Recuperacion = RecupCh->isChecked();
  s.Pendientes = Pendch->isChecked();
  // checkedId is -1 when nothing is checked, which max turns into 0, giving column 1; the third
  // button gives 2 + 1 = 3.
  s.ColumnaGrafico = std::max(0, GraficosRB->checkedId()) + 1;
  // With no button checked this gives 0, all the pupils.
  s.Imprimir = std::max(0, ImprimirRG->checkedId());
}

void TSelBoletDlg::BTextosClick() { principal_.AbrirFormulario(kTextosimp, this); }

}  // namespace tav::designer
