/*
 * Gathers level, option and language codes from the configuration and the subject table into
 * editable boxes, and turns them into the parameters of a build of the table BAC_UNI. The
 * constructor fills the boxes and then calls FormCreate, which needs the first level box to list
 * the courses. The click handlers first pass through TomaComunidad, so the chosen region is in the
 * shared context before a build, a correction or a print goes on. Whether the table already exists
 * decides which buttons show at opening and whether a rebuild asks for confirmation.
 */
#include "exchange/TExportUniversidadForm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "data/Rows.h"
#include "exchange/CodigosSICEP.h"
#include "exchange/TUniversidad_VerDatosForm.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

namespace {

const QString kFaltaComunidad = QStringLiteral("Introduzca la Comunidad Autónoma");

// Turns both the starting text and what the user types into capitals. textEdited fires for typing
// but not for setText, so the setText in the handler does not call the handler again. The parent
// widget owns the returned box.
QLineEdit* EditMayusculas(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* e = new QLineEdit(texto.toUpper(), padre);
  e->setObjectName(nombre);
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    // setText moves the cursor to the end, so its place is kept and put back. Typing "b" between A
    // and C gives "AbC" with the cursor at 2; without this it would jump to 3 after each key.
    const int cursor = e->cursorPosition();
    e->setText(t.toUpper());
    e->setCursorPosition(cursor);
  });
  return e;
}

// The subject codes of ASIGNOM, code and name shown, the code kept as the item's data.
// A language's subject among the codes of ASIGNOM: preset to `codigo` when the school has that
// code, else to the first subject whose name is the language's (schools and the demonstration
// keep English as "ING", not "IN": the name says which it is).
QComboBox* ComboIdioma(QWidget* padre, const QString& nombre, const data::Databases& bases,
                       const QString& codigo, const QString& idioma) {
  auto* c = new QComboBox(padre);
  c->setObjectName(nombre);
  // The blank row at index 0 carries an empty code. It stands for a language without a subject,
  // and is where the choice falls when nothing matches.
  c->addItem(QString(), QString());
  const QString buscado = NombreComparable(idioma);
  int porNombre = -1;
  auto asignom =
      data::openTable(bases, data::kTavDatos, QStringLiteral("ASIGNOM"), QStringLiteral("COD"));
  for (bool hay = asignom->first(); hay && !asignom->eof(); hay = asignom->next()) {
    const QString cod = data::text(*asignom, QStringLiteral("COD"));
    const QString asignatura = data::text(*asignom, QStringLiteral("ASIGNATURA"));
    // count() is read before the row is added, so it is the index the row is about to get: the
    // first subject of the table gets 1, after the blank row. The test on porNombre keeps the
    // first match, and an empty search text is left out because any name starts with it.
    if (porNombre < 0 && !buscado.isEmpty() && NombreComparable(asignatura).startsWith(buscado))
      porNombre = c->count();
    c->addItem(cod + QStringLiteral(" - ") + asignatura, cod);
  }
  // An empty code is not looked up, since it would find the blank row and so win over a match by
  // name.
  const int i = codigo.isEmpty() ? -1 : c->findData(codigo);
  // The code wins, then the name, then the blank row. With no "IN" in the table and INGLÉS at row
  // 5, i is -1 and porNombre is 5, so row 5 is chosen; with no match at all, max(-1, 0) gives row
  // 0.
  c->setCurrentIndex(i >= 0 ? i : std::max(porNombre, 0));
  return c;
}

// Reads the code kept as item data, not the "code - name" text on show. The blank row gives an
// empty string.
QString Codigo(const QComboBox* c) { return c->currentData().toString(); }

}  // namespace

