/*
 * Builds the dialog in code and turns its fields into one run of the work tables and one report.
 * The boxes work as a chain: a new level refills the courses, and a new course refills the groups.
 * The accept handler takes either a complete group or a pupil number, checks that the user may see
 * it, has the tables filled, and looks at the returned counts to choose between a message and the
 * report. The report gets no arguments except its template name, so the tables must be filled
 * before it is launched.
 */
#include "absences/TListFaltDlg.h"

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

#include "absences/NucleoFaltas.h"
#include "absences/TablasFaltas.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "ui/DbDateEdit.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using ui::connectGuarded;

namespace {

// Indexed by the button ids of RadioGroup1, so the order here must follow the order in which the
// radio buttons are added.
const QStringList kPlantillas = {QStringLiteral("LISTFAL1.TLF"), QStringLiteral("LISTFAL2.TLF"),
                                 QStringLiteral("LISTFAL3.TLF")};

// The buddy ties the label to its field, so a mnemonic added to the text would move the focus
// there.
QLabel* etiqueta(const QString& texto, QWidget* companero, QWidget* padre) {
  auto* l = new QLabel(texto, padre);
  l->setBuddy(companero);
  return l;
}

}  // namespace

// The widgets are children of the dialog or of one of its boxes, so Qt deletes them with it and
// the members are plain pointers without ownership.
TListFaltDlg::TListFaltDlg(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TListFaltDlg"));
  setWindowTitle(QStringLiteral("Listados de faltas"));
  setModal(true);

  auto* cajaGrupo = new QGroupBox(QStringLiteral("Faltas de un Grupo"), this);
  TurnoEdit = new QLineEdit(cajaGrupo);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(1);
  TurnoEdit->setFixedWidth(40);
  NivelBoxEdit = new QComboBox(cajaGrupo);
  NivelBoxEdit->setObjectName(QStringLiteral("NivelBoxEdit"));
  // Being editable, this box also reports each change of typed text, so the courses are looked up
  // again while the user types.
  NivelBoxEdit->setEditable(true);
  CursoBoxEdit = new QComboBox(cajaGrupo);
  CursoBoxEdit->setObjectName(QStringLiteral("CursoBoxEdit"));
  GrupoBoxEdit = new QComboBox(cajaGrupo);
  GrupoBoxEdit->setObjectName(QStringLiteral("GrupoBoxEdit"));
  for (QComboBox* c : {NivelBoxEdit, CursoBoxEdit, GrupoBoxEdit}) c->setMinimumWidth(80);
  auto* rejillaGrupo = new QGridLayout(cajaGrupo);
  const std::pair<const char*, QWidget*> campos[] = {{"Turno", TurnoEdit},
                                                     {"Nivel", NivelBoxEdit},
                                                     {"Curso", CursoBoxEdit},
                                                     {"Grupo", GrupoBoxEdit}};
  // The bound is the length of campos: a fifth field needs both changed. Labels go in row 0 and
  // their fields below them in row 1.
  for (int i = 0; i < 4; ++i) {
    rejillaGrupo->addWidget(
        etiqueta(QString::fromLatin1(campos[i].first), campos[i].second, cajaGrupo), 0, i);
    rejillaGrupo->addWidget(campos[i].second, 1, i);
  }

  auto* cajaAlumno = new QGroupBox(QStringLiteral("Faltas de un alumno"), this);
  NExpEdit = new QLineEdit(cajaAlumno);
  NExpEdit->setObjectName(QStringLiteral("NExpEdit"));
  // Six characters, the width of EXPED in the work tables.
  NExpEdit->setMaxLength(6);
  NExpEdit->setFixedWidth(90);
  auto* filaAlumno = new QHBoxLayout(cajaAlumno);
  filaAlumno->addWidget(etiqueta(QStringLiteral("Nº de Expediente"), NExpEdit, cajaAlumno));
  filaAlumno->addWidget(NExpEdit);
  filaAlumno->addStretch();

  DesdeEditDate = new ui::DateLineEdit(this);
  DesdeEditDate->setObjectName(QStringLiteral("DesdeEditDate"));
  HastaEditDate = new ui::DateLineEdit(this);
  HastaEditDate->setObjectName(QStringLiteral("HastaEditDate"));
  auto* fechas = new QHBoxLayout;
  fechas->addWidget(etiqueta(QStringLiteral("Desde:"), DesdeEditDate, this));
  fechas->addWidget(DesdeEditDate);
  fechas->addSpacing(16);
  fechas->addWidget(etiqueta(QStringLiteral("Hasta:"), HastaEditDate, this));
  fechas->addWidget(HastaEditDate);
  fechas->addStretch();

  auto* cajaListado = new QGroupBox(QStringLiteral("Listado"), this);
  cajaListado->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1 = new QButtonGroup(this);
  auto* columnaListado = new QVBoxLayout(cajaListado);
  int item = 0;
  for (const QString& texto : {QStringLiteral("Detalle"), QStringLiteral("Totales"),
                               QStringLiteral("Totales por asignatura")}) {
    auto* b = new QRadioButton(texto, cajaListado);
    // The ids are given explicitly as 0, 1 and 2, because OKBtnClick uses the checked id as the
    // template index and to choose which count to test.
    RadioGroup1->addButton(b, item++);
    columnaListado->addWidget(b);
  }
  // One button is checked from the start, so checkedId() does not give -1 in the accept handler.
  RadioGroup1->button(0)->setChecked(true);

  OKBtn = new QPushButton(QStringLiteral("Listar"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Salir"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  // Without this the button would become the default one on taking the focus, and Enter would
  // leave the dialog instead of listing.
  CancelBtn->setAutoDefault(false);
  connectGuarded(OKBtn, &QPushButton::clicked, this, &TListFaltDlg::OKBtnClick);
  ui::makeCancelButton(this, CancelBtn);

  auto* nota = new QLabel(QStringLiteral("Indique los datos de identificación del Grupo, o el nº "
                                         "de Expediente del alumno buscado"),
                          this);
  nota->setWordWrap(true);

  auto* botones = new QVBoxLayout;
  botones->addWidget(OKBtn);
  botones->addWidget(CancelBtn);
  botones->addStretch();
  auto* derecha = new QVBoxLayout;
  derecha->addWidget(cajaListado);
  derecha->addLayout(botones);
  auto* izquierda = new QVBoxLayout;
  izquierda->addWidget(cajaGrupo);
  izquierda->addWidget(cajaAlumno);
  izquierda->addLayout(fechas);
  izquierda->addWidget(nota);
  auto* capas = new QHBoxLayout(this);
  capas->addLayout(izquierda, 1);
  capas->addLayout(derecha);

  // Connected before FormCreate runs, so the changes it makes to the level box already pass
  // through the handlers.
  connectGuarded(NivelBoxEdit, &QComboBox::currentTextChanged, this,
                 &TListFaltDlg::NivelBoxEditChange);
  connectGuarded(CursoBoxEdit, &QComboBox::currentTextChanged, this,
                 &TListFaltDlg::CursoBoxEditChange);
  // Comes last because it writes into the boxes and date fields created above.
  ui::guarded(this, [this] { FormCreate(); });
}

void TListFaltDlg::FormCreate() {
  NivelBoxEdit->addItems(ListaNiveles(Principal.Bases));
  // Adding items to an empty combo box selects the first one, so the selection is taken off again
  // and the user starts with no level.
  NivelBoxEdit->setCurrentIndex(-1);
  const QDate hoy = QDate::currentDate();
  // The range proposed is the current month so far: on the 17th it runs from the 1st to the 17th.
  DesdeEditDate->setDate(QDate(hoy.year(), hoy.month(), 1));
  HastaEditDate->setDate(hoy);
}

// Refilling the courses changes the text of that box, which in turn runs CursoBoxEditChange, so
// the groups need no call here.
void TListFaltDlg::NivelBoxEditChange() {
  PonerElementos(CursoBoxEdit, CursosDeNivel(Principal.Bases, NivelBoxEdit->currentText()));
}

void TListFaltDlg::CursoBoxEditChange() {
  // Groups are looked up for a level and a course together; when either is missing the old groups
  // are removed, so that none is left over from an earlier choice.
  if (NivelBoxEdit->currentText().isEmpty() || CursoBoxEdit->currentText().isEmpty()) {
    GrupoBoxEdit->clear();
    return;
  }
  PonerElementos(GrupoBoxEdit,
                 GruposDeCurso(Principal.Bases, TurnoEdit->text(), NivelBoxEdit->currentText(),
                               CursoBoxEdit->currentText()));
}

void TListFaltDlg::OKBtnClick() {
  // Trimmed first, so that a field holding just blanks counts as empty in the checks below.
  const QString turno = AllTrim(TurnoEdit->text());
  const QString nivel = AllTrim(NivelBoxEdit->currentText());
  const QString curso = AllTrim(CursoBoxEdit->currentText());
  const QString grupo = AllTrim(GrupoBoxEdit->currentText());
  const QString exped = AllTrim(NExpEdit->text());
  // The shift is not required for a group: level, course and group are enough. A pupil number
  // alone also passes.
  if (exped.isEmpty() && (nivel.isEmpty() || curso.isEmpty() || grupo.isEmpty())) {
    ui::showMessage(this, QStringLiteral("¡DATOS INCOMPLETOS!\n\rIntroduzca el nº de Expediente "
                                         "del alumno\n\ro los Datos de Identificación del Grupo"));
    return;
  }
  // One filled group field is enough to clash with a pupil number: shift "D" with a number is
  // refused, even though the shift alone would not select a group.
  if (!(turno + nivel + curso + grupo).isEmpty() && !exped.isEmpty()) {
    ui::showMessage(this, QStringLiteral("¡DATOS DUPLICADOS!\n\rIndique los Datos de "
                                         "Identificación del Grupo\n\ro el Número de Expediente "
                                         "del Alumno"));
    return;
  }
  // The listings name the pupils: only of a group the user may open.
  if (!SeleccionPermitida(Principal, turno, nivel, curso, grupo, exped)) {
    ui::showMessage(this, kGrupoNoPermitido);
    return;
  }
  const QDate desde = DesdeEditDate->date(), hasta = HastaEditDate->date();
  ResultadoTablasFaltas r;
  {
    // Lives in its own block, so that the wait cursor is gone before a message is shown below.
    const ui::HourglassCursor reloj;
    r = GenerarTablasFaltas(Principal, turno, nivel, curso, grupo, exped, desde, hasta);
  }
  // Nothing to list: said here rather than printed as an empty page.
  const int listado = RadioGroup1->checkedId();
  QString vacio;
  // No pupil found is tested before no lines, as the first also implies the second. Totals are
  // tested on their own count, which ignores the dates; the detail and the subject totals both
  // need a row within them. A pupil whose 3 absences all fall before the first day gives 1 totals
  // line and 0 detail lines: "Totales" is printed, the other two give the message.
  if (r.Alumnos == 0)
    vacio = exped.isEmpty()
                ? QStringLiteral("El grupo indicado no tiene alumnos.")
                : QStringLiteral("No hay ningún alumno con el nº de Expediente %1.").arg(exped);
  else if (listado == 1 ? r.LineasTotales == 0 : r.LineasDetalle == 0)
    vacio = listado == 1
                ? QStringLiteral("Ningún alumno de la selección tiene faltas registradas.")
                : QStringLiteral("Ningún alumno de la selección tiene faltas entre el %1 y el %2.")
                      .arg(core::formatDate(desde), core::formatDate(hasta));
  // The work tables have been replaced by this point, so after this message they hold the new
  // selection and not the previous one.
  if (!vacio.isEmpty()) {
    ui::showMessage(this, vacio);
    return;
  }
  // value() falls back to the detail template if the id were outside the list.
  Principal.Servicios().LanzarInforme(kPlantillas.value(listado, kPlantillas.first()));
}

}  // namespace tav::absences
