/*
 * Lets the user choose a group, its evaluations and the contents of the grades sheet, and prepares
 * the sheets for preview or printing. A change of level refills both evaluation lists through
 * EvaluacionesDe. On printing, GatherGradesSelection copies the controls into the data module and
 * opciones_, PrepararHojas plans the sheets from both and reports a plan that cannot be printed,
 * and Preparar returns the function that makes the pages.
 */
#include "TFormHojasNotas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "SeleccionGrupo.h"
#include "TDM.h"
#include "data/Rows.h"
#include "dbf/Errors.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

const QString kAtencion = QStringLiteral("Atención");

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto) {
  auto* c = new QCheckBox(texto, padre);
  c->setObjectName(QString::fromLatin1(nombre));
  return c;
}

// Removes trailing spaces only: " 1A  " becomes " 1A", and a text of spaces alone becomes empty.
// Leading spaces are kept, unlike with trimmed().
QString sinBlancos(QString s) {
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

}  // namespace

TFormHojasNotas::TFormHojasNotas(TDM& dm, const data::Databases& bases,
                                 const SharedSettings& ajustes, QWidget* owner)
    : DialogoHojas(owner), dm_(dm), bases_(bases), ajustes_(ajustes) {
  setWindowTitle(QStringLiteral("Hojas de notas para scanner"));
  EditTurno = new QLineEdit(this);
  EditTurno->setObjectName(QStringLiteral("EditTurno"));
  CBNiveles = ComboEditable(this, "CBNiveles", 5);
  CBCurso = ComboEditable(this, "CBCurso", 3);
  CBGrupo = ComboEditable(this, "CBGrupo", 2);
  CBEvAct = ComboEditable(this, "CBEvAct", 3);
  CBEvAnt = ComboEditable(this, "CBEvAnt", 3);
  EditNumAsigLin = new QLineEdit(this);
  EditNumAsigLin->setObjectName(QStringLiteral("EditNumAsigLin"));
  EditAnchoHoja = new QLineEdit(this);
  EditAnchoHoja->setObjectName(QStringLiteral("EditAnchoHoja"));
  CBNota1 = casilla(this, "CBNota1", QStringLiteral("Primera nota"));
  CBNota2 = casilla(this, "CBNota2", QStringLiteral("Segunda nota"));
  CBNota3 = casilla(this, "CBNota3", QStringLiteral("Tercera nota"));
  CBObs = casilla(this, "CBObs", QStringLiteral("Observaciones"));
  CBObsGen = casilla(this, "CBObsGen", QStringLiteral("Observaciones generales(2) y promoción"));
  CBComGen = casilla(this, "CBComGen", QStringLiteral("Comentarios generales"));
  QHBoxLayout* botones = CrearBotones(BImprimir, BVistaPrevia, BCancelar);

  // Needs the edit and the combos to exist already. The evaluation combos must exist too before
  // the callback below is set, because it fills them.
  Seleccion = new SeleccionGrupo(bases_, EditTurno, CBNiveles, CBCurso, CBGrupo, this);
  Seleccion->alCambiarNivel = [this](const QString& nivel) { EvaluacionesDe(nivel); };

  auto* campos = new QFormLayout();
  campos->addRow(QStringLiteral("Turno:"), EditTurno);
  campos->addRow(QStringLiteral("Nivel:"), CBNiveles);
  campos->addRow(QStringLiteral("Curso:"), CBCurso);
  campos->addRow(QStringLiteral("Grupo:"), CBGrupo);
  campos->addRow(QStringLiteral("Evaluación actual:"), CBEvAct);
  campos->addRow(QStringLiteral("Evaluación anterior:"), CBEvAnt);
  auto* asig = new QHBoxLayout();
  asig->addWidget(EditNumAsigLin);
  asig->addWidget(new QLabel(QStringLiteral("En blanco, se imprimen todas las que caben."), this));
  campos->addRow(QStringLiteral("Número de asignaturas por línea:"), asig);
  auto* ancho = new QHBoxLayout();
  ancho->addWidget(EditAnchoHoja);
  ancho->addWidget(new QLabel(
      QStringLiteral("Para scanner manual  -> 15 cm En blanco scanner de sobremesa"), this));
  campos->addRow(QStringLiteral("Anchura de la hoja (en cm):"), ancho);
  auto* imprimir = new QGroupBox(QStringLiteral("Imprimir"), this);
  auto* marcas = new QVBoxLayout(imprimir);
  // The order of this list is the order of the boxes on screen.
  for (QCheckBox* c : {CBNota1, CBNota2, CBNota3, CBObs, CBObsGen, CBComGen}) marcas->addWidget(c);
  auto* capa = new QVBoxLayout(this);
  capa->addLayout(campos);
  capa->addWidget(imprimir);
  capa->addLayout(botones);
}