TExportUniversidadForm::TExportUniversidadForm(common::ContextoPrincipal& principal,
                                               QWidget* parent)
    : QDialog(parent), p_(principal) {
  setObjectName(QStringLiteral("ExportUniversidadForm"));
  setWindowTitle(QStringLiteral(
      "Elaboración de ficheros de datos de alumnos de 2º Bachillerato ->Selectividad"));

  // The configuration is only read here: what the user changes in the boxes serves this dialog's
  // builds and is not written back by this form.
  const common::DocIni ini(p_.PathDatos);
  using common::Estudio;
  using common::OpcionBach;
  using common::SubOpcionBach;
  EditBachCN = EditMayusculas(this, QStringLiteral("EditBachCN"), ini.estudios(Estudio::BachCN));
  EditBachCS = EditMayusculas(this, QStringLiteral("EditBachCS"), ini.estudios(Estudio::BachCS));
  EditBachAR = EditMayusculas(this, QStringLiteral("EditBachAR"), ini.estudios(Estudio::BachAR));
  EditBachTE = EditMayusculas(this, QStringLiteral("EditBachTE"), ini.estudios(Estudio::BachTE));
  EditOpcCN2 = EditMayusculas(this, QStringLiteral("EditOpcCN2"), ini.opcionBach(OpcionBach::CN2));
  EditOpcCS2 = EditMayusculas(this, QStringLiteral("EditOpcCS2"), ini.opcionBach(OpcionBach::CS2));
  EditOpcAr2 = EditMayusculas(this, QStringLiteral("EditOpcAr2"), ini.opcionBach(OpcionBach::AR2));
  EditOpcTe2 = EditMayusculas(this, QStringLiteral("EditOpcTe2"), ini.opcionBach(OpcionBach::TE2));
  EditOpcTecnica = EditMayusculas(this, QStringLiteral("EditOpcTecnica"),
                                  ini.subOpcionBach(SubOpcionBach::Tecnologica));
  EditOpcSalud =
      EditMayusculas(this, QStringLiteral("EditOpcSalud"), ini.subOpcionBach(SubOpcionBach::Salud));
  EditOpcSociales = EditMayusculas(this, QStringLiteral("EditOpcSociales"),
                                   ini.subOpcionBach(SubOpcionBach::Sociales));
  EditOpcHumanidades = EditMayusculas(this, QStringLiteral("EditOpcHumanidades"),
                                      ini.subOpcionBach(SubOpcionBach::Humanidades));
  EditOpcArtes =
      EditMayusculas(this, QStringLiteral("EditOpcArtes"), ini.subOpcionBach(SubOpcionBach::Artes));

  ComunidadComboBox = new QComboBox(this);
  ComunidadComboBox->setObjectName(QStringLiteral("ComunidadComboBox"));
  // Editable, so a region outside the two listed can be typed in.
  ComunidadComboBox->setEditable(true);
  ComunidadComboBox->addItems({kCantabria, kMurcia});
  // Adding items to an empty combo selects the first one. The selection is dropped before the
  // context's region is put in, so that with no region stored the box stays empty and
  // TomaComunidad asks for one.
  ComunidadComboBox->setCurrentIndex(-1);
  ComunidadComboBox->setEditText(p_.Comunidad);

  CursoBoxEdit = new QComboBox(this);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  ComboIN = ComboIdioma(this, QStringLiteral("ComboIN"), p_.Bases, QStringLiteral("IN"),
                        QStringLiteral("INGLÉS"));
  ComboFR = ComboIdioma(this, QStringLiteral("ComboFR"), p_.Bases, QStringLiteral("FR"),
                        QStringLiteral("FRANCÉS"));
  ComboAL = ComboIdioma(this, QStringLiteral("ComboAL"), p_.Bases, QStringLiteral("AL"),
                        QStringLiteral("ALEMÁN"));
  // Italian has neither a preset code nor a name to search for, so it starts on the blank row
  // until the user picks a subject.
  ComboIT = ComboIdioma(this, QStringLiteral("ComboIT"), p_.Bases, QString(), QString());

  BotonElaborar =
      ui::namedButton(this, QStringLiteral("Elaborar Datos"), QStringLiteral("BotonElaborar"));
  BotonEditarBAC =
      ui::namedButton(this, QStringLiteral("Editar Datos"), QStringLiteral("BotonEditarBAC"));
  BotonImprimirBAC =
      ui::namedButton(this, QStringLiteral("Imprimir BAC"), QStringLiteral("BotonImprimirBAC"));
  BitBtn2 = ui::namedButton(this, QStringLiteral("&Cerrar"), QStringLiteral("BitBtn2"));
  // Building the table is the first step of sending pupils' data out: not for read-only users.
  ui::setWritesData(BotonElaborar);

  auto* config = new QGroupBox(QStringLiteral("Datos de Configuración"), this);
  auto* forma = new QFormLayout(config);
  forma->addRow(QStringLiteral("Bach. CC. NN. y Salud"), EditBachCN);
  forma->addRow(QStringLiteral("Bach. Human. y CC.SS"), EditBachCS);
  forma->addRow(QStringLiteral("Bach. Artes"), EditBachAR);
  forma->addRow(QStringLiteral("Bach. Tecnológico"), EditBachTE);
  forma->addRow(QStringLiteral("Opciones CC. NN. y Salud"), EditOpcCN2);
  forma->addRow(QStringLiteral("Opciones Human. y CC.SS"), EditOpcCS2);
  forma->addRow(QStringLiteral("Opciones Artes"), EditOpcAr2);
  forma->addRow(QStringLiteral("Opciones Tecnológico"), EditOpcTe2);
  forma->addRow(QStringLiteral("Ciencias-Ingeniería"), EditOpcTecnica);
  forma->addRow(QStringLiteral("Ciencias de la Salud"), EditOpcSalud);
  forma->addRow(QStringLiteral("Ciencias Sociales"), EditOpcSociales);
  forma->addRow(QStringLiteral("Humanidades"), EditOpcHumanidades);
  forma->addRow(QStringLiteral("Artes"), EditOpcArtes);

  auto* seleccion = new QFormLayout;
  seleccion->addRow(QStringLiteral("Comunidad"), ComunidadComboBox);
  seleccion->addRow(QStringLiteral("Curso"), CursoBoxEdit);
  seleccion->addRow(QStringLiteral("Inglés"), ComboIN);
  seleccion->addRow(QStringLiteral("Francés"), ComboFR);
  seleccion->addRow(QStringLiteral("Alemán"), ComboAL);
  seleccion->addRow(QStringLiteral("Italiano"), ComboIT);

  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BotonElaborar, BotonEditarBAC, BotonImprimirBAC}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BitBtn2);
  auto* cuerpo = new QHBoxLayout;
  cuerpo->addWidget(config);
  cuerpo->addLayout(seleccion);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(cuerpo);
  todo->addLayout(botones);

  ui::connectGuarded(BotonElaborar, &QPushButton::clicked, this,
                     &TExportUniversidadForm::BotonElaborarClick);
  ui::connectGuarded(BotonEditarBAC, &QPushButton::clicked, this,
                     &TExportUniversidadForm::BotonEditarBACClick);
  ui::connectGuarded(BotonImprimirBAC, &QPushButton::clicked, this,
                     &TExportUniversidadForm::BotonImprimirBACClick);
  ui::makeCancelButton(this, BitBtn2);
  // Must come after the boxes and buttons exist: it reads EditBachCN and shows or hides two of the
  // buttons.
  FormCreate();
  // The focus is set when the event loop next runs, after construction is over. Tied to the
  // button, the call is dropped if the button is destroyed first.
  QTimer::singleShot(0, BotonElaborar, qOverload<>(&QWidget::setFocus));
}

