#include "shell/TPrincipal.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <optional>
#include <utility>

#include "common/Accesos.h"
#include "common/Ayuda.h"
#include "common/EntradaMenu.h"
#include "common/NoDisponible.h"
#include "core/Files.h"
#include "core/Formats.h"
#include "dbf/ReadOnlyHold.h"
#include "shell/TPanelDegradado.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::shell {

using common::AccesoLectura;
using common::AccesoTotal;
using common::ContextoPrincipal;
using common::NivelAcceso;
using common::NivelDeEntrada;
using common::SinAcceso;
using common::SoloLectura;
using namespace entradas;

namespace {

// The caption of an entry as the user reads it: the menu item's text, a speed button's hint.
QString TituloDeEntrada(const QObject* componente) {
  QString texto;
  if (const auto* a = qobject_cast<const QAction*>(componente))
    texto = a->text();
  else if (const auto* b = qobject_cast<const QAbstractButton*>(componente))
    texto = b->toolTip().isEmpty() ? b->text() : b->toolTip();
  return texto.remove(QLatin1Char('&'));
}

namespace ui = tav::ui;

const char* const kTag = "Tag";
const char* const kDenegado = "Denegado";

int tagDe(const QObject* o) { return o ? o->property(kTag).toInt() : 0; }

void ponerTag(QObject* o, int nivel) {
  o->setProperty(kTag, nivel);
  if (auto* a = qobject_cast<QAction*>(o)) a->setData(nivel);
}

// Geometry of the launcher.
constexpr int kBoton = 45;
constexpr int kPaso = 56;
constexpr int kMargen = 14;
constexpr int kAltoGrupo = 67;
constexpr int kFinLinea = 452;

// The first item of that caption under the menu, depth first in menu order.
QAction* buscarItem(QMenu* menu, const QString& caption) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text() == caption && !a->menu()) return a;
    if (QAction* dentro = buscarItem(a->menu(), caption)) return dentro;
  }
  return nullptr;
}

const QSize kIcono(36, 36);

QString RutaIcono(const QString& nombre) { return QStringLiteral(":/icons/%1.svg").arg(nombre); }

// The picture `nombre` of the resource folder ":/icons" (a button's code, "Ayuda", "Salir"),
// with its enabled and disabled looks already in it when `dibujo` holds it rendered.
QIcon IconoBoton(const QString& nombre, const QImage& dibujo = {}) {
  QIcon icono(RutaIcono(nombre));
  if (dibujo.isNull()) return icono;
  // The SVG icon hands out a pixmap given to it when the size asked for is exactly its own, and
  // renders any other size itself. The disabled look is made as the icon itself would make it.
  const QPixmap normal = QPixmap::fromImage(dibujo);
  QStyleOption opcion(0);
  opcion.palette = QGuiApplication::palette();
  icono.addPixmap(normal, QIcon::Normal);
  icono.addPixmap(QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &opcion),
                  QIcon::Disabled);
  return icono;
}