// Reads the whole TEval table and keeps the keys of the rows whose level equals the one given, in
// table order. The table is open only during the call.
void TFormHojasNotas::EvaluacionesDe(const QString& nivel) {
  QStringList claves;
  try {
    dm_.TEval->open();
    for (bool hay = dm_.TEval->first(); hay; hay = dm_.TEval->next())
      if (data::text(*dm_.TEval, QStringLiteral("NIVEL")) == nivel)
        claves << data::text(*dm_.TEval, QStringLiteral("CLAVE"));
    dm_.TEval->close();
  } catch (const dbf::DbfError&) {
    // A table error is not reported: the combos are filled with the keys read so far, perhaps
    // none, and the user can still type one because they are editable. The table is closed on this
    // path as well.
    dm_.TEval->close();
  }
  for (QComboBox* c : {CBEvAct, CBEvAnt}) {
    c->clear();
    c->addItems(claves);
    // Adding items to an empty combo selects the first of them. Going back to -1 leaves both
    // evaluations blank, so that none is taken without the user choosing it.
    c->setCurrentIndex(-1);
  }
}

// Fills the data module's selection, grade columns and opciones_ before the two loads, so these
// see the present choice and not that of another dialog. It returns false as soon as a load fails.
bool TFormHojasNotas::GatherGradesSelection() {
  SheetSelection& s = dm_.Seleccion;
  Seleccion->CopiarA(s);
  // Trailing spaces go first and then at most three characters are kept, so "1EV  " gives "1EV"
  // and "FINAL" gives "FIN".
  s.EvaluacionActual = sinBlancos(CBEvAct->currentText()).left(3);
  s.EvaluacionAnterior = sinBlancos(CBEvAnt->currentText()).left(3);
  // Starts from default options, so nothing from an earlier preview or printing in the same dialog
  // is left over.
  opciones_ = OpcionesHojaNotas{};
  opciones_.N1 = CBNota1->isChecked(), opciones_.N2 = CBNota2->isChecked();
  opciones_.N3 = CBNota3->isChecked(), opciones_.Observacion = CBObs->isChecked();
  opciones_.ObsGenerales = CBObsGen->isChecked(), opciones_.ComGenerales = CBComGen->isChecked();
  bool numero = false;
  opciones_.Pedidas = EditNumAsigLin->text().trimmed().toInt(&numero);
  // A blank or non-numeric text asks for 0 subjects per line, which stands for no number
  // requested. A number is passed on as typed, with no range check here.
  if (!numero) opciones_.Pedidas = 0;
  // The width goes on as raw text; it is neither trimmed nor converted in this dialog.
  opciones_.AnchoHoja = EditAnchoHoja->text();
  // The same three boxes also go to the data module, so the columns there agree with N1, N2 and N3
  // in the options.
  dm_.ColumnasNota = {opciones_.N1, opciones_.N2, opciones_.N3};
  if (!dm_.LoadCourseSubjects()) return false;
  return dm_.LoadGroupPupils(true, TDM::Bajas::Excluidas);
}

// Each refusal returns null after its own message, except for a null from PrepararHojasNotas,
// which adds none here. The tests go from width to number of sheets to an empty plan, so the first
// reason that applies is the one shown.
std::shared_ptr<DatosHojasNotas> TFormHojasNotas::PrepararHojas() {
  if (!GatherGradesSelection()) return nullptr;
  const auto d = PrepararHojasNotas(dm_, opciones_, PaginaDeHojas(ajustes_),
                                    MedidasMarco::desde(ajustes_.AnchoMarco, ajustes_.AltoMarco));
  if (!d) return nullptr;  // a level without keys prints nothing
  // Cabe is false when the chosen grades are too wide for one line of the sheet. Fewer boxes
  // ticked or a wider sheet changes the outcome, so the dialog is left open to adjust them.
  if (!d->Plan.Cabe) {
    ui::messageBox(this, QStringLiteral("Las notas no caben en la línea"), kAtencion,
                   ui::Icon::Error, ui::Button::Ok);
    return nullptr;
  }
  if (d->Plan.Demasiadas) {
    ui::messageBox(this,
                   QStringLiteral("La selección necesita más de %1 hojas. Imprima las hojas por "
                                  "grupos.")
                       .arg(kMaxHojasNotas),
                   kAtencion, ui::Icon::Error, ui::Button::Ok);
    return nullptr;
  }
  if (d->Plan.Hojas.empty()) {
    ui::messageBox(this, QStringLiteral("No hay hojas que imprimir con lo elegido."), kAtencion,
                   ui::Icon::Information, ui::Button::Ok);
    return nullptr;
  }
  return d;
}

// The controls are read and the pupils loaded during this call, not when the pages are made. The
// lambda holds its own share of the prepared data, so later changes in the dialog's controls do
// not affect a document already prepared.
std::function<report::Document()> TFormHojasNotas::Preparar() {
  const auto d = PrepararHojas();
  if (!d) return {};
  return [d] { return PaginasHojasNotas(d); };
}

}  // namespace tav::reader
