/*
 * Keeps four entry boxes in step: a change of level refills the courses, and a change of course or
 * shift refills the groups. Both handlers read the boxes afresh, cut the texts and pass them to
 * the static queries, which open their table on every call and keep nothing between calls. The
 * lists are refilled with the box's signals blocked, so NivelComboChange has to call
 * CursoEditChange itself.
 */
#include "EleccionGrupo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>

#include "common/ContextoPrincipal.h"
#include "data/Rows.h"

namespace tav::designer {

QString TextoCortado(const QString& texto, int ancho) {
  // Cutting comes before trimming, so a blank that the cut leaves at the end goes too: "AB CD" cut
  // to 3 is "AB ", which becomes "AB". Leading blanks stay.
  QString s = texto.left(ancho);
  while (s.endsWith(u' ')) s.chop(1);
  return s;
}

void PonerLista(QComboBox* caja, const QStringList& elementos) {
  const QString actual = caja->currentText();
  // The typed text is read above because clear() wipes it. Without the blocker, clearing and
  // refilling would emit currentTextChanged and run the change handlers on a half-filled box.
  const QSignalBlocker bloqueo(caja);
  caja->clear();
  caja->addItem(QString());
  caja->addItems(elementos);
  caja->setCurrentText(elementos.contains(actual) ? actual : QString());
}

// The object and its boxes are children of the dialog and die with it; `principal` is kept by
// reference and must outlive them.
EleccionGrupo::EleccionGrupo(const common::ContextoPrincipal& principal, QWidget* dialogo,
                             QFormLayout* filas)
    : QObject(dialogo), principal_(principal) {
  Turno = new QLineEdit(dialogo);
  Turno->setObjectName(QStringLiteral("TurnoEdit"));
  Turno->setMaxLength(10);
  auto lista = [dialogo](const char* nombre) {
    auto* c = new QComboBox(dialogo);
    c->setObjectName(QLatin1String(nombre));
    c->setEditable(true);
    return c;
  };
  Nivel = lista("NivelCombo");
  Curso = lista("CursoEdit");
  Grupo = lista("GrupoEdit");
  filas->addRow(QStringLiteral("Turno"), Turno);
  filas->addRow(QStringLiteral("Nivel"), Nivel);
  filas->addRow(QStringLiteral("Curso"), Curso);
  filas->addRow(QStringLiteral("Grupo"), Grupo);
  Nivel->addItem(QString());
  Nivel->addItems(Niveles(principal_));
  Nivel->setCurrentText(QString());
  // Connected only once the levels are in, so filling them runs no handler. The call at the end
  // sets the starting state instead; AlCambiarNivel is still unset then, so its owner is not told
  // of that first pass.
  connect(Nivel, &QComboBox::currentTextChanged, this, [this] { NivelComboChange(); });
  connect(Curso, &QComboBox::currentTextChanged, this, [this] { CursoEditChange(); });
  connect(Turno, &QLineEdit::textChanged, this, [this] { CursoEditChange(); });
  NivelComboChange();
}

QStringList EleccionGrupo::Niveles(const common::ContextoPrincipal& principal) {
  QStringList out;
  auto niveles = data::openTable(principal.Bases, data::kTavDatos, QStringLiteral("NIVELES"),
                                 QStringLiteral("NIVELES"));
  for (niveles->first(); !niveles->eof(); niveles->next())
    out << data::text(*niveles, QStringLiteral("NIVELES"));
  return out;
}

QStringList EleccionGrupo::Cursos(const common::ContextoPrincipal& principal,
                                  const QString& nivel) {
  QStringList out;
  if (nivel.trimmed().isEmpty()) return out;
  auto nivcur = data::openTable(principal.Bases, principal.PathDatos, QStringLiteral("NIVCUR"),
                                QStringLiteral("NIVEL"));
  for (data::TableDataset& r : data::walk(*nivcur, QStringLiteral("NIVEL"), nivel)) {
    const QString c = data::text(r, QStringLiteral("CURSO"));
    // A course found in several rows of the level is listed once. The sort below is by text, so
    // "10" comes before "2".
    if (!out.contains(c)) out << c;
  }
  out.sort();
  return out;
}

QStringList EleccionGrupo::Grupos(const common::ContextoPrincipal& principal,
                                  const QString& turno, const QString& nivel,
                                  const QString& curso) {
  QStringList out;
  if (nivel.trimmed().isEmpty() || curso.trimmed().isEmpty()) return out;
  auto alumnos = data::openTable(principal.Bases, principal.PathDatos, QStringLiteral("ALUMNOS"),
                                 QStringLiteral("TNCG"));
  // The stored key joins the bare values: every pupil of the shift, level and course is under
  // that prefix, beside those of a longer course or level that happen to start alike, which the
  // comparison of the values themselves leaves out.
  for (data::TableDataset& r :
       data::walkPrefix(*alumnos, QStringLiteral("TNCG"), turno + nivel + curso)) {
    // With course "1" the prefix also reaches course "10", which is dropped here. The shift is
    // compared as well, so an empty shift takes only pupils whose TURNO is empty, not those of
    // every shift.
    if (data::text(r, QStringLiteral("TURNO")) != turno ||
        data::text(r, QStringLiteral("NIVEL")) != nivel ||
        data::text(r, QStringLiteral("CURSO")) != curso)
      continue;
    const QString g = data::text(r, QStringLiteral("GRUPO"));
    if (!out.contains(g)) out << g;
  }
  out.sort();
  return out;
}

void EleccionGrupo::NivelComboChange() {
  // Disabled first, so that the return for an empty level leaves them that way. The callback runs
  // before that return and is therefore told of an empty level too.
  Curso->setEnabled(false);
  Grupo->setEnabled(false);
  const QString nivel = TextoCortado(Nivel->currentText(), 10);
  if (AlCambiarNivel) AlCambiarNivel(nivel);
  if (nivel.isEmpty()) return;
  Curso->setEnabled(true);
  Grupo->setEnabled(true);
  PonerLista(Curso, Cursos(principal_, nivel));
  // Emptying the list also clears the typed group, so no group survives a change of level; after a
  // change of course or shift it stays if the new list has it.
  PonerLista(Grupo, {});
  CursoEditChange();
}

void EleccionGrupo::CursoEditChange() {
  const QString nivel = TextoCortado(Nivel->currentText(), 10);
  const QString curso = TextoCortado(Curso->currentText(), 10);
  if (nivel.isEmpty() || curso.isEmpty()) {
    Grupo->setEnabled(false);
    PonerLista(Grupo, {});
    return;
  }
  PonerLista(Grupo, Grupos(principal_, TextoCortado(Turno->text(), 10), nivel, curso));
  Grupo->setEnabled(true);
}

}  // namespace tav::designer
