/*
 * Trades pupils with a group generator through a file: export writes the pupils of one shift,
 * level, course and year, and import brings their groups and divisions back. The constructor
 * builds both sets of controls, and the checked radio button decides which set is visible and
 * which way BOKClick goes. Export runs straight from the fields to the file. Import reads, plans,
 * shows the summary and writes last, so leaving at an earlier step means AplicarDtg is not
 * reached. The dialog keeps this order and talks to the user; the reading, planning and writing
 * are done by functions it calls.
 */
#include "exchange/TComGenGrup.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "core/Files.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "exchange/GeneradorGrupos.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

namespace {
constexpr int kAyuda = 11300;
// Both cases of the extension: Linux file names tell them apart.
const QString kFiltro = QStringLiteral("Archivos del gen de grupos (*.DTG *.dtg)");
using tav::core::u;
}  // namespace

TComGenGrup::TComGenGrup(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(u("ComGenGrup"));
  setWindowTitle(u("Comunicar con Generador de Grupos"));
  setProperty("helpContext", kAyuda);

  // Both radio buttons have this box as parent, which makes them exclusive in Qt: checking one
  // unchecks the other.
  auto* accion = new QGroupBox(this);
  RGExportar = new QRadioButton(u("Exportar datos a Generador de Grupos Versión 5."), accion);
  RGImportar = new QRadioButton(u("Importar datos desde Generador de Grupos Versión 5."), accion);
  auto* accionLayout = new QVBoxLayout(accion);
  accionLayout->addWidget(RGExportar);
  accionLayout->addWidget(RGImportar);

  EdTurno = new QLineEdit(this);
  EdNivel = new QComboBox(this);
  EdCurso = new QComboBox(this);
  EdAno = new QLineEdit(this);
  BDestino = new QPushButton(u("Archivo destino"), this);
  LabDestino = new QLabel(u("-"), this);
  BOrigen = new QPushButton(u("Archivo origen"), this);
  LabOrigen = new QLabel(u("-"), this);
  BOK = new QPushButton(this);
  BSalir = new QPushButton(u("Salir"), this);
  BAyuda = new QPushButton(u("&Ayuda"), this);

  // The first pair spells out its type because the type of the whole list is deduced from it; the
  // other braces convert to that type.
  for (auto [w, nombre] : {std::pair<QWidget*, const char*>{RGExportar, "RGExportar"},
                           {RGImportar, "RGImportar"},
                           {EdTurno, "EdTurno"},
                           {EdNivel, "EdNivel"},
                           {EdCurso, "EdCurso"},
                           {EdAno, "EdAno"},
                           {BDestino, "BDestino"},
                           {LabDestino, "LabDestino"},
                           {BOrigen, "BOrigen"},
                           {LabOrigen, "LabOrigen"},
                           {BOK, "BOK"},
                           {BSalir, "BSalir"},
                           {BAyuda, "BAyuda"}})
    w->setObjectName(u(nombre));

  auto* campos = new QFormLayout;
  const std::pair<const char*, QWidget*> filas[] = {
      {"Turno", EdTurno}, {"Nivel", EdNivel}, {"Curso", EdCurso}, {"Año", EdAno}};
  for (const auto& [titulo, campo] : filas) {
    auto* etiqueta = new QLabel(u(titulo), this);
    campos->addRow(etiqueta, campo);
    // Label and field go in together, so RGAccionClick shows or hides the whole row.
    deExportar_ << etiqueta << campo;
  }
  deExportar_ << BDestino << LabDestino;
  deImportar_ << BOrigen << LabOrigen;

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BOK);
  botones->addWidget(BSalir);
  botones->addWidget(BAyuda);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(accion);
  layout->addLayout(campos);
  layout->addWidget(BDestino);
  layout->addWidget(LabDestino);
  layout->addWidget(BOrigen);
  layout->addWidget(LabOrigen);
  layout->addLayout(botones);

  // Every level of the study plan, in its order.
  {
    std::unique_ptr<data::TableDataset> niveles(
        data::TableDataset::openOn(&Principal.Bases, nullptr, data::kTavDatos, u("NIVELES"),
                                   u("NIVELES"), {.readOnly = true}));
    // first() alone does not decide: an empty table has to skip the body, because field() would
    // have no row to read.
    for (bool hay = niveles->first() && !niveles->isEmpty(); hay; hay = niveles->next())
      EdNivel->addItem(niveles->field(u("NIVELES"))->asString());
  }
  // The first addItem makes the combo box select entry 0. Going back to -1 leaves the level for
  // the user to choose, and doing it before the connections keeps EdNivelChange from running now.
  EdNivel->setCurrentIndex(-1);

  // One button is enough: as the two are exclusive, RGExportar toggles whichever of them is
  // clicked.
  ui::connectGuarded(RGExportar, &QRadioButton::toggled, this, &TComGenGrup::RGAccionClick);
  ui::connectGuarded(EdNivel, &QComboBox::currentIndexChanged, this, &TComGenGrup::EdNivelChange);
  ui::connectGuarded(BDestino, &QPushButton::clicked, this, &TComGenGrup::BDestinoClick);
  ui::connectGuarded(BOrigen, &QPushButton::clicked, this, &TComGenGrup::BOrigenClick);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TComGenGrup::BOKClick);
  connect(BSalir, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(BAyuda, &QPushButton::clicked, this,
                     [this] { common::MostrarAyuda(this, Principal, kAyuda); });

  // RGExportar was not checked before, so this emits no toggled signal from it. The direct call
  // below is what hides the export controls and sets the text of BOK.
  RGImportar->setChecked(true);
  RGAccionClick();
}