// Runs once, from the constructor. A later change in EditBachCN does not reload the course list.
void TExportUniversidadForm::FormCreate() {
  // The courses of the first modality's level, sorted, the last one chosen.
  QStringList cursos;
  auto nivcur =
      data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("NIVCUR"), QStringLiteral("NIVEL"));
  for (data::TableDataset& n : data::walk(*nivcur, QStringLiteral("NIVEL"), EditBachCN->text()))
    cursos << data::text(n, QStringLiteral("CURSO"));
  std::sort(cursos.begin(), cursos.end());
  // A course found in several rows of the level is offered once. This comes before the list size
  // is used to pick the last entry.
  cursos.removeDuplicates();
  CursoBoxEdit->addItems(cursos);
  // Two courses give index 1, the last one. An empty list gives -1, which means no selection, and
  // Parametros then returns an empty course.
  CursoBoxEdit->setCurrentIndex(int(cursos.size()) - 1);
  const bool hayTabla = ExisteTablaBAC(p_.Bases);
  ui::showControls({BotonEditarBAC, BotonImprimirBAC}, hayTabla);
}

// Takes a fresh copy of the boxes on each call, so a build uses what is on screen at that moment.
// Nothing is validated here; the region is checked earlier by TomaComunidad.
ParametrosBacUni TExportUniversidadForm::Parametros() const {
  ParametrosBacUni p;
  p.Comunidad = ComunidadComboBox->currentText().trimmed();
  p.Curso = CursoBoxEdit->currentText();
  // The four modalities may share a level code, and a repeated one must enter the list once. Boxes
  // holding "BAC", "BAC", "" and "BAT" give the list BAC, BAT, in the order of the boxes.
  for (const QLineEdit* e : {EditBachCN, EditBachCS, EditBachAR, EditBachTE}) {
    const QString nivel = e->text().trimmed();
    if (!nivel.isEmpty() && !p.Niveles.contains(nivel, Qt::CaseInsensitive)) p.Niveles << nivel;
  }
  p.OpcCN2 = EditOpcCN2->text();
  p.OpcCS2 = EditOpcCS2->text();
  p.OpcAR2 = EditOpcAr2->text();
  p.OpcTE2 = EditOpcTe2->text();
  p.OpcTecnica = EditOpcTecnica->text();
  p.OpcSalud = EditOpcSalud->text();
  p.OpcSociales = EditOpcSociales->text();
  p.OpcHumanidades = EditOpcHumanidades->text();
  p.OpcArtes = EditOpcArtes->text();
  p.AsigIN = Codigo(ComboIN);
  p.AsigFR = Codigo(ComboFR);
  p.AsigAL = Codigo(ComboAL);
  p.AsigIT = Codigo(ComboIT);
  return p;
}

