#pragma once
// The assistant of the organisation document: for the page chosen in the window it shows, one
// step at a time, the definition form that holds the data the page is built from, docked inside
// its own window with a note of what to check. "&Finalizar" closes it accepted (the window then
// builds and prints the page), "&Cancelar" rejected. What the user saves in a docked form is
// written at once either way.
//
// The docked forms belong to other folders: they are made by class name through the form
// registry, and reached inside only by the object names of their buttons and the captions of
// their tabs. Each is docked with the user's level for the menu entry that opens it elsewhere.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "dbf/ReadOnlyHold.h"

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}  // namespace tav::common

namespace tav::orgdoc {

// One step of the assistant for some pages.
struct PasoDoc {
  QStringList paginas;  // the page codes it serves
  int paso = 0;         // from 1
  QString clase;        // the form docked
  QString pestana;      // caption of the tab made active (empty: none)
  QStringList ocultos;  // object names of the buttons that would close the form from inside
  QString nota;
  bool ultimo = false;
};
const QList<PasoDoc>& PasosDoc();

// The menu entry that opens a form of the assistant elsewhere, and how its level applies.
struct EntradaDoc {
  QString cabecera, entrada;  // letters of its rights code
  bool tag = false;           // the form also restricts itself by its Tag (level)
  bool rechaza = false;       // at read-only the entry opens nothing
};
// Nothing when the class is not one the assistant docks.
std::optional<EntradaDoc> EntradaDeFormulario(const QString& clase);

class TDocExpert : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 70410;  // its topic of the help, opened with F1

  explicit TDocExpert(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TDocExpert() override;

  common::ContextoPrincipal& Principal;
  QString Pagina;  // handed over by the window before it is shown
  int Paso = 1;

  QWidget* Anfitrion = nullptr;  // where the step's form is docked
  QPlainTextEdit* MemoExplica = nullptr;
  QPushButton* BAnterior = nullptr;
  QPushButton* BSiguiente = nullptr;
  QPushButton* BFinalizar = nullptr;
  QPushButton* BCancelar = nullptr;

  QDialog* Acoplado() const { return Acoplado_; }
  // The level the docked form was given (0 full, 1 none: not docked, 2 read-only).
  int NivelAcoplado() const { return NivelAcoplado_; }

  void MostrarPaso();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BAnteriorClick();
  void BSiguienteClick();
  void LiberarAcoplado();
  void AcoplarFormulario(QDialog* form);

  QDialog* Acoplado_ = nullptr;
  int NivelAcoplado_ = 0;
  // While a form is docked read-only, no shared table changes, whoever opened it.
  std::unique_ptr<dbf::ReadOnlyHold> Retencion_;
};

}  // namespace tav::orgdoc
