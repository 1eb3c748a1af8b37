/*
 * Holds what both editions of the import share: the numbered panels, the check list of subject
 * codes and the import itself. The constructor makes the scratch table and the first panel, the
 * derived constructor may add its own, and TerminaPaneles() builds the rest with the buttons.
 * "Mostrar" fills the scratch table from the current folder and records that folder; "&Importar"
 * goes on only while a list is marked as shown, then reads the recorded folder again and passes
 * its data with the five break hours to ImportaHorario. OcultaLista() clears the mark and the
 * folder together.
 */
#include "staff/TImportarProfBase.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "common/TableSchema.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

namespace {

const QString kTempEquivAsig = QStringLiteral("TempEquivAsig");

}  // namespace

// Carpeta() is pure virtual at this level, so nothing here may call it; the folder is first asked
// for in BMostrarListaClick().
TImportarProfBase::TImportarProfBase(common::ContextoPrincipal& principal, EdicionHorvanta edicion,
                                     QWidget* parent)
    : QDialog(parent), Principal(principal), Edicion(edicion) {
  setWindowTitle(QStringLiteral("Importar horarios de Horvanta"));
  Columna = new QVBoxLayout(this);

  // The check list's table, new at every opening.
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, kTempEquivAsig,
      {dbf::FieldDef::C(QStringLiteral("CODHORVAN"), 4),
       dbf::FieldDef::C(QStringLiteral("CODGEST"), 4)},
      {common::makeTag(QStringLiteral("CODHORVAN"), QStringLiteral("CODHORVAN"), false, false)});
  // Must follow createScratchTable, which makes the table opened here.
  TempEquivAsig =
      data::TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal, kTempEquivAsig);

  Panel(QStringLiteral("Exporte los horarios desde Horvanta"),
        QStringLiteral("En Horvanta, elija \"Exportar\" en el menú \"Solución\"."));
}

TImportarProfBase::~TImportarProfBase() = default;

// The number in the title counts the calls, so the order of the calls is the order the user reads.
// With the folder panel of TImportarProf2 the check list is panel 3, the breaks 4 and the import
// 5; TImportarProf3 adds none, and they become 2, 3 and 4. Without a text the panel has just its
// title, as the breaks panel does.
QVBoxLayout* TImportarProfBase::Panel(const QString& titulo, const QString& texto) {
  auto* marco = new QFrame(this);
  marco->setFrameShape(QFrame::StyledPanel);
  auto* l = new QVBoxLayout(marco);
  auto* cabecera = new QLabel(QStringLiteral("%1. %2").arg(++Paneles_).arg(titulo), marco);
  QFont f = cabecera->font();
  f.setBold(true);
  cabecera->setFont(f);
  l->addWidget(cabecera);
  if (!texto.isEmpty()) {
    auto* t = new QLabel(texto, marco);
    t->setWordWrap(true);
    l->addWidget(t);
  }
  Columna->addWidget(marco);
  return l;
}