// Renders the SVG at `ruta` as the SVG icon renders it for `tam` (its own size scaled to fit,
// on a transparent image); a null image if it cannot. Needs no GUI thread. Read through the image
// plugin, so that Qt's SVG library is still loaded only once there are pictures to draw, not at
// the program's start.
QImage DibujarIcono(const QString& ruta, const QSize& tam) {
  QImageReader lector(ruta, "svg");
  QSize real = lector.size();
  if (!real.isNull()) real.scale(tam, Qt::KeepAspectRatio);
  if (real.isEmpty()) return {};
  lector.setScaledSize(real);
  QImage img = lector.read();
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QToolButton* nuevoBoton(QWidget* panel, const QString& nombre, const QIcon& ico) {
  auto* b = new QToolButton(panel);
  b->setObjectName(nombre);
  b->setAutoRaise(true);                          // flat
  b->setToolButtonStyle(Qt::ToolButtonIconOnly);  // the caption is the code: only the picture shows
  b->setIcon(ico);
  b->setIconSize(kIcono);
  b->setFixedSize(kBoton, kBoton);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Registry

bool TPrincipal::Disponible(const Entrada& e) const {
  // What the design leaves without work (and an item without an action, see NuevoItem) is
  // shown, disabled, as having no use in this version.
  if (e.deshabilitadaEnDiseno) return false;
  switch (e.tipo) {
    case Entrada::Tipo::Formulario:
      return Formularios.hayFormulario(e.destino);
    case Entrada::Tipo::Rutina:
      return Formularios.hayRutina(e.destino);
    case Entrada::Tipo::Plantilla: {
      const QString carpeta = PathPrograma.isEmpty() ? Raiz.programFolder() : PathPrograma;
      return !tav::core::findFileNoCase(QDir(carpeta).filePath(e.destino)).isEmpty();
    }
    case Entrada::Tipo::Popup:
      // A popup with nothing to choose from is not offered.
      if (const QMenu* popup = findChild<QMenu*>(e.destino, Qt::FindDirectChildrenOnly))
        for (QAction* a : popup->actions())
          if (Activa(a)) return true;
      return false;
    default:
      return true;
  }
}

bool TPrincipal::Activa(const QObject* componente) const {
  const auto it = entradas_.constFind(componente);
  if (it == entradas_.constEnd()) return false;
  return Disponible(it->entrada) && !it->entrada.deshabilitadaEnDiseno &&
         !componente->property(kDenegado).toBool();
}

QString LetraMenu(const QString& Caption) {
  const qsizetype i = Caption.indexOf(u'&');
  if (i < 0 || i + 1 >= Caption.size()) return QStringLiteral("#");
  const QChar c = Caption.at(i + 1);
  if (c >= u'a' && c <= u'z') return QString(QChar(c.unicode() - 'a' + 'A'));
  return QString(c);
}

// ---------------------------------------------------------------------------------------------
// Construction

TPrincipal::TPrincipal(const tav::core::InstallRoot& root, QWidget* parent)
    : QMainWindow(parent), ContextoPrincipal(root) {
  setObjectName(QStringLiteral("Principal"));
  setWindowTitle(QStringLiteral("Brindaloz - Gestión"));
  resize(792, 567);
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(792 / 2, 567 / 2));

  // The groups scroll when the window is made smaller than they need.
  auto* desplazable = new QScrollArea(this);
  desplazable->setObjectName(QStringLiteral("AreaBotones"));
  desplazable->setFrameShape(QFrame::NoFrame);
  desplazable->setWidgetResizable(true);
  panel_ = new TPanelDegradado(desplazable);
  desplazable->setWidget(panel_);
  setCentralWidget(desplazable);
  panel_->installEventFilter(this);
  ui::onActivate(this, [this] { FormActivate(); });
}

void TPrincipal::ConstruirLanzador() {
  if (std::exchange(construido_, true)) return;
  const DefMenu& menu = MenuDelPrograma();
  CrearMenu(menu);
  CrearBotones(menu);
  CrearBarraDeEstado();
  // Availability is worked out once the forms are registered (Registrar) or the rights applied
  // (AplicaAccesos): before either, there is nothing to work it out from.
}

void TPrincipal::PrepararIconos() {
  if (construido_ || dibujos_.valid()) return;  // a second try at the password
  // At the pixel ratio of the screen the window opens on: the paint asks for that size.
  const qreal escala = screen() ? screen()->devicePixelRatio() : 1.0;
  const QSize tam = (QSizeF(kIcono) * escala).toSize();
  QStringList nombres{QStringLiteral("Ayuda"), QStringLiteral("Salir")};
  for (const GrupoBotones& grupo : MenuDelPrograma().grupos)
    for (const BotonMenu& d : grupo.botones) nombres << d.codigo;
  dibujos_ = std::async(std::launch::async, [nombres, tam] {
    QHash<QString, QImage> r;
    for (const QString& n : nombres)
      if (!r.contains(n)) r.insert(n, DibujarIcono(RutaIcono(n), tam));
    return r;
  });
}

TPrincipal::~TPrincipal() {
  if (dibujos_.valid()) dibujos_.wait();
}

QString TPrincipal::NombreComponente(const QString& caption) {
  QString base;
  for (QChar c : caption)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) base += c;
  if (base.isEmpty()) base = QStringLiteral("N");
  return base + QString::number(++nombres_[base]);
}

