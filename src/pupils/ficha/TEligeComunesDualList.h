#pragma once
// "Selección de Asignaturas Comunes": a dual list from which the office picks the common subjects
// a pupil enrols in. The entries are "<position>-<subject name>", the position being the code's
// place in the list given; codes without a name in ASIGNOM are not offered. Elegidas() gives the
// codes of the destination list, in its order, after "Aceptar"; nothing after "Cancelar".
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class ListaDual;

class TEligeComunesDualList : public QDialog {
  Q_OBJECT
 public:
  // Reads the names from ASIGNOM of TavDatos; throws the engine's error when it cannot be opened.
  TEligeComunesDualList(common::ContextoPrincipal& principal, const QStringList& codigos,
                        QWidget* parent = nullptr);
  ~TEligeComunesDualList() override;

  QStringList Elegidas() const { return elegidas_; }

  // Shows the dialog modally over `owner` and returns the chosen codes (the default chooser of
  // AsignaturasAlumno).
  static QStringList Elegir(common::ContextoPrincipal& principal, QWidget* owner,
                            const QStringList& codigos);

  QListWidget* ListaOrigen;
  QListWidget* ListaDestino;
  QPushButton *BotonIncluir, *BotonIncluirTodas, *BotonExcluir, *BotonExcluirTodas;
  QPushButton *AceptarBoton, *CancelarBoton, *HelpBoton;

 private:
  common::ContextoPrincipal& Principal;
  QStringList codigos_, elegidas_;
  ListaDual* dual_;
};

}  // namespace tav::pupils
