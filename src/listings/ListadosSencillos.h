#pragma once
// The listings of the pupils who meet one condition of their record (in a diversification
// programme, repeating, withdrawn, paying the school insurance, applying for a grant): a
// definition each, one shape. Two kinds: those of a level (required) walked in stored order
// without the pupils who have left, and the books of the whole school ("&Elaborar") walked in
// record-number order, with the level's description as title.
#include <QString>
#include <QStringList>
#include <functional>

#include "KitListados.h"

namespace tav::listings {

struct DefinicionSencilla {
  QString caption;
  bool curso = false;  // a course may be chosen (its list follows the level)
  bool libro = false;  // a book: nothing required, record-number order, level description
  DefinicionListado listado;
  DefinicionTabla titulo;
  QString plantilla;
  // Writes the row of a pupil who meets the condition; false leaves him out.
  std::function<bool(const data::TableDataset& alumno, dbf::Record& fila)> escribir;
};

// CURSO + GRUPO + AllTrim(APELLIDO1) + AllTrim(APELLIDO2), no separators: the class order of the
// condition listings (neither shift, level nor first name takes part).
QString ClaveClase(const data::TableDataset& alumno);
// CamposAlumno's values, then REPITE and AGOTACONV ("Sí"/"No") and OPCION: the row of the books.
void EscribirFichaLibro(const data::TableDataset& alumno, dbf::Record& fila);

// A code table read once (code and description, stored order), looked up by code letter case
// aside; the first equal code wins.
class TablaCodigos {
 public:
  TablaCodigos(const common::ContextoPrincipal& principal, const QString& tabla);
  // The description of the code, or "???" when the code is not in the table.
  QString Descripcion(const QString& codigo) const;
  bool Contiene(const QString& codigo) const { return Posicion(codigos_, codigo) >= 0; }

 private:
  QStringList codigos_, descripciones_;
};

// The grant text of a pupil: the description of TIPO_BECA, then that of each of BECA1..BECA5
// followed by "//", for the codes in BECAS; "???" when nothing is known.
QString TextoBecas(const data::TableDataset& alumno, const TablaCodigos& becas);

class ListadoSencillo {
 public:
  ListadoSencillo(QDialog* form, common::ContextoPrincipal& principal, DefinicionSencilla def);

  PanelListado Panel;
  const DefinicionSencilla Definicion;
  // The level codes and, at the same positions, their descriptions.
  QStringList Niveles, Descripciones;

  FiltroAlumnos Filtro() const;
  void NivelBoxEditChange();
  void Contar();
  // Prints with the title row: shift, level (and course, or the level's description in a book)
  // and `mas`.
  void BotonImprimirClick(const QVariantMap& mas = {});

 private:
  QDialog* form_;
  common::ContextoPrincipal& principal_;
};

}  // namespace tav::listings
