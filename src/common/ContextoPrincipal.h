#pragma once
// The shared context of the main window: the public fields that every subsystem reads (folders,
// the current school year, the signed-in user and his rights) and the hand-over fields through
// which one form passes the record or parameter to open on to the next form of another folder
// (set before the next form is created, cleared after it is freed), the registry of the forms
// every folder offers, and the services through which every side effect goes. What a folder hands
// only to itself is its own: a small struct of that folder, kept here through Estado<T>().
// The main window owns the one instance; forms get a reference to it. It is the only state shared
// between forms.
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "common/RegistroFormularios.h"
#include "common/Servicios.h"
#include "core/FileLock.h"
#include "core/Paths.h"
#include "core/PlainFolder.h"
#include "data/Databases.h"
#include "dbf/ReadOnlyHold.h"

class QWidget;

namespace tav::common {

class TWaitForm;

class ContextoPrincipal {
 public:
  explicit ContextoPrincipal(const tav::core::InstallRoot& root);
  // The mapper of `Bases` refers to this object's root.
  ContextoPrincipal(const ContextoPrincipal&) = delete;
  ContextoPrincipal& operator=(const ContextoPrincipal&) = delete;
  virtual ~ContextoPrincipal() = default;

  // Installation root: maps stored Windows paths ("C:\TAV32P", PATHDATOS) to host folders.
  tav::core::InstallRoot Raiz;
  // The five named databases (TavDatos, TavTerminal, TavServidor, TavFotos, TavRegistro); a stored
  // Windows path given as a database is mapped below the installation root.
  tav::data::Databases Bases;

  // Folders, as host paths. PathPrograma ends in a separator, as the stored convention has it.
  QString PathDatos, PathTerminal, PathPrograma, PathRegistro, PathFotos;

  // Current school year.
  QString IdCentro;
  int Ano = 0;
  QDate DiaInicio;  // null when unset
  QString Distrito;
  bool MostrarFotos = false;
  QString Comunidad;

  // Signed-in user: denied codes, read-only codes, allowed groups and departments (each code
  // followed by a comma), name, and the teaching assignments of his teacher list.
  QString Accesos, AccesLect, Grupos, Departs, Usuario;
  QStringList ListaProfAsig;

  // The wait window created at start, in which long jobs run (TWaitForm::Ejecutar).
  TWaitForm* WaitForm = nullptr;

  // Report template the listings window runs, and the report as the office knows it (the caption
  // of the menu entry or form that ran it): its preview's title.
  QString FicheroInforme;
  QString TituloInforme;

  // Hand-over fields: the meeting type the menu opens the notices on, the pupil every per-pupil
  // form starts from, and the texts of the last name search.
  QString TipoReunion, ExpedActual, Apellido1Buscado, Apellido2Buscado, NombreBuscado;

  // What a folder keeps for itself from one opening of its forms to the next, for as long as the
  // program runs: one object of each type T, value-initialised the first time it is asked for.
  // The type is declared by the folder that uses it, so no other folder sees its fields.
  template <class T>
  T& Estado() {
    std::shared_ptr<void>& estado = estados_[std::type_index(typeid(T))];
    if (!estado) estado = std::make_shared<T>();
    return *static_cast<T*>(estado.get());
  }

  // The forms and routines the subsystems registered.
  RegistroFormularios Formularios;

  // The side effects: reports, printing, files, questions, the desktop. The program's own
  // (ServiciosQt) unless others were put in their place (a test's recorder).
  common::Servicios& Servicios() const { return *servicios_; }
  void PonerServicios(std::unique_ptr<common::Servicios> servicios) {
    servicios_ = std::move(servicios);
  }

  // Opens the form registered as `clase` as every form opens another: created owned by
  // `propietario`, the level applied (2: its tables read-only, SoloLectura), shown modally and
  // freed. False when no form of that name is registered or its factory showed none.
  bool AbrirFormulario(const QString& clase, QWidget* propietario, int nivel = 0);

  // Called when the current year or the user's rights change (the school-years form selecting a
  // year): the main window applies the rights to its menus again and rebuilds its caption.
  // Nothing happens without a main window.
  virtual void AplicarDerechosYTitulo() {}

  // Points the five named databases at the folders above (start-up and year selection), and holds
  // the current year's data folder shared for as long as it is the current one: the hold the
  // opening of the year took (SostenerAno) when it is that folder's, else one taken here. Throws
  // core::UserError, the databases pointed but nothing held, when another workstation holds the
  // year alone: nobody works on a year without its hold. A folder that does not exist is not held.
  void ApuntarBases();

