/*
 * Fills the class pickers of a record dialog from the data folder and keeps them in step. The list
 * functions each open their table and return plain texts; PonElementos puts such a list into a
 * combo box. A level change runs down the chain: evaluations, then courses, then CursoCambiado for
 * the groups, which reads the level and course back from the combo boxes, so these must be filled
 * first.
 */
#include "records/ListasClaseActa.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>

#include "core/Text.h"
#include "data/Rows.h"

namespace tav::records {

namespace {
using tav::core::u;
}  // namespace

QStringList Niveles(const data::Databases& bases) {
  QStringList out;
  auto niveles = data::openTable(bases, data::kTavDatos, u("NIVELES"), u("NIVELES"));
  for (data::TableDataset& r : data::walkPrefix(*niveles, u("NIVELES"), {}))
    out << data::text(r, u("NIVELES"));
  return out;
}

QStringList CursosDeNivel(const data::Databases& bases, const QString& nivel) {
  QStringList out;
  auto cursos = data::openTable(bases, data::kTavDatos, u("NIVCUR"), u("NIVEL"));
  for (data::TableDataset& r : data::walk(*cursos, u("NIVEL"), nivel))
    out << data::text(r, u("CURSO"));
  std::sort(out.begin(), out.end());
  return out;
}

QStringList GruposDeCurso(const data::Databases& bases, const QString& turno, const QString& nivel,
                          const QString& curso) {
  QStringList out{QString()};  // the group may be left blank (pending-subject kinds)
  auto alumnos = data::openTable(bases, data::kTavDatos, u("ALUMNOS"), u("TNCG"));
  // The key is the values joined bare: "ESO1" also starts "ESO10"; the fields tell them apart.
  for (data::TableDataset& r : data::walkPrefix(*alumnos, u("TNCG"), turno + nivel + curso)) {
    if (data::text(r, u("TURNO")) != turno || data::text(r, u("NIVEL")) != nivel ||
        data::text(r, u("CURSO")) != curso)
      continue;
    const QString grupo = data::text(r, u("GRUPO"));
    // The blank entry is already in the list, so pupils without a group add no second one.
    if (!out.contains(grupo)) out << grupo;
  }
  // An empty text sorts before every other, so the blank entry stays first.
  std::sort(out.begin(), out.end());
  return out;
}

QStringList EvaluacionesDeNivel(const data::Databases& bases, const QString& nivel) {
  QStringList out;
  auto evaluaciones = data::openTable(bases, data::kTavDatos, u("EVALUACI"), u("CLAVE"));
  for (data::TableDataset& r : data::walkPrefix(*evaluaciones, u("CLAVE"), {}))
    if (data::text(r, u("NIVEL")) == nivel) out << data::text(r, u("DESCRIPCIO"));
  return out;
}

void PonElementos(QComboBox* lista, const QStringList& elementos) {
  const QString actual = lista->currentText();
  // Held until the function ends, so it covers the clearing, the filling and the selection.
  // Because no signal tells of the new course, NivelCambiado has to call CursoCambiado itself.
  QSignalBlocker bloqueo(lista);
  lista->clear();
  lista->addItems(elementos);
  // A text that is no longer offered gives -1, which leaves nothing selected.
  lista->setCurrentIndex(int(elementos.indexOf(actual)));
}

}  // namespace tav::records

namespace tav::records {

void NivelCambiado(const data::Databases& bases, const ControlesClase& c) {
  // Disabled before the level is looked at, so that the early return leaves them that way.
  c.cursos->setEnabled(false);
  c.grupos->setEnabled(false);
  for (QComboBox* e : c.evaluaciones) e->setEnabled(false);
  const QString nivel = c.niveles->currentText();
  if (nivel.isEmpty()) return;
  const QStringList evaluaciones = EvaluacionesDeNivel(bases, nivel);
  for (QComboBox* e : c.evaluaciones) {
    PonElementos(e, evaluaciones);
    e->setEnabled(true);
  }
  PonElementos(c.cursos, CursosDeNivel(bases, nivel));
  c.cursos->setEnabled(true);
  // Drops the old group's text, so PonElementos then selects the blank entry. A change of course
  // alone keeps the group when the new course has it too.
  c.grupos->clear();
  CursoCambiado(bases, c);
}

void CursoCambiado(const data::Databases& bases, const ControlesClase& c) {
  const QString nivel = c.niveles->currentText();
  const QString curso = c.cursos->currentText();
  if (nivel.isEmpty() || curso.isEmpty()) {
    c.grupos->setEnabled(false);
    c.grupos->clear();
    return;
  }
  PonElementos(c.grupos, GruposDeCurso(bases, c.turno->text(), nivel, curso));
  c.grupos->setEnabled(true);
}

}  // namespace tav::records
