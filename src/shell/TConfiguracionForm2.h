#pragma once
// "Configuración: Cursos Escolares": the school years this workstation knows (CONFIGUR of the
// workstation folder), by centre. The user chooses the centre whose years are listed, makes a row
// the current year ("&Seleccionar": the data and photographs databases and the shared fields
// follow at once), registers an existing data folder or creates a new year ("Nuevo curso"), edits
// the rows, removes one from the list ("Borrar": its folder stays on disk) and keeps the centres
// list ("Centros").
//
// While someone is signed in, selecting, registering and creating years take the supervisor's
// password (asked once per showing of the form); selecting a year takes the signed-in user's
// rights from the new year's users, or makes him sign in there.
//
// At start-up the main window shows the form (Uso::Arranque) until a current year exists; the form
// then offers "Salir del programa", after which SalirDelPrograma() is true.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

namespace tav::common {
class ContextoPrincipal;
}
class QComboBox;
class QLabel;
class QPushButton;
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::shell {

class SelectorCarpetas;

class TConfiguracionForm2 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 90100;
  enum class Uso { Menu, Arranque };

  // Opens CONFIGUR (TavTerminal) and CENTROS (TavServidor); throws the engine's error when one of
  // them cannot be opened.
  explicit TConfiguracionForm2(common::ContextoPrincipal& principal, QWidget* parent = nullptr,
                               Uso uso = Uso::Menu);
  ~TConfiguracionForm2() override;

  // Start-up only: the user chose to end the program instead of choosing a year.
  bool SalirDelPrograma() const { return salir_; }

  // Shown inside another window, the form has no "&Salir".
  void OcultarSalir();

  // The centre whose years are listed ("" until one is chosen).
  const QString& CentroElegido() const { return centro_; }

  // Handlers, callable as the buttons call them.
  void ElegirCentro(const QString& idCentro);  // the centre selector
  void ArchivarBotonClick();                   // "&Seleccionar"
  void BNuevoCursoClick();                     // "Nuevo curso": its dialog, then NuevoCurso
  void BBorrarClick();                         // "Borrar"
  void BitBtn1Click();                         // "Centros"
  void DirectoriosDblClick(const QString& rutaGuardada);

  // "Nuevo curso" with the folder typed in its dialog (a stored path): registers an existing
  // folder, or asks for the origin year and creates the new one.
  void NuevoCurso(const QString& carpetaTecleada);

  tav::data::TableDataset* Configur;
  tav::data::TableDataset* Centros;
  tav::ui::DbGrid* RejillaCursos;
  QComboBox* ComboCentro;
  SelectorCarpetas* Directorios;
  QPushButton* BotonSeleccionar;
  QPushButton* BotonNuevoCurso;
  QPushButton* BotonBorrar;
  QPushButton* BotonCentros;
  QPushButton* BotonSalir;
  QPushButton* BotonAyuda;
  QPushButton* BotonSalirPrograma;  // start-up only

 private:
  // Whether the supervisor's password has been given (or nobody is signed in yet).
  bool Autorizado();
  void ConfigurBeforePost();
  void LlenarCentros();
  void AnadirFila(int ano, const QString& ruta, const QString& distrito, bool sabado, bool domingo,
                  bool actual);
  QString CarpetaHost(const QString& rutaGuardada) const;

  common::ContextoPrincipal& Principal;
  QString centro_;
  bool salir_ = false;
  bool supervisorComprobado_ = false;
};

}  // namespace tav::shell
