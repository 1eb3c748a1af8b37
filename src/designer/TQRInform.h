#pragma once
// The designer window of designed models (report cards, pupil labels, free reports, teacher
// labels): the report designer's canvas with the tool bar, the property panel, the element
// panel, the menus and the status bar, the model's file (new, open, save, save as, with the
// close rule that never loses a model), and preview and print through the runner it is given.
//
// The report card's grade grid is the program's own element (element code 110); the window
// reaches it through OperacionesRejilla, which AbrirInforme fills with OperacionesRejillaPrograma()
// (the grid's own code), so that the window itself is built and tested without it.
#include <QColor>
#include <QDialog>
#include <QMap>
#include <functional>

#include "Designer.h"
#include "report/Report.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::design {
class ReportDesigner;
struct ElementRef;
}  // namespace tav::design

namespace tav::designer {

class ProveedorInforme;

// What the window needs of the report card's grade grid.
struct OperacionesRejilla {
  // Makes the program's elements when a model is read, pasted or undone (FabricaElementos).
  report::PluginFactory Fabrica;
  // Makes the element of an element code (110: the grade grid); null for another code.
  std::function<std::shared_ptr<report::ElementPlugin>(int codigo)> Crear;
  // The kind (Tag, 1..4) of a grade grid; 0 when not set yet.
  std::function<int(const report::ElementPlugin&)> Tipo;
  // A selected grid: one just dropped (Tag 0) takes the armed kind with its colours and pen;
  // then one of kind 1..4 gets its standard rows and columns (DimensionarRejilla).
  std::function<void(report::ElementPlugin&, int tipoArmado)> Preparar;
  // The grid's own size in millimetres as Preparar left it: a grid placed with a click takes it.
  std::function<QSizeF(const report::ElementPlugin&)> Tamano;
  // The grid's property dialog (ShowGridBoletProperties): true when confirmed.
  std::function<bool(QWidget*, report::ElementPlugin&)> Propiedades;
};

// The grade grid's own operations (TQRDesignGridBolet.h).
OperacionesRejilla OperacionesRejillaPrograma();

class TQRInform : public QDialog {
  Q_OBJECT
  // The model file open, for whoever drives the window from outside (the screen captures).
  Q_PROPERTY(QString FicheroActual READ FicheroActual)
 public:
  TQRInform(common::ContextoPrincipal& principal, int tipo, ProveedorInforme& proveedor,
            QWidget* parent = nullptr);
  ~TQRInform() override;

  void PonerRejilla(OperacionesRejilla rejilla);

  int Tipo() const { return tipo_; }
  // Loads a model file into the designer; a missing or unreadable file says so and leaves the
  // empty model. The file becomes the current file name either way.
  bool CargarFichero(const QString& fichero);
  // "editar": loads `fichero` and shows the window modally. "crear": shows it on the empty model,
  // to be saved as `fichero`. Both give what the window left.
  ResultadoInforme Editar(const QString& fichero);
  ResultadoInforme Crear(const QString& fichero);
  // What the window has done so far: its file now and every open, save and "&Nuevo".
  ResultadoInforme Resultado() const { return {fichero_, pasos_}; }
  QString FicheroActual() const { return fichero_; }

  // Asks for a file name to open (false) or save (true) in the program folder with the kind's
  // filter; empty when cancelled. Tests put their own answer here.
  std::function<QString(bool guardar)> PedirNombreFichero;
  // Asks for the model's name when a model without one is first saved; empty when cancelled.
  // Tests put their own answer here.
  std::function<QString()> PedirNombreModelo;
  // Asks for the expression a group band groups the detail rows by, offering the present one;
  // empty when cancelled. Tests put their own answer here.
  std::function<QString(const QString& actual)> PedirExpresionGrupo;
  // Asks for the colour of the selected texts, offering the present one; invalid when cancelled.
  // Tests put their own answer here.
  std::function<QColor(const QColor& actual)> PedirColor;
  // The name the model is known by: its own, or its file's for an older model without one.
  QString NombreModelo() const;
  // The property dialog opens right after an element is inserted (off in tests of the panel).
  bool PropiedadesAlInsertar = true;

  design::ReportDesigner* Disenador() const { return designer_; }
  QString TextoTipo() const;  // the property panel's type text
  // What an element is, in the user's words ("Campo", "Notas"...).
  QString ClaseElemento(const report::Element& e) const;
  QString TextoEstado(int campo) const;  // the status bar's three texts (0 name, 1 X, 2 Y)
  QToolButton* BotonElemento(const QString& nombre) const;
  QAction* Accion(const QString& texto) const;  // a menu item by its caption

