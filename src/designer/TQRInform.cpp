#include "TQRInform.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "EjecucionInforme.h"
#include "TQRInformElementos.h"
#include "common/ContextoPrincipal.h"
#include "design/ReportDesigner.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

namespace tav::designer {

using design::ElementRef;
using design::ReportDesigner;
using report::Element;
using report::ElementKind;

namespace {

int tipoValido(int tipo) { return tipo >= 1 && tipo <= 4 ? tipo : 1; }

// What tells the kinds apart on disk and in the window's caption, by kind (1..4).
struct DatosTipo {
  const char* extension;
  const char* filtro;
  const char* titulo;
};
constexpr DatosTipo kTipos[] = {
    {".TBN", "Boletines (*.tbn)", "Configurador de boletines"},
    {".TEA", "Etiquetas (*.tea)", "Configurador de etiquetas"},
    {".inf", "Informes (*.inf);;Todos (*.*)", "Configurador de informes"},
    {".TEP", "Informes (*.tep)", "Configurador de etiquetas de profesores"}};

const DatosTipo& datosDe(int tipo) { return kTipos[tipoValido(tipo) - 1]; }

}  // namespace

QString TQRInform::Extension(int tipo) { return QString::fromUtf8(datosDe(tipo).extension); }

QString TQRInform::Filtro(int tipo) { return QString::fromUtf8(datosDe(tipo).filtro); }

QString TQRInform::TituloTipo(int tipo, bool nuevo) {
  // A report card begun here is named for the grades it will hold.
  if (tipoValido(tipo) == kBoletin && nuevo)
    return QStringLiteral("Configurador de boletines de notas");
  return QString::fromUtf8(datosDe(tipo).titulo);
}

report::Report TQRInform::ModeloVacio(int tipo) {
  tipo = tipoValido(tipo);
  report::Report r;
  r.page.paper = report::PaperSize::A4;
  r.page.orientation = report::Orientation::Portrait;
  r.detail = report::Band(report::BandKind::Detail, 50);
  switch (tipo) {
    case 1:
      r.source = QStringLiteral("TablaAlum");
      // One band, one page per pupil.
      r.detail->height = r.page.height() - r.page.margins.top - r.page.margins.bottom - 1;
      break;
    case 2:
    case 4:
      r.source = tipo == 2 ? QStringLiteral("TablaAlum") : QStringLiteral("TablaProf");
      r.page.margins = {0, 0, 0, 0};
      r.detail->height = 50;
      r.detail->columns.count = 2;
      break;
    default:
      break;
  }
  return r;
}

TQRInform::TQRInform(common::ContextoPrincipal& principal, int tipo, ProveedorInforme& proveedor,
                     QWidget* parent)
    : QDialog(parent), principal_(principal), tipo_(tipoValido(tipo)), proveedor_(proveedor) {
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xc0, 0xdc, 0xc0));  // money green
  setPalette(pal);
  designer_ = new ReportDesigner(this);
  designer_->setReport(ModeloVacio(tipo_));
  leerOpciones();
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  crearMenus();
  crearBarraHerramientas();
  crearPanelPropiedades();
  crearPanelElementos();
  arriba_ = new QVBoxLayout;
  abajo_ = new QVBoxLayout;
  medio_ = new QHBoxLayout;
  layout_->addLayout(arriba_);
  layout_->addLayout(medio_, 1);
  layout_->addLayout(abajo_);
  colocarPaneles();
  crearMenusEmergentes();
  estado_ = new QStatusBar(this);
  estadoNombre_ = new QLabel(this);
  estadoX_ = new QLabel(this);
  estadoY_ = new QLabel(this);
  estado_->addWidget(estadoNombre_, 2);
  estado_->addWidget(estadoX_, 1);
  estado_->addWidget(estadoY_, 1);
  layout_->addWidget(estado_);
  connect(designer_, &ReportDesigner::selectionChanged, this, [this] { SelectionChanged(true); });
  connect(designer_, &ReportDesigner::modelChanged, this, [this] {
    ponerTitulo();  // the model's name may have changed ("Opciones del informe", undo)
    if (!actualizando_) SelectionChanged(false);
  });
  designer_->setNewElementPreparer([this](Element& e) {
    if (esRejilla(e) && rejilla_.Preparar) {
      rejilla_.Preparar(*e.plugin, rejillaArmada_);
      // Placed with a click, the grid is as large as its rows and columns; one drawn with the
      // mouse is the rectangle drawn (the designer sees to that).
      if (rejilla_.Tamano) e.rect.setSize(rejilla_.Tamano(*e.plugin));
      // A name the user can read (the designer would give it the program's internal one).
      static const char* const nombres[] = {"Rejilla", "Notas", "Observaciones", "ObsGenerales",
                                            "ComGenerales"};
      const int t = rejilla_.Tipo ? rejilla_.Tipo(*e.plugin) : 0;
      e.name = nombreLibre(QString::fromLatin1(nombres[t >= 1 && t <= 4 ? t : 0]));
    }
    if (e.kind == ElementKind::BarChart && tipo_ == kBoletin) ponerGraficoNotas(e);
  });
  connect(designer_, &ReportDesigner::showInfo, this, &TQRInform::ShowInfo);
  connect(designer_, &ReportDesigner::editProperties, this, &TQRInform::EditProperties);
  connect(designer_, &ReportDesigner::elementDropped, this, [this](ElementRef ref) {
    // Properties right after an element is inserted, except for the grade grid, whose kind
    // already says what it is.
    const Element* e = designer_->element(ref);
    if (e && PropiedadesAlInsertar && !esRejilla(*e) && e->kind != ElementKind::BarChart)
      EditProperties(ref);
  });
  SelectionChanged();
  ShowInfo({}, 0, 0);
  ponerTitulo();
  resize(1000, 720);
}

