/*
 * Describes the table of enrolment types for the shared code-table form and sets the rules of its
 * fields. The description is passed to the base class; the rules follow in the constructor body,
 * because they need the table it provides.
 */
#include "setup/TTipoMatriculaForm.h"

#include "data/TableDataset.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

namespace {

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("TipoMatriculaForm");
  d.titulo = QStringLiteral("Tipos de matrícula");
  d.tabla = QStringLiteral("T_MATRIC");
  d.columnas = {
      {.field = QStringLiteral("TIPO"), .title = QStringLiteral("Tipo de Matrícula"), .width = 16},
      {.field = QStringLiteral("DESCRIPCIO"), .title = QStringLiteral("Descripción"), .width = 32}};
  d.clave = {.campo = QStringLiteral("TIPO"),
             .mensaje = QStringLiteral("YA EXISTE OTRO TIPO DE MATRÍCULA CON IGUAL CÓDIGO")};
  d.textoCancelar = QStringLiteral("Cancelar");
  return d;
}

}  // namespace

TTipoMatriculaForm::TTipoMatriculaForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  // Both fields get the same rules: neither may be left empty, and what is typed becomes capitals.
  // The labels differ, so they are set after the loop.
  for (const char* nombre : {"TIPO", "DESCRIPCIO"}) {
    tav::data::Field* f = Tabla->field(QString::fromLatin1(nombre));
    f->setRequired(true);
    f->setEditMask(QStringLiteral("*!"));
  }
  Tabla->field(QStringLiteral("TIPO"))->setDisplayLabel(QStringLiteral("Tipo de Matrícula"));
  Tabla->field(QStringLiteral("DESCRIPCIO"))->setDisplayLabel(QStringLiteral("Descripción"));
}

}  // namespace tav::setup
