/*
 * Shows the university table in an editable grid and exports it to a folder the user picks, as a
 * text file or as a copy of the table itself. The text export walks the open dataset, builds the
 * bytes once and writes them twice, while the table export closes the dataset, copies its files
 * and opens it again. Both start with PuedeExportar and must leave TablaBAC open with its controls
 * enabled, even when they fail, because the grid, the navigator and the search all work on it.
 */
#include "exchange/TUniversidad_VerDatosForm.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "core/Files.h"
#include "core/PrivateFiles.h"
#include "data/TableDataset.h"
#include "exchange/FicheroUniversidad.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

namespace {

constexpr int kContextoAyuda = 12300;

// Default for ElegirCarpeta, the replaceable member both exports call. Qt returns an empty string
// when the user cancels, and the exports take that as the signal to stop.
QString ElegirCarpetaConDialogo(QWidget* propietario) {
  return QFileDialog::getExistingDirectory(
      propietario, QStringLiteral("Carpeta o unidad de destino (disco extraíble, memoria USB...)"));
}

}  // namespace

TUniversidad_VerDatosForm::TUniversidad_VerDatosForm(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : QDialog(parent), ElegirCarpeta(ElegirCarpetaConDialogo), p_(principal) {
  setObjectName(QStringLiteral("Universidad_VerDatosForm"));
  setWindowTitle(QStringLiteral("Exportar Datos Universidad"));

  // Opened in APELLIDO1 order; the text export reads the rows through this same dataset, so it
  // follows that order too.
  TablaBAC = data::TableDataset::openOn(&p_.Bases, this, data::kTavTerminal, kTablaBacUni,
                                        QStringLiteral("APELLIDO1"));
  TablaBAC->setObjectName(QStringLiteral("TablaBAC"));

  DBGrid1 = new ui::DbGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataset(TablaBAC);
  QList<ui::GridColumn> columnas;
  // Widths in characters that show the twenty columns side by side on a screen 1366 pixels
  // wide, window frame included: the longest values (street, surnames) are cut rather than pushing the grades out of
  // view; the surnames stay in place when the grid scrolls.
  const struct {
    const char* campo;
    const char* titulo;
    int ancho;
  } titulos[] = {{"APELLIDO1", "Apellido 1", 9}, {"APELLIDO2", "Apellido 2", 9},
                 {"NOMBRE", "Nombre", 7},        {"DNI", "DNI", 9},
                 {"LUGAR_NAC", "lugar Nac.", 7}, {"PROV_NAC", "P.Nac", 2},
                 {"CALLE", "Calle", 9},          {"LOCALIDAD", "Localidad", 8},
                 {"NOM_PADRE", "Padre", 5},      {"NOM_MADRE", "Madre", 5},
                 {"C_POSTAL", "CP", 5},          {"TELEFONO", "Tfno", 9},
                 {"FECHA_NAC", "Nacim.", 8},     {"SEXO", "Sexo", 1},
                 {"IDIOMA", "Id", 2},            {"MODALIDAD", "Mod.", 2},
                 {"NUS", "Num.SS", 11},          {"NOTA1", "NOTA 1º", 4},
                 {"NOTA2", "NOTA 2º", 4},        {"NOTAGLOBAL", "GLOBAL", 4}};
  for (const auto& t : titulos) {
    ui::GridColumn c;
    c.field = QString::fromLatin1(t.campo);
    // Titles need UTF-8 because some contain "º"; the field names are plain ASCII, for which
    // Latin-1 is enough.
    c.title = QString::fromUtf8(t.titulo);
    c.width = t.ancho;
    columnas << c;
  }
  DBGrid1->setColumns(columnas);
  DBGrid1->setFixedColumns(2);

  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setDataset(TablaBAC);
  DBNavigator1->followGrid(DBGrid1);

  BitBtn1 = ui::namedButton(this, QStringLiteral("Crear Disco ASCII"), QStringLiteral("BitBtn1"),
                            QStringLiteral("Escribe BAC_UNI.TXT en la carpeta que elija"));
  BitBtn2 = ui::namedButton(this, QStringLiteral("Crear Disco DBF"), QStringLiteral("BitBtn2"),
                            QStringLiteral("Copia BAC_UNI.DBF en la carpeta que elija"));
  // Both send the pupils' personal data out of the school: not for read-only users.
  ui::setWritesData(BitBtn1);
  ui::setWritesData(BitBtn2);
  SpeedButton2 = ui::speedButton(this, QStyle::SP_FileDialogContentsView, QStringLiteral("Buscar"),
                                 QStringLiteral("SpeedButton2"));
  SpeedButton1 = ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("Salir"),
                                 QStringLiteral("SpeedButton1"));
  // For kMurcia the table copy is not offered and the text file is the only export on screen.
  BitBtn2->setVisible(p_.Comunidad != kMurcia);

  auto* barra = new QHBoxLayout;
  barra->addWidget(DBNavigator1);
  barra->addWidget(SpeedButton2);
  barra->addStretch();
  barra->addWidget(BitBtn1);
  barra->addWidget(BitBtn2);
  barra->addWidget(SpeedButton1);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(barra);
  todo->addWidget(DBGrid1);

  // Wide enough for every column, as tall as a 768-pixel screen leaves room for.
  int ancho = 2 * DBGrid1->frameWidth() + DBGrid1->verticalScrollBar()->sizeHint().width();
  // Has to run after setColumns, since it adds up the real pixel width of each column. Frame,
  // scroll bar, row header and layout margins are added so that no horizontal scrolling is needed
  // at the initial size.
  for (int c = 0; c < DBGrid1->model()->columnCount(); ++c) ancho += DBGrid1->columnWidth(c);
  if (DBGrid1->verticalHeader()->isVisible()) ancho += DBGrid1->verticalHeader()->sizeHint().width();
  const QMargins margen = todo->contentsMargins();
  resize(ancho + margen.left() + margen.right(), 600);

  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this,
                     &TUniversidad_VerDatosForm::BitBtn1Click);
  ui::connectGuarded(BitBtn2, &QPushButton::clicked, this,
                     &TUniversidad_VerDatosForm::BitBtn2Click);
  ui::connectGuarded(SpeedButton2, &QToolButton::clicked, this,
                     &TUniversidad_VerDatosForm::SpeedButton2Click);
  ui::makeCancelButton(this, SpeedButton1);
  auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
  ui::connectGuarded(f1, &QShortcut::activated, this,
                     [this] { common::MostrarAyuda(this, p_, kContextoAyuda); });
}