QMenu* TPrincipal::NuevaCabecera(const QString& caption) {
  auto* m = menuBar()->addMenu(caption);
  m->setObjectName(NombreComponente(caption));
  m->menuAction()->setObjectName(m->objectName());
  m->setToolTipsVisible(true);
  ponerTag(m->menuAction(), 0);
  return m;
}

QMenu* TPrincipal::NuevoSubmenu(QMenu* menu, const QString& caption, const QString& nombre) {
  auto* sub = menu->addMenu(caption);
  const QString n = nombre.isEmpty() ? NombreComponente(caption) : nombre;
  sub->setObjectName(n);
  sub->menuAction()->setObjectName(n);
  sub->setToolTipsVisible(true);
  // Entries of a submenu follow the submenu item, which carries the code.
  QObject* portador = sub->menuAction();
  if (const auto padre = entradas_.constFind(menu->menuAction());
      padre != entradas_.constEnd() && padre->portador)
    portador = padre->portador;
  entradas_.insert(sub->menuAction(), Registrada{Nada(), portador, {}});
  ponerTag(sub->menuAction(), 0);
  return sub;
}

QAction* TPrincipal::NuevoItem(QMenu* menu, const QString& caption, const Entrada& entrada,
                               const QString& hint, const QString& nombre) {
  auto* a = menu->addAction(caption);
  a->setObjectName(nombre.isEmpty() ? NombreComponente(caption) : nombre);
  QObject* portador = nullptr;
  if (menuBar()->actions().contains(menu->menuAction())) {
    portador = a;  // directly under a heading: the item carries its own code
  } else if (const auto padre = entradas_.constFind(menu->menuAction());
             padre != entradas_.constEnd()) {
    portador = padre->portador;  // below a submenu (a popup's: its speed button, CrearBotones)
  }
  // An item that opens nothing is never offered as if it did.
  const Entrada propia = entrada.tipo == Entrada::Tipo::Nada ? entrada.deshabilitada() : entrada;
  entradas_.insert(a, Registrada{propia, portador, hint});
  ponerTag(a, 0);
  ui::connectGuarded(a, &QAction::triggered, this, [this, a] { Ejecutar(a); });
  return a;
}

void TPrincipal::CrearMenu(const DefMenu& menu) {
  for (const NodoMenu& c : menu.cabeceras) CrearEntradas(NuevaCabecera(c.caption), c.hijos);
  for (const NodoMenu& p : menu.popups) {
    auto* popup = new QMenu(this);
    popup->setObjectName(p.caption);
    popup->setToolTipsVisible(true);
    popups_ << popup;
    CrearEntradas(popup, p.hijos);
  }
}

void TPrincipal::CrearEntradas(QMenu* menu, const QList<NodoMenu>& nodos) {
  for (const NodoMenu& n : nodos) {
    QObject* componente = nullptr;
    switch (n.clase) {
      case NodoMenu::Clase::Separador:
        menu->addSeparator();
        break;
      case NodoMenu::Clase::Submenu: {
        QMenu* sub = NuevoSubmenu(menu, n.caption, n.nombre);
        if (n.oculto) sub->menuAction()->setVisible(false);
        componente = sub->menuAction();
        CrearEntradas(sub, n.hijos);
        break;
      }
      case NodoMenu::Clase::Item:
        componente = NuevoItem(menu, n.caption, n.entrada, n.hint, n.nombre);
        break;
      case NodoMenu::Clase::Cabecera:
      case NodoMenu::Clase::Popup:
        break;
    }
    if (componente && !n.total.isEmpty()) soloTotal_.append({componente, n.total});
  }
}

