#pragma once
// "Actas": where the user chooses an official grade record (its kind in one of three lists: the
// common kinds, the newer-law kinds of Cantabria and of Madrid), the class, the evaluations and
// the options of the kind, and prints or previews it (OK for the newer-law kinds, which run a
// designed report). The options of each kind are kept in TAV32.INI, in the installation's copy,
// and only those of the kind in use are written. The record's parameters are worked out by
// PrepararDatosActa, whose refusal or warnings the dialog shows; the record itself is laid out by
// the form of the kind (FormulariosActa.h).
#include <QDialog>
#include <QHash>
#include <optional>

#include "records/DatosActa.h"
#include "records/FormulariosActa.h"
#include "records/PreparacionActa.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::records {

struct ControlesClase;

// OK on a newer-law kind that has no designed report (the vocational qualification of Madrid).
inline const QString kSinInformeDefinido =
    QStringLiteral("No hay ningún informe definido para este tipo de acta");

class TActa : public QDialog {
  Q_OBJECT
 public:
  explicit TActa(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The record forms by kind; the built ones unless a caller puts others in their place.
  void PonFormularios(QHash<int, FormularioActa> formularios) {
    Formularios_ = std::move(formularios);
  }
  // The parameters of the last record asked for.
  const DatosActa& Datos() const { return Datos_; }
  // The controls as the user left them.
  EleccionActa Eleccion() const;

  // Handlers.
  void ComboBoxTipoChange();
  void ComboBoxTipoCanMadChange(QComboBox* lista);
  void ComboBoxNivelesChange();
  void CursoBoxEditChange();
  void BotonImprimirClick();
  void BotonVistaPreviaClick();
  void BOKClick();
  void BotonCancelarClick();
  void BotonTextosClick();

  // Kind lists.
  QComboBox *ComboBoxTipo, *ComboBoxTipoCantabria, *ComboBoxTipoMadrid;
  // Class.
  QLineEdit* TurnoEdit;
  QComboBox *ComboBoxNiveles, *CursoBoxEdit, *GrupoBoxEdit, *ModalEdit;
  QLineEdit* PendEdit;
  QLabel *LabNivel, *LabEvalJunio, *LabEvalSept;
  // Evaluations (their descriptions, those of the chosen level in key order).
  QComboBox *DBLookUpEvalJunio, *DBLookUpEvalSeptiembre, *DBLookupEvOrdFin, *DBLookupEvExtraFin;
  // Options.
  QLineEdit *AreasDiverEdit, *RelEdit1, *AesEdit1, *RelEdit2, *AesEdit2, *ConsejoEdit;
  QLineEdit *CicloFEdit, *GradoEdit, *FechaInicioEdit, *RealDecretoEdit;
  QGroupBox* AreasDiverRG;
  QButtonGroup* AreasDiverGrupo;
  QCheckBox *CheckNotaI, *CheckNotaII, *CheckNotaIII, *CheckFirmas;
  QGroupBox* NotasRG;
  QButtonGroup* NotasGrupo;
  QLabel* LabPaperSize;
  QComboBox* ComboBoxPaperSize;
  QGroupBox* OrientaRG;
  QButtonGroup* OrientaGrupo;
  // The subject lists of the Madrid and newer-law records.
  QWidget* Draw3DESOMadrid;
  QLabel *LabTroncales, *LabReligion;
  QLineEdit *TroncalesEdit, *MatABEdit, *LengLitEdit, *IdiomasEdit, *OptativasEdit, *ReligionEdit,
      *EticaEdit;
  // Buttons.
  QPushButton *BotonDefCOU, *BotonTextos, *BotonImprimir, *BotonVistaPrevia, *BOK, *BotonCancelar,
      *BotonAyuda;

 private:
  // The class pickers, for the shared handlers of the class lists.
  ControlesClase Clase() const;
  void OcultarControles();
  // Shows the control and its caption.
  void Muestra(QWidget* control, bool visible = true);
  // The class and the first evaluation, which every kind asks for.
  void MuestraClase();
  // Reads the settings of the kind in use (or, at creation, those read then) into their edits.
  void LeerAjustes(bool alCrear);
  void GuardarAjustes();
  // Writes the kind's settings and prepares the record; nothing when nothing is to be printed
  // (the reason was shown).
  std::optional<ResultadoPreparacion> Preparar();
  // Shows what the record could not place, before it is printed.
  void Avisar(const QStringList& avisos);
  void Producir(SalidaActa salida);

  common::ContextoPrincipal& Principal;
  QHash<int, FormularioActa> Formularios_;
  DatosActa Datos_;
  int Tipo_ = 0;
  QHash<QWidget*, QLabel*> Rotulos_;
  QList<QWidget*> Dependientes_;
};

}  // namespace tav::records
