#include "TQRInform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include "EjecucionInforme.h"
#include "TQRDesignGridBolet.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "core/Files.h"
#include "core/IniFile.h"
#include "design/DatasetDialog.h"
#include "design/DesignModel.h"
#include "design/DesignerOptions.h"
#include "design/ElementDialog.h"
#include "design/OptionsDialog.h"
#include "design/ReportDesigner.h"
#include "report/PreviewWindow.h"
#include "report/Renderer.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

namespace tav::designer {

using design::Alignment;
using design::ElementRef;
using design::ReportDesigner;
using design::Tool;
using report::Element;
using report::ElementKind;

namespace {

int tipoValido(int tipo) { return tipo >= 1 && tipo <= 4 ? tipo : 1; }

// The band kinds the property panel offers, in its order; group bands are made by groups.
const QList<QPair<QString, report::BandKind>>& tiposBanda() {
  static const QList<QPair<QString, report::BandKind>> t = {
      {QStringLiteral("Encabezado de columna"), report::BandKind::ColumnHeader},
      {QStringLiteral("Detalle"), report::BandKind::Detail},
      {QStringLiteral("Encabezado de página"), report::BandKind::PageHeader},
      {QStringLiteral("Pie de página"), report::BandKind::PageFooter},
      {QStringLiteral("Sumatoria"), report::BandKind::Summary},
      {QStringLiteral("Título"), report::BandKind::Title}};
  return t;
}

bool esForma(const Element& e) {
  return e.kind == ElementKind::Line || e.kind == ElementKind::Rectangle ||
         e.kind == ElementKind::Ellipse ||
         (e.kind == ElementKind::Label && e.text.isEmpty() && e.frame.any());
}

bool esRejilla(const Element& e) {
  return e.kind == ElementKind::Plugin && e.plugin &&
         e.plugin->typeName() == QLatin1String(TQRDesignGridBolet::kTipo);
}

// "123 (3,25 cm)": pixels and their centimetres at 96 pixels per inch.
QString pixelesYCm(int px) {
  return QStringLiteral("%1 (%2 cm)")
      .arg(px)
      .arg(QString::number(px / 96.0 * 2.54, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// The report card's grade chart as it stands in the designer: the group's averages beside the
// pupil's grades, one bar per subject and "Media", on a fixed 0-10 axis; the card fills the
// bars in when it runs.
void ponerGraficoNotas(Element& g) {
  g.chart3D = true;
  g.chartTitle = QStringLiteral("Gráfico de notas");
  g.chartHorizontal = true;
  g.chartMin = 0;
  g.chartMax = 10;
  g.chartSeries.clear();
  for (const QString& titulo : {QStringLiteral("Grupo"), QStringLiteral("Alumno")}) {
    Element::ChartSeries s;
    s.title = titulo;
    for (int n = 10; n >= 1; --n)
      s.bars.push_back({QStringLiteral("Asignatura %1").arg(n), double(11 - n),
                        double((n * 7 + (titulo == QLatin1String("Grupo") ? 3 : 5)) % 10)});
    s.bars.push_back({QStringLiteral("Media"), 12, 6});
    g.chartSeries.push_back(s);
  }
}

}  // namespace

QString TQRInform::Extension(int tipo) {
  switch (tipoValido(tipo)) {
    case 2:
      return QStringLiteral(".TEA");
    case 3:
      return QStringLiteral(".inf");
    case 4:
      return QStringLiteral(".TEP");
    default:
      return QStringLiteral(".TBN");
  }
}

QString TQRInform::Filtro(int tipo) {
  switch (tipoValido(tipo)) {
    case 2:
      return QStringLiteral("Etiquetas (*.tea)");
    case 3:
      return QStringLiteral("Informes (*.inf);;Todos (*.*)");
    case 4:
      return QStringLiteral("Informes (*.tep)");
    default:
      return QStringLiteral("Boletines (*.tbn)");
  }
}

QString TQRInform::TituloTipo(int tipo, bool nuevo) {
  switch (tipoValido(tipo)) {
    case 2:
      return QStringLiteral("Configurador de etiquetas");
    case 3:
      return QStringLiteral("Configurador de informes");
    case 4:
      return QStringLiteral("Configurador de etiquetas de profesores");
    default:
      return nuevo ? QStringLiteral("Configurador de boletines de notas")
                   : QStringLiteral("Configurador de boletines");
  }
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

void TQRInform::crearMenus() {
  auto* barra = new QMenuBar(this);
  layout_->setMenuBar(barra);
  auto accion = [this](QMenu* m, const QString& texto, auto&& hacer) {
    QAction* a = m->addAction(texto);
    connect(a, &QAction::triggered, this, hacer);
    acciones_.append(a);
    return a;
  };
  QMenu* archivo = barra->addMenu(QStringLiteral("&Archivo"));
  accion(archivo, QStringLiteral("&Nuevo"), [this] { NewMIClick(); });
  accion(archivo, QStringLiteral("&Abrir"), [this] { LoadSpeedButtonClick(); });
  accion(archivo, QStringLiteral("&Salvar"), [this] { SaveSpeedButtonClick(); });
  accion(archivo, QStringLiteral("Salvar &como..."), [this] { SaveAsMIClick(); });
  archivo->addSeparator();
  accion(archivo, QStringLiteral("&Vista Previa"), [this] { PreviewSpeedButtonClick(); });
  accion(archivo, QStringLiteral("&Imprimir"), [this] { PrintSpeedButtonClick(); });
  accion(archivo, QStringLiteral("&Configurar impresora"), [this] {
    QPrinter printer;
    if (!impresora_.isEmpty()) printer.setPrinterName(impresora_);
    QPrintDialog dialogo(&printer, this);
    dialogo.setWindowTitle(QStringLiteral("Configurar impresora"));
    // The printer chosen is the one this model prints on from now on.
    if (dialogo.exec() == QDialog::Accepted) impresora_ = printer.printerName();
  });
  archivo->addSeparator();
  accion(archivo, QStringLiteral("Sa&lir"), [this] { close(); });

  QMenu* editar = barra->addMenu(QStringLiteral("&Editar"));
  QAction* deshacer = designer_->undoStack()->createUndoAction(this, QStringLiteral("&Deshacer"));
  deshacer->setShortcut(QKeySequence::Undo);
  QAction* rehacer = designer_->undoStack()->createRedoAction(this, QStringLiteral("&Rehacer"));
  rehacer->setShortcut(QKeySequence::Redo);
  editar->addAction(deshacer);
  editar->addAction(rehacer);
  acciones_ << deshacer << rehacer;
  editar->addSeparator();
  QMenu* nuevo = editar->addMenu(QStringLiteral("&Nuevo"));
  const QList<QPair<QString, Tool>> items = {
      {QStringLiteral("&Texto"), Tool::Label},
      {QStringLiteral("&Memo"), Tool::Memo},
      {QStringLiteral("&Imagen"), Tool::Image},
      {QStringLiteral("&Forma"), Tool::Shape},
      {QStringLiteral("&Sistema"), Tool::SystemValue},
      {QStringLiteral("&Campo"), Tool::Field},
      {QStringLiteral("Imagen de &base de datos"), Tool::FieldImage},
      {QStringLiteral("&Expresión"), Tool::Expression}};
  for (const auto& [texto, tool] : items)
    accion(nuevo, texto, [this, tool = tool] { designer_->arm(tool); });
  accion(editar, QStringLiteral("&Cortar"), [this] {
    designer_->cut();
  })->setShortcut(QKeySequence::Cut);
  accion(editar, QStringLiteral("C&opiar"), [this] {
    designer_->copy();
  })->setShortcut(QKeySequence::Copy);
  accion(editar, QStringLiteral("&Pegar"), [this] {
    designer_->paste();
  })->setShortcut(QKeySequence::Paste);
  accion(editar, QStringLiteral("&Borrar"), [this] { designer_->deleteSelection(); });
  auto submenu = [&](const QString& titulo, const QList<QPair<QString, Alignment>>& a) {
    QMenu* m = editar->addMenu(titulo);
    for (const auto& [texto, como] : a)
      accion(m, texto, [this, como = como] { designer_->align(como); });
    menusAlinear_.append(m);
  };
  submenu(QStringLiteral("&Alinear"), {{QStringLiteral("&Izquierda"), Alignment::Left},
                                       {QStringLiteral("&Derecha"), Alignment::Right},
                                       {QStringLiteral("&Arriba"), Alignment::Top},
                                       {QStringLiteral("A&bajo"), Alignment::Bottom}});
  submenu(QStringLiteral("Cen&trar elementos"),
          {{QStringLiteral("&Horizontal"), Alignment::CentresHorizontally},
           {QStringLiteral("&Vertical"), Alignment::CentresVertically}});
  submenu(QStringLiteral("Ce&ntrar en banda"),
          {{QStringLiteral("&Horizontal"), Alignment::CentreInBandHorizontally},
           {QStringLiteral("&Vertical"), Alignment::CentreInBandVertically}});
  submenu(QStringLiteral("&Espacio igual"),
          {{QStringLiteral("&Horizontal"), Alignment::SpaceEquallyHorizontally},
           {QStringLiteral("&Vertical"), Alignment::SpaceEquallyVertically}});
  accion(editar, QStringLiteral("&Mandar al fondo"), [this] { designer_->sendToBack(); });
  accion(editar, QStringLiteral("Poner al &frente"), [this] { designer_->bringToFront(); });

  QMenu* ver = barra->addMenu(QStringLiteral("&Ver"));
  auto marcada = [&](const QString& texto, std::function<QWidget*()> panel) {
    QAction* a = accion(ver, texto, [] {});
    a->setCheckable(true);
    a->setChecked(true);
    connect(a, &QAction::toggled, this, [panel](bool on) { panel()->setVisible(on); });
  };
  marcada(QStringLiteral("Barra de herramientas"),
          [this] { return static_cast<QWidget*>(barra_); });
  marcada(QStringLiteral("Fuentes"), [this] { return propiedades_; });
  marcada(QStringLiteral("Elementos"), [this] { return static_cast<QWidget*>(elementos_); });
  marcada(QStringLiteral("Barra de estado"), [this] { return static_cast<QWidget*>(estado_); });
  QMenu* zoom = ver->addMenu(QStringLiteral("Zoom"));
  accion(zoom, QStringLiteral("Defecto"), [this] { designer_->setZoom(100); });
  accion(zoom, QStringLiteral("Incrementa"), [this] { designer_->zoomIn(); });
  accion(zoom, QStringLiteral("Decrementa"), [this] { designer_->zoomOut(); });
  accion(ver, QStringLiteral("&Opciones"), [this] { Options2Click(); });

  QMenu* opciones = barra->addMenu(QStringLiteral("&Opciones"));
  accion(opciones, QStringLiteral("&Opciones"), [this] { OptionsSpeedButtonClick(); });
  accion(opciones, QStringLiteral("&Datasets..."), [this] { Databases1Click(); });

  QMenu* ayuda = barra->addMenu(QStringLiteral("&Ayuda"));
  accion(ayuda, QStringLiteral("Información"), [this] {
    ui::information(this,
                    QStringLiteral("Diseñador de informes de Tav32: informes en bandas sobre las "
                                   "tablas del año, con deshacer y rejilla de ajuste."));
  });
}

void TQRInform::crearBarraHerramientas() {
  barra_ = new QToolBar(this);
  barra_->setObjectName(QStringLiteral("ToolbarPanel"));
  auto boton = [this](const QString& texto, const QString& hint, auto&& hacer) {
    QAction* a = barra_->addAction(texto);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, hacer);
  };
  boton(QStringLiteral("Nuevo"), QStringLiteral("Crear nuevo"), [this] { NewMIClick(); });
  boton(QStringLiteral("Abrir"), QStringLiteral("Abrir"), [this] { LoadSpeedButtonClick(); });
  boton(QStringLiteral("Salvar"), QStringLiteral("Salvar"), [this] { SaveSpeedButtonClick(); });
  boton(QStringLiteral("Imprimir"), QStringLiteral("Imprimir"),
        [this] { PrintSpeedButtonClick(); });
  boton(QStringLiteral("Vista"), QStringLiteral("Vista previa"),
        [this] { PreviewSpeedButtonClick(); });
  barra_->addSeparator();
  boton(QStringLiteral("Cortar"), QStringLiteral("Cortar"), [this] { designer_->cut(); });
  boton(QStringLiteral("Copiar"), QStringLiteral("Copiar"), [this] { designer_->copy(); });
  boton(QStringLiteral("Pegar"), QStringLiteral("Pegar"), [this] { designer_->paste(); });
  boton(QStringLiteral("Fondo"), QStringLiteral("Mandar elemento al fondo"),
        [this] { designer_->sendToBack(); });
  boton(QStringLiteral("Frente"), QStringLiteral("Poner elemento al frente"),
        [this] { designer_->bringToFront(); });
  barra_->addSeparator();
  const QList<QPair<QString, Alignment>> alineaciones = {
      {QStringLiteral("Alinear ejes a la izquierda"), Alignment::Left},
      {QStringLiteral("Alinear horizontal centrado"), Alignment::CentresHorizontally},
      {QStringLiteral("Centrar horizontalmente"), Alignment::CentreInBandHorizontally},
      {QStringLiteral("Espacios iguales, horizontal"), Alignment::SpaceEquallyHorizontally},
      {QStringLiteral("Alinear ejes a la derecha"), Alignment::Right},
      {QStringLiteral("Alinear ejes arriba"), Alignment::Top},
      {QStringLiteral("Alinear centros verticalmente"), Alignment::CentresVertically},
      {QStringLiteral("Centrar verticalmente"), Alignment::CentreInBandVertically},
      {QStringLiteral("Espacio igual, vertical"), Alignment::SpaceEquallyVertically},
      {QStringLiteral("Alinear ejes, abajo"), Alignment::Bottom}};
  static const char* const glifos[] = {"|◧", "◫", "↔", "⇹", "◨|", "⊤", "⊟", "↕", "⇳", "⊥"};
  int i = 0;
  for (const auto& [hint, como] : alineaciones)
    boton(QString::fromUtf8(glifos[i++]), hint, [this, como = como] { designer_->align(como); });
  barra_->addSeparator();
  boton(QStringLiteral("Deshacer"), QStringLiteral("Deshacer"),
        [this] { designer_->undoStack()->undo(); });
  boton(QStringLiteral("Rehacer"), QStringLiteral("Rehacer"),
        [this] { designer_->undoStack()->redo(); });
  barra_->addSeparator();
  boton(QStringLiteral("Salir"), QStringLiteral("Salir"), [this] { close(); });
}

void TQRInform::crearPanelPropiedades() {
  propiedades_ = new QWidget(this);
  propiedades_->setObjectName(QStringLiteral("PropertyPanel"));
  auto* fila = new QHBoxLayout(propiedades_);
  fila->setContentsMargins(4, 2, 4, 2);
  TypeLabel = new QLabel(propiedades_);
  TypeLabel->setObjectName(QStringLiteral("TypeLabel"));
  TypeLabel->setMinimumWidth(110);
  AllComboBox = new QComboBox(propiedades_);
  AllComboBox->setObjectName(QStringLiteral("AllComboBox"));
  AllComboBox->setMinimumWidth(180);
  AllEdit = new QLineEdit(propiedades_);
  AllEdit->setObjectName(QStringLiteral("AllEdit"));
  AllEdit->setMinimumWidth(180);
  fuente_ = new QFontComboBox(propiedades_);
  tamano_ = new QComboBox(propiedades_);
  tamano_->setEditable(true);
  for (int t : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    tamano_->addItem(QString::number(t));
  auto conmutador = [this](const QString& texto, const QString& hint) {
    auto* b = new QToolButton(propiedades_);
    b->setText(texto);
    b->setToolTip(hint);
    b->setCheckable(true);
    return b;
  };
  negrita_ = conmutador(QStringLiteral("N"), QStringLiteral("Negrita"));
  subrayado_ = conmutador(QStringLiteral("S"), QStringLiteral("Subrayado"));
  cursiva_ = conmutador(QStringLiteral("K"), QStringLiteral("Cursiva"));
  auto* color = new QToolButton(propiedades_);
  color->setText(QStringLiteral("Color"));
  color->setToolTip(QStringLiteral("Color fuente"));
  izquierda_ = conmutador(QStringLiteral("Izq"), QStringLiteral("Alinear a la izquierda"));
  centro_ = conmutador(QStringLiteral("Cen"), QStringLiteral("Centrar"));
  derecha_ = conmutador(QStringLiteral("Der"), QStringLiteral("Alinear a la derecha"));
  auto* marco = new QToolButton(propiedades_);
  marco->setText(QStringLiteral("Marco"));
  marco->setToolTip(QStringLiteral("Poner marco"));
  for (QWidget* w : std::initializer_list<QWidget*>{TypeLabel, AllComboBox, AllEdit, fuente_,
                                                    tamano_, negrita_, subrayado_, cursiva_, color,
                                                    izquierda_, centro_, derecha_, marco})
    fila->addWidget(w);
  fila->addStretch(1);

  connect(AllEdit, &QLineEdit::editingFinished, this, [this] {
    const auto sel = designer_->selection();
    if (actualizando_ || sel.size() != 1) return;
    const Element* e = designer_->element(sel.front());
    if (!e || e->text == AllEdit->text()) return;
    const QString texto = AllEdit->text();
    designer_->changeElements(
        sel, [&](Element& x) { x.text = texto; }, QStringLiteral("Cambiar texto"));
  });
  connect(AllComboBox, &QComboBox::activated, this, [this](int i) {
    const auto sel = designer_->selection();
    if (!actualizando_ && sel.isEmpty() && designer_->selectedBand() >= 0 && i >= 0) {
      const auto& [nombre, tipo] = tiposBanda()[i];
      if (!designer_->setBandKind(designer_->selectedBand(), tipo))
        ui::warning(this, QStringLiteral("El informe ya tiene una banda \"%1\".").arg(nombre));
      SelectionChanged(false);
      return;
    }
    if (actualizando_ || sel.size() != 1 || i < 0) return;
    const Element* e = designer_->element(sel.front());
    const QString elegido = AllComboBox->itemText(i);
    if (esForma(*e)) {
      designer_->changeElements(
          sel, [&](Element& x) { design::setShape(x, design::Shape(i)); },
          QStringLiteral("Cambiar forma"));
    } else if (e->kind == ElementKind::Expression) {
      const QString expr = design::systemValues().value(i).expression;
      designer_->changeElements(
          sel, [&](Element& x) { x.text = expr; }, QStringLiteral("Cambiar dato del sistema"));
    } else {
      designer_->changeElements(
          sel, [&](Element& x) { x.text = elegido; }, QStringLiteral("Cambiar campo"));
    }
    designer_->setSelection(sel);  // the panel shows the element as it now is
  });
  connect(fuente_, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
    aplicarFuente([&](Element& e) { e.font.family = f.family(); }, QStringLiteral("Fuente"));
  });
  // A size chosen from the list or typed and confirmed with Enter, not each key typed.
  connect(tamano_, &QComboBox::textActivated, this, [this](const QString& t) {
    bool ok = false;
    const double size = t.toDouble(&ok);
    if (ok && size > 0)
      aplicarFuente([&](Element& e) { e.font.size = size; }, QStringLiteral("Tamaño de fuente"));
  });
  connect(negrita_, &QToolButton::toggled, this, [this](bool on) {
    aplicarFuente([&](Element& e) { e.font.bold = on; }, QStringLiteral("Negrita"));
  });
  connect(subrayado_, &QToolButton::toggled, this, [this](bool on) {
    aplicarFuente([&](Element& e) { e.font.underline = on; }, QStringLiteral("Subrayado"));
  });
  connect(cursiva_, &QToolButton::toggled, this, [this](bool on) {
    aplicarFuente([&](Element& e) { e.font.italic = on; }, QStringLiteral("Cursiva"));
  });
  connect(color, &QToolButton::clicked, this, [this] {
    if (designer_->selection().isEmpty()) return;
    const QColor c =
        QColorDialog::getColor(designer_->element(designer_->selection().front())->color, this);
    if (c.isValid())
      aplicarFuente([&](Element& e) { e.color = c; }, QStringLiteral("Color fuente"));
  });
  auto alinear = [this](QToolButton* b, report::HAlign a) {
    connect(b, &QToolButton::clicked, this, [this, a] {
      aplicarFuente([&](Element& e) { e.align = a; }, QStringLiteral("Alineación"));
      SelectionChanged(false);
    });
  };
  alinear(izquierda_, report::HAlign::Left);
  alinear(centro_, report::HAlign::Center);
  alinear(derecha_, report::HAlign::Right);
  connect(marco, &QToolButton::clicked, this, [this] {
    const auto sel = designer_->selection();
    if (sel.isEmpty()) return;
    const bool poner = !designer_->element(sel.front())->frame.any();
    designer_->changeElements(
        sel,
        [&](Element& e) {
          const double w = e.frame.width;
          e.frame = report::FrameLines::all(poner);
          e.frame.width = w;
        },
        QStringLiteral("Poner marco"));
  });
}

void TQRInform::aplicarFuente(const std::function<void(Element&)>& cambio, const QString& texto) {
  if (actualizando_) return;
  QList<ElementRef> textos;
  for (const ElementRef& r : designer_->selection())
    if (const Element* e = designer_->element(r); e && !esRejilla(*e)) textos.append(r);
  if (!textos.isEmpty()) designer_->changeElements(textos, cambio, texto);
}

void TQRInform::crearPanelElementos() {
  elementos_ = new QToolBar(this);
  elementos_->setObjectName(QStringLiteral("ElementPanel"));
  elementos_->setOrientation(Qt::Vertical);
  elementos_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  struct Boton {
    const char* nombre;
    const char* hint;
    const char* texto;
    Tool tool;
    int rejilla;  // grid kind armed, 0 for the ordinary elements
  };
  static const Boton botones[] = {
      {"NormalSpeedButton", "Seleccionar elemento", "Sel.", Tool::Select, 0},
      {"LabelSpeedButton", "Añadir texto", "Texto", Tool::Label, 0},
      {"MemoSpeedButton", "Añadir memo", "Memo", Tool::Memo, 0},
      {"ImageSpeedButton", "Añadir imagen", "Imagen", Tool::Image, 0},
      {"ShapeSpeedButton", "Añadir forma", "Forma", Tool::Shape, 0},
      {"SysdataSpeedButton", "Añadir campo de sistema", "Sistema", Tool::SystemValue, 0},
      {"DBTextSpeedButton", "Añadir campo de base de datos", "Campo", Tool::Field, 0},
      {"DBImageSpeedButton", "Añadir imagen de base de datos", "Img. campo", Tool::FieldImage, 0},
      {"ExpressionSpeedButton", "Añadir expresión", "Expresión", Tool::Expression, 0},
      {"TeechartSpeedButton", "Añadir gráfico", "Gráfico", Tool::Chart, 0},
      {"RichtextSpeedButton", "Añadir texto enriquecido", "Texto largo", Tool::RichText, 0},
      {"CheckboxSpeedButton", "Añadir casilla de verificación", "Casilla", Tool::CheckBox, 0},
      {"NotasSpeedButton", "Añadir notas", "Notas", Tool::Plugin, kRejillaNotas},
      {"ObsSpeedButton", "Añadir observaciones de asignaturas", "Obs.", Tool::Plugin,
       kRejillaObservaciones},
      {"ObsGenSpeedButton", "Añadir observaciones generales", "Obs. gen.", Tool::Plugin,
       kRejillaObsGenerales},
      {"ComGenSpeedButton", "Añadir comentarios generales", "Com. gen.", Tool::Plugin,
       kRejillaComGenerales},
  };
  for (const Boton& b : botones) {
    // The four grade-grid buttons only for report cards.
    if (b.rejilla && tipo_ != kBoletin) continue;
    auto* boton = new QToolButton(elementos_);
    boton->installEventFilter(this);
    boton->setObjectName(QString::fromLatin1(b.nombre));
    boton->setText(QString::fromUtf8(b.texto));
    boton->setToolTip(QString::fromUtf8(b.hint));
    elementos_->addWidget(boton);
    botones_.insert(boton->objectName(), boton);
    const Tool tool = b.tool;
    const int rejilla = b.rejilla;
    connect(boton, &QToolButton::clicked, this, [this, tool, rejilla] {
      // Held Shift: the element stays armed for further insertions.
      if (rejilla) rejillaArmada_ = rejilla;
      designer_->arm(tool, rejilla ? TQRDesignGridBolet::kCodigoElemento : 0, conMayusculas_);
    });
  }
}

void TQRInform::colocarPaneles() {
  // Tool bar at the top; the property panel at the top or the bottom; the element panel at the
  // top (a row) or at the left side (a column).
  for (QWidget* w : std::initializer_list<QWidget*>{barra_, propiedades_, elementos_, designer_}) {
    arriba_->removeWidget(w);
    abajo_->removeWidget(w);
    medio_->removeWidget(w);
  }
  arriba_->addWidget(barra_);
  if (propiedadesArriba_) arriba_->addWidget(propiedades_);
  elementos_->setOrientation(elementosArriba_ ? Qt::Horizontal : Qt::Vertical);
  if (elementosArriba_)
    arriba_->addWidget(elementos_);
  else
    medio_->addWidget(elementos_);
  medio_->addWidget(designer_, 1);
  if (!propiedadesArriba_) abajo_->addWidget(propiedades_);
}

void TQRInform::crearMenusEmergentes() {
  auto emergente = [this](QWidget* panel, bool* arriba, bool conFuentes) {
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &QWidget::customContextMenuRequested, this,
            [this, panel, arriba, conFuentes](const QPoint& at) {
              QMenu menu(this);
              QAction* a = menu.addAction(QStringLiteral("Arriba"));
              QAction* b = menu.addAction(QStringLiteral("Abajo"));
              QAction* v = menu.addAction(QStringLiteral("Visible"));
              for (QAction* x : {a, b, v}) x->setCheckable(true);
              a->setChecked(*arriba);
              b->setChecked(!*arriba);
              v->setChecked(true);
              QAction* elegida = menu.exec(panel->mapToGlobal(at));
              if (elegida == a || elegida == b) {
                *arriba = elegida == a;
                colocarPaneles();
              } else if (elegida == v) {
                panel->hide();
                if (QAction* item = Accion(conFuentes ? QStringLiteral("Fuentes")
                                                      : QStringLiteral("Elementos")))
                  item->setChecked(false);
              }
            });
  };
  emergente(propiedades_, &propiedadesArriba_, true);
  emergente(elementos_, &elementosArriba_, false);
}

bool TQRInform::eventFilter(QObject* objeto, QEvent* evento) {
  // An element button pressed with Shift held keeps its element armed (see crearPanelElementos).
  if (evento->type() == QEvent::MouseButtonPress)
    conMayusculas_ = static_cast<QMouseEvent*>(evento)->modifiers() & Qt::ShiftModifier;
  else if (evento->type() == QEvent::KeyPress)
    conMayusculas_ = static_cast<QKeyEvent*>(evento)->modifiers() & Qt::ShiftModifier;
  return QDialog::eventFilter(objeto, evento);
}

QString TQRInform::TextoTipo() const { return TypeLabel->text(); }

QString TQRInform::ClaseElemento(const Element& e) const {
  if (esForma(e)) return QStringLiteral("Forma");
  if (design::systemValueIndex(e) >= 0) return QStringLiteral("Dato del sistema");
  if (e.kind == ElementKind::Image && e.imageData.isEmpty() && e.imageFile.isEmpty())
    return QStringLiteral("Campo imagen");
  if (e.kind == ElementKind::Plugin) {
    static const char* const palabras[] = {"Rejilla", "Notas", "Observaciones", "Obs. generales",
                                           "Com. generales"};
    const int t = esRejilla(e) && rejilla_.Tipo ? rejilla_.Tipo(*e.plugin) : 0;
    return QString::fromUtf8(palabras[t >= 1 && t <= 4 ? t : 0]);
  }
  return design::kindCaption(e.kind);
}

void TQRInform::emitirInfo() {
  const auto sel = designer_->selection();
  const Element* e = sel.size() == 1 ? designer_->element(sel.front()) : nullptr;
  if (e)
    ShowInfo(e->name, ReportDesigner::pixels(e->rect.x()), ReportDesigner::pixels(e->rect.y()));
  else
    ShowInfo({}, 0, 0);
}

QString TQRInform::nombreLibre(const QString& base) const {
  QSet<QString> usados;
  for (int b = 0; b < designer_->bandCount(); ++b)
    for (const Element& e : designer_->band(b)->elements) usados.insert(e.name.toUpper());
  for (int n = 1;; ++n)
    if (!usados.contains((base + QString::number(n)).toUpper())) return base + QString::number(n);
}

QString TQRInform::TextoEstado(int campo) const {
  switch (campo) {
    case 0:
      return estadoNombre_->text();
    case 1:
      return estadoX_->text();
    default:
      return estadoY_->text();
  }
}

void TQRInform::ShowInfo(const QString& nombre, int x, int y) {
  const auto sel = designer_->selection();
  const Element* e = sel.size() == 1 ? designer_->element(sel.front()) : nullptr;
  if (nombre.isEmpty() || !e) {
    estadoNombre_->clear();
    estadoX_->clear();
    estadoY_->clear();
    return;
  }
  // The kind and the name, as the user knows them; a grid of an older model still carries the
  // program's internal name, which says nothing to the user.
  const bool nombreInterno = e->plugin && nombre.startsWith(e->plugin->typeName());
  estadoNombre_->setText(nombreInterno ? ClaseElemento(*e)
                                       : QStringLiteral("%1: %2").arg(ClaseElemento(*e), nombre));
  estadoX_->setText(pixelesYCm(x));
  estadoY_->setText(pixelesYCm(y));
}

void TQRInform::SelectionChanged(bool preparar) {
  if (actualizando_) return;
  actualizando_ = true;
  const auto sel = designer_->selection();
  for (int i = 0; i < menusAlinear_.size(); ++i) {
    static const Alignment primeros[] = {Alignment::Left, Alignment::CentresHorizontally,
                                         Alignment::CentreInBandHorizontally,
                                         Alignment::SpaceEquallyHorizontally};
    menusAlinear_[i]->setEnabled(designer_->canAlign(primeros[i]));
  }
  for (QToolButton* b : {izquierda_, centro_, derecha_}) b->setChecked(false);
  for (QWidget* w : std::initializer_list<QWidget*>{fuente_, tamano_, negrita_, subrayado_,
                                                    cursiva_, izquierda_, centro_, derecha_})
    w->setVisible(true);
  AllComboBox->hide();
  AllEdit->hide();
  AllComboBox->setEnabled(true);
  ElementRef rejilla, grafico;
  if (sel.isEmpty() && designer_->selectedBand() >= 0) {
    const report::BandKind tipo = designer_->band(designer_->selectedBand())->kind;
    int actual = -1;
    for (int i = 0; i < tiposBanda().size(); ++i)
      if (tiposBanda()[i].second == tipo) actual = i;
    if (tipo == report::BandKind::GroupHeader || tipo == report::BandKind::GroupFooter) {
      TypeLabel->setText(QStringLiteral("Banda grupo"));
    } else if (actual < 0) {
      TypeLabel->setText(QStringLiteral("Banda subdetalle"));
    } else {
      TypeLabel->setText(QStringLiteral("Banda"));
      AllComboBox->clear();
      for (const auto& t : tiposBanda()) AllComboBox->addItem(t.first);
      AllComboBox->setCurrentIndex(actual);
      AllComboBox->show();
    }
  } else if (sel.isEmpty()) {
    TypeLabel->setText(QStringLiteral("Informe"));
  } else if (sel.size() > 1) {
    TypeLabel->clear();
  } else {
    const Element& e = *designer_->element(sel.front());
    (e.align == report::HAlign::Center  ? centro_
     : e.align == report::HAlign::Right ? derecha_
                                        : izquierda_)
        ->setChecked(true);
    fuente_->setCurrentFont(QFont(e.font.family));
    tamano_->setCurrentText(QString::number(e.font.size));
    negrita_->setChecked(e.font.bold);
    subrayado_->setChecked(e.font.underline);
    cursiva_->setChecked(e.font.italic);
    auto lista = [this](const QStringList& items, int actual) {
      AllComboBox->clear();
      AllComboBox->addItems(items);
      AllComboBox->setCurrentIndex(std::max(0, actual));
      AllComboBox->show();
    };
    auto texto = [this](const QString& t) {
      AllEdit->setText(t);
      AllEdit->show();
    };
    // Every element says what it is, whatever was selected before.
    TypeLabel->setText(ClaseElemento(e));
    const bool sistema = TypeLabel->text() == QLatin1String("Dato del sistema");
    if (esForma(e)) {
      lista(design::shapeCaptions(), int(design::shapeOf(e)));
    } else if (sistema) {
      QStringList nombres;
      for (const design::SystemValue& v : design::systemValues()) nombres << v.caption;
      lista(nombres, design::systemValueIndex(e));
    } else {
      switch (e.kind) {
        case ElementKind::Label:
        case ElementKind::Expression:
          texto(e.text);
          break;
        case ElementKind::Field:
        case ElementKind::Image: {
          const bool deCampo =
              e.kind == ElementKind::Field || (e.imageData.isEmpty() && e.imageFile.isEmpty());
          if (deCampo) {
            const QStringList campos = proveedor_.Campos();
            int actual = 0;
            for (int i = 0; i < campos.size(); ++i)
              if (campos[i].compare(e.text, Qt::CaseInsensitive) == 0) actual = i;
            lista(campos, actual);
          }
          break;
        }
        case ElementKind::BarChart:
          if (tipo_ == kBoletin && e.chartSeries.empty()) grafico = sel.front();
          break;
        case ElementKind::Plugin:
          if (esRejilla(e)) {
            rejilla = sel.front();
            for (QWidget* w :
                 std::initializer_list<QWidget*>{fuente_, tamano_, negrita_, subrayado_, cursiva_,
                                                 izquierda_, centro_, derecha_})
              w->setVisible(false);
          }
          break;
        default:
          break;
      }
    }
  }
  actualizando_ = false;
  if (preparar && grafico.valid()) prepararGrafico(grafico);
  if (rejilla.valid() && preparar) {
    // A grid just dropped takes the armed kind; every selected grid gets its standard size.
    const Element* e = designer_->element(rejilla);
    if (rejilla_.Preparar && e->plugin) {
      auto antes = e->plugin->properties();
      auto copia = design::clonePlugin(*e->plugin, rejilla_.Fabrica);
      if (copia) {
        rejilla_.Preparar(*copia, rejillaArmada_);
        if (copia->properties() != antes) {
          actualizando_ = true;
          designer_->changeElements(
              {rejilla}, [&](Element& x) { x.plugin = copia; }, QStringLiteral("Rejilla"));
          actualizando_ = false;
        }
      }
    }
  }
  if (rejilla.valid()) {
    // A grid just dropped has its kind only now.
    TypeLabel->setText(ClaseElemento(*designer_->element(rejilla)));
    emitirInfo();
  }
}

void TQRInform::prepararGrafico(const ElementRef& ref) {
  const Element* e = designer_->element(ref);
  if (tipo_ != kBoletin || !e || e->kind != ElementKind::BarChart || !e->chartSeries.empty())
    return;
  designer_->changeElements({ref}, ponerGraficoNotas, QStringLiteral("Gráfico de notas"));
}

void TQRInform::EditProperties(const ElementRef& ref) {
  const Element* e = designer_->element(ref);
  if (!e) {
    OptionsSpeedButtonClick();  // the page itself: the report's options
    return;
  }
  if (esRejilla(*e)) {
    if (!rejilla_.Propiedades) return;
    auto copia = design::clonePlugin(*e->plugin, rejilla_.Fabrica);
    if (copia && rejilla_.Propiedades(this, *copia))
      designer_->changeElements(
          {ref}, [&](Element& x) { x.plugin = copia; }, QStringLiteral("Propiedades"));
    return;
  }
  if (e->kind == ElementKind::BarChart && tipo_ == kBoletin) {
    prepararGrafico(ref);  // the report card's chart is filled by the card itself
    return;
  }
  if (e->kind == ElementKind::Plugin) return;
  designer_->editElementProperties(ref, proveedor_.Campos());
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
                     ui::Icon::Question, ui::Button::Ok | ui::Button::Cancel) != ui::Button::Ok)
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
                     ui::Icon::Question, ui::Button::Ok | ui::Button::Cancel) != ui::Button::Ok)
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
  setWindowTitle(QStringLiteral("%1 - %2").arg(TituloTipo(tipo_, tituloNuevo_), NombreModelo()));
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

