/*
 * Fills a work table with pupil data, lets the user correct it in a grid and writes it out as a
 * text file. Showing goes through PrepararConteo, which asks its questions before the wait window
 * opens, then Contar, which prepares TablaAux inside it, then Mostrar, which displays the messages
 * afterwards. Exporting follows the same pattern with HacerTraspaso and Mostrar. The steps share
 * TablaAux and Estudios, and PrepararConteo must come before Contar because it loads Estudios and
 * leaves wwAlumnosTable open.
 */
#include "exchange/TTraspasoSICEPForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "core/Files.h"
#include "core/PrivateFiles.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "exchange/TraspasoSICEP.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

using data::TableDataset;

namespace {

const QString kTrabajo = QStringLiteral("DAT_SICEP");
const QString kVias = QStringLiteral("VIASTIPO2");

// Grid widths of the work table's columns, in the table's order.
constexpr int kAnchos[] = {12, 15, 15, 3,  1,  20, 10, 15, 3,  3,  2,  3,  100, 1,  2,   3,  5,  70,
                           5,  2,  2,  2,  20, 10, 10, 100, 1, 20, 30, 30, 30, 3,   100, 10, 10, 2,
                           3,  5,  70, 5,  2,  2,  2,  20, 1,  20, 30, 30, 30,  3,  100, 10, 10, 2,
                           3,  5,  70, 5,  2,  2,  2,  20, 10, 3,  10, 3,  3,   3,  1,   3,  1,  1,
                           1,  1,  1,  1,  1,  1,  1,  1,  1,  1,  3,  10, 100, 4};
// MostrarRejilla reads this array with the index of each field in CamposSICEP, so a field added
// there needs its width here at the same position, and this count changed with it.
static_assert(std::size(kAnchos) == 86);

// Keeps a list of lines short enough for a message box.
QString Resumen(const QStringList& lineas, int maximo = 15) {
  // With the default maximum, 20 lines become the first 15 plus "... y 5 más"; exactly 15 lines
  // are shown whole, with no tail.
  QStringList vistas = lineas.mid(0, maximo);
  if (lineas.size() > maximo)
    vistas << QStringLiteral("... y %1 más").arg(lineas.size() - maximo);
  return vistas.join(QLatin1Char('\n'));
}

}  // namespace