void TComGenGrup::OcultaTodo() {
  for (QWidget* w : deExportar_ + deImportar_) w->setVisible(false);
}

// Hides both sets and then shows one, so the result does not depend on what was visible before.
void TComGenGrup::RGAccionClick() {
  OcultaTodo();
  const bool exporta = RGExportar->isChecked();
  for (QWidget* w : exporta ? deExportar_ : deImportar_) w->setVisible(true);
  BOK->setText(exporta ? u("Exportar") : u("Importar"));
}

// Refills the courses for the chosen level and keeps the course already selected if the new level
// has it too.
void TComGenGrup::EdNivelChange() {
  const QString antes = EdCurso->currentText();
  QStringList cursos;
  std::unique_ptr<data::TableDataset> t(data::TableDataset::openOn(
      &Principal.Bases, nullptr, data::kTavDatos, u("NIVCUR"), u("NIVEL"), {.readOnly = true}));
  const QString nivel = EdNivel->currentText();
  // With the table on its NIVEL index and the same value at both ends, the loop meets the rows of
  // this level alone.
  t->setRange(nivel, nivel);
  for (bool hay = t->first() && !t->isEmpty(); hay; hay = t->next())
    cursos << t->field(u("CURSO"))->asString();
  // Sorted as text: "10" comes before "2".
  cursos.sort();
  EdCurso->clear();
  EdCurso->addItems(cursos);
  // indexOf gives -1 when the old course is not in the new list, which leaves nothing selected.
  EdCurso->setCurrentIndex(int(cursos.indexOf(antes)));
}

void TComGenGrup::BDestinoClick() {
  QFileDialog d(this, QString(), QString(), kFiltro);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setDefaultSuffix(u("DTG"));
  // A cancelled dialog leaves the earlier path in place. The label is the one store of the path:
  // exportar() reads it from there.
  if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
    LabDestino->setText(d.selectedFiles().first());
}

void TComGenGrup::BOrigenClick() {
  QFileDialog d(this, QString(), QString(), kFiltro);
  d.setFileMode(QFileDialog::ExistingFile);
  d.setDefaultSuffix(u("DTG"));
  if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
    LabOrigen->setText(d.selectedFiles().first());
}

void TComGenGrup::BOKClick() {
  if (RGExportar->isChecked())
    exportar();
  else
    importar();
}

