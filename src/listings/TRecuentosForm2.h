#pragma once
// "Nº de alumnos por Cursos y Edades": the pupils of a level by course, option and sex, one
// column per birth year, with repeaters and totals for all, girls and boys.
#include <QDialog>
#include <QStringList>

#include "KitListados.h"

class QLabel;

namespace tav::listings {

class TRecuentosForm2 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  static constexpr int kMaxAnos = 30;
  TRecuentosForm2(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TRecuentosForm2() override;

  PanelListado Panel;
  QComboBox* OficialLibreComboBox1;
  QToolButton* BotonMujeres;
  QToolButton* BotonAmbos;
  QToolButton* BotonHombres;
  QLabel* LabelTitulo;

  // The birth years of the counted pupils, ascending, and their row keys.
  QStringList ListaAnos, ListaCodigos;

  static DefinicionTabla Tabla();

  void FormCreate();
  void BotonContarClick();
  void Contar();
  void BotonMujeresClick();
  void BotonHombresClick();
  void BotonAmbosClick();
  void BotonImprimirClick();

 private:
  bool Pasa(const data::TableDataset& alumno) const;
  void Sexo(const QString& sexo, const QString& titulo);
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
