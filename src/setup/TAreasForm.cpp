#include "setup/TAreasForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "ui/MessageBox.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

using tav::data::TableDataset;

namespace {

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("AreasForm");
  d.titulo = QStringLiteral("Áreas");
  d.tabla = QStringLiteral("AREAS");
  d.orden = QStringLiteral("AREAS");
  // The code is as long as a subject's.
  d.columnas = {{.field = QStringLiteral("AREAS"),
                 .title = QStringLiteral("Código"),
                 .width = 6,
                 .upperCase = true,
                 .mask = QStringLiteral("&[!][!][!]")},
                {.field = QStringLiteral("DESCRIPCIO"),
                 .title = QStringLiteral("Descripción"),
                 .width = 42,
                 .upperCase = true,
                 .mask = QStringLiteral("!*39[!]")}};
  // The unique tag of AREAS indexes only the first row of a key and would hide a second one, so
  // a code in use is looked up and refused as it is typed.
  d.clave = {.campo = QStringLiteral("AREAS"),
             .mensaje = QStringLiteral("YA EXISTE OTRA ÁREA CON IGUAL CÓDIGO")};
  d.plantilla = QStringLiteral("AREAS.TLD");
  d.contextoAyuda = TAreasForm::ContextoAyuda;
  d.alto = 400;
  return d;
}

}  // namespace

TAreasForm::TAreasForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  BotonGuardar->setText(QStringLiteral("Ok"));
  Tabla->field(QStringLiteral("AREAS"))->setRequired(true);
  Tabla->field(QStringLiteral("DESCRIPCIO"))->setRequired(true);
  Tabla->beforePost = [this](TableDataset&) { wwAreasTableBeforePost(); };

  Explicacion = new QLabel(
      QStringLiteral("Las Áreas permiten agrupar varias asignaturas y/u Objetivos curriculares. "
                     "Tanto el Código del Área como su Descripción deben coincidir con los de "
                     "una de las Asignaturas existentes. "),
      this);
  Explicacion->setWordWrap(true);
  Cuerpo->insertWidget(2, Explicacion);
}

void TAreasForm::wwAreasTableBeforePost() {
  const QString codigo = Tabla->field(QStringLiteral("AREAS"))->normalisedText().trimmed();
  const QString descripcion = Tabla->field(QStringLiteral("DESCRIPCIO"))->normalisedText();
  // An incomplete row is refused by the required-field check after this; no subject is made for it.
  if (codigo.isEmpty() || descripcion.trimmed().isEmpty()) return;

  TableDataset asignaturas(&Principal.Bases);
  asignaturas.setDatabaseName(tav::data::kTavDatos);
  asignaturas.setTableName(QStringLiteral("ASIGNOM"));
  asignaturas.setTagName(QStringLiteral("COD"));
  asignaturas.open();
  if (!asignaturas.findKey(codigo)) {
    asignaturas.append();
    asignaturas.field(QStringLiteral("COD"))->setValue(codigo);
    asignaturas.field(QStringLiteral("ASIGNATURA"))->setValue(descripcion);
    asignaturas.post();
    return;
  }
  const QString nombre =
      tav::core::trimRight(asignaturas.field(QStringLiteral("ASIGNATURA"))->asString());
  if (nombre == descripcion) return;
  tav::ui::showMessage(
      this,
      QStringLiteral("¡ATENCIÓN\n\rExiste una Asignatura con igual código pero llamada \n\r") +
          nombre);
  if (tav::ui::messageBox(this,
                          QStringLiteral("¿Desea asignar al Area la descripción de la Asignatura?"),
                          QStringLiteral("Descripciones no coincidentes"), tav::ui::Icon::Warning,
                          tav::ui::Button::Ok | tav::ui::Button::Cancel) == tav::ui::Button::Ok) {
    Tabla->field(QStringLiteral("DESCRIPCIO"))->setValue(nombre);
    return;
  }
  // The row's changes are dropped and the save stops; the refusal is what the user reads.
  Tabla->cancel();
  throw tav::data::ValidationError(
      QStringLiteral("Descripción del Área inválida\n\rCambie la descripción de la Asignatura y "
                     "vuelva a intentarlo"));
}

}  // namespace tav::setup