TTraspasoSICEPForm::TTraspasoSICEPForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("TraspasoSICEPForm"));
  setWindowTitle(QStringLiteral("Traspaso a SICEP"));

  // The datasets exist from the start (closed until a run needs them), so that a read-only
  // level reaches them as it reaches every table of the form.
  auto dataset = [this](const QString& nombre) {
    auto* t = new TableDataset(&Principal.Bases, this);
    t->setObjectName(nombre);
    t->setDatabaseName(data::kTavDatos);
    return t;
  };
  wwAlumnosTable = dataset(QStringLiteral("wwAlumnosTable"));
  wwAlumnosTable->setTableName(QStringLiteral("ALUMNOS"));
  wwAlumnosTable->setReadOnly(true);
  wwNivelCurso = dataset(QStringLiteral("wwNivelCurso"));
  wwNivelCurso->setTableName(QStringLiteral("NIVCUR"));
  wwNivelCurso->setTagName(QStringLiteral("NIVCURSO"));
  wwNivelCurso->setReadOnly(true);
  wwViasTipo2 = dataset(QStringLiteral("wwViasTipo2"));
  wwViasTipo2->setTableName(kVias);
  wwViasTipo2->setTagName(QStringLiteral("CODIGO"));
  wwViasTipo2->setReadOnly(true);
  TablaAux = dataset(QStringLiteral("TablaAux"));
  TablaAux->setTableName(kTrabajo);
  TablaAux->setTagName(QStringLiteral("APELLIDO1"));
  // Exclusive use is requested before any open. The runs also close this table before
  // CopiaPlantilla puts new files in its place.
  TablaAux->setExclusive(true);

  auto* titulo = new QLabel(QStringLiteral("DATOS DE ALUMNOS PARA SU TRASPASO A SICEP"), this);
  QFont negrita = titulo->font();
  negrita.setBold(true);
  titulo->setFont(negrita);
  auto* explicacion = new QLabel(
      QStringLiteral("Este Proceso permite Modificar y Traspasar los Datos de Alumnos a un fichero "
                     "de Texto plano, para incorporar a SICEP."),
      this);
  explicacion->setWordWrap(true);
  Pista = new QLabel(QStringLiteral("Pulse \"Mostrar\" para ver los datos a traspasar."), this);

  BotonContar = new QPushButton(QStringLiteral("&Mostrar"), this);
  BotonContar->setObjectName(QStringLiteral("BotonContar"));
  BotonGuardar = new QPushButton(QStringLiteral("&Traspasar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  // Stays off until Contar has left a work table ready to export.
  BotonGuardar->setEnabled(false);
  BotonSalir = new QPushButton(QStringLiteral("&Salir"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  // Both runs write into the data folder: the work table and the export file.
  ui::setWritesData(BotonContar);
  ui::connectGuarded(BotonContar, &QPushButton::clicked, this,
                     &TTraspasoSICEPForm::BotonContarClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TTraspasoSICEPForm::BotonGuardarClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::accept);

  wwDBGrid = new ui::DbGrid(this);
  wwDBGrid->setObjectName(QStringLiteral("wwDBGrid"));
  DBNavigator1 = new ui::DbNavigator(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->setConfirmDelete(true);
  MostrarRejilla(false);

  auto* botones = new QHBoxLayout;
  botones->addWidget(DBNavigator1);
  botones->addStretch();
  botones->addWidget(BotonContar);
  botones->addWidget(BotonGuardar);
  botones->addWidget(BotonSalir);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(titulo);
  layout->addWidget(explicacion);
  layout->addWidget(Pista);
  layout->addWidget(wwDBGrid, 1);
  layout->addLayout(botones);
  resize(900, 520);
}

TTraspasoSICEPForm::~TTraspasoSICEPForm() = default;

QString TTraspasoSICEPForm::RutaFichero() const {
  return QDir(Principal.PathDatos).filePath(kFicheroSICEP);
}

void TTraspasoSICEPForm::MostrarRejilla(bool visible) {
  // The dataset and columns are attached only the first time the grid is shown; later calls just
  // switch visibility, so the grid stays bound to TablaAux while that table is closed and
  // reopened.
  if (visible && !wwDBGrid->dataset()) {
    wwDBGrid->setDataset(TablaAux);
    QList<ui::GridColumn> columnas;
    const QStringList& campos = CamposSICEP();
    for (int i = 0; i < campos.size(); ++i)
      columnas << ui::GridColumn{.field = campos[i], .width = kAnchos[i]};
    wwDBGrid->setColumns(columnas);
    wwDBGrid->setFixedColumns(3);
    DBNavigator1->setDataset(TablaAux);
  }
  wwDBGrid->setVisible(visible);
  DBNavigator1->setVisible(visible);
}

void TTraspasoSICEPForm::CopiaPlantilla(const QString& tabla) {
  const QString dbrefer = QDir(Principal.PathPrograma).filePath(QStringLiteral("dbrefer"));
  // CopiaFichero takes the destination first and the source second. The table and its index file
  // travel together, since an index left from other data would not match the new rows.
  for (const QString& extension : {QStringLiteral(".DBF"), QStringLiteral(".MDX")})
    core::CopiaFichero(QDir(Principal.PathDatos).filePath(tabla + extension),
                       QDir(dbrefer).filePath(tabla + extension));
  // The work table is filled with every pupil's identity and address.
  core::makeTablePrivate(QDir(Principal.PathDatos).filePath(tabla + QStringLiteral(".DBF")));
}

void TTraspasoSICEPForm::BotonContarClick() {
  const std::optional<bool> conservar = PrepararConteo();
  // Tests for a missing answer, not for false: nullopt means no pupils and ends the run, while a
  // contained false goes on and rebuilds the table.
  if (!conservar) return;
  Mensajes mensajes;
  common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
    espera.BarraProgreso->setValue(0);
    mensajes = Contar(*conservar, Avance(espera));
  });
  Mostrar(mensajes);
}

void TTraspasoSICEPForm::Mostrar(const Mensajes& mensajes) {
  for (const Mensaje& m : mensajes) {
    if (m.pitido) ui::beep();
    if (m.icono == ui::Icon::None)
      ui::showMessage(this, m.texto);
    else
      ui::messageBox(this, m.texto, {}, m.icono, ui::Button::Ok);
  }
}

AvanceSICEP TTraspasoSICEPForm::Avance(common::TWaitForm& espera) {
  // The callable keeps its own copy of what Progreso returns and passes an empty text with every
  // step, so only the two counts vary.
  return [progreso = espera.Progreso()](int hechos, int total) {
    progreso(QString(), hechos, total);
  };
}

std::optional<bool> TTraspasoSICEPForm::PrepararConteo() {
  // Read again on every "Mostrar", so that Contar maps with the study codes currently in the data
  // folder.
  Estudios = verDOCIni(Principal.PathDatos);
  if (!wwAlumnosTable->isActive()) wwAlumnosTable->open();
  if (wwAlumnosTable->isEmpty()) {
    ui::showMessage(this, QStringLiteral("No existen alumnos con tales condiciones"));
    return std::nullopt;
  }
  MostrarRejilla(false);
  BotonGuardar->setEnabled(false);
  TablaAux->close();
  // A new year starts with the empty template in its data folder: there is nothing to keep then.
  bool hayFilas = false;
  if (data::tableExists(Principal.Bases, data::kTavDatos, kTrabajo)) {
    // Opened only to learn whether it holds rows, then closed again because Contar may replace its
    // files.
    TablaAux->open();
    hayFilas = !TablaAux->isEmpty();
    TablaAux->close();
  }
  // A missing or empty work table gives false without a question, which makes Contar start from
  // the template.
  if (!hayFilas) return false;
  // Any answer other than Yes counts as No, and Contar then overwrites the earlier rows,
  // corrections included.
  return ui::messageBox(this,
                        QStringLiteral("Si ya ha hecho un traspaso, ¿Desea conservar los Datos?"),
                        {}, ui::Icon::Information, ui::Button::Yes | ui::Button::No) ==
         ui::Button::Yes;
}

TTraspasoSICEPForm::Mensajes TTraspasoSICEPForm::Contar(bool conservar, const AvanceSICEP& avance) {
  MostrarRejilla(false);
  BotonGuardar->setEnabled(false);
  ui::HourglassCursor reloj;

  // Both tables must be closed before the copies below, which replace files they would otherwise
  // have open.
  wwViasTipo2->close();
  TablaAux->close();
  CopiaPlantilla(kVias);
  // VIASTIPO2 is refreshed from the template on every run; the work table only when its rows are
  // not being kept.
  if (!conservar) CopiaPlantilla(kTrabajo);
  TablaAux->open();
  wwViasTipo2->open();
  if (!wwNivelCurso->isActive()) wwNivelCurso->open();

  QStringList avisos;
  // Kept rows are shown as they are: the mapping is skipped, so changes made in ALUMNOS since the
  // earlier run do not reach them.
  if (!conservar) {
    try {
      MapearAlumnos({*wwAlumnosTable, *wwNivelCurso, *wwViasTipo2, *TablaAux,
                     CodigosEspana(Principal.Bases)},
                    Estudios, avance,
                    avisos);
    } catch (const ErrorAlumnoSICEP& e) {
      // Leaves early with the grid hidden and "Traspasar" disabled, as set at the top, so a partly
      // mapped table cannot be exported from the window. The message goes out with a beep and no
      // icon.
      return {{ui::Icon::None, e.message(), true}};
    }
  }
  TablaAux->first();
  MostrarRejilla(true);
  // The constructor calls setWritesData for BotonContar alone, so the read-only level has to be
  // checked here before this button is turned on.
  BotonGuardar->setEnabled(!ui::isReadOnlyForm(this));
  if (avisos.isEmpty()) return {};
  // Unknown provinces do not stop the run: the rows are kept and the grid is already visible
  // behind this warning for the user to correct them.
  return {{ui::Icon::Warning,
           QStringLiteral("Estas provincias no se han encontrado y su código queda vacío; "
                          "corríjalo en la rejilla:\n") +
               Resumen(avisos)}};
}

void TTraspasoSICEPForm::BotonGuardarClick() {
  // The cell being typed in is handed to the dataset first and the dataset's own pending edit is
  // settled next; in the reverse order the last cell could miss the file.
  wwDBGrid->commitEdit();
  TablaAux->checkBrowseMode();
  if (!TablaAux->first() && TablaAux->isEmpty()) {
    ui::showMessage(this, QStringLiteral("No hay Alumnos para Traspasar"));
    return;
  }
  // The previous file stays until the new one, written whole under a temporary name, replaces
  // it: a failed run never leaves the school without a file or with half of one.
  Mensajes mensajes;
  common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
    espera.BarraProgreso->setValue(0);
    mensajes = HacerTraspaso(Avance(espera));
  });
  Mostrar(mensajes);
}

