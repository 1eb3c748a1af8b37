#pragma once
// The assignment of a paid item to many pupils at once: "Asignación de Servicios a Alumnos "
// (the general services, concepts 1 to 4, a fare per pupil) and "Adscribir Alumnos a
// Actividades" (one extracurricular activity, concept 6). The pupils of a shift, level, course
// and group are listed in a work table of the workstation folder, ticked when they have the item;
// "&Guardar" turns the changes into billing lines as one recorded piece of work
// (services/AsignacionServicios.h).
#include <QDialog>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::services {

class TAsignacionAlumnosForm : public QDialog {
  Q_OBJECT
 public:
  ~TAsignacionAlumnosForm() override;

  // The selectors, as the user sets them.
  void ElegirNivel(const QString& nivel);
  void ElegirCurso(const QString& curso);
  // Services: a concept by its description; then a fare by its description. Activities: the
  // activity by its description.
  void ElegirConcepto(const QString& descripcion);
  void ElegirTarifa(const QString& descripcion);

  void Contar();  // "&Mostrar"
  void MarcarTodos(bool marcar);
  void Guardar();  // "&Guardar"
  // "Imprimir &Grupo", "Imprimir &Curso", "Imprimir &Todos": the pupils of the last "&Mostrar"
  // who have the item, of the selectors' group, course, or all of them.
  enum Modo { PorGrupo = 0, PorCurso = 1, Todos = 2 };
  void ImprimirInforme(Modo modo);

  common::ContextoPrincipal& Principal;
  QLineEdit* TurnoEdit;
  QComboBox* NivelBox;
  QComboBox* CursoBox;
  QComboBox* GrupoBox;
  QComboBox* ConceptosComboBox;  // services only
  QComboBox* TarifasComboBox;    // the fare, or the activity
  QCheckBox* CopiarPrimero;      // services only: "copiar el 1º"
  data::TableDataset* Tabla = nullptr;  // the work table
  ui::DbGrid* Rejilla;
  ui::DbNavigator* Navegador;
  QPushButton* BotonContar;
  QPushButton* BotonMarcar;
  QPushButton* BotonDesmarcar;
  QPushButton* BotonAnular;
  QPushButton* BotonGuardar;
  QPushButton* BotonCerrar;
  QPushButton* BotonImprimirGrupo;
  QPushButton* BotonImprimirCurso;
  QPushButton* BotonImprimirTodos;

 protected:
  TAsignacionAlumnosForm(common::ContextoPrincipal& principal, QWidget* parent, bool servicios);

 private:
  void RellenarTarifas();
  QString Marca() const;  // the tick field: SERV or ACTIV
  void MostrarRejilla(bool ver);

  const bool servicios_;
  int concepto_;
  QString tarifa_;  // the chosen CC
  QList<QPair<QString, QString>> tarifas_;  // description, CC of the concept's fares
  QList<std::pair<QString, QString>> seleccion_;  // the selectors of the last "&Mostrar"
};

class TAlumnosServiciosForm : public TAsignacionAlumnosForm {
  Q_OBJECT
 public:
  explicit TAlumnosServiciosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : TAsignacionAlumnosForm(principal, parent, true) {}
};

class TAlumnosActividadesForm : public TAsignacionAlumnosForm {
  Q_OBJECT
 public:
  explicit TAlumnosActividadesForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr)
      : TAsignacionAlumnosForm(principal, parent, false) {}
};

}  // namespace tav::services
