#pragma once
// "Definición de Calificaciones": the grade codes of each level and grade type (NOTAS). The grid
// shows the codes of the level in the level box and the type chosen in `GrupoCalifica`; a saved
// row takes both, with its keys NIVTIP (level and type) and NIVTIPCLAV (level, type and code),
// which the grade forms look codes up by. "Copiar Notas" copies the codes of the chosen type to
// another level, leaving alone the codes that level already has.
#include <QString>
#include <QStringList>
#include <functional>

#include "common/TFamiliaCodigosForm.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;

namespace tav::setup {

class TValorNotasForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Throws the engine's error when NOTAS or NIVELES cannot be opened.
  explicit TValorNotasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The grade type chosen, "1" to "6".
  QString Tipo() const;
  // The level box's text without blanks around it.
  QString Nivel() const;

  // First activation: the first level code in the level box, the focus on the type selector.
  void FormActivate();
  // "Copiar Notas".
  void CopiarNotasClick();
  // "Imprimir": fills TempDNot (one row per level and type that has codes), then NOTAS.TLD.
  void ImprimirClick() override;

  QComboBox* ComboNivel;
  QGroupBox* GrupoCalifica;
  QButtonGroup* BotonesTipo;  // ids 1 to 6
  QPushButton* BotonCopiar;

  QStringList ListaNiveles;  // NIVELES codes in code order
  QString PrimerNivel;       // the first of them; empty without levels

 private:
  void TipoElegido(int id);
  void NivelCambiado(const QString& texto);
  void AplicarVista();
  void ComprobarClave(const tav::data::Field& campo) const;
  void AntesDeGuardar(tav::data::TableDataset& notas);
  void GuardarPendiente();

  // What the grid shows, and so what a saved row takes: they change only once a row being
  // edited under the previous level or type has been saved with it.
  QString NivelVista_;
  QString TipoVista_ = QStringLiteral("1");
  bool activado_ = false;
};

}  // namespace tav::setup
