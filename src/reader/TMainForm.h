#pragma once
// The companion's main window: the whole run's state (settings, data folder, evaluation,
// school-day flags, the page being read) and the dispatch of the verb. Print and configuration
// verbs run while the window is being made (FormCreate), so their dialogs appear alone; the read
// verbs once the event loop runs (FormActivate), their questions alone too, the window coming up
// with the first page read. The run then ends by itself, unless a reading was stopped, in which
// case the window stays with the last page until the user closes it.
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <memory>

#include "common/TestigoLumio.h"
#include "core/Paths.h"
#include "data/Databases.h"
#include "reader/AjustesLumio.h"
#include "reader/LecturaFaltas.h"
#include "reader/LecturaNotas.h"
#include "reader/LecturaPaginas.h"
#include "reader/MotorLectura.h"
#include "reader/Verbos.h"

class QScrollArea;
namespace tav::core {
class FolderLock;
}
class QStatusBar;

namespace tav::reader {

class TDM;
class VistaPagina;

// The window is the run's state the page loop reads (EstadoLectura): StopReading and LastGoodSheet
// are that state's.
class TMainForm : public QMainWindow, public EstadoLectura {
  Q_OBJECT
 public:
  TMainForm(const core::InstallRoot& raiz, data::Databases& bases, TDM& dm, LineaOrdenes linea,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  // Settings, databases, the verb of the print and configuration kinds. False when the start-up
  // failed (the user was told): the program ends with CodigoSalida.
  bool FormCreate();
  // The read verbs; then the end of the run unless a reading was stopped (StopReading).
  void FormActivate();
  // The close of a window left open: the settings are written.
  void FormClose();
  void Salir1Click();

  // LUMIO.INI into the state, the year held, NotScan made or topped up, LUMIO.INI written back.
  void LoadSettings();
  // Holds the data folder shared, as Tav32 holds the year it works on, for the rest of the run:
  // no restore begins on it meanwhile. While a restore (or a repair) holds it alone, the user may
  // wait or leave; leaving, or an unattended run, throws core::UserError and nothing is done.
  void SostenerAno();
  // Finishes the grades of a sheet that a kill cut short while they were written, and says so.
  void TerminarGrabacionesCortadas();
  // Every setting but "Eval" into LUMIO.INI.
  void SaveSettings();

  // The verbs' work.
  void Directoriodelosdatos1Click();
  void Configurarscanner1Click();
  void Configurarimpresora1Click();
  void Opcionesdeimpresin1Click();
  void ConfigurarNotasClick();
  void NotasImprimirClick();
  void NotasLeerClick();
  void FotosImprimirClick();
  void FotosLeerClick();
  void FaltasLeerClick();
  void FaltasImprimirClick();
  // The fortnightly sheet: model 1 letters, 2 numbers.
  void FaltasQuincenaImprimirClick(int modelo);

  // The page loop's view of the run.
  const core::InstallRoot& raiz() const override { return raiz_; }
  QString directorioDatos() const override { return PathDatos; }
  QString evaluacion() const override { return Eval; }
  bool elegirEvaluacion() override;
  std::optional<GrupoFotos> elegirGrupoFotos() override;
  void guardarEval(const QString& eval) override;
  void mostrarPagina(const QImage& pagina, ClaseLectura clase) override;
  void leerPagina(const QImage& pagina, ClaseLectura clase) override;
  void refrescarVista() override;
  QWidget* ventana() const override { return const_cast<TMainForm*>(this); }

  // Shows a page with the rectangles the reading code probed.
  void MostrarPagina(const QImage& pagina, const QVector<QRect>& rectangulos = {});

  // The settings file in the workstation folder.
  QString RutaIni() const;
  // The data folder as a host folder; empty while none is known.
  QString CarpetaDatos() const;

  // Components.
  QStatusBar* StatusLine;
  QScrollArea* ScrollBox1;
  VistaPagina* Image1;

  // The run's state.
  QImage Pagina;  // the page image being read
  SharedSettings Ajustes;
  bool SABADOLECT = false, DOMINGOLEC = false;  // Saturday, Sunday are school days
  int Ano = 0;        // the year the school year begins in; 0 while no current year is known
  QString PathDatos;  // the data folder, as stored (a Windows path)
  QString Eval;       // the evaluation code sheets are read under ("#": ask)
  // The page geometry each page reader sets before it calls the recognition.
  int BytesPorFila = 0, AltoPagina = 0, AnchoPagina = 0;
  // The pass from Tav32 that the writing verbs need.
  common::TestigoLumio Testigo;
  // The recognition engine and the grades reading's state, for the whole run.
  MotorLectura Motor;
  LecturaNotasRun LecturaNotas;
  LecturaFaltasRun LecturaFaltas;
  // The run's exit code (Reader.h).
  int CodigoSalida = 0;

  const core::InstallRoot& Raiz() const { return raiz_; }
  QString PathTerminal() const { return pathTerminal_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApuntarBases();
  void EjecutarVerbo(const DefinicionVerbo& verbo);
  // The rights of the user Tav32's pass names.
  DerechosNotas DerechosDeTestigo() const;
  // The engine set from the settings, on `pagina`.
  void PrepararMotor(const QImage& pagina);
  // The school year the absences read go into, with its teaching days.
  CursoFaltas CursoDeLaLectura() const;
  void Rechazar(const QString& texto, int codigo);

  const core::InstallRoot& raiz_;
  data::Databases& bases_;
  TDM& dm_;
  LineaOrdenes linea_;
  QString pathTerminal_;
  bool activado_ = false;
  std::unique_ptr<core::FolderLock> ano_;  // the data folder, held shared (SostenerAno)
};

}  // namespace tav::reader