TTraspasoSICEPForm::Mensajes TTraspasoSICEPForm::HacerTraspaso(const AvanceSICEP& avance) {
  // Keeps the grid from following the cursor through every row during the export. Both the failing
  // and the normal path must call enableControls, or the grid would stay frozen.
  TablaAux->disableControls();
  int sustituidos = 0;
  try {
    sustituidos = EscribirFicheroSICEP(*TablaAux, RutaFichero(), avance);
  } catch (...) {
    TablaAux->enableControls();
    throw;
  }
  TablaAux->enableControls();
  TablaAux->first();
  Mensajes mensajes;
  // The replacement warning is queued before the closing message, so the user reads it first; with
  // no replacements only the closing message appears.
  if (sustituidos > 0)
    mensajes << Mensaje{ui::Icon::Warning,
                        QStringLiteral("%1 valores contenían \";\" o saltos de línea, que SICEP "
                                       "tomaría como separadores: se han escrito con \",\" en "
                                       "lugar de \";\" y un espacio en lugar de cada salto de "
                                       "línea.")
                            .arg(sustituidos)};
  mensajes << Mensaje{ui::Icon::None,
                      QStringLiteral("PROCESO de Traspaso TERMINADO.\n\n%1 alumnos escritos en %2.")
                          .arg(TablaAux->recordCount())
                          .arg(Principal.Raiz.shownPath(RutaFichero()))};
  return mensajes;
}

}  // namespace tav::exchange