  // The folders the program makes and writes in lie in folders other workstations write: each is
  // opened below the folder of the installation it lies in (`base`, BaseDe when not given)
  // without following what is at any of its names (core/PlainFolder.h). Both throw
  // core::NotAPlainFolderError naming the name in the way as the school knows it, and
  // core::IoError when a folder cannot be made or opened.
  // `carpeta` made when missing, the owner's alone with `privada`.
  void AseguraCarpeta(const QString& carpeta, bool privada = false, const QString& base = {}) const;
  // Whether `carpeta` is there as a real folder; nothing is made.
  bool HayCarpeta(const QString& carpeta, const QString& base = {}) const;
  // The same two, the folder held open: whatever is done in it afterwards goes through what was
  // opened and checked, never through its name again (core::HeldFolder), and its messages name
  // it as the school knows it. A folder only looked at is not held: use these to work in it.
  tav::core::HeldFolder Carpeta(const QString& carpeta, bool privada = false,
                                const QString& base = {}) const;
  std::optional<tav::core::HeldFolder> CarpetaSiHay(const QString& carpeta,
                                                    const QString& base = {}) const;
  // The folder of the installation that `carpeta` is or lies in: the deepest of the data folder,
  // the workstation's folder, the program folder, the register's and the installation root that
  // holds it; for a folder none of them holds, the folder above it.
  QString BaseDe(const QString& carpeta) const;

  // The photographs' folder, looked at now: PathFotos when a folder, or nothing yet, is at its
  // name. Throws core::NotAPlainFolderError, saying that the photographs cannot be used, when
  // something else is there: no table or picture there is opened or written through it. The
  // database TavFotos looks so before every table it opens.
  QString CarpetaFotos() const;
  // The photographs' folder opened once and held (made when missing), for a picture put in it or
  // taken from it through what was opened, whatever is at its name afterwards. Throws as
  // CarpetaFotos does.
  tav::core::HeldFolder CarpetaFotosAbierta() const;
  // The photographs' folder held when it is there and can be used; std::nullopt otherwise, and
  // nothing is said: a picture is shown from it, or none.
  std::optional<tav::core::HeldFolder> CarpetaFotosSiHay() const;
  // The same without the text: whether the photographs can be used now (a picture is shown).
  bool FotosUtilizables() const;
  // Points PathFotos and the database TavFotos at `fotos` (the data folder, PathDatos, already
  // pointed). Returns the text of CarpetaFotos when they cannot be used (empty when they can):
  // the rest of the program goes on without them.
  QString ApuntarFotos(const QString& fotos);

  // The shared hold of the data folder `Carpeta`, for a year about to be opened (the start-up, a
  // change of year). While another workstation holds the year alone (restoring a backup,
  // repairing it), the user is told why and may wait or leave (Servicios().Esperar, over
  // `ventana`); with `preguntar` false nobody is asked. Null when the user left, or nobody was
  // asked: the year is not to be opened. Throws core::IoError when the folder cannot be opened.
  std::unique_ptr<tav::core::FolderLock> EsperarAno(const QString& Carpeta, QWidget* ventana,
                                                    bool preguntar = true);
  // `ano` (EsperarAno's hold of PathDatos) becomes the hold of the current year; the hold of the
  // year before is let go.
  void SostenerAno(std::unique_ptr<tav::core::FolderLock> ano) { anoSostenido_ = std::move(ano); }
  // Why a year cannot be opened now.
  static QString MensajeAnoOcupado();

  // The current year held by this workstation alone, for a job that replaces or repairs its
  // tables (restoring a backup, the repairs of the error search): this program's own shared hold
  // is let go and the folder taken exclusively, trying for up to `esperaMs` milliseconds. Null
  // when another program holds the year (the shared hold is then taken back at once). While the
  // object lives nobody else can begin working on the year; when it goes, the shared hold of the
  // current year is taken again.
  class AnoEnExclusiva {
   public:
    ~AnoEnExclusiva();
    AnoEnExclusiva(const AnoEnExclusiva&) = delete;
    AnoEnExclusiva& operator=(const AnoEnExclusiva&) = delete;

   private:
    friend class ContextoPrincipal;
    AnoEnExclusiva(ContextoPrincipal& contexto, const QString& carpeta);
    ContextoPrincipal& contexto_;
    tav::core::FolderLock lock_;
  };
  std::unique_ptr<AnoEnExclusiva> TomarAnoEnExclusiva(int esperaMs = 0);

 private:
  // Takes the shared hold of PathDatos back after a job that held it alone, trying for a moment.
  void RetomarAno();
  // Throws CarpetaFotos's error when something else than a folder is at `carpeta`'s name.
  void CompruebaFotos(const QString& carpeta) const;
  std::unique_ptr<tav::core::FolderLock> anoSostenido_;
  std::unique_ptr<common::Servicios> servicios_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> estados_;
};

}  // namespace tav::common
