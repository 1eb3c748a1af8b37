#pragma once
// The base of the small forms that edit more fields of the current pupil's ALUMNOS row through a
// cursor of their own ("Padres. Datos Adicionales", "Familiar"): the row is found by ExpedActual
// each time the form becomes active ("ERROR GRAVE: Reconstruya los índices" and the form closes
// when it is missing); "&Guardar" and "&Salir" save a row being edited and close; "&Cancelar" and
// Escape throw the changes away and close. It also builds the address block the forms repeat.
#include <QDialog>
#include <QStringList>

class QGridLayout;
class QLayout;
class QGroupBox;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbEdit;
}

namespace tav::pupils {

class FilaAlumnoForm : public QDialog {
  Q_OBJECT
 public:
  // The dwelling kinds offered for VIVIENDA.
  static const QStringList TiposVivienda;

  // Opens ALUMNOS of TavDatos writable on EXPED and VIASTIPO read-only; throws the engine's error.
  FilaAlumnoForm(common::ContextoPrincipal& principal, QWidget* parent);
  ~FilaAlumnoForm() override;

  // The activation: positions on ExpedActual. False (after the message, the form closing) when
  // no row has it. Run by the activation filter; callable by tests.
  bool Activar();

  void GuardarClick();   // "&Guardar"
  void CancelarClick();  // "&Cancelar"
  void SalirClick();     // "&Salir"
  // Escape and the close box: the changes are thrown away before the form closes.
  void reject() override;

  tav::data::TableDataset* Alumnos;
  tav::data::TableDataset* ViasTipo;
  QPushButton *BotonGuardar, *BotonCancelar, *BotonSalir;

 protected:
  // Runs after a successful positioning.
  virtual void Posicionado() {}
  // A group of the address fields, their names given by `campos` in the order TIPOVIA, DIRECCION,
  // NUM_VIA, VIVIENDA, NUM_VIV, PISO, PUERTA, URBA, DISTRITO, LOCALIDAD, CP, PROVINCIA and, when
  // a thirteenth is given, PAIS. `viviendaLibre`: the dwelling kind may also be typed.
  // `tituloVia` is the caption of the street name.
  QGroupBox* GrupoDireccion(const QString& titulo, const QString& tituloVia,
                            const QStringList& campos, bool viviendaLibre);
  // An edit of `campo` with its caption in front, in the next row of `rejilla`.
  tav::ui::DbEdit* Campo(QGridLayout* rejilla, const QString& titulo, const QString& campo);
  // Lays the buttons out under `cuerpo`.
  void Montar(QLayout* cuerpo);

  common::ContextoPrincipal& Principal;

 private:
  void Guardar();
};

}  // namespace tav::pupils
