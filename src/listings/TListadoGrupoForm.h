#pragma once
// The listings of one group (shift, level, course and group, all three required): "Alumnos por
// Grupos" (address, telephone, repeating, option, birth date, subjects and modality) and "Alumnos
// por Grupos (Información para Tutores)" (every pupil, those who have left included, with
// subjects, pending subjects of earlier courses and the parents' names). One form; each is a
// definition, and both are registered under their own names.
#include <QDialog>
#include <functional>
#include <memory>

#include "KitListados.h"

class QAbstractButton;

namespace tav::listings {

struct DefinicionGrupo {
  QString caption;
  DefinicionListado listado;
  QString tituloTabla;  // the title table: TITULO, TURNO, NIVEL, CURSO, GRUPO
  QString plantilla;
  QString textoDivisiones;         // the choice to show the subjects' divisions
  bool divisionesEnRadio = false;  // that choice is a radio button (else a check box)
  int columnasFijas = 0;           // the grid's columns that stay in sight as it scrolls
  // A second table each row reads (by its tag), besides the pupils' subjects.
  QString tablaExtra, tagExtra;
  // Writes what is the listing's own after the group's row (the subjects already written).
  std::function<void(data::TableDataset& extra, const data::TableDataset& alumno,
                     dbf::Record& fila)>
      completar;
};

DefinicionGrupo DefinicionGrupos();
DefinicionGrupo DefinicionGruposTutores();

class TListadoGrupoForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TListadoGrupoForm(common::ContextoPrincipal& Principal, DefinicionGrupo def,
                    QWidget* parent = nullptr);
  ~TListadoGrupoForm() override;

  const DefinicionGrupo Definicion;
  PanelListado Panel;
  QAbstractButton* Divisiones;
  std::unique_ptr<data::TableDataset> AlumAsigTable;
  std::unique_ptr<data::TableDataset> Extra;

  DefinicionTabla TablaTitulo() const;
  // The filter of the choices as they stand.
  FiltroAlumnos Filtro() const;

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  bool EscribirFila(const data::TableDataset& alumno, dbf::Record& fila);
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
