#pragma once
// The main window: the launcher from which every form of the program is opened, and the owner of
// the shared context that those forms read.
//
// Every menu item, popup entry and speed button is described by an `Entrada` (what it opens and
// how the user's level reaches the form); one mechanism, `AbrirEntrada`, carries out all of them.
// The menus, popup menus and speed buttons are data, resources/menu/MENU.txt (MenuDatos.h),
// the buttons' pictures are in resources/icons, and the start-up is in Arranque.cpp.
// The forms themselves come from the registry of the shared context, which every folder fills
// with its own forms at start: an entry whose form is not registered, like an item that opens
// nothing (disabled in the design, or without an action), is shown, follows the rights, and stays
// disabled with the tooltip "No disponible en esta versión" (common::kNoDisponible).
#include <QDate>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <future>

#include "common/ContextoPrincipal.h"
#include "shell/Entrada.h"
#include "shell/MenuDatos.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QToolButton;

namespace tav::shell {

class TPanelDegradado;

// The character after the first "&" of a caption, upper-cased when it is a letter a to z;
// "#" when there is no "&".
QString LetraMenu(const QString& Caption);

class TPrincipal : public QMainWindow, public common::ContextoPrincipal {
  Q_OBJECT
 public:
  explicit TPrincipal(const tav::core::InstallRoot& root, QWidget* parent = nullptr);
  ~TPrincipal() override;

  // Builds the launcher: the menus, popup menus and speed buttons of the program's menu file,
  // and the status bar. The start-up builds it once the login has succeeded, so that none of it
  // delays the login; a second call does nothing.
  void ConstruirLanzador();
  // Starts rendering the speed buttons' pictures in a thread of their own, for the launcher
  // built next to take them: the first paint of the window then has none to render. The
  // start-up asks for it when Enter is pressed in the login, while the password is checked.
  void PrepararIconos();

  // Start-up of the main window: screen check, current school year, named databases, login,
  // rights and the start-up stores. `anchoPantalla` is the width of the screen in pixels.
  // False when the program must end (the user left, the login failed, a step before the login
  // failed).
  bool FormCreate(int anchoPantalla);

  // Rebuilds the caption and warns about an old or missing backup. Runs on the first activation
  // and whenever the focus comes back from a window that is not modal.
  void FormActivate();

  // Applies the user's rights to the headings, items and speed buttons, and sets the caption.
  void AplicaAccesos();
  void AccesosMenu(QMenu* Cabecera);

  // "Brindaloz - Gestión   Curso: <Ano>-<Ano + 1> Usuario: <Usuario>".
  QString Titulo() const;

  // The warning for narrow screens (< 800 pixels).
  void ComprobarResolucion(int anchoPantalla);

  // The backup warning for the stamp of DOC.INI [Backup] Fecha on day `hoy`; empty for none.
  static QString AvisoCopiaSeguridad(const QString& Fecha, const QDate& hoy);

  // Screen point where a speed button drops its popup: the window's outer top-left corner plus
  // the button's bottom-right corner within the client area.
  static QPoint PosicionPopup(const QPoint& esquinaVentana, const QRect& botonEnCliente);

  // ---- The entries ----
  // Carries out the entry of a menu item, popup entry or speed button as a click does, with the
  // level the component carries.
  void Ejecutar(QObject* Componente);
  // Carries out an entry with a level; `Componente` is the clicked item or button (for popups).
  void AbrirEntrada(const Entrada& entrada, int nivel, QObject* Componente = nullptr);
  // The entry of a component; nullptr when it has none.
  const Entrada* EntradaDe(const QObject* Componente) const;
  // The level an entry of this component passes: its own Tag, its submenu's for an entry below
  // a submenu, the speed button's that drops it for a popup entry.
  int NivelDe(const QObject* Componente) const;

  // Lets `registrar` put forms and routines into the registry, then enables the entries that use
  // them (unless the rights or the design keep them disabled). The program registers every
  // folder's forms this way before the start-up.
  void Registrar(const std::function<void(common::RegistroFormularios&)>& registrar);

  // The school-years form changed the year or the rights: AplicaAccesos.
  void AplicarDerechosYTitulo() override { AplicaAccesos(); }

  // Whether the entry can be carried out now: its form or routine is registered, its report
  // template is in the program folder, its popup has an entry that is enabled.
  bool Disponible(const Entrada& e) const;
  // Whether the component is enabled: its entry is available, and neither the design nor the
  // rights disable it.
  bool Activa(const QObject* componente) const;

  // The form of that class while an entry shows it, else nullptr (the role of the unit globals
  // such as ListaInformesForm or Acta).

  // ---- Components ----
  QList<QMenu*> Cabeceras() const;                        // the ten headings, left to right
  QMenu* Cabecera(const QString& codigo) const;           // by one-letter code
  QList<QToolButton*> BotonesRapidos() const;             // the 35 speed buttons, top to bottom
  QToolButton* BotonRapido(const QString& codigo) const;  // by caption
  QList<QMenu*> MenusEmergentes() const;                  // the six popup menus
  QLabel* PanelEstado(int indice) const;  // the five status-bar panels, left to right

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  struct Registrada {
    Entrada entrada;
    QObject* portador = nullptr;  // whose Tag holds the level; nullptr = level 0
    QString hint;                 // speed buttons: their tooltip
  };

  void CrearMenu(const DefMenu& menu);
  // The entries of `nodos` into `menu`, submenus with their own.
  void CrearEntradas(QMenu* menu, const QList<NodoMenu>& nodos);
  void CrearBotones(const DefMenu& menu);
  void CrearBarraDeEstado();
  // Puts the help and exit buttons at the bottom right corner of the panel.
  void PonerEsquina();

  QMenu* NuevaCabecera(const QString& caption);
  QMenu* NuevoSubmenu(QMenu* menu, const QString& caption, const QString& nombre = {});
  // `hint`: the item's tooltip (empty: none).
  QAction* NuevoItem(QMenu* menu, const QString& caption, const Entrada& entrada,
                     const QString& hint, const QString& nombre = {});
  QString NombreComponente(const QString& caption);

  void Denegar(QObject* componente);
  void ActualizarEstado(QObject* componente);
  void ActualizarDisponibilidad();
  void AbrirFormularioDeEntrada(const Entrada& entrada, int nivel);
  void DesplegarPopup(const QString& nombre, QObject* boton);

  bool BuscarCursoActual();
  void LeerMostrarFotos();

  bool construido_ = false;           // ConstruirLanzador has run
  std::future<QHash<QString, QImage>> dibujos_;  // the buttons' pictures by name (PrepararIconos)
  TPanelDegradado* panel_ = nullptr;  // the groups of speed buttons
  QList<QToolButton*> esquina_;       // help and exit, left to right
  int filaUltima_ = 0;                // top of the last group's row
  QHash<const QObject*, Registrada> entradas_;
  QHash<QString, int> nombres_;  // component names given so far
  QList<QToolButton*> botones_;
  QList<QMenu*> popups_;
  QList<QLabel*> paneles_;
  QHash<QString, QPointer<QDialog>> mostrados_;
  // Components the rights close to read-only users as well ("total=" in the menu file), with
  // the code that must be fully granted.
  QList<QPair<QObject*, QString>> soloTotal_;
};

}  // namespace tav::shell