void TPrincipal::CrearBotones(const DefMenu& menu) {
  TPanelDegradado* panel = panel_;
  // The pictures rendered meanwhile, if PrepararIconos has been asked for them.
  const QHash<QString, QImage> dibujos =
      dibujos_.valid() ? dibujos_.get() : QHash<QString, QImage>();
  QFont negrita = font();
  negrita.setBold(true);
  int y = 6;
  int indice = 0;
  for (const GrupoBotones& grupo : menu.grupos) {
    auto* etiqueta = new QLabel(grupo.etiqueta, panel);
    etiqueta->setObjectName(QStringLiteral("EtiquetaGrupo%1").arg(++indice));
    etiqueta->setFont(negrita);
    etiqueta->setStyleSheet(QStringLiteral("color: #1F3A5F;"));
    etiqueta->adjustSize();
    etiqueta->move(kMargen, y);
    panel->lineas.append({kMargen + etiqueta->width() + 6, kFinLinea, y + etiqueta->height() / 2});
    int x = kMargen;
    for (const BotonMenu& d : grupo.botones) {
      const QString& codigo = d.codigo;
      auto* b = nuevoBoton(panel, d.nombre.isEmpty() ? QStringLiteral("Boton") + codigo : d.nombre,
                           IconoBoton(codigo, dibujos.value(codigo)));
      b->setText(codigo);
      b->move(x, y + 18);
      x += kPaso;
      Entrada e;
      if (!d.popup.isEmpty()) {
        e = P(d.popup);
        // What the popup opens is opened with this button's level.
        if (const QMenu* popup = findChild<QMenu*>(d.popup, Qt::FindDirectChildrenOnly))
          for (QAction* a : popup->actions())
            if (const auto it = entradas_.find(a); it != entradas_.end()) it->portador = b;
      } else if (const QAction* item = buscarItem(Cabecera(d.cabecera), d.item)) {
        e = entradas_.value(item).entrada;
      } else {
        // The menu file's check names such a button; here it opens nothing.
        e = Nada().deshabilitada();
      }
      entradas_.insert(b, Registrada{e, b, d.hint});
      b->setToolTip(d.hint);
      if (!d.total.isEmpty()) soloTotal_.append({b, d.total});
      ponerTag(b, 0);
      ui::connectGuarded(b, &QToolButton::clicked, this, [this, b] { Ejecutar(b); });
      botones_ << b;
    }
    y += kAltoGrupo;
  }

  // Help and exit at the bottom right corner (PonerEsquina), never above the last group's row.
  filaUltima_ = y - kAltoGrupo + 18;
  panel->setMinimumSize(kFinLinea + kMargen, filaUltima_ + kBoton + kMargen);
  const auto esquina = [&](const QString& nombre) {
    return nuevoBoton(panel, QStringLiteral("Boton") + nombre,
                      IconoBoton(nombre, dibujos.value(nombre)));
  };
  auto* ayuda = esquina(QStringLiteral("Ayuda"));
  entradas_.insert(ayuda, Registrada{Ayuda(), ayuda, QStringLiteral("Ayuda")});
  ayuda->setToolTip(QStringLiteral("Ayuda"));
  ui::connectGuarded(ayuda, &QToolButton::clicked, this, [this, ayuda] { Ejecutar(ayuda); });
  botones_ << ayuda;
  auto* salir = esquina(QStringLiteral("Salir"));
  entradas_.insert(salir, Registrada{Salir(), salir, QStringLiteral("Abandonar la aplicación")});
  salir->setToolTip(QStringLiteral("Abandonar la aplicación"));
  ui::connectGuarded(salir, &QToolButton::clicked, this, [this, salir] { Ejecutar(salir); });
  botones_ << salir;
  esquina_ = {ayuda, salir};
  PonerEsquina();
}

void TPrincipal::PonerEsquina() {
  const int y = qMax(filaUltima_, panel_->height() - kMargen - kBoton);
  int x = panel_->width() - kMargen - kBoton;
  for (auto it = esquina_.crbegin(); it != esquina_.crend(); ++it, x -= kPaso) (*it)->move(x, y);
}

bool TPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == panel_ && evento->type() == QEvent::Resize) PonerEsquina();
  return QMainWindow::eventFilter(objeto, evento);
}

