#pragma once
// The import form of the outside program's timetables, as both editions share it: the numbered
// panels with their instructions, the subject check list ("Mostrar"), the five break hours and
// "&Importar". TImportarProf2 adds the folder choice of the older editions; TImportarProf3 reads
// the fixed folder C:\TTEMP.
#include <QDialog>

#include "staff/ImportacionHorario.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
}

namespace tav::staff {

class TImportarProfBase : public QDialog {
  Q_OBJECT
 public:
  ~TImportarProfBase() override;

  void BMostrarListaClick();       // "Mostrar"
  void BAsigEnGestionClick();      // "Asignaturas en TAV32"
  void BOKClick();                 // "&Importar"

  // The folder the tables are read from now (host path).
  virtual QString Carpeta() const = 0;
  bool ListaMostrada() const { return ListaMostrada_; }
  const Recreos& RecreosActuales() const { return Recreos_; }
  const ResumenImportacion& UltimoResumen() const { return Resumen_; }

  QSpinBox* SpinRecreo[5];
  QPushButton *BMostrarLista, *BAsigEnGestion, *BOK, *BCancelar;
  tav::ui::DbGrid* GridEquivalencias;
  tav::data::TableDataset* TempEquivAsig;

 protected:
  TImportarProfBase(common::ContextoPrincipal& principal, EdicionHorvanta edicion,
                    QWidget* parent);
  // Adds a numbered panel of instructions; returns its layout for the panel's controls.
  QVBoxLayout* Panel(const QString& titulo, const QString& texto = {});
  // The check list hidden (a change of folder).
  void OcultaLista();
  // Call at the end of the derived constructor: the panels that follow the edition's own.
  void TerminaPaneles();

  common::ContextoPrincipal& Principal;
  const EdicionHorvanta Edicion;
  QVBoxLayout* Columna;

 private:
  void Importar();

  int Paneles_ = 0;
  bool ListaMostrada_ = false;
  QString CarpetaMostrada_;  // the folder of the tables shown: the import reads them
  Recreos Recreos_{};
  ResumenImportacion Resumen_;
  QWidget* PanelLista_ = nullptr;
};

}  // namespace tav::staff
