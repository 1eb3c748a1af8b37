#pragma once
// The wait window: a small modal window in which long jobs (counts, listings, statistics,
// exports, the index rebuild, a new school year) run, so that the user sees that work is under
// way and cannot use other windows meanwhile. One window serves every job of the run, hidden
// between jobs.
#include <QDialog>
#include <QElapsedTimer>
#include <functional>

class QLabel;
class QObject;
class QProgressBar;

namespace tav::common {

class ContextoPrincipal;

// What a long job reports as it goes: what it is doing now (empty: as before) and the step it
// reached out of Total (Total 0: the steps are not counted, the bar just shows work under way).
// Jobs of the lower layers take one of these, so they show their progress without knowing the
// window.
using Avance = std::function<void(const QString& Texto, int Paso, int Total)>;

class TWaitForm : public QDialog {
  Q_OBJECT
 public:
  using TTarea = std::function<void(QObject* Sender)>;

  explicit TWaitForm(QWidget* parent = nullptr);

  // Shows the window modally, runs Tarea once (with the window as Sender) as soon as the window
  // is on the screen and its event loop is idle, and closes the window when Tarea ends. When
  // Tarea throws, the error box reports it and the window stays open until the user closes it.
  // Returns when the window closes.
  // Jobs do not nest: a call made from inside a running job just runs the inner job in place.
  void Ejecutar(TTarea Tarea);

  // The job sets the maximum and the position itself, and lets events through between records
  // so that the bar repaints. It keeps its values from one job to the next.
  QProgressBar* BarraProgreso;

  // For the job: what it is doing now, in place of "Espere un momento, por favor...." until the
  // job ends (cut to the window's width), and the bar's range from 0 to maximo at 0. The window
  // repaints at once.
  void Fase(const QString& texto, int maximo);
  // For the job: the bar's position; the window repaints at once. Only the window's painting is
  // let through, never the user's clicks and keys.
  void Paso(int posicion);
  // The hook a job hands to the work it calls: each report updates the text, the bar's range
  // and its position. The window repaints and the system's events (painting, the window
  // manager) are let through at most every few hundredths of a second, so that a report per
  // record costs next to nothing; the user's clicks and keys never are, so no second job can
  // start meanwhile.
  Avance Progreso();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AplicacionOciosa();
  void Repintar();
  void PonerTexto(const QString& texto);

  QElapsedTimer UltimoRepintado;
  QString UltimoTexto;

  QLabel* Etiqueta;
  TTarea Tarea;
  bool Ejecutando = false;  // the job is running: there is no way to stop it
};

// Runs Tarea in the program's wait window (Principal.WaitForm), or in a wait window of its own
// when there is none (a form opened outside the program). Unlike Ejecutar, an error of Tarea
// closes the window and is thrown again here, so that the caller's handler reports it as any
// other and goes no further.
void EjecutarEnEspera(const ContextoPrincipal& Principal, const std::function<void(TWaitForm&)>& Tarea);

}  // namespace tav::common