void TPrincipal::CrearBarraDeEstado() {
  auto* barra = statusBar();
  barra->setObjectName(QStringLiteral("BarraDeEstado"));
  barra->setSizeGripEnabled(false);
  auto panel = [this, barra](const QString& nombre, const QString& texto, bool permanente) {
    auto* l = new QLabel(texto, barra);
    l->setObjectName(nombre);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(44);
    if (permanente)
      barra->addPermanentWidget(l);
    else
      barra->addWidget(l, 1);
    paneles_ << l;
  };
  panel(QStringLiteral("PanelTexto"), QStringLiteral("Brindaloz Gestión"), false);
  paneles_.first()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  panel(QStringLiteral("PanelNum"), QStringLiteral("Num"), true);
  panel(QStringLiteral("PanelMay"), QStringLiteral("May"), true);
  panel(QStringLiteral("PanelInsercion"), QStringLiteral("Ins"), true);
  panel(QStringLiteral("PanelFecha"), tav::core::formatDate(QDate::currentDate()), true);
  paneles_.last()->setMinimumWidth(80);
}

// ---------------------------------------------------------------------------------------------
// Components

QList<QMenu*> TPrincipal::Cabeceras() const {
  QList<QMenu*> r;
  for (QAction* a : menuBar()->actions())
    if (a->menu()) r << a->menu();
  return r;
}

QMenu* TPrincipal::Cabecera(const QString& codigo) const {
  for (QMenu* m : Cabeceras())
    if (LetraMenu(m->title()) == codigo) return m;
  return nullptr;
}

QList<QToolButton*> TPrincipal::BotonesRapidos() const { return botones_; }

QToolButton* TPrincipal::BotonRapido(const QString& codigo) const {
  for (QToolButton* b : botones_)
    if (b->text() == codigo) return b;
  return nullptr;
}

QList<QMenu*> TPrincipal::MenusEmergentes() const { return popups_; }

QLabel* TPrincipal::PanelEstado(int indice) const { return paneles_.value(indice); }

const Entrada* TPrincipal::EntradaDe(const QObject* Componente) const {
  const auto it = entradas_.constFind(Componente);
  return it == entradas_.constEnd() ? nullptr : &it->entrada;
}

int TPrincipal::NivelDe(const QObject* Componente) const {
  const auto it = entradas_.constFind(Componente);
  return it == entradas_.constEnd() ? 0 : tagDe(it->portador);
}

// ---------------------------------------------------------------------------------------------
// Availability and rights

void TPrincipal::Registrar(const std::function<void(common::RegistroFormularios&)>& registrar) {
  registrar(Formularios);
  ActualizarDisponibilidad();
}

void TPrincipal::ActualizarEstado(QObject* componente) {
  const auto it = entradas_.constFind(componente);
  if (it == entradas_.constEnd()) return;
  const bool disponible = Disponible(it->entrada);
  const bool activo = disponible && !it->entrada.deshabilitadaEnDiseno &&
                      !componente->property(kDenegado).toBool();
  QString tip = it->hint;
  if (!disponible)
    tip =
        tip.isEmpty() ? common::kNoDisponible : tip + QLatin1Char('\n') + common::kNoDisponible;
  if (auto* a = qobject_cast<QAction*>(componente)) {
    a->setEnabled(activo);
    a->setToolTip(tip);  // empty: the caption, as Qt does by default
  } else if (auto* w = qobject_cast<QWidget*>(componente)) {
    w->setEnabled(activo);
    w->setToolTip(tip);
  }
}

void TPrincipal::ActualizarDisponibilidad() {
  for (auto it = entradas_.constBegin(); it != entradas_.constEnd(); ++it)
    ActualizarEstado(const_cast<QObject*>(it.key()));
}

void TPrincipal::Denegar(QObject* componente) {
  if (!componente) return;
  componente->setProperty(kDenegado, true);
  // Denied is disabled whatever is installed: no need to look at the disk for it (its tooltip,
  // which says what is not installed, is the availability's).
  if (auto* a = qobject_cast<QAction*>(componente))
    a->setEnabled(false);
  else if (auto* w = qobject_cast<QWidget*>(componente))
    w->setEnabled(false);
}

