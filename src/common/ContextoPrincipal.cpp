/*
 * Keeps the program's folders, the databases pointed at them and the hold on the year's data
 * folder in step, and runs forms by class name. ApuntarBases passes the paths to Bases and then
 * takes a shared lock on the data folder, which stays in anoSostenido_. TomarAnoEnExclusiva gives
 * that hold up for an exclusive one, whose destructor takes the shared one back through
 * RetomarAno. Folder requests go through Carpeta or CarpetaSiHay, which find the base folder with
 * BaseDe when none is given; the photograph methods build on these and differ in how they report a
 * refusal.
 */
#include "common/ContextoPrincipal.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <memory>
#include <optional>

#include "common/Accesos.h"
#include "common/ServiciosQt.h"
#include "core/Files.h"
#include "core/PlainFolder.h"
#include "ui/Forms.h"

namespace tav::common {

// The functions handed to Bases capture this object and read Raiz when called, so it must stay at
// the same address while Bases can call them.
ContextoPrincipal::ContextoPrincipal(const tav::core::InstallRoot& root)
    : Raiz(root),
      Bases([this](const QString& stored) { return Raiz.hostPath(stored); }),
      servicios_(std::make_unique<ServiciosQt>(*this)) {
  // Looked at before every table of the photographs is opened, whoever pointed the database.
  Bases.setCheck(tav::data::kTavFotos, [this](const QString& carpeta) { CompruebaFotos(carpeta); });
  // And opened name by name from the year's data folder, where any workstation can write.
  Bases.setBaseOf(tav::data::kTavFotos, tav::data::kTavDatos);
}

// Returns false when the class has no factory or the factory gives no form; otherwise true, once
// the dialog has run and been deleted.
bool ContextoPrincipal::AbrirFormulario(const QString& clase, QWidget* propietario, int nivel) {
  const RegistroFormularios::Fabrica fabrica = Formularios.fabrica(clase);
  if (!fabrica) return false;
  // A read-only user's form changes no shared table, from the moment it is made (SoloLectura
  // then holds them as long as the form exists).
  std::optional<tav::dbf::ReadOnlyHold> retencion;
  // Declared before the form, so that if SoloLectura throws the form is destroyed while the hold
  // is still on.
  if (nivel == AccesoLectura) retencion.emplace();
  std::unique_ptr<QDialog> form(fabrica(*this, propietario));  // freed if the level fails
  if (!form) return false;
  SoloLectura(nivel, form.get());
  tav::ui::execAndDelete(form.release());
  return true;
}

// The paths are set first because folderFor, just below, reads TavTerminal back from Bases. If the
// year is busy the UserError leaves with the paths already changed.
void ContextoPrincipal::ApuntarBases() {
  Bases.setPath(QStringLiteral("TavDatos"), PathDatos);
  Bases.setPath(QStringLiteral("TavTerminal"), PathTerminal);
  Bases.setPath(QStringLiteral("TavServidor"), PathPrograma);
  Bases.setPath(QStringLiteral("TavFotos"), PathFotos);
  Bases.setPath(QStringLiteral("TavRegistro"), PathRegistro);
  // A read-only user's forms may still fill this workstation's scratch tables.
  tav::dbf::ReadOnlyHold::setPrivateFolders({Bases.folderFor(QStringLiteral("TavTerminal"))});
  if (PathDatos.isEmpty() || !QFileInfo(PathDatos).isDir()) return;
  // Calling again for the same data folder keeps the lock already held.
  if (anoSostenido_ && anoSostenido_->path() == PathDatos) return;
  // With no window and no asking, the lock is tried once and a busy year gives null at once.
  auto ano = EsperarAno(PathDatos, nullptr, false);
  if (!ano) throw tav::core::UserError(MensajeAnoOcupado());
  SostenerAno(std::move(ano));
}

namespace {

QString limpia(const QString& carpeta) {
  return QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath());
}

}  // namespace

// The deepest known folder that contains `carpeta` wins. With /tav as program folder and
// /tav/datos as data folder, /tav/datos/x gives /tav/datos. A folder outside them all gets its own
// parent as base.
QString ContextoPrincipal::BaseDe(const QString& carpeta) const {
  const QString buscada = limpia(carpeta);
  QString base;
  for (const QString& candidata :
       {PathDatos, PathTerminal, PathPrograma, PathRegistro, Raiz.root()}) {
    if (candidata.isEmpty()) continue;
    const QString c = limpia(candidata);
    // The slash keeps /tav/datos2 from counting as inside /tav/datos; a root such as "/" already
    // ends in one.
    const bool dentro = buscada == c || buscada.startsWith(c.endsWith(u'/') ? c : c + u'/');
    if (dentro && c.size() > base.size()) base = c;
  }
  return base.isEmpty() ? QFileInfo(buscada).path() : base;
}

// The HeldFolder is dropped on return: the folder has been ensured, but is not held afterwards.
void ContextoPrincipal::AseguraCarpeta(const QString& carpeta, bool privada,
                                       const QString& base) const {
  (void)Carpeta(carpeta, privada, base);
}

bool ContextoPrincipal::HayCarpeta(const QString& carpeta, const QString& base) const {
  return CarpetaSiHay(carpeta, base).has_value();
}

tav::core::HeldFolder ContextoPrincipal::Carpeta(const QString& carpeta, bool privada,
                                                 const QString& base) const {
  return tav::core::HeldFolder::ensure(carpeta, base.isEmpty() ? BaseDe(carpeta) : base, privada,
                                       &Raiz);
}