TQRInform::~TQRInform() = default;

void TQRInform::PonerRejilla(OperacionesRejilla rejilla) {
  rejilla_ = std::move(rejilla);
  designer_->setPluginFactory(rejilla_.Fabrica);
  designer_->setPluginMaker(rejilla_.Crear);
}

QAction* TQRInform::Accion(const QString& texto) const {
  for (QAction* a : acciones_)
    if (a->text() == texto) return a;
  return nullptr;
}

QToolButton* TQRInform::BotonElemento(const QString& nombre) const {
  return botones_.value(nombre);
}

QString TQRInform::pedirNombre(bool guardar) {
  if (PedirNombreFichero) return PedirNombreFichero(guardar);
  QFileDialog dialogo(this, guardar ? QStringLiteral("Salvar como") : QStringLiteral("Abrir"),
                      principal_.PathPrograma, Filtro(tipo_));
  dialogo.setProperty(ui::kFolderGiven, true);
  dialogo.setAcceptMode(guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialogo.setFileMode(guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialogo.setDefaultSuffix(!guardar && tipo_ == kBoletin ? QStringLiteral("bol")
                                                         : Extension(tipo_).mid(1));
  if (guardar && !fichero_.isEmpty()) dialogo.selectFile(fichero_);
  if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
  return dialogo.selectedFiles().front();
}

bool TQRInform::CargarFichero(const QString& fichero) {
  fichero_ = fichero;
  if (!QFileInfo::exists(fichero)) {
    ui::error(this, QStringLiteral("Archivo de informe %1 no encontrado!")
                        .arg(principal_.Raiz.shownPath(fichero)));
    return false;
  }
  QString error;
  if (!designer_->load(fichero, &error)) {
    // The file as the office knows it, wherever the reading names it.
    ui::error(this, QStringLiteral("Error en archivo de informe!\n") +
                        error.replace(fichero, principal_.Raiz.shownPath(fichero)));
    return false;
  }
  nuevo_ = tituloNuevo_ = false;
  ponerTitulo();
  return true;
}

void TQRInform::NewMIClick() {
  if (designer_->isModified() &&
      ui::messageBox(this, QStringLiteral("Usted no ha grabado el reporte actual! Continuar ?"), {},
                     ui::Icon::Question, ui::Button::Ok | ui::Button::Cancel,
                     ui::Button::Cancel) != ui::Button::Ok)
    return;
  pasoDado(PasoInforme::Nuevo, {});
  designer_->clearSelection();
  nuevo_ = tituloNuevo_ = true;
  designer_->removeAllElements();
  if (tipo_ == kInformeLibre) {
    // A free report also forgets the tables it read.
    report::Report r = designer_->report();
    r.datasets.clear();
    r.name.clear();
    designer_->setReport(std::move(r));
  }
  ponerTitulo();
}

void TQRInform::LoadSpeedButtonClick() {
  if (designer_->isModified() &&
      ui::messageBox(this, QStringLiteral("Usted no ha grabado el reporte actual! Continuar ?"), {},
                     ui::Icon::Question, ui::Button::Ok | ui::Button::Cancel,
                     ui::Button::Cancel) != ui::Button::Ok)
    return;
  const QString nombre = pedirNombre(false);
  if (nombre.isEmpty()) return;
  CargarFichero(nombre);
  pasoDado(PasoInforme::Abierto, nombre);
}

void TQRInform::pasoDado(PasoInforme::Clase que, const QString& fichero) {
  fichero_ = fichero;
  pasos_.append({que, fichero, designer_->report().name.trimmed()});
}

QString TQRInform::NombreModelo() const {
  const QString nombre = designer_->report().name.trimmed();
  if (!nombre.isEmpty()) return nombre;
  if (nuevo_ || fichero_.isEmpty()) return QStringLiteral("Modelo nuevo");
  return QFileInfo(fichero_).fileName();  // a model of old with no name of its own
}

void TQRInform::ponerTitulo() {
  // Once the model is in a file (opened or saved), the title names that file, as the office
  // knows its place, so that after "Salvar como..." it is the copy being edited that shows; a
  // file no drive of the installation holds is named without this machine's folders.
  QString nombre = NombreModelo();
  if (!nuevo_ && !fichero_.isEmpty()) {
    nombre = principal_.Raiz.storedPath(fichero_);
    if (nombre.isEmpty()) nombre = QFileInfo(fichero_).fileName();
  }
  setWindowTitle(QStringLiteral("%1 - %2").arg(TituloTipo(tipo_, tituloNuevo_), nombre));
}

QString TQRInform::pedirNombreModelo() {
  if (PedirNombreModelo) return PedirNombreModelo();
  bool ok = false;
  const QString nombre =
      QInputDialog::getText(this, QStringLiteral("Nombre del modelo"),
                            QStringLiteral("Escriba el nombre con el que se conocerá este modelo:"),
                            QLineEdit::Normal, {}, &ok);
  return ok ? nombre : QString();
}

QString TQRInform::pedirExpresionGrupo(const QString& actual) {
  if (PedirExpresionGrupo) return PedirExpresionGrupo(actual);
  bool ok = false;
  const QString expresion = QInputDialog::getText(
      this, QStringLiteral("Banda de grupo"),
      QStringLiteral("Expresión por la que se agrupan las filas del detalle (por ejemplo, GRUPO):"),
      QLineEdit::Normal, actual, &ok);
  return ok ? expresion : QString();
}

bool TQRInform::guardarEn(const QString& fichero) {
  // A new model is known by its name in the lists and in the title: two new models of
  // one kind could not be told apart without one.
  if (nuevo_ && designer_->report().name.trimmed().isEmpty()) {
    const QString nombre = pedirNombreModelo().trimmed();
    if (nombre.isEmpty()) return false;
    designer_->changeReport([&](report::Report& r) { r.name = nombre; },
                            QStringLiteral("Nombre del modelo"));
  }
  QString error;
  if (!designer_->save(fichero, &error)) {
    ui::error(this,
              QStringLiteral("Error escribiendo %1!").arg(principal_.Raiz.shownPath(fichero)));
    return false;
  }
  pasoDado(PasoInforme::Guardado, fichero);
  nuevo_ = false;
  ponerTitulo();
  return true;
}

bool TQRInform::SaveSpeedButtonClick() {
  if (fichero_.isEmpty()) return SaveAsMIClick();
  return guardarEn(fichero_);
}

bool TQRInform::SaveAsMIClick() {
  const QString nombre = pedirNombre(true);
  if (nombre.isEmpty()) return false;
  return guardarEn(nombre);
}

void TQRInform::PreviewSpeedButtonClick() {
  designer_->setZoom(100);
  if (!proveedor_.PedirSeleccion(this)) return;
  try {
    report::PageFile paginas = proveedor_.PrepararEnFichero(designer_->report());
    const QStringList avisos = proveedor_.Avisos();
    if (!avisos.isEmpty()) ui::warning(this, avisos.join(QLatin1Char('\n')));
    // The designer's title names the kind and the model, as the office knows them.
    report::PreviewWindow vista(std::move(paginas), windowTitle(), this);
    abrirAAnchoDePagina(vista);
    vista.exec();
  } catch (const std::exception& e) {
    ui::error(this, QString::fromUtf8(e.what()));
  }
}

void TQRInform::abrirAAnchoDePagina(QDialog& vista) {
  // A model is previewed to be read: as wide as the screen, the page across it, as the
  // preview's own "Ancho de página" button shows it.
  const QRect area = screen()->availableGeometry();
  vista.setGeometry(area.adjusted(8, 32, -8, -8));
  for (QAction* a : vista.findChildren<QAction*>())
    if (a->text() == QStringLiteral("Ancho de página")) a->trigger();
}

void TQRInform::PrintSpeedButtonClick() {
  const Qt::WindowStates antes = windowState();
  setWindowState(antes | Qt::WindowMinimized);
  if (proveedor_.PedirSeleccion(this)) {
    try {
      const report::PageFile paginas = proveedor_.PrepararEnFichero(designer_->report());
      const QStringList avisos = proveedor_.Avisos();
      if (!avisos.isEmpty()) ui::warning(this, avisos.join(QLatin1Char('\n')));
      report::PrintOptions opciones;
      opciones.showDialog = true;
      opciones.printerName = impresora_;
      report::printDocument(paginas, opciones, this);
    } catch (const std::exception& e) {
      ui::error(this, QString::fromUtf8(e.what()));
    }
  }
  setWindowState(antes);
}

bool TQRInform::FormCloseQuery() {
  if (!designer_->isModified()) return true;
  const ui::Button r =
      ui::messageBox(this, QStringLiteral("Grabar reporte %1?").arg(NombreModelo()), {},
                     ui::Icon::Question, ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
  if (r == ui::Button::No) return true;
  if (r != ui::Button::Yes) return false;
  return SaveSpeedButtonClick();  // a cancelled save dialog keeps the window open
}

void TQRInform::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery()) {
    event->accept();
    QDialog::done(QDialog::Accepted);
  } else {
    event->ignore();
  }
}

void TQRInform::reject() { close(); }

ResultadoInforme TQRInform::Editar(const QString& fichero) {
  pasos_.clear();
  CargarFichero(fichero);
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
  return Resultado();
}

ResultadoInforme TQRInform::Crear(const QString& fichero) {
  pasos_.clear();
  fichero_ = fichero;
  nuevo_ = tituloNuevo_ = true;
  ponerTitulo();
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
  return Resultado();
}

}  // namespace tav::designer