void TPrincipal::AccesosMenu(QMenu* Cabecera) {
  if (!Cabecera) return;
  const QString H = LetraMenu(Cabecera->title());
  const int L = NivelAcceso(*this, H);
  QList<QAction*> items;
  for (QAction* a : Cabecera->actions())
    if (!a->isSeparator()) items << a;

  if (L == SinAcceso) {
    Denegar(Cabecera->menuAction());
    ponerTag(Cabecera->menuAction(), SinAcceso);
    for (QAction* a : items) {
      Denegar(a);
      ponerTag(a, SinAcceso);
    }
  } else if (L == AccesoLectura) {
    ponerTag(Cabecera->menuAction(), AccesoLectura);
    for (QAction* a : items) ponerTag(a, AccesoLectura);
  }

  // Items the heading did not mark take their own code; those it marked keep its level.
  for (QAction* a : items) {
    if (tagDe(a) != 0) continue;
    const int n = NivelDeEntrada(*this, {H, LetraMenu(a->text()), a->text()});
    if (n == SinAcceso) {
      Denegar(a);
      ponerTag(a, SinAcceso);
    } else if (n == AccesoLectura) {
      ponerTag(a, AccesoLectura);
    }
  }

  // Every speed button follows its own code, and the heading's level when its code begins with
  // the heading's letter. A denied button stays denied.
  for (QToolButton* b : botones_) {
    const QString caption = b->text();
    if (caption.isEmpty()) continue;
    auto marcar = [&](int nivel) {
      if (nivel == SinAcceso) {
        Denegar(b);
        ponerTag(b, SinAcceso);
      } else if (nivel == AccesoLectura && tagDe(b) != SinAcceso) {
        ponerTag(b, AccesoLectura);
      }
    };
    marcar(NivelAcceso(*this, caption));
    if (caption.startsWith(H)) marcar(L);
  }
}

void TPrincipal::AplicaAccesos() {
  for (const char* h : {"M", "U", "D", "N", "G", "E", "F", "P", "I"})
    AccesosMenu(Cabecera(QString::fromLatin1(h)));

  // What the menu file closes to read-only users too (optical reading, the organisation
  // document, billing).
  for (const auto& [componente, codigo] : soloTotal_)
    if (NivelAcceso(*this, codigo) != AccesoTotal) Denegar(componente);

  // The program folder is known now: the entries follow the templates it holds.
  ActualizarDisponibilidad();
  setWindowTitle(Titulo());
}

QString TPrincipal::Titulo() const {
  // The school year as the office names it: the year it starts and the one it ends.
  const QString curso = Ano > 0 ? QStringLiteral("%1-%2").arg(Ano).arg(Ano + 1) : QString();
  return QStringLiteral("Brindaloz - Gestión  ") + QStringLiteral(" Curso: ") + curso +
         QStringLiteral(" Usuario: ") + Usuario;
}

// ---------------------------------------------------------------------------------------------
// The entries

void TPrincipal::Ejecutar(QObject* Componente) {
  const auto it = entradas_.constFind(Componente);
  if (it == entradas_.constEnd()) return;
  if (auto* a = qobject_cast<QAction*>(Componente); a && !a->isEnabled()) return;
  if (auto* w = qobject_cast<QWidget*>(Componente); w && !w->isEnabled()) return;
  const Entrada entrada = it->entrada;  // a copy: the entry runs modal loops
  AbrirEntrada(entrada, NivelDe(Componente), Componente);
}

void TPrincipal::AbrirEntrada(const Entrada& entrada, int nivel, QObject* Componente) {
  if (!Disponible(entrada)) {
    ui::information(this, common::kNoDisponible);
    return;
  }
  switch (entrada.tipo) {
    case Entrada::Tipo::Nada:
      return;
    case Entrada::Tipo::Formulario:
      AbrirFormularioDeEntrada(entrada, nivel);
      return;
    case Entrada::Tipo::Rutina:
      if (entrada.lectura == ReglaLectura::Rechaza && nivel == AccesoLectura) return;
      Formularios.rutina(entrada.destino)(*this, this, nivel);
      return;
    case Entrada::Tipo::Plantilla:
      Servicios().LanzarInforme(entrada.destino, TituloDeEntrada(Componente));
      return;
    case Entrada::Tipo::Popup:
      DesplegarPopup(entrada.destino, Componente);
      return;
    case Entrada::Tipo::Mensaje:
      ui::showMessage(this, entrada.destino);
      return;
    case Entrada::Tipo::Ayuda:
      common::MostrarAyuda(this, *this, 0);
      return;
    case Entrada::Tipo::Salir:
      close();
      return;
  }
}

