#pragma once
// The page " Horario" of the teacher record: the current teacher's week as a grid of days × hours
// (one panel per CLASPROF row, coloured by TIPO), the cell dialog "Editar Periodo", the buttons
// that add, insert or remove an hour in every timetable, and cut, copy and paste of cells.
//
// The record owns PROFESOR and hands its dataset in; the page owns its CLASPROF dataset and the
// look-up tables of the cell dialog.
#include <QWidget>
#include <functional>

#include "staff/HorarioProfesor.h"

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tav::data {
class TableDataset;
}

namespace tav::staff {

class PanelHorario;

class PaginaHorario : public QWidget {
  Q_OBJECT
 public:
  // Opens CLASPROF (TavDatos, CLAVEDH order) and the look-ups, and sizes the grid from the
  // timetables (DimensionesIniciales); the clipboard starts empty and "&Pegar Sesión" disabled.
  // Throws the engine's error when a table cannot be opened.
  PaginaHorario(common::ContextoPrincipal& principal, data::TableDataset& profesor,
                QWidget* parent = nullptr);
  ~PaginaHorario() override;

  // Limits the grid to the current teacher's rows (exactly his code) and redraws it. The record
  // calls it on activation, on every move, after searches, on entering the page and after
  // recalculating the load.
  void CambiarTablaProfClases();
  // The empty timetable of the current teacher when he has none (the record calls it on every
  // change of the teacher's data and every move); then CambiarTablaProfClases.
  void CreaHorarioVacio();
  // Posts a cell being edited (before the record saves, moves or closes).
  void Guardar();
  // Read-only: the buttons that write are disabled and CLASPROF is reopened read-only.
  void SoloLectura(bool soloLectura);

  // "Impor. Horario" of the "Titulación" page: for an active substitute, his timetable and load
  // copied from the teacher he replaces (the record posts its row first).
  void ImportarHorarioSustituto();

  // ---- handlers ----
  void BHoraMasClick();       // "&Añadir hora "
  void BInsertaHoraClick();   // "&Insertar hora "
  void BHoraMenosClick();     // "&Eliminar hora "
  void EditarSesionClick();   // "&Editar Sesión" and a double click on a panel
  void BCortarSesionClick();  // "&Cortar Sesión"
  void BCopiarSesionClick();  // "&Copiar Sesión"
  void BPegarSesionClick();   // "&Pegar Sesión"

  // The selected cell (day and hour from 1), and selecting one; false when there is no such row.
  DiaHora CeldaActual() const;
  bool SeleccionaCelda(int dia, int hora);
  // The panel of a day and hour of the grid (null outside it).
  QWidget* Panel(int dia, int hora) const;
  // Selects the panel at that position of the grid (days as columns, hours as rows).
  void SeleccionaPanel(int indice);

  // The page's clipboard: a new page (a new opening of the record) pastes nothing until the next
  // copy, so nothing of it needs to outlive the page.
  TPortaPap PortaPap;

  // Runs on the cell dialog just before it is shown (tests drive the modal dialog with it).
  std::function<void(QDialog&)> AlAbrirDialogo;

  Dimensiones Tamano() const { return Tamano_; }
  data::TableDataset& TablaClasesProf() const { return *TablaClasesProf_; }

  QPushButton *BHoraMas, *BInsertaHora, *BHoraMenos, *BEditarSesion, *BCortarSesion, *BCopiarSesion,
      *BPegarSesion;
  QWidget* DBCtrlGridHorario;  // the panels

 private:
  void AjustaGrid();
  void Redibuja();
  void AbreClases(bool soloLectura);
  void OperacionHora(const std::function<void()>& operacion);
  QString Carpeta() const;
  QStringList ProfesoresVisibles() const;
  QString ClaveActual() const;

  common::ContextoPrincipal& Principal;
  data::TableDataset& Profesor_;
  data::TableDataset* TablaClasesProf_ = nullptr;
  data::TableDataset* Asignaturas_ = nullptr;
  data::TableDataset* Niveles_ = nullptr;
  data::TableDataset* GrHoras_ = nullptr;
  Dimensiones Tamano_;
  bool SoloLectura_ = false;
  bool PuedePegar_ = false;
  QVector<QLabel*> EtiquetasDias_, EtiquetasHoras_;
  QVector<PanelHorario*> Paneles_;
  QGridLayout* Rejilla_ = nullptr;
  int Seleccion_ = -1;  // index of the selected panel
};

}  // namespace tav::staff