void TQRInform::ajustarBandaBoletin() {
  if (tipo_ != kBoletin) return;
  const int detalle = designer_->bandIndex(report::BandKind::Detail);
  if (detalle < 0) return;
  designer_->changeReport(
      [](report::Report& r) {
        r.detail->height = r.page.height() - r.page.margins.top - r.page.margins.bottom - 1;
      },
      QStringLiteral("Alto de banda"));
}

void TQRInform::OptionsSpeedButtonClick() {
  const report::Report& r = designer_->report();
  QDialog d(this);
  d.setWindowTitle(QStringLiteral("Opciones del informe"));
  auto* form = new QFormLayout(&d);
  auto* papel = new QComboBox(&d);
  papel->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("Letter")});
  papel->setCurrentIndex(std::min(2, int(r.page.paper)));
  auto* orientacion = new QComboBox(&d);
  orientacion->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
  orientacion->setCurrentIndex(int(r.page.orientation));
  auto margen = [&](double v) {
    auto* s = new QDoubleSpinBox(&d);
    s->setRange(0, 100);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(v);
    return s;
  };
  auto *arriba = margen(r.page.margins.top), *abajo = margen(r.page.margins.bottom);
  arriba->setObjectName(QStringLiteral("MargenSuperior"));
  auto *izq = margen(r.page.margins.left), *der = margen(r.page.margins.right);
  auto* columnas = new QSpinBox(&d);
  columnas->setRange(1, 10);
  columnas->setValue(r.detail ? r.detail->columns.count : 1);
  auto* titulo = new QLineEdit(r.name, &d);
  form->addRow(QStringLiteral("Título:"), titulo);
  // The bands besides the detail: each one ticked is in the model (a new one 15 mm high); one
  // unticked goes with its elements (the step can be undone).
  struct Opcional {
    const char* texto;
    std::optional<report::Band> report::Report::*banda;
    report::BandKind tipo;
    QCheckBox* caja = nullptr;
  };
  Opcional bandas[] = {
      {"Título", &report::Report::title, report::BandKind::Title},
      {"Encabezado de página", &report::Report::pageHeader, report::BandKind::PageHeader},
      {"Encabezado de columna", &report::Report::columnHeader, report::BandKind::ColumnHeader},
      {"Sumatoria", &report::Report::summary, report::BandKind::Summary},
      {"Pie de página", &report::Report::pageFooter, report::BandKind::PageFooter}};
  auto* cajas = new QVBoxLayout;
  for (Opcional& o : bandas) {
    o.caja = new QCheckBox(QString::fromUtf8(o.texto), &d);
    o.caja->setObjectName(QString::fromUtf8(o.texto));
    o.caja->setChecked((r.*o.banda).has_value());
    cajas->addWidget(o.caja);
  }
  form->addRow(QStringLiteral("Bandas:"), cajas);
  form->addRow(QStringLiteral("Papel:"), papel);
  form->addRow(QStringLiteral("Orientación:"), orientacion);
  form->addRow(QStringLiteral("Margen superior:"), arriba);
  form->addRow(QStringLiteral("Margen inferior:"), abajo);
  form->addRow(QStringLiteral("Margen izquierdo:"), izq);
  form->addRow(QStringLiteral("Margen derecho:"), der);
  form->addRow(QStringLiteral("Columnas:"), columnas);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
  connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  form->addRow(botones);
  if (d.exec() != QDialog::Accepted) return;
  designer_->changeReport(
      [&](report::Report& m) {
        m.name = titulo->text();
        m.page.paper = report::PaperSize(papel->currentIndex());
        m.page.orientation = report::Orientation(orientacion->currentIndex());
        m.page.margins = {izq->value(), arriba->value(), der->value(), abajo->value()};
        if (m.detail) m.detail->columns.count = columnas->value();
        for (const Opcional& o : bandas) {
          auto& banda = m.*o.banda;
          if (o.caja->isChecked() && !banda) banda = report::Band(o.tipo, 15);
          if (!o.caja->isChecked()) banda.reset();
        }
      },
      QStringLiteral("Opciones del informe"));
  ajustarBandaBoletin();
}

