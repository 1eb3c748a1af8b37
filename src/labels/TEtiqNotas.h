#pragma once
// "Etiquetas de notas": where the user chooses the kind of grade label, the pupils (shift, level,
// course and group, narrowed by surnames, name or a list of record numbers), the evaluations, the
// options of the kind and the sheet of labels, and prints or previews them. Before each print the
// dialog writes its choices into SeleccionEtiquetas and hands them to the label form of the kind
// (FormulariosEtiqueta.h); "Cambiar textos de etiquetas" edits the printed texts of the kind.
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "labels/FormulariosEtiqueta.h"
#include "labels/SeleccionEtiquetas.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::labels {

// The kinds of label in the order of the list: caption, TEXTOS.INI section and the editor's title.
struct TipoEtiqueta {
  QString nombre, seccion, rotulo;
};
const QVector<TipoEtiqueta>& TiposEtiqueta();

class TEtiqNotas : public QDialog {
  Q_OBJECT
 public:
  explicit TEtiqNotas(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEtiqNotas() override;

  // The label forms by kind; the built ones unless a caller puts others in their place.
  void PonFormularios(QHash<int, FormularioEtiqueta> formularios) {
    Formularios_ = std::move(formularios);
  }
  const SeleccionEtiquetas& Seleccion() const { return Seleccion_; }

  // Handlers.
  void ComboBoxTipoChange();
  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void BotonImprimirClick();
  void BotonVistaPreviaClick();
  void BotonTextosClick();
  void BotonCancelarClick();
  // Closing the dialog in any way leaves the selection cancelled.
  void reject() override;

  // Copies the choices into the selection and checks them; false (Cancelado) when a message said
  // why nothing is to be printed.
  bool RecogeSeleccion();
  // Moves the dialog, when it has grown past the screen's free area, back inside it.
  void DentroDePantalla();
  // The label form of the chosen kind, prepared over the selection just taken: what "Imprimir"
  // and "Vista Previa" print. Null when the selection was refused or the kind has no form yet
  // (a message said so).
  std::unique_ptr<TEtiqBase> PreparaFormulario();

  QComboBox* ComboBoxTipo;
  QPushButton* BotonTextos;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QComboBox* DBLookUpEvalJunio;  // the level's evaluations; each item's data is its CLAVE
  QComboBox* DBLookUpEvalSeptiembre;
  QLineEdit* Apellido1Edit;
  QLineEdit* Apellido2Edit;
  QLineEdit* NombreEdit;
  QLineEdit* NExpEdit;
  QGroupBox* ImprimirRG;
  QButtonGroup* ImprimirGrupo;
  QLineEdit* AreasDiverEdit;
  QGroupBox* AreasDiverRG;
  QButtonGroup* AreasDiverGrupo;
  QGroupBox* CursosAntGB;
  QLineEdit* Curso2Edit;
  QLineEdit* Curso3Edit;
  QGroupBox* HojaGB;
  QComboBox* ComboBoxPaperSize;
  QLineEdit* AnchoPag;
  QLineEdit* AltoPag;
  QButtonGroup* OrientaRG;
  QLineEdit* NumCol;
  QLineEdit* MSup;
  QLineEdit* MInf;
  QLineEdit* MIzq;
  QLineEdit* MDer;
  QSpinBox* PrimeraEtiqueta;  // the place of the first label on a part-used sheet
  QGroupBox* MediaRG;
  QButtonGroup* MediaGrupo;
  QLineEdit* CicloFEdit;
  QLineEdit* DeEdit;
  QLineEdit* GradoEdit;
  QCheckBox* CBIncluirPend;
  QCheckBox* CBOcultaSuspJunio;
  QPushButton* BotonImprimir;
  QPushButton* BotonVistaPrevia;
  QPushButton* BotonCancelar;
  QPushButton* BitBtn3;

 private:
  void FormCreate();
  // The kind (1..25, 0 for none) and level the dialog opens on.
  std::pair<int, QString> TipoYNivelIniciales(const QStringList& niveles,
                                              const QStringList& descripciones) const;
  void Producir(bool imprimir);
  // Shows or hides a control together with its caption.
  void Ver(QWidget* control, bool visible);
  // Reads a page value typed in `edit` into `valor`; false, with a message, when it is no number.
  bool LeerNumero(QLineEdit* edit, const QString& nombre, double& valor);

  common::ContextoPrincipal& Principal;
  SeleccionEtiquetas& Seleccion_;
  QHash<int, FormularioEtiqueta> Formularios_;
  QHash<QWidget*, QLabel*> rotulos_;
};

}  // namespace tav::labels