// Creates the grid, the spin edits and the four buttons. Their pointers have no initial value, so
// a derived constructor that leaves out this call would leave them unusable.
void TImportarProfBase::TerminaPaneles() {
  QVBoxLayout* lista = Panel(QStringLiteral("Lista para comprobar abreviaturas de asignaturas"),
                             QStringLiteral("Compruebe que las abreviaturas de las asignaturas de "
                                            "Horvanta son las mismas que las de TAV32."));
  auto* botones = new QHBoxLayout;
  BMostrarLista = new QPushButton(QStringLiteral("Mostrar"), this);
  BAsigEnGestion = new QPushButton(QStringLiteral("Asignaturas en TAV32"), this);
  botones->addWidget(BMostrarLista);
  botones->addWidget(BAsigEnGestion);
  botones->addStretch();
  lista->addLayout(botones);
  GridEquivalencias = new ui::DbGrid(this);
  GridEquivalencias->setDataset(TempEquivAsig);
  GridEquivalencias->setColumns(
      {{.field = QStringLiteral("CODHORVAN"),
        .title = QStringLiteral("Horvanta"),
        .readOnly = true},
       {.field = QStringLiteral("CODGEST"), .title = QStringLiteral("TAV32"), .readOnly = true}});
  GridEquivalencias->setMinimumHeight(120);
  // Stays hidden until BMostrarListaClick() has filled the list.
  GridEquivalencias->hide();
  PanelLista_ = GridEquivalencias;
  lista->addWidget(GridEquivalencias);

  QVBoxLayout* recreos = Panel(QStringLiteral("Recreos no incluidos en horarios de Horvanta"));
  auto* fila = new QHBoxLayout;
  const QStringList etiquetas = {QStringLiteral("1er recreo"), QStringLiteral("2º recreo"),
                                 QStringLiteral("3er recreo"), QStringLiteral("4º recreo"),
                                 QStringLiteral("5º recreo")};
  for (int i = 0; i < 5; ++i) {
    fila->addWidget(new QLabel(etiquetas[i], this));
    SpinRecreo[i] = new QSpinBox(this);
    // The minimum, 0, is also the starting value, so an untouched box means no break.
    SpinRecreo[i]->setRange(0, 20);
    fila->addWidget(SpinRecreo[i]);
  }
  fila->addStretch();
  recreos->addLayout(fila);
  recreos->addWidget(new QLabel(
      QStringLiteral(
          "Los recreos no incluidos como horas en Horvanta deben escribirse aquí en orden "
          "\nascendente. Los cortes no se tienen en cuenta en esta transformación."),
      this));

  Panel(QStringLiteral("Importar"),
        QStringLiteral("Después de importar, haga coincidir las horas del centro con las de los "
                       "horarios importados. Los totales de horas se calculan con los códigos de "
                       "Horvanta; \"Calcular\" en la ficha del profesor los rehace con los del "
                       "centro."));
  auto* pie = new QHBoxLayout;
  BOK = new QPushButton(QStringLiteral("&Importar"), this);
  BCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  pie->addStretch();
  pie->addWidget(BOK);
  pie->addWidget(BCancelar);
  Columna->addLayout(pie);

  ui::connectGuarded(BMostrarLista, &QPushButton::clicked, this,
                     &TImportarProfBase::BMostrarListaClick);
  ui::connectGuarded(BAsigEnGestion, &QPushButton::clicked, this,
                     &TImportarProfBase::BAsigEnGestionClick);
  ui::connectGuarded(BOK, &QPushButton::clicked, this, &TImportarProfBase::BOKClick);
  connect(BCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// PanelLista_ is null until TerminaPaneles() has built the grid. TImportarProf2 connects its tree
// before that call, hence the test for null.
void TImportarProfBase::OcultaLista() {
  // The list shown was of the folder left: the import waits for the new folder's list.
  if (PanelLista_) PanelLista_->hide();
  // BOKClick() looks at this flag alone, so clearing it is what holds the import back.
  ListaMostrada_ = false;
  CarpetaMostrada_.clear();
}

// Checks that the tables are there, reads them, refills the scratch table and only then marks the
// list as shown. Missing teachers or solutions end it with a message that names what is missing.
void TImportarProfBase::BMostrarListaClick() {
  const QString carpeta = Carpeta();
  QString mensaje =
      Edicion == EdicionHorvanta::Antigua
          ? QStringLiteral("En el directorio seleccionado no hay datos de: ")
          : QStringLiteral("En la carpeta \"%1\" no hay datos de: ").arg(kCarpetaTTemp);
  const QStringList faltan = TablasQueFaltan(carpeta, Edicion);
  // The names end in a space, which separates them in the message; the comparisons that follow
  // need that same space to match.
  for (const QString& f : faltan) mensaje += f;
  if (faltan.contains(QStringLiteral("Profesores ")) ||
      faltan.contains(QStringLiteral("Soluciones "))) {
    ui::information(this, mensaje);
    return;
  }
  ui::HourglassCursor reloj;
  // A missing subject table alone: the engine's error, from opening it.
  const FicherosHorvanta f = FicherosDe(Edicion);
  if (faltan.contains(QStringLiteral("Nombres de asignaturas ")))
    dbf::Table::open(QDir(carpeta).filePath(f.Asignaturas), {dbf::OpenMode::ReadOnly});
  // Read before the old rows are removed: if it throws, the list on screen keeps its contents.
  const DatosHorvanta datos = LeeHorvanta(carpeta, Edicion);
  // The grid does not follow the table while the rows are removed and added one by one.
  TempEquivAsig->disableControls();
  // The list shows this folder's codes only, once each time it is shown.
  TempEquivAsig->first();
  while (!TempEquivAsig->isEmpty()) TempEquivAsig->remove();
  // Both columns get the same code: a subject "MAT" gives the row MAT, MAT. No code is looked up
  // among the subjects of TAV32 here; the user compares them, with "Asignaturas en TAV32" at hand.
  for (const QString& cod : datos.Asignaturas) {
    TempEquivAsig->append();
    TempEquivAsig->field(QStringLiteral("CODHORVAN"))->setValue(cod);
    TempEquivAsig->field(QStringLiteral("CODGEST"))->setValue(cod);
    TempEquivAsig->post();
  }
  // Puts the rows in order of Horvanta's code through the tag made in the constructor; first()
  // then goes to the top of that order.
  TempEquivAsig->setTagName(QStringLiteral("CODHORVAN"));
  TempEquivAsig->first();
  TempEquivAsig->enableControls();
  GridEquivalencias->show();
  // The import takes its folder from here and not from Carpeta(), so it reads the folder whose
  // codes the user has checked.
  CarpetaMostrada_ = carpeta;
  ListaMostrada_ = true;
}

void TImportarProfBase::BAsigEnGestionClick() {
  Principal.AbrirFormulario(QStringLiteral("TAsignaturasForm"), this);
}

// Two conditions stand before the import: a list shown, and the user's consent to replace the data
// of all the teachers. Failing either, nothing is read or written. The summary appears only when
// Importar() has returned without an error.
void TImportarProfBase::BOKClick() {
  if (!ListaMostrada_) {
    ui::information(this, QStringLiteral("Antes de importar debe seleccionar el directorio Export "
                                         "de Horvanta y mostrar las abreviaturas de las "
                                         "asignaturas."));
    return;
  }
  if (!ui::confirm(this,
                   QStringLiteral("Se sustituirán los horarios, las materias impartidas y los "
                                  "totales de horas de todos los profesores por los de Horvanta.\n"
                                  "¿Está seguro de que quiere importar?"),
                   QStringLiteral("Advertencia"), ui::Button::No))
    return;
  Importar();
  ui::information(this, TextoResumen(Resumen_));
}

void TImportarProfBase::Importar() {
  // The breaks as the spin edits show them: 0 is no break.
  for (int n = 0; n < 5; ++n) Recreos_[size_t(n)] = SpinRecreo[n]->value();
  // The tables are read a second time, as the data behind the list was not kept. This comes before
  // ImportaHorario, so an error in reading them stops the import before it begins.
  const DatosHorvanta datos = LeeHorvanta(CarpetaMostrada_, Edicion);
  common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
    Resumen_ = ImportaHorario(Principal, datos, Recreos_, espera.Progreso());
  });
}

}  // namespace tav::staff
