#pragma once
// The wait window: a small modal window in which long jobs (counts, listings, statistics,
// exports) run, so that the user sees that work is under way and cannot use other windows
// meanwhile. One window serves every job of the run, hidden between jobs.
#include <QDialog>
#include <functional>

class QLabel;
class QObject;
class QProgressBar;

namespace tav::common {

class TWaitForm : public QDialog {
  Q_OBJECT
 public:
  using TTarea = std::function<void(QObject* Sender)>;

  explicit TWaitForm(QWidget* parent = nullptr);

  // Shows the window modally, runs Tarea once (with the window as Sender) as soon as the window's
  // event loop is idle, and closes the window when Tarea ends. When Tarea throws, the error box
  // reports it and the window stays open until the user closes it. Returns when the window closes.
  // Jobs do not nest: a call made from inside a running job just runs the inner job in place.
  void Ejecutar(TTarea Tarea);

  // The job sets the maximum and the position itself, and lets events through between records
  // so that the bar repaints. It keeps its values from one job to the next.
  QProgressBar* BarraProgreso;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void AplicacionOciosa();

  QLabel* Etiqueta;
  TTarea Tarea;
  bool Ejecutando = false;  // the job is running: there is no way to stop it
};

}  // namespace tav::common
