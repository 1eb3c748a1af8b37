/*
 * Edits the table TEXTOS in a two-column grid, where the first column is the locked built-in text
 * and the second the school's wording. The table, order, columns and buttons are described in a
 * value handed to the base form, whose grid, bar and dataset the constructor body then uses.
 * Opening adds the rows that are missing, and the restore button rewrites the wording of the rows
 * from their own keys. Both work through the same dataset, Tabla, and end on its first row.
 */
#include "designer/TTextosimp.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>

#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/ReadOnlyHold.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::designer {

using common::DefinicionFamilia;
using tav::ui::NavButton;

namespace {

const QString kDefecto = QStringLiteral("TEXTODEF");
const QString kTexto = QStringLiteral("TEXTO");

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("Textosimp");
  d.titulo = QStringLiteral("Textos para imprimir");
  d.tabla = QStringLiteral("TEXTOS");
  d.orden = kDefecto;
  // The key is read-only because restoring copies the wording from it, and a renamed key would be
  // taken for a missing text at the next opening.
  d.columnas = {
      {.field = kDefecto, .title = QStringLiteral("Por defecto"), .width = 30, .readOnly = true},
      {.field = kTexto, .title = QStringLiteral("Texto"), .width = 30}};
  // No insert or delete: the rows are the built-in texts, which the editor adds itself.
  d.botones = {NavButton::First, NavButton::Prior,  NavButton::Next,     NavButton::Last,
               NavButton::Post,  NavButton::Cancel, NavButton::Bookmark, NavButton::GotoBookmark};
  d.contextoAyuda = TTextosimp::ContextoAyuda;
  return d;
}

}  // namespace

// The entries are compared exactly with the trimmed key of each row, so one with blanks at an end
// would be added again at each opening.
const QStringList& TTextosimp::TextosPorDefecto() {
  static const QStringList textos = {QStringLiteral("ASIGNATURAS"),
                                     QStringLiteral("COMENTARIOS GENERALES"),
                                     QStringLiteral("CURSO"),
                                     QStringLiteral("EVALUACIONES"),
                                     QStringLiteral("GRUPO"),
                                     QStringLiteral("NIVEL"),
                                     QStringLiteral("NOTA1"),
                                     QStringLiteral("NOTA2"),
                                     QStringLiteral("NOTA3"),
                                     QStringLiteral("NOTA4"),
                                     QStringLiteral("NOTA5"),
                                     QStringLiteral("N1"),
                                     QStringLiteral("N2"),
                                     QStringLiteral("N3"),
                                     QStringLiteral("N4"),
                                     QStringLiteral("N5"),
                                     QStringLiteral("OBSERVACIONES"),
                                     QStringLiteral("OBSERVACIONES GENERALES"),
                                     QStringLiteral("PENDIENTES"),
                                     QStringLiteral("TURNO"),
                                     QStringLiteral("RECUP"),
                                     QStringLiteral("RECUPERACIÓN")};
  return textos;
}

TTextosimp::TTextosimp(common::ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  Rejilla->setFixedColumns(1);
  // The editor has no cancel button of its own: "&Guardar" and "salir" close it.
  BotonCancelar->hide();

  BotonRestaurar = new QPushButton(QStringLiteral("&Restaurar valores por defecto"), this);
  BotonRestaurar->setObjectName(QStringLiteral("BotonRestaurar"));
  // A read-only user's window turns it off: restoring writes every row.
  tav::ui::setWritesData(BotonRestaurar);
  tav::ui::connectGuarded(BotonRestaurar, &QPushButton::clicked, this, &TTextosimp::RestaurarClick);
  // Position count() - 1 puts the button just before the last item of the bar, which stays last.
  BarraSuperior->insertWidget(BarraSuperior->count() - 1, BotonRestaurar);

  // Appending moves the current row, so the move to the first row comes after it.
  AnadirTextosQueFaltan();
  Tabla->first();
  AjustarTamano();
}

void TTextosimp::AnadirTextosQueFaltan() {
  if (tav::dbf::ReadOnlyHold::holds(Tabla->tablePath())) return;
  // The keys are collected in a full pass before the first append, so the pass does not meet rows
  // added here.
  QSet<QString> presentes;
  Tabla->forEachRow([this, &presentes] {
    presentes.insert(Tabla->field(kDefecto)->asString().trimmed());
    return true;
  });
  for (const QString& texto : TextosPorDefecto()) {
    if (presentes.contains(texto)) continue;
    Tabla->append();
    Tabla->field(kDefecto)->setValue(texto);
    // The wording starts equal to the key, so a new row prints the same as having no row.
    Tabla->field(kTexto)->setValue(texto);
    Tabla->post();
  }
}

void TTextosimp::RestaurarClick() {
  if (!Tabla->canModify()) return;
  if (!tav::ui::confirm(this,
                        QStringLiteral("Todos los textos volverán a su valor por defecto y se "
                                       "perderán los cambios hechos en ellos. ¿Desea continuar?"),
                        QString(), tav::ui::Button::No))
    return;
  // A row still being edited is posted before the walk moves off it; its wording is then replaced
  // like the others.
  if (Tabla->isEditing()) Tabla->post();
  Tabla->disableControls();
  // The destructor turns the controls back on even when an edit or a post throws halfway.
  struct Reactivar {
    tav::data::TableDataset* t;
    ~Reactivar() { t->enableControls(); }
  } reactivar{Tabla};
  // The order is on TEXTODEF and only TEXTO is written, so a posted row keeps its place in the
  // walk. An empty table makes no pass.
  for (bool hay = Tabla->first(); hay; hay = Tabla->next()) {
    Tabla->edit();
    Tabla->field(kTexto)->setValue(Tabla->field(kDefecto)->asString().trimmed());
    Tabla->post();
  }
  Tabla->first();
}

}  // namespace tav::designer