QStringList TQRInform::BasesPermitidas() {
  return {QStringLiteral("TavDatos"), QStringLiteral("TavTerminal")};
}

QStringList TQRInform::TablasDe(const QString& base) const {
  // Only tables of the year's named databases: the data folder and the workstation's.
  if (!BasesPermitidas().contains(base)) return {};
  QStringList t;
  const QDir carpeta(principal_.Bases.folderFor(base));
  for (const QFileInfo& f :
       carpeta.entryInfoList({QStringLiteral("*.dbf")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    t << f.completeBaseName().toUpper();
  return t;
}

void TQRInform::Databases1Click() {
  design::DatasetDialog d(
      designer_->report().datasets, BasesPermitidas(),
      [this](const QString& base) { return TablasDe(base); }, this);
  if (d.exec() != QDialog::Accepted) return;
  const auto nuevos = d.datasets();
  designer_->changeReport([&](report::Report& r) { r.datasets = nuevos; },
                          QStringLiteral("Datasets"));
}

void TQRInform::Options2Click() {
  design::OptionsDialog d(designer_->options(), this);
  if (d.exec() != QDialog::Accepted) return;
  designer_->setOptions(d.options());
  const QString fichero = FicheroOpciones();
  if (fichero.isEmpty()) return;
  try {
    common::PreparaQRDesignIni(principal_);  // the workstation's own copy of the settings
    core::IniFile ini(fichero);
    design::writeDesignerOptions(ini, designer_->options());
  } catch (const core::IoError& e) {
    ui::warning(this, QStringLiteral("Las opciones se aplican a esta ventana, pero no se han "
                                     "podido guardar para la próxima vez:\n%1")
                          .arg(e.message()));
  }
}

QString TQRInform::FicheroOpciones() const {
  return principal_.PathTerminal.isEmpty() ? QString() : common::RutaQRDesignIni(principal_);
}

void TQRInform::leerOpciones() {
  // Until this workstation saves its own, the options are those of the program folder's copy.
  QString fichero = FicheroOpciones();
  if (fichero.isEmpty()) return;
  if (!QFileInfo::exists(fichero) && !principal_.PathPrograma.isEmpty())
    fichero = QDir(principal_.PathPrograma).filePath(QStringLiteral("QRDESIGN.INI"));
  designer_->setOptions(design::readDesignerOptions(core::IniFile(fichero)));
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
