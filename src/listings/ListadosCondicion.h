#pragma once
// The listings of the pupils of a level whose record carries a condition: special educational
// needs, compensatory education, speech therapy, school lag. One shape, told by a definition;
// each form holds a ListadoCondicion made from its own.
#include <QString>
#include <functional>

#include "KitListados.h"

namespace tav::listings {

struct DefinicionCondicion {
  QString caption;
  QString marca;           // the logical field of ALUMNOS that lists the pupil
  bool incluirBajas;       // withdrawn pupils are listed too
  int anchoDescripcion;    // of DESCRIP
  // DESCRIP of a listed pupil.
  std::function<QString(const data::TableDataset& alumno)> descripcion;
  bool minorias;           // the table keeps M_ETNICA and INMIGRANTE
  QString tabla, titulo, plantilla;
  QList<ui::GridColumn> columnas;
  int columnasFijas;
};

// The texts of the disability codes 1 to 7; "???" for any other, an empty code or one that is no
// whole number included.
QString TextoDiscapacidad(const QString& codigo);

// The grid of the listings with a cause: name (fixed), shift, course, group and the cause.
QList<ui::GridColumn> ColumnasCausa();

class ListadoCondicion {
 public:
  ListadoCondicion(QDialog* form, common::ContextoPrincipal& principal, DefinicionCondicion def);

  PanelListado Panel;
  const DefinicionCondicion Definicion;

  DefinicionListado Listado() const;
  DefinicionTabla TablaTitulo() const;
  void Contar();
  void BotonImprimirClick();

 private:
  QDialog* form_;
  common::ContextoPrincipal& principal_;
};

}  // namespace tav::listings