std::optional<tav::core::HeldFolder> ContextoPrincipal::CarpetaSiHay(const QString& carpeta,
                                                                     const QString& base) const {
  return tav::core::HeldFolder::openIfThere(carpeta, base.isEmpty() ? BaseDe(carpeta) : base,
                                            &Raiz);
}

namespace {

// The refusal of the photographs' folder, saying what it means.
[[noreturn]] void sinFotos(const tav::core::NotAPlainFolderError& e) {
  // Thrown again as the same type, so handlers of NotAPlainFolderError still catch it, now with
  // the longer text.
  throw tav::core::NotAPlainFolderError(
      e.folder(), e.message() + QStringLiteral(" Mientras tanto no se pueden usar las fotos."));
}

}  // namespace

// Only a refusal matters here: HayCarpeta's answer is discarded, so a photographs' folder that
// does not exist passes, as an empty path does.
void ContextoPrincipal::CompruebaFotos(const QString& carpeta) const {
  if (carpeta.isEmpty()) return;
  try {
    (void)HayCarpeta(carpeta);
  } catch (const tav::core::NotAPlainFolderError& e) {
    sinFotos(e);
  }
}

tav::core::HeldFolder ContextoPrincipal::CarpetaFotosAbierta() const {
  try {
    return Carpeta(PathFotos);
  } catch (const tav::core::NotAPlainFolderError& e) {
    sinFotos(e);
  }
}

// An IoError gives nullopt, the same answer as a folder that is not there, so callers can go on
// without photographs.
std::optional<tav::core::HeldFolder> ContextoPrincipal::CarpetaFotosSiHay() const {
  if (PathFotos.isEmpty()) return std::nullopt;
  try {
    return CarpetaSiHay(PathFotos);
  } catch (const tav::core::IoError&) {
    return std::nullopt;
  }
}

QString ContextoPrincipal::CarpetaFotos() const {
  CompruebaFotos(PathFotos);
  return PathFotos;
}

// True means not refused, not that the folder exists: an empty path or an absent folder also gives
// true.
bool ContextoPrincipal::FotosUtilizables() const {
  try {
    CompruebaFotos(PathFotos);
    return true;
  } catch (const tav::core::IoError&) {
    return false;
  }
}

// The new path stays set even when the check fails; the message is returned for the caller to show
// instead of being thrown.
QString ContextoPrincipal::ApuntarFotos(const QString& fotos) {
  PathFotos = fotos;
  Bases.setPath(tav::data::kTavFotos, fotos);
  try {
    CompruebaFotos(fotos);
  } catch (const tav::core::IoError& e) {
    return e.message();
  }
  return {};
}

QString ContextoPrincipal::MensajeAnoOcupado() {
  return QStringLiteral(
      "El curso se está recuperando de una copia de seguridad (o reparando) en otro puesto: no "
      "se puede trabajar con él hasta que termine. Espere, o salga sin abrirlo.");
}

// Null means the year is still busy and nobody waited it out; a lock that fails for another reason
// throws IoError instead.
std::unique_ptr<tav::core::FolderLock> ContextoPrincipal::EsperarAno(const QString& Carpeta,
                                                                    QWidget* ventana,
                                                                    bool preguntar) {
  using tav::core::FolderLock;
  auto ano = std::make_unique<FolderLock>(Carpeta, FolderLock::Mode::Shared);
  bool error = false;
  const auto tomado = [&] {
    const FolderLock::Result r = ano->tryLock();
    error = r == FolderLock::Result::Error;
    // An error also counts as finished, which ends the wait in Esperar; the flag set above then
    // turns it into the exception.
    return r != FolderLock::Result::Busy;
  };
  if (!tomado() && !(preguntar && Servicios().Esperar(ventana, MensajeAnoOcupado(), tomado)))
    return nullptr;
  if (error)
    throw tav::core::IoError(
        QStringLiteral("No se puede abrir la carpeta %1").arg(QDir::toNativeSeparators(Carpeta)));
  return ano;
}

// Leaves anoSostenido_ empty when there is no data folder or the shared lock is not obtained
// within the wait.
void ContextoPrincipal::RetomarAno() {
  anoSostenido_.reset();
  if (PathDatos.isEmpty()) return;
  auto lock = std::make_unique<tav::core::FolderLock>(PathDatos, tav::core::FolderLock::Mode::Shared);
  if (lock->tryLock(2000) == tav::core::FolderLock::Result::Locked) anoSostenido_ = std::move(lock);
}

ContextoPrincipal::AnoEnExclusiva::AnoEnExclusiva(ContextoPrincipal& contexto,
                                                  const QString& carpeta)
    : contexto_(contexto), lock_(carpeta, tav::core::FolderLock::Mode::Exclusive) {}

ContextoPrincipal::AnoEnExclusiva::~AnoEnExclusiva() {
  // Unlocked by hand because lock_ itself is destroyed only after this body, and RetomarAno's
  // shared lock would meet the exclusive one still in place.
  lock_.unlock();
  contexto_.RetomarAno();
}

std::unique_ptr<ContextoPrincipal::AnoEnExclusiva> ContextoPrincipal::TomarAnoEnExclusiva(
    int esperaMs) {
  // Our own shared hold would keep the exclusive lock from being granted, so it goes first.
  anoSostenido_.reset();
  std::unique_ptr<AnoEnExclusiva> exclusiva(new AnoEnExclusiva(*this, PathDatos));
  if (exclusiva->lock_.tryLock(esperaMs) == tav::core::FolderLock::Result::Locked) return exclusiva;
  return nullptr;  // its destructor took the shared hold back
}

}  // namespace tav::common
