#pragma once
// The page loop of the three read verbs: checks the data folder, confirms it (and, for grades,
// the evaluation) when the main program asked for that, then takes the page images the scanner
// window left, "c:\TTEMP\hoja%d.bmp" for 1 to 100 in order, shows each one and hands it to the
// page reader of the sheet kind. A page reader reports a page it cannot read through
// ShowReadError, where the user stops or goes on.
//
// The loop reads what it needs of the run through EstadoLectura, which the main window
// implements, so that it does not depend on the window.
#include <QImage>
#include <QString>
#include <optional>

class QWidget;

namespace tav::core {
class InstallRoot;
}

namespace tav::reader {

enum class ClaseLectura { Notas, Faltas, Fotos };

// What the user says of a photo page, on which no marks can be read: the group of its pupils and
// the number of its first pupil, as typed.
struct GrupoFotos {
  QString Turno, Nivel, Curso, Grupo;
  QString PrimerAlumno;
};

// The run's state and services the page loop uses.
class EstadoLectura {
 public:
  virtual ~EstadoLectura() = default;

  virtual const core::InstallRoot& raiz() const = 0;  // maps the stored Windows paths
  virtual QString directorioDatos() const = 0;         // the data folder as stored
  // The data folder as messages name it: its C:\… name, whichever way it was stored.
  QString directorioDatosMostrado() const;
  virtual QString evaluacion() const = 0;              // `Eval`: "#" asks again
  // Grades only: the evaluation dialog; true when it closed with OK (it sets the evaluation).
  virtual bool elegirEvaluacion() = 0;
  // Photographs only: the dialog that names the group of a page; nothing when it was closed
  // without OK.
  virtual std::optional<GrupoFotos> elegirGrupoFotos() { return std::nullopt; }
  // Writes `Eval` into LUMIO.INI.
  virtual void guardarEval(const QString& eval) = 0;
  // Shows the page loaded, pixel for pixel (a photograph page in its own pixel format).
  virtual void mostrarPagina(const QImage& pagina, ClaseLectura clase) = 0;
  // The page reader of the kind, on the page loaded.
  virtual void leerPagina(const QImage& pagina, ClaseLectura clase) = 0;
  // Shows on the page what the engine has outlined so far.
  virtual void refrescarVista() {}
  // The owner of the dialogs and message boxes (may be null).
  virtual QWidget* ventana() const = 0;

  // 1 once a reading was stopped at an error (the window then stays open), else 0.
  int StopReading = 0;
  // The sheet last read with success, which the reading-error dialog names.
  QString LastGoodSheet = QStringLiteral("-");
};

// The most page images one reading takes.
inline constexpr int kMaxPaginas = 100;

// The host path of page image n.
QString rutaPagina(const core::InstallRoot& raiz, int n);

// Reads the page images of `clase`. A page file that cannot be loaded ends the reading with a
// core::UserError naming it, as any error of a page reader does.
void ScanPageFiles(EstadoLectura& estado, ClaseLectura clase);

// The reading-error dialog for `linea` (negative: a header line, −1 the frame; positive: a pupil
// line). Sets StopReading to 1, or back to 0 when the user chooses to go on.
void ShowReadError(EstadoLectura& estado, int linea);

}  // namespace tav::reader
