/*
 * Runs one reading from the stored data folder to the last page image, and asks the question that
 * decides whether a failed line ends it. ScanPageFiles opens no image until the folder check and
 * any confirmation have passed; then each page is shown before it is read. StopReading ties the
 * two halves together: ShowReadError sets it, and the loop looks at it only after leerPagina
 * returns. The loop does not reset it, so a reading should start with it at 0.
 */
#include "LecturaPaginas.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <memory>

#include "TFormErrorScanner.h"
#include "core/Paths.h"
#include "core/UserError.h"
#include "ui/MessageBox.h"

namespace tav::reader {

namespace {

const QString kAtencion = QStringLiteral("Atención");

}  // namespace

QString EstadoLectura::directorioDatosMostrado() const {
  const QString datos = directorioDatos();
  if (datos.trimmed().isEmpty()) return datos;
  try {
    return raiz().shownPath(raiz().hostPath(datos));
  } catch (const core::UserError&) {
    return datos;  // a folder outside the installation has no other name
  }
}

QString rutaPagina(const core::InstallRoot& raiz, int n) {
  return raiz.hostPath(QStringLiteral("c:\\TTEMP\\hoja%1.bmp").arg(n));
}

void ScanPageFiles(EstadoLectura& estado, ClaseLectura clase) {
  QWidget* ventana = estado.ventana();
  const QString datos = estado.directorioDatos();
  QString alumnos = datos;
  // Both "C:\DATOS" and "C:\DATOS\" give "C:\DATOS\alumnos.dbf".
  if (!alumnos.endsWith(QLatin1Char('\\'))) alumnos += QLatin1Char('\\');
  alumnos += QStringLiteral("alumnos.dbf");
  // A blank folder would turn into "\alumnos.dbf", so it is kept empty here and fails the check
  // below.
  const QString carpeta = datos.trimmed().isEmpty() ? QString() : estado.raiz().hostPath(alumnos);
  if (carpeta.isEmpty() || core::findFileNoCase(carpeta).isEmpty()) {
    ui::messageBox(ventana,
                   QStringLiteral("Directorio de datos TAV32 erróneo.\nModifíquelo en "
                                  "Configurar-Directorio de datos."),
                   kAtencion, ui::Icon::Warning, ui::Button::Ok);
    return;
  }
  if (estado.evaluacion().startsWith(QLatin1Char('#'))) {
    const QString aviso = clase == ClaseLectura::Fotos
                              ? QStringLiteral("Las fotos se grabarán en el directorio:\n%1\nSi no "
                                               "es el correcto, modifíquelo\nen "
                                               "Configurar-Directorio de datos.")
                              : QStringLiteral("Los datos se grabarán en el directorio:\n%1\nSi "
                                               "no es el correcto, modifíquelo\nen "
                                               "Configurar-Directorio de datos.");
    if (ui::messageBox(ventana, aviso.arg(estado.directorioDatosMostrado()), kAtencion,
                       ui::Icon::Information,
                       ui::Button::Ok | ui::Button::Cancel) != ui::Button::Ok)
      return;
    const bool elegida = clase != ClaseLectura::Notas || estado.elegirEvaluacion();
    // Runs before the cancel is acted on, so evaluacion() is written even when the dialog was
    // closed without OK; the other kinds write "1".
    estado.guardarEval(clase == ClaseLectura::Notas ? estado.evaluacion() : QStringLiteral("1"));
    if (!elegida) return;
  }
  // A missing number is skipped and does not end the loop: with only hoja1 and hoja3 present, both
  // are read.
  for (int n = 1; n <= kMaxPaginas; ++n) {
    const QString fichero = core::findFileNoCase(rutaPagina(estado.raiz(), n));
    if (fichero.isEmpty() || !QFileInfo(fichero).isFile()) continue;
    QImageReader lector(fichero);
    QImage pagina = lector.read();
    // Pages before this one have already gone through leerPagina when the exception leaves the
    // loop.
    if (pagina.isNull())
      throw core::UserError(QStringLiteral("No se puede leer la imagen de la página %1:\n%2")
                                .arg(n)
                                .arg(lector.errorString()));
    estado.mostrarPagina(pagina, clase);
    estado.leerPagina(pagina, clase);
    if (estado.StopReading) break;
  }
}

void ShowReadError(EstadoLectura& estado, int linea) {
  estado.refrescarVista();
  // Set before the dialog opens, so that closing it in any way but Continuar leaves the reading
  // stopped.
  estado.StopReading = 1;
  auto form = std::make_unique<TFormErrorScanner>(estado.ventana());
  form->LabelLineaError->setText(
      linea < 0 ? QStringLiteral("Error leyendo línea %1 de cabecera.\n").arg(-linea)
                : QStringLiteral("Error leyendo línea %1.\n").arg(linea));
  form->LabelUltimaHojaCorrecta->setText(QStringLiteral("Ultima hoja leida con éxito:\n") +
                                         estado.LastGoodSheet);
  if (form->exec() == TFormErrorScanner::Continuar) estado.StopReading = 0;
}

}  // namespace tav::reader
