#pragma once
// "Selección de Asignaturas Optativas y Específicas": a dual list from which the office picks the
// subjects a pupil chooses, sorting them into optional and specific ones. Entries as in
// TEligeComunesDualList; after "Aceptar" Optativas() and Especificas() give the codes of each
// destination list, in its order; nothing after "Cancelar".
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class ListaDual;
struct OptativasElegidas;

class TEligeOptativasDualList : public QDialog {
  Q_OBJECT
 public:
  // Reads the names from ASIGNOM of TavDatos; throws the engine's error when it cannot be opened.
  TEligeOptativasDualList(common::ContextoPrincipal& principal, const QStringList& codigos,
                          QWidget* parent = nullptr);
  ~TEligeOptativasDualList() override;

  QStringList Optativas() const { return optativas_; }
  QStringList Especificas() const { return especificas_; }

  // Shows the dialog modally over `owner` and returns what was chosen (the default chooser of
  // AsignaturasAlumno).
  static OptativasElegidas Elegir(common::ContextoPrincipal& principal, QWidget* owner,
                                  const QStringList& codigos);

  QListWidget* ListaOrigen;
  QListWidget* ListaDestinoOpt;
  QListWidget* ListaDestinoEsp;
  // ">", ">>", "<", "<<" of the optional list, then of the specific list.
  QPushButton *BotonIncluirOpt, *BotonIncluirTodasOpt, *BotonExcluirOpt, *BotonExcluirTodasOpt;
  QPushButton *BotonIncluirEsp, *BotonIncluirTodasEsp, *BotonExcluirEsp, *BotonExcluirTodasEsp;
  QPushButton *AceptarBoton, *CancelarBoton, *HelpBoton;

 private:
  common::ContextoPrincipal& Principal;
  QStringList codigos_, optativas_, especificas_;
  ListaDual* opt_;
  ListaDual* esp_;
};

}  // namespace tav::pupils