bool TUniversidad_VerDatosForm::PuedeExportar() {
  // The buttons are off for a read-only user; the check stays here for any other way in.
  if (!ui::isReadOnlyForm(this)) return true;
  ui::showMessage(this, QStringLiteral("Su acceso es de sólo lectura: no puede exportar los "
                                       "datos de los alumnos."));
  return false;
}

void TUniversidad_VerDatosForm::BitBtn1Click() {
  if (!PuedeExportar()) return;
  // Settles any edit in progress before the rows are read, so that the file and the grid agree.
  TablaBAC->checkBrowseMode();
  QList<FilaUniversidad> filas;
  // The walk below moves the cursor to the end; the bookmark brings the user back to the same row,
  // also when reading a row throws.
  const auto fila = TablaBAC->bookmark();
  TablaBAC->disableControls();
  try {
    // On an empty table first gives false and the list stays empty; the export still goes on and
    // reports 0 pupils.
    for (bool hay = TablaBAC->first(); hay && !TablaBAC->eof(); hay = TablaBAC->next())
      filas << LeerFilaUniversidad(*TablaBAC);
  } catch (...) {
    TablaBAC->gotoBookmark(fila);
    TablaBAC->enableControls();
    throw;
  }
  TablaBAC->gotoBookmark(fila);
  TablaBAC->enableControls();
  // Built once and used for both writes, so the workstation's copy and the one in the chosen
  // folder have the same content.
  const QByteArray bytes = FicheroUniversidad(p_.Comunidad, filas);
  // This workstation's copy, as the last one written, then the one that leaves.
  EscribeFicheroUniversidad(p_.Bases.folderFor(data::kTavTerminal), bytes);
  const QString carpeta = ElegirCarpeta(this);
  // Cancelling here skips only the second copy: the one in the workstation folder has already been
  // written and remains.
  if (carpeta.isEmpty()) return;
  {
    ui::HourglassCursor reloj;
    EscribeFicheroUniversidad(carpeta, bytes);
  }
  ui::showMessage(this, QStringLiteral("Fichero BAC_UNI.TXT copiado en %1: %2 alumnos.")
                            .arg(p_.Raiz.shownPath(carpeta))
                            .arg(filas.size()));
}

void TUniversidad_VerDatosForm::BitBtn2Click() {
  if (!PuedeExportar()) return;
  // Asked before the table is closed, so cancelling leaves the grid and its cursor as they were.
  const QString carpeta = ElegirCarpeta(this);
  if (carpeta.isEmpty()) return;
  TablaBAC->checkBrowseMode();
  // The table is closed during the copy so that this window does not hold its files open; pending
  // edits were settled on the line before.
  TablaBAC->close();
  // Stays false when the table does not exist; the dataset is then reopened and no success message
  // is shown.
  bool copiado = false;
  try {
    if (ExisteTablaBAC(p_.Bases)) {
      ui::HourglassCursor reloj;
      const QString origen = p_.Bases.folderFor(data::kTavTerminal) + QLatin1Char('/');
      // The index file goes along with the data file, so that the copy can be opened in the same
      // orders as the original.
      for (const char* ext : {".DBF", ".MDX"})
        core::CopiaFichero(QDir(carpeta).filePath(kTablaBacUni + QLatin1String(ext)),
                           origen + kTablaBacUni + QLatin1String(ext), core::SourceFolder::Shared);
      // The copy carries the pupils' personal data as the original does.
      core::makeTablePrivate(QDir(carpeta).filePath(kTablaBacUni + QStringLiteral(".DBF")));
      copiado = true;
    }
  } catch (...) {
    // Reopened before the error travels on, because the grid would otherwise be left on a closed
    // dataset.
    TablaBAC->open();
    throw;
  }
  // Must come before the message, which takes the number of pupils from the open table.
  TablaBAC->open();
  if (copiado)
    ui::showMessage(this, QStringLiteral("Fichero de datos BAC_UNI.DBF copiado en %1: %2 alumnos.")
                              .arg(p_.Raiz.shownPath(carpeta))
                              .arg(TablaBAC->recordCount()));
}

void TUniversidad_VerDatosForm::SpeedButton2Click() {
  auto* dialogo = new ui::LocateDialog(TablaBAC, this);
  // Starts the search on the first surname with no text filled in; execAndDelete then runs the
  // dialog and disposes of it.
  dialogo->setSearch(QStringLiteral("APELLIDO1"), QString());
  ui::execAndDelete(dialogo);
}

}  // namespace tav::exchange