  // The window's commands.
  void NewMIClick();
  void LoadSpeedButtonClick();
  bool SaveSpeedButtonClick();
  bool SaveAsMIClick();
  void PreviewSpeedButtonClick();
  void PrintSpeedButtonClick();
  void OptionsSpeedButtonClick();
  void Databases1Click();
  // The designer's options dialog; on OK the options apply to the window at once and are kept
  // for the next time in this workstation's designer settings (FicheroOpciones).
  void Options2Click();
  // Where the designer's options are kept: "QRDESIGN.INI" of the workstation folder (empty
  // without one). The window starts with them, or with the program folder's while this
  // workstation has none of its own.
  QString FicheroOpciones() const;

  // The tables a model's data set may read from one of the year's named databases (TavDatos,
  // TavTerminal); none for any other name.
  QStringList TablasDe(const QString& base) const;
  static QStringList BasesPermitidas();

  // The empty model of a kind with its page set-up.
  static report::Report ModeloVacio(int tipo);
  static QString Extension(int tipo);
  static QString Filtro(int tipo);
  static QString TituloTipo(int tipo, bool nuevo);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void crearMenus();
  void configurarImpresora();
  void crearBarraHerramientas();
  void crearPanelPropiedades();
  void crearPanelElementos();
  void crearMenusEmergentes();
  void colocarPaneles();
  // The property panel for the selection; `preparar`: the selection itself changed, so a grade
  // grid or a report card's chart just selected gets its set-up.
  void SelectionChanged(bool preparar = true);
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void EditProperties(const design::ElementRef& ref);
  void ShowInfo(const QString& nombre, int x, int y);
  void emitirInfo();
  // The first name `base` followed by a number that no element of the model has.
  QString nombreLibre(const QString& base) const;
  void aplicarFuente(const std::function<void(report::Element&)>& cambio, const QString& texto);
  void ajustarBandaBoletin();
  void prepararGrafico(const design::ElementRef& ref);
  bool guardarEn(const QString& fichero);
  // The window's file after a step of the user's, recorded for the caller once.
  void pasoDado(PasoInforme::Clase que, const QString& fichero);
  QString pedirNombre(bool guardar);
  QString pedirNombreModelo();
  QString pedirExpresionGrupo(const QString& actual);
  void abrirAAnchoDePagina(QDialog& vista);
  void ponerTitulo();
  void leerOpciones();
  bool FormCloseQuery();

  common::ContextoPrincipal& principal_;
  int tipo_;
  ProveedorInforme& proveedor_;
  OperacionesRejilla rejilla_;
  int rejillaArmada_ = 0;
  QString fichero_;
  bool nuevo_ = true;         // not read from a file nor saved yet
  bool tituloNuevo_ = false;  // the kind's caption for a model begun here
  QList<PasoInforme> pasos_;  // since Editar or Crear started
  bool actualizando_ = false;
  bool propiedadesArriba_ = true, elementosArriba_ = false;
  bool conMayusculas_ = false;  // Shift held when an element button was pressed
  QString impresora_;           // chosen in "Configurar impresora"; empty: the default one

  design::ReportDesigner* designer_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  QVBoxLayout* arriba_ = nullptr;  // tool bar and the panels placed at the top
  QVBoxLayout* abajo_ = nullptr;   // panels placed at the bottom
  QHBoxLayout* medio_ = nullptr;
  QToolBar* barra_ = nullptr;
  QWidget* propiedades_ = nullptr;
  QToolBar* elementos_ = nullptr;
  QStatusBar* estado_ = nullptr;
  QLabel* TypeLabel = nullptr;
  QComboBox* AllComboBox = nullptr;
  QLineEdit* AllEdit = nullptr;
  QFontComboBox* fuente_ = nullptr;
  QComboBox* tamano_ = nullptr;
  QToolButton *negrita_ = nullptr, *subrayado_ = nullptr, *cursiva_ = nullptr;
  QToolButton *izquierda_ = nullptr, *centro_ = nullptr, *derecha_ = nullptr;
  QToolButton* color_ = nullptr;
  QLabel *estadoNombre_ = nullptr, *estadoX_ = nullptr, *estadoY_ = nullptr;
  QMap<QString, QToolButton*> botones_;
  QList<QAction*> acciones_;
  QList<QMenu*> menusAlinear_;
};

}  // namespace tav::designer