void TPrincipal::AbrirFormularioDeEntrada(const Entrada& e, int nivel) {
  if (e.requiereDiaInicio && !DiaInicio.isValid()) {
    ui::showMessage(
        this, QStringLiteral(
                  "IMPOSIBLE EFECTUAR CÁLCULOS\n\rEjecute la opción Fechas No Lectivas del Menú "
                  "Definiciones \n\re indique la Fecha de Inicio de las Clases"));
    return;
  }
  if (e.lectura == ReglaLectura::Rechaza && nivel == AccesoLectura) return;

  // Hand-over fields the form reads; cleared again however the form ends.
  if (e.limpiaExped) ExpedActual.clear();
  if (!e.tipoReunion.isEmpty()) TipoReunion = e.tipoReunion;
  struct Limpieza {
    TPrincipal* p;
    const Entrada& e;
    ~Limpieza() {
      if (!e.tipoReunion.isEmpty()) p->TipoReunion.clear();
      p->mostrados_.remove(e.destino);
    }
  } limpieza{this, e};

  // Whatever the rule, a read-only user changes no shared table through the form, from the moment
  // it is made (some forms fill in rows as they open) until it is gone. A form that restricts
  // itself, hides its save button or ignores the level (listings fill only scratch tables) is
  // held as well, so that a way of writing it left open is refused rather than obeyed.
  std::optional<tav::dbf::ReadOnlyHold> retencion;
  if (nivel == AccesoLectura) retencion.emplace();

  QWidget* propietario =
      e.propietario == Propietario::Principal ? static_cast<QWidget*>(this) : nullptr;
  QDialog* form = Formularios.fabrica(e.destino)(*this, propietario);
  if (!form) return;
  std::unique_ptr<QDialog> guardia(form);  // until it is shown: a failure below frees it

  if (e.tagFormulario >= 0) ponerTag(form, e.tagFormulario);
  // The list of designed reports reads its family from its TipoInforme when it is activated.
  if (!e.parametro.isEmpty()) form->setProperty("TipoInforme", e.parametro);
  switch (e.lectura) {
    case ReglaLectura::Tablas:
      SoloLectura(nivel, form);
      break;
    case ReglaLectura::Nivel:
      ponerTag(form, nivel);
      break;
    case ReglaLectura::NivelYTablas:
      ponerTag(form, nivel);
      SoloLectura(nivel, form);
      break;
    case ReglaLectura::OcultaGuardar:
      if (nivel == AccesoLectura) {
        if (auto* guardar = form->findChild<QWidget*>(QStringLiteral("BotonGuardar")))
          guardar->hide();
      }
      break;
    case ReglaLectura::Ninguna:
    case ReglaLectura::Rechaza:
      break;
  }

  mostrados_.insert(e.destino, form);
  ui::execAndDelete(guardia.release());
}

QPoint TPrincipal::PosicionPopup(const QPoint& esquinaVentana, const QRect& botonEnCliente) {
  return esquinaVentana + QPoint(botonEnCliente.x() + botonEnCliente.width(),
                                 botonEnCliente.y() + botonEnCliente.height());
}

void TPrincipal::DesplegarPopup(const QString& nombre, QObject* boton) {
  QMenu* popup = findChild<QMenu*>(nombre, Qt::FindDirectChildrenOnly);
  auto* b = qobject_cast<QWidget*>(boton);
  if (!popup || !b) return;
  popup->popup(PosicionPopup(frameGeometry().topLeft(), b->geometry()));
}

}  // namespace tav::shell