// Besides checking, it changes the shared context, and the new region stays there after the dialog
// closes. Text made of blanks counts as empty, and in that case the context keeps its former
// region.
bool TExportUniversidadForm::TomaComunidad() {
  const QString comunidad = ComunidadComboBox->currentText().trimmed();
  if (comunidad.isEmpty()) {
    ui::showMessage(this, kFaltaComunidad);
    return false;
  }
  p_.Comunidad = comunidad;
  return true;
}

// The read-only test comes first, so such a user changes neither the context nor the table. The
// region is already stored by the time the user is asked about replacing old data, and remains so
// if the answer is Cancel.
void TExportUniversidadForm::BotonElaborarClick() {
  if (ui::isReadOnlyForm(this) || !TomaComunidad()) return;
  // The question appears only when there is a table to lose. Cancel is the default button, and any
  // answer other than Ok leaves the old table untouched.
  if (ExisteTablaBAC(p_.Bases) &&
      ui::messageBox(this,
                     QStringLiteral("Existen datos elaborados anteriormente, si continúa se "
                                    "destruirán. ¿desea seguir?"),
                     QStringLiteral("Elaboración fichero alumnos BACHILLERATO -> Selectividad"),
                     ui::Icon::Warning, ui::Button::Ok | ui::Button::Cancel,
                     ui::Button::Cancel) != ui::Button::Ok)
    return;
  int alumnos = 0;
  {
    // The inner block ends the wait cursor before the result message opens, and also if the build
    // throws.
    ui::HourglassCursor reloj;
    alumnos = ElaborarBacUni(p_.Bases, Parametros());
  }
  ui::showControls({BotonEditarBAC}, true);
  // One build per opening of the dialog: the button stays off until the form is opened again.
  BotonElaborar->setEnabled(false);
  // The work table is the program's own: the user goes on through the button that shows it.
  ui::showMessage(this, QStringLiteral("Datos elaborados: %1 alumnos de 2º de Bachillerato. "
                                       "Revíselos y escriba el fichero con «%2».")
                            .arg(alumnos)
                            .arg(BotonEditarBAC->text().remove(u'&')));
}

// The region has to be in the context before the form is created, since that form takes it from
// there and not from this dialog's box.
void TExportUniversidadForm::BotonEditarBACClick() {
  if (!TomaComunidad()) return;
  ui::execAndDelete(new TUniversidad_VerDatosForm(p_, this));
}

void TExportUniversidadForm::BotonImprimirBACClick() {
  if (!TomaComunidad()) return;
  // The table is looked for again at the moment of printing, because the button's visibility was
  // settled earlier and the report needs the table to be there.
  if (!ExisteTablaBAC(p_.Bases)) {
    ui::showMessage(this, QStringLiteral("Falta fichero de base de datos o fichero de informe"));
    return;
  }
  p_.Servicios().LanzarInforme(QStringLiteral("BAC_UNI.qr2"));
}

}  // namespace tav::exchange
