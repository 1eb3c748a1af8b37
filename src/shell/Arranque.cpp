// The start of the program: the run (ArrancarTav32), then the main window's own start-up (the
// current school year, the login, the upkeep of the year's folders) and its activation.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "common/ClaveCorreo.h"
#include "common/DocIni.h"
#include "common/TWaitForm.h"
#include "core/Files.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/PlainFile.h"
#include "core/PrivateFiles.h"
#include "core/RuntimeFolder.h"
#include "shell/Clave.h"
#include "shell/CursosEscolares.h"
#include "shell/Estructuras.h"
#include "shell/InstanciaUnica.h"
#include "shell/Shell.h"
#include "shell/TConfiguracionForm2.h"
#include "shell/TPrincipal.h"
#include "ui/FileDialogs.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"
#include "ui/Translations.h"

namespace tav::shell {

using common::DocIni;
using common::TWaitForm;

namespace ui = tav::ui;

int ArrancarTav32(int argc, char** argv,
                  const std::function<void(common::RegistroFormularios&)>& registrar) {
  // Before the application: without a runtime folder Qt prints an English warning at every start.
  tav::core::ensureRuntimeFolder();
  QApplication app(argc, argv);
  // The name only: a display name would be appended to every window's title by the desktop.
  QApplication::setApplicationName(QStringLiteral("TAV32"));
  ui::installSpanishTranslations();
  ui::installFormKeys();  // Escape closes every form; Enter moves on in them

  const QString raiz = tav::core::InstallRoot::rootFromArguments(QApplication::arguments());
  InstanciaUnica instancia(raiz);
  if (!ComprobarInstanciaUnica(instancia)) return 1;

  // The main window; its start-up needs the screen width and may end the program (the user left
  // the school-years form, the login failed).
  TPrincipal principal{tav::core::InstallRoot(raiz)};
  // The forms go into the registry alone: the menus' availability is worked out once, when the
  // rights are applied after the login (AplicaAccesos), from one listing of the program folder.
  registrar(principal.Formularios);
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  if (!principal.FormCreate(pantalla ? pantalla->geometry().width() : 800)) return 0;

  // The wait window serves every long job of the run.
  TWaitForm waitForm;
  principal.WaitForm = &waitForm;

  // The official-record dialog of the grade records is made here, after the main window (it reads
  // the data folder when it is created), once that work is in the program.

  principal.show();
  const int resultado = QApplication::exec();
  principal.WaitForm = nullptr;
  return resultado;
}

void TPrincipal::ComprobarResolucion(int anchoPantalla) {
  if (anchoPantalla < 800)
    ui::showMessage(
        this,
        QStringLiteral("Para un rendimiento óptimo de TAV32+ \n\rdebe ajustar la resolución de su "
                       "monitor a 800x600"));
}

bool TPrincipal::FormCreate(int anchoPantalla) {
  ComprobarResolucion(anchoPantalla);
  AvisaIndicesRegenerados(this);

  // Fixed folders first: the school-years table lives in the workstation folder.
  PathPrograma = QDir(Raiz.programFolder()).absolutePath() + QLatin1Char('/');
  PathTerminal = Raiz.hostPath(QStringLiteral("C:\\TAV32P"));
  PathRegistro = PathPrograma + QStringLiteral("Registro");
  // The file dialogs remember the folders last used in the workstation's own folder.
  ui::setFileDialogMemory(QDir(PathTerminal).filePath(QStringLiteral("DIALOGOS.INI")));
  // The school-years form reads the workstation and program folders through their databases.
  ApuntarBases();

  // Until the login has run, a failure ends the program: going on would open the launcher
  // without a user and without rights.
  // A job killed on this or another workstation (a restore, an upgrade, a pack, an index rebuild,
  // work over several tables) may have left a table half-swapped or its index stale, or the year
  // half done: the year is held and put right (PreparaAno) before anything of it is read, the
  // login included; then what the login reads is re-indexed when it needs it.
  bool seguir = false;
  QStringList apartados;  // lock files' names freed of what was in their way
  if (!ui::guarded(this,
                   [&] {
                     apartados << PreparaCarpeta(PathTerminal, common::FolderKind::Workstation,
                                                 {QStringLiteral("CONFIGUR")});
                     seguir = BuscarCursoActual();
                     if (seguir)
                       apartados << PreparaCarpeta(
                           PathDatos, common::FolderKind::Data,
                           {QStringLiteral("ACCESOS"), QStringLiteral("PROFASIG")});
                   }) ||
      !seguir)
    return false;
  apartados.removeAll(QString());
  if (!apartados.isEmpty()) ui::showMessage(this, apartados.join(QStringLiteral("\n\n")));
  ApuntarBases();

  int clave = ClaveFallida;
  // Nothing of the launcher is made before the login: it is built while the typed password is
  // being checked, else (an old-style password) once the user is in. Its buttons' pictures are
  // rendered meanwhile in a thread of their own, so that showing the window does not wait for them.
  const auto mientras = [this] {
    PrepararIconos();
    ConstruirLanzador();
  };
  if (!ui::guarded(this, [&] { clave = PedirClave(*this, this, mientras); }) ||
      clave == ClaveFallida)
    return false;
  ConstruirLanzador();

  // After the login each step stands on its own: a failing one is reported and the others still
  // run, so that the rights are always applied.
  ui::guarded(this, [&] { ActualizaEstructurasEnEspera(*this); });
  ui::guarded(this, [&] { RegistraCentro(*this, this); });
  AplicaAccesos();
  ui::guarded(this, [&] {
    // Both hold scratch copies of pupils' and payers' data: readable by their owner alone.
    for (const QString& carpeta : {Raiz.hostPath(QStringLiteral("C:\\TTEMP")), PathTerminal})
      AseguraCarpeta(carpeta, true);
  });
  ui::guarded(this, [&] { CopiaPlantillasTemporales(*this); });
  ui::guarded(this, [&] { CompruebaAlmacenExpedientes(*this); });
  ui::guarded(this, [&] { CompruebaFicheroSolic(*this); });
  ui::guarded(this, [&] { LeerMostrarFotos(); });
  // Photographs whose folder is in the way are said once here; the year is open without them.
  ui::guarded(this, [&] { (void)CarpetaFotos(); });
  ui::guarded(this, [&] {
    const QString aviso = common::CompruebaLlavePuesto(*this);
    if (!aviso.isEmpty()) ui::showMessage(this, aviso);
  });
  // What replacements of files cut short by a kill, on any workstation, left in the year's and
  // this workstation's folders; those being written now are let be.
  for (const QString& carpeta : {PathDatos, PathTerminal})
    tav::core::removeAbandonedReplacements(carpeta);
  return true;
}

bool TPrincipal::BuscarCursoActual() {
  for (;;) {
    // The year is held and put right before its tables are looked at: a restore cut short may
    // have set aside the very tables that tell a year's folder.
    std::optional<AnoPreparado> ano;
    const QString ruta = RutaConfigur(*this);
    if (tav::core::findFileNoCase(ruta).isEmpty()) {
      ui::showMessage(
          this, QStringLiteral("No existe fichero de Configuración, Creeló desde Utilidades"));
      const tav::core::HeldFolder puesto = Carpeta(PathTerminal, true);
      const QString dbrefer = CarpetaDbrefer(*this);
      for (const char* plantilla : {"CONFIGUR.DBF", "CONFIGUR.MDX"}) {
        const QString origen =
            tav::core::findFileNoCase(dbrefer + QLatin1Char('/') + QString::fromLatin1(plantilla));
        if (!origen.isEmpty()) tav::core::CopiaFichero(puesto, QFileInfo(origen).fileName(), origen);
      }
    } else if (const auto curso = CursoActual(ruta); !curso) {
      ui::showMessage(
          this, QStringLiteral("No hay ningún año académico seleccionado. Acceda a Utilidades"));
    } else {
      const QString guardada = curso->PathDatos.trimmed();
      const QString carpeta = Raiz.hostPath(guardada);
      if (guardada.isEmpty()) {
        ui::showMessage(this,
                        QStringLiteral("El año académico actual (%1) no tiene carpeta de datos.\n\r"
                                       "Indíquela en Utilidades - Configuración.")
                            .arg(curso->Ano));
      } else if (guardada.size() > kMaxRutaDatos) {
        ui::showMessage(
            this,
            QStringLiteral(
                "La carpeta de datos del año académico actual tiene más de %1 caracteres:\n\r%2\n\r"
                "Elija una carpeta de ruta más corta en Utilidades - Configuración.")
                .arg(kMaxRutaDatos)
                .arg(guardada));
      } else if (QFileInfo(carpeta).isDir() &&
                 !(ano = PreparaAno(*this, carpeta, Raiz.hostPath(guardada + QStringLiteral("\\Fotos")),
                                    this))) {
        return false;  // the user would not wait for the workstation that holds the year
      } else if (!CarpetaCursoUtilizable(carpeta)) {
        ui::showMessage(
            this, QStringLiteral(
                      "La carpeta de datos del año académico actual no existe o no contiene las "
                      "tablas del curso:\n\r%1\n\rElija otra en Utilidades - Configuración.")
                      .arg(guardada));
      } else {
        PathDatos = carpeta;
        PathFotos = Raiz.hostPath(guardada + QStringLiteral("\\Fotos"));
        SostenerAno(std::move(ano->Sostenido));
        if (!ano->Hecho.isEmpty()) ui::showMessage(this, ano->Hecho.join(QLatin1Char('\n')));
        Ano = curso->Ano;
        DiaInicio = curso->DiaInicio;
        IdCentro = curso->IdCentro;
        Distrito = curso->Distrito;
        return true;
      }
    }
    // The school-years form, until a usable year is current; it offers a way out of the program.
    bool salir = false;
    auto* cursos = new TConfiguracionForm2(*this, this, TConfiguracionForm2::Uso::Arranque);
    ui::execAndDelete(cursos, [&](TConfiguracionForm2& f) { salir = f.SalirDelPrograma(); });
    if (salir) return false;
  }
}

void TPrincipal::LeerMostrarFotos() {
  const DocIni doc(PathDatos);
  MostrarFotos = doc.mostrarFotos();
  // Read at every opening of the year: a DOC.INI that cannot be used is said here, once, by the
  // name the school knows it by.
  try {
    doc.comprobar();
  } catch (const tav::core::NotAPlainFileError&) {
    throw tav::core::NotAPlainFileError(
        tav::core::notAPlainFileMessage(Raiz.shownPath(doc.path())));
  } catch (const tav::core::IniFile::TooLargeError&) {
    throw tav::core::IniFile::TooLargeError(
        tav::core::IniFile::tooLargeMessage(Raiz.shownPath(doc.path())));
  }
}

QString TPrincipal::AvisoCopiaSeguridad(const QString& Fecha, const QDate& hoy) {
  const QString fecha = Fecha.trimmed();
  if (fecha.isEmpty())
    return QStringLiteral(
        "¡¡¡ ATENCIÓN !!!\n\rNo hay constancia de que haya realizado una Copia de Seguridad "
        "recientemente");
  const QDate d = tav::core::parseDate(fecha);
  // A stamp that is not a date must not stop the program: the user is told what is wrong.
  if (!d.isValid())
    return QStringLiteral(
               "¡¡¡ ATENCIÓN !!!\n\rLa fecha de la última Copia de Seguridad anotada en DOC.INI "
               "(\"%1\") "
               "no es una fecha válida: no consta cuándo se hizo la última copia.")
        .arg(fecha);
  if (d.daysTo(hoy) > 7)
    return QStringLiteral(
        "¡¡¡ ATENCIÓN !!!\n\rHace más de una semana que no realiza una Copia de Seguridad de los "
        "Datos");
  return {};
}

void TPrincipal::FormActivate() {
  const QString fecha = PathDatos.isEmpty() ? QString() : DocIni(PathDatos).fechaBackup();
  setWindowTitle(Titulo());
  const QString aviso = AvisoCopiaSeguridad(fecha, QDate::currentDate());
  if (!aviso.isEmpty()) ui::showMessage(this, aviso);
}

}  // namespace tav::shell
