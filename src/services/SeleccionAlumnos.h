#pragma once
// The shift, level, course and group choice of the billing forms: levels from NIVELES, the
// courses of the chosen level from NIVCUR, and the groups that pupils of that shift, level and
// course are in (ALUMNOS); a text not among the list offered is cleared when the list changes.
#include <QWidget>

class QComboBox;
class QLineEdit;

namespace tav::services {

class SeleccionAlumnos : public QWidget {
  Q_OBJECT
 public:
  SeleccionAlumnos(const QString& carpetaDatos, QWidget* parent = nullptr);

  QString Turno() const;
  QString Nivel() const;
  QString Curso() const;
  QString Grupo() const;

  QLineEdit* TurnoEdit;
  QComboBox* NivelComboBox;
  QComboBox* CursoComboBox;
  QComboBox* GrupoComboBox;

 private:
  void LlenaCursos();
  void LlenaGrupos();
  QString carpeta_;
};

}  // namespace tav::services
