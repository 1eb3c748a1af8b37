// The window's menus, tool bar, element panel and the panels' own pop-up menus.
#include <QAction>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <functional>
#include <optional>

#include "TQRDesignGridBolet.h"
#include "TQRInform.h"
#include "design/ReportDesigner.h"
#include "ui/MessageBox.h"

namespace tav::designer {

using design::Alignment;
using design::Tool;

// Builds the window's menus, tool bar and element panel, and ties their entries to the window's
// handlers or to the designer widget. The entries come from tables and small helpers, so caption,
// order and effect stand together. An element button first notes Shift through the event filter,
// then arms a tool; the grid kind it leaves in rejillaArmada_ is read later, when the dropped grid
// is prepared. The panels must exist before they are placed or given pop-up menus, and the two
// position flags link those steps: a pop-up menu changes a flag and the panels are laid out again
// from it.
void TQRInform::crearMenus() {
  auto* barra = new QMenuBar(this);
  layout_->setMenuBar(barra);
  // Actions made by the undo stack enable and disable themselves and add the step's text to this
  // prefix, so nothing here has to refresh them.
  QAction* deshacer = designer_->undoStack()->createUndoAction(this, QStringLiteral("&Deshacer"));
  deshacer->setShortcut(QKeySequence::Undo);
  QAction* rehacer = designer_->undoStack()->createRedoAction(this, QStringLiteral("&Rehacer"));
  rehacer->setShortcut(QKeySequence::Redo);
  // The menu bar in its order. A menu written "&Editar/&Alinear" is a submenu of "&Editar"; an
  // item without a caption is a separator. An item does one of: `hacer`; arm a `herramienta`;
  // align the selection (its submenu is then enabled only when that alignment can be done); show
  // or hide a `panel`, ticked while it shows; or it is an action made elsewhere (`hecha`: undo and
  // redo follow the undo stack).
  struct Item {
    // The path is also the key the menu is found by, so rows of one menu must spell it alike,
    // ampersands included; "Editar" without its ampersand would open a second menu.
    const char* menu;
    const char* texto = nullptr;
    std::function<void()> hacer = {};
    // UnknownKey leaves the item without a shortcut.
    QKeySequence::StandardKey atajo = QKeySequence::UnknownKey;
    // Optional, so that no Tool value has to stand for "none".
    std::optional<Tool> herramienta = {};
    // Besides choosing the alignment, a value here on the first row of a submenu puts that submenu
    // in menusAlinear_.
    std::optional<Alignment> alineacion = {};
    // Called when the item is toggled, not when the table is built, so the panel need not exist
    // yet while the menus are made.
    std::function<QWidget*()> panel = {};
    // Tested before the other fields; when it is set, they are ignored.
    QAction* hecha = nullptr;
  };
  // The order of the rows is the order on screen, and a submenu takes its place in the parent
  // where its first row stands. "&Editar/&Nuevo" thus comes fourth in "&Editar", after undo, redo
  // and a separator. A parent needs a row of its own before the first row of its submenus.
  const Item items[] = {
      {.menu = "&Archivo", .texto = "&Nuevo", .hacer = [this] { NewMIClick(); }},
      {.menu = "&Archivo", .texto = "&Abrir", .hacer = [this] { LoadSpeedButtonClick(); }},
      {.menu = "&Archivo", .texto = "&Salvar", .hacer = [this] { SaveSpeedButtonClick(); }},
      {.menu = "&Archivo", .texto = "Salvar &como...", .hacer = [this] { SaveAsMIClick(); }},
      {.menu = "&Archivo"},
      {.menu = "&Archivo",
       .texto = "&Vista Previa",
       .hacer = [this] { PreviewSpeedButtonClick(); }},
      {.menu = "&Archivo", .texto = "&Imprimir", .hacer = [this] { PrintSpeedButtonClick(); }},
      {.menu = "&Archivo",
       .texto = "&Configurar impresora",
       .hacer = [this] { configurarImpresora(); }},
      {.menu = "&Archivo"},
      {.menu = "&Archivo", .texto = "Sa&lir", .hacer = [this] { close(); }},
      {.menu = "&Editar", .hecha = deshacer},
      {.menu = "&Editar", .hecha = rehacer},
      {.menu = "&Editar"},
      {.menu = "&Editar/&Nuevo", .texto = "&Texto", .herramienta = Tool::Label},
      {.menu = "&Editar/&Nuevo", .texto = "&Memo", .herramienta = Tool::Memo},
      {.menu = "&Editar/&Nuevo", .texto = "&Imagen", .herramienta = Tool::Image},
      {.menu = "&Editar/&Nuevo", .texto = "&Forma", .herramienta = Tool::Shape},
      {.menu = "&Editar/&Nuevo", .texto = "&Sistema", .herramienta = Tool::SystemValue},
      {.menu = "&Editar/&Nuevo", .texto = "&Campo", .herramienta = Tool::Field},
      {.menu = "&Editar/&Nuevo",
       .texto = "Imagen de &base de datos",
       .herramienta = Tool::FieldImage},
      {.menu = "&Editar/&Nuevo", .texto = "&Expresión", .herramienta = Tool::Expression},
      {.menu = "&Editar",
       .texto = "&Cortar",
       .hacer = [this] { designer_->cut(); },
       .atajo = QKeySequence::Cut},
      {.menu = "&Editar",
       .texto = "C&opiar",
       .hacer = [this] { designer_->copy(); },
       .atajo = QKeySequence::Copy},
      {.menu = "&Editar",
       .texto = "&Pegar",
       .hacer = [this] { designer_->paste(); },
       .atajo = QKeySequence::Paste},
      {.menu = "&Editar", .texto = "&Borrar", .hacer = [this] { designer_->deleteSelection(); }},
      {.menu = "&Editar/&Alinear", .texto = "&Izquierda", .alineacion = Alignment::Left},
      {.menu = "&Editar/&Alinear", .texto = "&Derecha", .alineacion = Alignment::Right},
      {.menu = "&Editar/&Alinear", .texto = "&Arriba", .alineacion = Alignment::Top},
      {.menu = "&Editar/&Alinear", .texto = "A&bajo", .alineacion = Alignment::Bottom},
      {.menu = "&Editar/Cen&trar elementos",
       .texto = "&Horizontal",
       .alineacion = Alignment::CentresHorizontally},
      {.menu = "&Editar/Cen&trar elementos",
       .texto = "&Vertical",
       .alineacion = Alignment::CentresVertically},
      {.menu = "&Editar/Ce&ntrar en banda",
       .texto = "&Horizontal",
       .alineacion = Alignment::CentreInBandHorizontally},
      {.menu = "&Editar/Ce&ntrar en banda",
       .texto = "&Vertical",
       .alineacion = Alignment::CentreInBandVertically},
      {.menu = "&Editar/&Espacio igual",
       .texto = "&Horizontal",
       .alineacion = Alignment::SpaceEquallyHorizontally},
      {.menu = "&Editar/&Espacio igual",
       .texto = "&Vertical",
       .alineacion = Alignment::SpaceEquallyVertically},
      {.menu = "&Editar",
       .texto = "&Mandar al fondo",
       .hacer = [this] { designer_->sendToBack(); }},
      {.menu = "&Editar",
       .texto = "Poner al &frente",
       .hacer = [this] { designer_->bringToFront(); }},
      {.menu = "&Ver", .texto = "Barra de herramientas", .panel = [this] { return barra_; }},
      {.menu = "&Ver", .texto = "Fuentes", .panel = [this] { return propiedades_; }},
      {.menu = "&Ver", .texto = "Elementos", .panel = [this] { return elementos_; }},
      {.menu = "&Ver", .texto = "Barra de estado", .panel = [this] { return estado_; }},
      {.menu = "&Ver/Zoom", .texto = "Defecto", .hacer = [this] { designer_->setZoom(100); }},
      {.menu = "&Ver/Zoom", .texto = "Incrementa", .hacer = [this] { designer_->zoomIn(); }},
      {.menu = "&Ver/Zoom", .texto = "Decrementa", .hacer = [this] { designer_->zoomOut(); }},
      {.menu = "&Ver", .texto = "&Opciones", .hacer = [this] { Options2Click(); }},
      {.menu = "&Opciones", .texto = "&Opciones", .hacer = [this] { OptionsSpeedButtonClick(); }},
      {.menu = "&Opciones", .texto = "&Datasets...", .hacer = [this] { Databases1Click(); }},
      {.menu = "&Ayuda",
       .texto = "Información",
       .hacer =
           [this] {
             ui::information(this, QStringLiteral("Diseñador de informes de Tav32: informes en "
                                                  "bandas sobre las tablas del año, con deshacer "
                                                  "y rejilla de ajuste."));
           }},
  };
  // Menus made so far, by full path.
  QMap<QString, QMenu*> menus;
  for (const Item& item : items) {
    const QString ruta = QString::fromUtf8(item.menu);
    // A path met for the first time inserts a null pointer, and the reference lets the new menu be
    // stored straight into that slot. The lookup of the parent below uses value(), which inserts
    // nothing, so the reference stays good.
    QMenu*& m = menus[ruta];
    if (!m) {
      // In "&Editar/&Alinear" the slash is at index 7: left(7) gives the parent "&Editar" and
      // mid(8) the caption "&Alinear". "&Archivo" has no slash, gives -1 and goes on the bar
      // itself.
      const int barraEn = ruta.lastIndexOf(QLatin1Char('/'));
      m = barraEn < 0 ? barra->addMenu(ruta)
                      : menus.value(ruta.left(barraEn))->addMenu(ruta.mid(barraEn + 1));
      // Runs once per menu, when it is created. The resulting order (align, centre elements,
      // centre in band, equal space) is the one SelectionChanged relies on when it pairs these
      // submenus with its own array by position; moving the rows means changing that array too.
      if (item.alineacion) menusAlinear_.append(m);
    }
    // The action already has its text, shortcut and behaviour, so it is added as it is and the
    // rest of the loop is skipped.
    if (item.hecha) {
      m->addAction(item.hecha);
      acciones_.append(item.hecha);
      continue;
    }
    // Separators are not put in acciones_, which holds just the real actions in menu order.
    if (!item.texto) {
      m->addSeparator();
      continue;
    }
    QAction* a = m->addAction(QString::fromUtf8(item.texto));
    acciones_.append(a);
    if (item.atajo != QKeySequence::UnknownKey) a->setShortcut(item.atajo);
    // The tick is set before the signal is connected, so this first setChecked does not call
    // panel(), whose widget may not have been made yet.
    if (item.panel) {
      a->setCheckable(true);
      a->setChecked(true);
      connect(a, &QAction::toggled, this,
              [panel = item.panel](bool on) { panel()->setVisible(on); });
    } else if (item.herramienta) {
      // The menu arms the tool without looking at Shift, unlike the buttons of the element panel.
      connect(a, &QAction::triggered, this, [this, t = *item.herramienta] { designer_->arm(t); });
    } else if (item.alineacion) {
      connect(a, &QAction::triggered, this, [this, c = *item.alineacion] { designer_->align(c); });
    } else {
      // A row that reaches this point must have `hacer`, since an empty function would be called
      // on the click. The connection keeps its own copy, so it does not depend on the local table.
      connect(a, &QAction::triggered, this, item.hacer);
    }
  }
}

// Lets the user pick a printer and keeps just its name in impresora_. The QPrinter is local, so
// other settings made in the dialog, such as copies or page range, end with it. Cancelling leaves
// the former name, and an empty name starts the dialog on the system's default printer.
void TQRInform::configurarImpresora() {
  QPrinter printer;
  if (!impresora_.isEmpty()) printer.setPrinterName(impresora_);
  QPrintDialog dialogo(&printer, this);
  dialogo.setWindowTitle(QStringLiteral("Configurar impresora"));
  // The printer chosen is the one this model prints on from now on.
  if (dialogo.exec() == QDialog::Accepted) impresora_ = printer.printerName();
}

void TQRInform::crearBarraHerramientas() {
  barra_ = new QToolBar(this);
  barra_->setObjectName(QStringLiteral("ToolbarPanel"));
  // Adds one button and connects it. `hacer` is handed on to connect, which stores its own copy,
  // so the temporary lambdas passed below may go out of scope.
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
  // The hint doubles as the label of the entry; the glyph comes from the array below by position.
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
  // One glyph for each row of `alineaciones`, in the same order: the fourth, "⇹", goes with
  // SpaceEquallyHorizontally. A row added to one of the two needs its partner in the other, or the
  // index runs past the end or the glyphs shift.
  static const char* const glifos[] = {"|◧", "◫", "↔", "⇹", "◨|", "⊤", "⊟", "↕", "⇳", "⊥"};
  int i = 0;
  // The alignment is copied into the lambda because the list it comes from is local and is gone by
  // the time of the click.
  for (const auto& [hint, como] : alineaciones)
    boton(QString::fromUtf8(glifos[i++]), hint, [this, como = como] { designer_->align(como); });
  barra_->addSeparator();
  // These two call the stack directly instead of using its own actions, so they stay enabled when
  // there is nothing to undo or redo; the stack then does nothing.
  boton(QStringLiteral("Deshacer"), QStringLiteral("Deshacer"),
        [this] { designer_->undoStack()->undo(); });
  boton(QStringLiteral("Rehacer"), QStringLiteral("Rehacer"),
        [this] { designer_->undoStack()->redo(); });
  barra_->addSeparator();
  boton(QStringLiteral("Salir"), QStringLiteral("Salir"), [this] { close(); });
}

// Makes one text button per row of the table. The buttons depend on tipo_, so the kind of model
// must be settled before this runs.
void TQRInform::crearPanelElementos() {
  elementos_ = new QToolBar(this);
  elementos_->setObjectName(QStringLiteral("ElementPanel"));
  elementos_->setOrientation(Qt::Vertical);
  elementos_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  struct Boton {
    // Becomes the widget's object name and its key in botones_, so it must be unique in the table.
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
      {"GridSpeedButton", "añadir nueva rejilla", "Rejilla", Tool::Grid, 0},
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
    // clicked() does not tell which keys were held, so the filter records Shift at the press that
    // comes before it.
    boton->installEventFilter(this);
    boton->setObjectName(QString::fromLatin1(b.nombre));
    boton->setText(QString::fromUtf8(b.texto));
    boton->setToolTip(QString::fromUtf8(b.hint));
    elementos_->addWidget(boton);
    botones_.insert(boton->objectName(), boton);
    // Plain copies for the lambda, which takes them by value.
    const Tool tool = b.tool;
    const int rejilla = b.rejilla;
    // For a grid, the kind is kept in rejillaArmada_ and read by SelectionChanged once the grid
    // has been dropped, because arm() receives just the common plugin code. An ordinary element
    // leaves the last kind untouched.
    connect(boton, &QToolButton::clicked, this, [this, tool, rejilla] {
      // Held Shift: the element stays armed for further insertions.
      if (rejilla) rejillaArmada_ = rejilla;
      designer_->arm(tool, rejilla ? TQRDesignGridBolet::kCodigoElemento : 0, conMayusculas_);
    });
  }
}

// Lays the panels out again from the two flags, so it serves both for the first placing and after
// a change of position.
void TQRInform::colocarPaneles() {
  // Tool bar at the top; the property panel at the top or the bottom; the element panel at the
  // top (a row) or at the left side (a column).
  for (QWidget* w : std::initializer_list<QWidget*>{barra_, propiedades_, elementos_, designer_}) {
    // Taking a widget out of a layout that does not hold it has no effect, so there is no need to
    // know where each one was. The designer is taken out as well: left in medio_, it would stay
    // ahead of the element panel added after it, and the column would land on its right.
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
  // The stretch of 1 gives the designer the spare width beside the column.
  medio_->addWidget(designer_, 1);
  if (!propiedadesArriba_) abajo_->addWidget(propiedades_);
}

// Gives both panels a menu to move or hide them. "Abajo" means the bottom for the property panel,
// but the left side for the element panel.
void TQRInform::crearMenusEmergentes() {
  // `arriba` points to a member flag, so it stays valid after this function returns; the connected
  // lambda copies the pointer and the other arguments.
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
              // A panel has to be showing to be clicked on, so the tick is fixed.
              v->setChecked(true);
              // Returns null when the menu is dismissed, which matches none of the three actions,
              // and nothing changes.
              QAction* elegida = menu.exec(panel->mapToGlobal(at));
              if (elegida == a || elegida == b) {
                *arriba = elegida == a;
                // The flag has to be set first, since the layout is worked out from it.
                colocarPaneles();
              } else if (elegida == v) {
                // Hidden directly, so that it goes even if its menu item is not found. Unticking
                // the item then hides it once more through toggled, without effect, and keeps the
                // "&Ver" menu in step for bringing the panel back.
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
  // The event is just observed: it goes on to the base class, so the button still gets its press
  // and emits clicked.
  return QDialog::eventFilter(objeto, evento);
}

}  // namespace tav::designer