void TComGenGrup::exportar() {
  // Trimming comes before the cut, so leading blanks use up none of the 20 characters.
  auto edit = [](const QString& s) { return s.trimmed().left(20); };
  const QString turno = edit(EdTurno->text()), nivel = edit(EdNivel->currentText()),
                curso = edit(EdCurso->currentText()), ano = edit(EdAno->text());
  QString ruta;
  try {
    // With no file picked the label still holds "-", and that text is what RutaDtg receives.
    ruta = RutaDtg(LabDestino->text());
  } catch (const core::UserError& e) {
    ui::showMessage(this, e.message());
    return;
  }
  // Shows the path RutaDtg returned, which is the one written below.
  LabDestino->setText(ruta);
  ui::HourglassCursor reloj;
  const DatosDtg datos = LeerDatosDtg(Principal.Bases, turno, nivel, curso, ano);
  QStringList avisos;
  // The whole content is built in memory first, so an exception while reading the pupils or
  // building it comes before the target is touched.
  const QByteArray fichero = FicheroDtg(datos, QDate::currentDate(), &avisos);
  // The pupils' names and birth years: owner-only, written beside the target and put in its
  // place when whole.
  core::writePrivateFile(ruta, fichero);
  QString texto = QStringLiteral("Proceso finalizado: %1 alumnos exportados a %2 (%3 bytes).")
                      .arg(datos.Alumnos.size())
                      .arg(Principal.Raiz.shownPath(ruta))
                      .arg(fichero.size());
  if (!avisos.isEmpty()) texto += u("\n\n") + avisos.join(u("\n"));
  ui::showMessage(this, texto);
}

void TComGenGrup::importar() {
  QString ruta;
  try {
    ruta = RutaDtg(LabOrigen->text());
  } catch (const core::UserError& e) {
    ui::showMessage(this, e.message());
    return;
  }
  QFile f(ruta);
  // Unlike the bad path above, this error is not shown here but leaves the method as an exception.
  if (!f.open(QIODevice::ReadOnly))
    throw core::IoError(QStringLiteral("No se puede leer el archivo %1").arg(ruta));
  const QByteArray bytes = f.readAll();
  // Closed before parsing, so the file is not held open while the user answers the questions
  // below.
  f.close();
  QVector<RegistroDtg> registros;
  try {
    registros = LeerFicheroDtg(bytes);
  } catch (const core::UserError& e) {
    ui::showMessage(this, e.message());
    return;
  }
  PlanDtg plan;
  {
    ui::HourglassCursor reloj;
    // The plan is declared outside the block and the hourglass inside it, so the normal cursor is
    // back when the dialogs below appear.
    plan = PlanificarDtg(Principal.Bases, registros);
  }
  // A single error refuses the whole import; the rest of the plan is not applied.
  if (!plan.Errores.isEmpty()) {
    ui::warning(this, RechazoDtg(plan));
    return;
  }
  if (plan.alumnosQueCambian() == 0) {
    ui::showMessage(this, u("No hay cambios que importar.\n\n") + ResumenDtg(plan));
    return;
  }
  // The changes cannot be undone: a backup first, then the user decides on the summary.
  if (ui::confirm(this, u("Se van a cambiar grupos y divisiones de alumnos sin posibilidad de "
                          "deshacerlo.\n¿Desea hacer antes una copia de seguridad?"))) {
    // Declining the backup, or not having it available, does not end the import: the next question
    // still decides.
    if (!Principal.AbrirFormulario(u("TECopiaSeg"), this))
      ui::warning(this, u("La copia de seguridad no está disponible."));
  }
  // The default button is No, so pressing Enter by habit does not apply the changes.
  if (!ui::confirm(this, ResumenDtg(plan) + u("\n\n¿Desea aplicar los cambios?"), QString(),
                   ui::Button::No))
    return;
  {
    ui::HourglassCursor reloj;
    // Applies the same plan object whose summary the user has just accepted; nothing is planned
    // again in between.
    AplicarDtg(Principal.Bases, Principal.PathDatos, plan, {}, &Principal.Raiz);
  }
  ui::showMessage(this, u("Proceso finalizado: grupos y divisiones escritos en los alumnos y sus "
                          "asignaturas.\n\n") +
                            ResumenDtg(plan));
}

}  // namespace tav::exchange
